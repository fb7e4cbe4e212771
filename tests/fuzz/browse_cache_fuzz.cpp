// Browse cache Browse.tmp and the browse list over it. Input: the cache file as the
// application (or a crash) left it, then (taken from the end by FuzzedDataProvider) the
// list's window, its header, up to four positions to read, and up to 32 keys ending with
// Enter or Esc. Properties:
//   - an entry read at any position with data is the file's bytes there (the two positions
//     and the text length little-endian, missing bytes as zeros, the text cut at the end of
//     the file); an appended entry reads back as written, lands at the end and the file
//     holds the old bytes followed by it; Remove deletes the file;
//   - the list over a cache of any content ends on the key that ends it, never draws
//     outside its window, leaves the screen and cursor as they were, deletes the cache,
//     and a chosen line is text the file holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "forms/form_definition.h"
#include "platform/environment.h"
#include "platform/keycodes.h"
#include "platform/memory_console.h"
#include "records/browse_cache.h"
#include "records/browse_list.h"
#include "support/fuzz_support.h"

namespace {

constexpr int kRows = zt::BufferedConsole::kRows;
constexpr int kColumns = zt::BufferedConsole::kColumns;
using zt::fuzz::Grid;

const char* const kHeaders[] = {"", "_CODE__NAME",
                                "_Codi___Nom de l'entrada, molt llarg per a cap finestra_"};
const std::int16_t kMoves[] = {zt::keys::kUp,   zt::keys::kDown, zt::keys::kPgUp,
                               zt::keys::kPgDn, zt::keys::kLeft, zt::keys::kRight};

std::int32_t Le(const std::string& file, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    const std::size_t k = at + static_cast<std::size_t>(i);
    value = (value << 8) | (k < file.size() ? static_cast<std::uint8_t>(file[k]) : 0u);
  }
  return static_cast<std::int32_t>(value);
}

// A console that, whenever the list reads a key, checks that nothing outside the window
// has changed since the list started.
class WatchedConsole : public zt::MemoryConsole {
 public:
  using BufferedConsole::Cells;
  bool PollEvent(zt::InputEvent& event) override {
    if (watching) FUZZ_CHECK(zt::fuzz::SameCells(Cells(), before, top, left, bottom, right, false));
    return MemoryConsole::PollEvent(event);
  }
  bool watching = false;
  Grid before{};
  int top = 0, left = 0, bottom = 0, right = 0;
};

void CheckCache(const std::string& path, const std::string& file,
                const std::vector<std::int32_t>& positions) {
  zt::BrowseCache cache(path, false);
  FUZZ_CHECK(cache.Size() == static_cast<std::int32_t>(file.size()));
  for (std::int32_t p : positions) {
    FUZZ_CHECK(cache.HasDataAt(p) == (p >= 1 && p <= cache.Size()));
    if (!cache.HasDataAt(p)) continue;
    const zt::BrowseEntry entry = cache.Read(p);
    const std::size_t at = static_cast<std::size_t>(p - 1);
    const std::int32_t length = Le(file, at + 8, 2);
    FUZZ_CHECK(entry.position == p && entry.previous == Le(file, at, 4) &&
               entry.recordPosition == Le(file, at + 4, 4) && entry.next == p + 10 + length);
    const std::string text =
        at + 10 < file.size() ? file.substr(at + 10, static_cast<std::size_t>(length)) : "";
    FUZZ_CHECK(entry.text == text);
  }
  const std::string text = file.substr(0, std::min<std::size_t>(file.size(), 40));
  const std::int32_t previous = positions.empty() ? 0 : positions[0];
  const std::int32_t position = cache.Append(previous, -7, text);
  FUZZ_CHECK(position == static_cast<std::int32_t>(file.size()) + 1);
  const zt::BrowseEntry entry = cache.Read(position);
  FUZZ_CHECK(entry.previous == previous && entry.recordPosition == -7 && entry.text == text &&
             entry.next == position + 10 + static_cast<std::int32_t>(text.size()));
  std::string onDisk;
  FUZZ_CHECK(zt::fuzz::ReadFile(path, onDisk));
  FUZZ_CHECK(onDisk.size() == file.size() + 10 + text.size() &&
             onDisk.compare(0, file.size(), file) == 0 &&
             onDisk.compare(file.size() + 10, std::string::npos, text) == 0);
  cache.Remove();
  FUZZ_CHECK(!zt::fuzz::Exists(path));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  zt::BrowseDefinition def;
  def.WindowTop = in.ConsumeIntegralInRange<std::int16_t>(0, kRows + 1);
  def.WindowLeft = in.ConsumeIntegralInRange<std::int16_t>(0, kColumns + 1);
  def.WindowBottom = in.ConsumeIntegralInRange<std::int16_t>(0, kRows + 1);
  def.WindowRight = in.ConsumeIntegralInRange<std::int16_t>(0, kColumns + 1);
  def.Header = kHeaders[in.ConsumeIntegralInRange<int>(0, 2)];
  std::vector<std::int32_t> positions;
  for (int i = in.ConsumeIntegralInRange<int>(0, 4); i > 0; --i)
    positions.push_back(in.ConsumeIntegralInRange<std::int32_t>(-1, 4200));
  std::vector<std::int16_t> keys;
  for (int i = in.ConsumeIntegralInRange<int>(0, 32); i > 0; --i)
    keys.push_back(kMoves[in.ConsumeIntegralInRange<int>(0, 5)]);
  const bool enter = in.ConsumeBool();
  keys.push_back(enter ? zt::keys::kEnter : zt::keys::kEsc);
  const std::string file = in.ConsumeRemainingBytesAsString();

  const std::string path = zt::fuzz::ScratchDir() + "Browse.tmp";
  zt::fuzz::WriteFile(path, file);
  CheckCache(path, file, positions);

  WatchedConsole console;
  zt::MapEnvironment env;
  zt::Runtime rt(console, env);
  rt.session.TempDir = zt::fuzz::ScratchDir();
  rt.forms.definition.browses.resize(1);
  rt.forms.definition.browses.push_back(def);
  rt.forms.definition.BrowseCount = 1;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      console.WriteCell(
          row, column,
          zt::Cell{static_cast<std::uint8_t>(row * 3 + column), static_cast<std::uint8_t>(column)});
  console.SetCursor(7, 9);
  for (std::int16_t key : keys) console.PushKey(key);
  zt::fuzz::WriteFile(path, file);

  const Grid before = console.Cells();
  console.before = before;
  console.top = def.WindowTop;
  console.left = def.WindowLeft;
  console.bottom = def.WindowBottom;
  console.right = def.WindowRight;
  console.watching = true;
  std::int16_t browse = 1;
  std::int16_t cancelled = 99;
  zt::RunBrowse(rt, browse, cancelled);
  console.watching = false;

  const bool shown = def.WindowBottom - def.WindowTop >= 2 &&
                     def.WindowRight - def.WindowLeft >= 2 && def.WindowTop >= 1 &&
                     def.WindowLeft >= 1 && def.WindowBottom <= kRows &&
                     def.WindowRight <= kColumns;
  FUZZ_CHECK(console.Cells() == before);
  FUZZ_CHECK(console.CursorRow() == 7 && console.CursorColumn() == 9);
  FUZZ_CHECK(console.ExhaustedWaits() == 0);
  if (!shown) {
    FUZZ_CHECK(cancelled == -1);
    return 0;
  }
  FUZZ_CHECK(console.PendingEvents() == 0);
  FUZZ_CHECK(!zt::fuzz::Exists(path));
  if (enter) {
    FUZZ_CHECK(cancelled == 0);
    FUZZ_CHECK(file.find(rt.records.ChosenLine) != std::string::npos);
  } else {
    FUZZ_CHECK(cancelled == -1);
  }
  return 0;
}
