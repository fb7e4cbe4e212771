#include "app/layer_hooks.h"

#include "records/browse_list.h"
#include "tools/calculator.h"
#include "tools/calendar.h"

namespace zt {

namespace {

// This program lists no record file: its browse callbacks are the trivial ones, a list
// that starts at the beginning and a record that gives no entry.
std::int16_t SettingsBrowseStart(RecordsRuntime&, std::int16_t, std::string&, std::string&) {
  return 0;
}

std::string SettingsBrowseLine(RecordsRuntime&, std::int16_t) {
  return {};
}

}  // namespace

void ConnectLayerHooks(Runtime& rt) {
  rt.screenHooks.runCalculator = RunCalculator;
  rt.screenHooks.runCalendar = RunCalendar;
  // The form engine hands over its own slice; the browse list needs the record layer's,
  // which is the same Runtime.
  rt.formHooks.runBrowse = [&rt](FormsRuntime&, std::int16_t& browseNumber,
                                 std::int16_t& cancelled) {
    RunBrowse(rt, browseNumber, cancelled);
  };
  rt.recordHooks.BrowseStartHook = SettingsBrowseStart;
  rt.recordHooks.BrowseLineHook = SettingsBrowseLine;
}

}  // namespace zt
