#pragma once
// What the record layer and the browse list may use of the runtime context: the forms slice
// and the record state.
#include <cstdint>
#include <functional>
#include <string>

#include "forms/forms_runtime.h"
#include "records/record_state.h"

namespace zt {

struct RecordsRuntime;

// The application's callbacks of the browse list, connected by the application
// (app/layer_hooks.cpp). BrowseStartHook may set the start key and the range prefix;
// nonzero cancels the list (not connected: 0, both texts left empty). BrowseLineHook gives
// the entry text for the record just read into the file's record area; empty leaves the
// record out (not connected: empty).
struct RecordHooks {
  std::function<std::int16_t(RecordsRuntime&, std::int16_t browseNumber, std::string& startKey,
                             std::string& rangePrefix)>
      BrowseStartHook;
  std::function<std::string(RecordsRuntime&, std::int16_t browseNumber)> BrowseLineHook;
};

struct RecordsRuntime : FormsRuntime {
  using FormsRuntime::FormsRuntime;

  RecordState records;
  RecordHooks recordHooks;
};

}  // namespace zt
