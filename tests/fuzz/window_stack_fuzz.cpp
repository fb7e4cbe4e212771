// Window stack file WinPush.tmp. Input: the stack file as another program (or a crash)
// left it, then (taken from the end by FuzzedDataProvider) a pattern for the screen and
// up to 16 operations: open a window (coordinates on or off the screen), close one, or
// draw. Properties:
//   - every window this process opened and closes again leaves the screen under it, the
//     cursor, the current window and the window depth exactly as they were before it
//     opened, and nothing else on the screen changes, whatever the file held below it;
//   - a close with none of this process's windows open takes the top entry off the file
//     only when the file holds it whole (header, trailing length and cells inside the
//     file, on the screen): then exactly that entry's cells are painted, its cursor and
//     previous window restored, and the header moved back to its start; otherwise nothing
//     on the screen changes and the damaged file is removed.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "platform/environment.h"
#include "platform/memory_console.h"
#include "screen/window_stack_entry.h"
#include "screen/windows.h"
#include "support/fuzz_support.h"

namespace {

constexpr int kRows = zt::BufferedConsole::kRows;
constexpr int kColumns = zt::BufferedConsole::kColumns;

using zt::fuzz::Grid;

struct Snapshot {
  Grid cells;
  zt::WindowRect opening;  // the window opened over this screen
  int cursorRow = 0;
  int cursorColumn = 0;
  zt::WindowRect window;
  std::int16_t depth = 0;
};

// The console with its cells in reach, so a snapshot is one copy.
class ScreenConsole : public zt::MemoryConsole {
 public:
  using BufferedConsole::Cells;
};

Snapshot Take(zt::Runtime& rt) {
  Snapshot s;
  s.cells = static_cast<const ScreenConsole&>(rt.console).Cells();
  s.cursorRow = rt.console.CursorRow();
  s.cursorColumn = rt.console.CursorColumn();
  s.window = rt.screen.CurrentWindow;
  s.depth = rt.screen.WindowDepth;
  return s;
}

// Closing this process's innermost window: under it, the screen as it was when it opened;
// elsewhere, the screen as it was just before the close; and the cursor, current window
// and depth of before the opening.
void CloseOwnWindow(zt::Runtime& rt, const Snapshot& opened) {
  const Snapshot before = Take(rt);
  zt::CloseWindow(rt);
  const Snapshot after = Take(rt);
  const zt::WindowRect& w = opened.opening;
  FUZZ_CHECK(
      zt::fuzz::SameCells(after.cells, opened.cells, w.top, w.left, w.bottom, w.right, true));
  FUZZ_CHECK(
      zt::fuzz::SameCells(after.cells, before.cells, w.top, w.left, w.bottom, w.right, false));
  FUZZ_CHECK(after.cursorRow == opened.cursorRow && after.cursorColumn == opened.cursorColumn);
  FUZZ_CHECK(after.window == opened.window && after.depth == opened.depth);
}

std::int64_t Header(const std::string& file) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<std::uint8_t>(file[static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(value);
}

// The top entry of a stack file as its layout defines it, when the file holds it whole.
std::optional<zt::WindowStackEntry> TopEntry(const std::string& file, std::int64_t& start) {
  const auto size = static_cast<std::int64_t>(file.size());
  if (size <= 3) return std::nullopt;
  const std::int64_t header = Header(file);
  if (header < 6 || header - 1 > size) return std::nullopt;
  auto length = zt::TrailingEntryLength(
      std::string_view(file).substr(static_cast<std::size_t>(header - 6), 5));
  if (!length || *length < 25 || header - *length < 5) return std::nullopt;
  start = header - *length;
  return zt::DecodeEntry(std::string_view(file).substr(static_cast<std::size_t>(start - 1),
                                                       static_cast<std::size_t>(*length)),
                         kRows, kColumns);
}

void CheckForeignClose(zt::Runtime& rt, const std::string& path) {
  std::string file;
  const bool existed = zt::fuzz::ReadFile(path, file);
  const Snapshot before = Take(rt);
  zt::CloseWindow(rt);
  const Snapshot after = Take(rt);
  std::int64_t start = 0;
  const std::optional<zt::WindowStackEntry> entry = existed ? TopEntry(file, start) : std::nullopt;
  if (!entry) {
    FUZZ_CHECK(after.cells == before.cells && after.cursorRow == before.cursorRow &&
               after.cursorColumn == before.cursorColumn && after.window == before.window &&
               after.depth == before.depth);
    FUZZ_CHECK(!zt::fuzz::Exists(path));
    return;
  }
  FUZZ_CHECK(after.depth == before.depth - 1);
  FUZZ_CHECK(after.window == entry->previous);
  FUZZ_CHECK(after.cursorRow == std::max<int>(entry->cursorRow, 1) &&
             after.cursorColumn == std::max<int>(entry->cursorColumn, 1));
  const zt::WindowRect& w = entry->window;
  std::size_t index = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const bool inside = row >= w.top && row <= w.bottom && column >= w.left && column <= w.right;
      FUZZ_CHECK(after.cells[row - 1][column - 1] ==
                 (inside ? entry->cells[index++] : before.cells[row - 1][column - 1]));
    }
  }
  std::string left;
  if (start < 6) {
    FUZZ_CHECK(!zt::fuzz::Exists(path));
  } else {
    FUZZ_CHECK(zt::fuzz::ReadFile(path, left) && left.size() == file.size());
    FUZZ_CHECK(Header(left) == start && left.substr(4) == file.substr(4));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int pattern = in.ConsumeIntegral<std::uint8_t>();
  const int count = in.ConsumeIntegralInRange<int>(0, 16);
  struct Op {
    int kind;
    int a, b, c, d;
  };
  std::vector<Op> ops;
  for (int i = 0; i < count; ++i) {
    Op op{};
    op.kind = in.ConsumeIntegralInRange<int>(0, 3);
    op.a = in.ConsumeIntegralInRange<int>(-1, kRows + 1);
    op.b = in.ConsumeIntegralInRange<int>(-1, kColumns + 1);
    op.c = in.ConsumeIntegralInRange<int>(-1, kRows + 1);
    op.d = in.ConsumeIntegralInRange<int>(-1, kColumns + 1);
    ops.push_back(op);
  }
  const std::string file = in.ConsumeRemainingBytesAsString();

  ScreenConsole console;
  zt::MapEnvironment env;
  zt::Runtime rt(console, env);
  rt.session.TempDir = zt::fuzz::ScratchDir();
  const std::string path = rt.session.TempDir + "WinPush.tmp";
  std::remove(path.c_str());
  if (!file.empty()) zt::fuzz::WriteFile(path, file);
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      console.WriteCell(row, column,
                        zt::Cell{static_cast<std::uint8_t>(row * 7 + column * 13 + pattern),
                                 static_cast<std::uint8_t>(row + column * pattern)});
  console.SetCursor(1 + pattern % kRows, 1 + pattern % kColumns);

  std::vector<Snapshot> opened;  // this process's windows, innermost last
  for (const Op& op : ops) {
    switch (op.kind) {
      case 0: {
        Snapshot before = Take(rt);
        before.opening = {static_cast<std::int16_t>(op.a), static_cast<std::int16_t>(op.b),
                          static_cast<std::int16_t>(op.c), static_cast<std::int16_t>(op.d)};
        zt::OpenWindow(rt, static_cast<std::int16_t>(op.a), static_cast<std::int16_t>(op.b),
                       static_cast<std::int16_t>(op.c), static_cast<std::int16_t>(op.d));
        const bool onScreen = op.a >= 1 && op.a <= kRows && op.c >= 1 && op.c <= kRows &&
                              op.b >= 1 && op.b <= kColumns && op.d >= 1 && op.d <= kColumns;
        const Snapshot after = Take(rt);
        FUZZ_CHECK(after.cells == before.cells);
        if (onScreen) {
          opened.push_back(before);
          FUZZ_CHECK(after.depth == before.depth + 1);
        } else {
          FUZZ_CHECK(after.depth == before.depth && after.window == before.window);
        }
        break;
      }
      case 1:
        if (opened.empty()) {
          CheckForeignClose(rt, path);
        } else {
          CloseOwnWindow(rt, opened.back());
          opened.pop_back();
        }
        break;
      case 2:
        console.SetAttribute(static_cast<zt::Attribute>(op.a * 16 + op.b));
        zt::DrawFrame(rt, static_cast<std::int16_t>(op.c % 4));
        zt::LocateInWindow(rt, static_cast<std::int16_t>(op.a), static_cast<std::int16_t>(op.b));
        console.Write("drawn over");
        break;
      default:
        console.SetCursor(op.a, op.b);
        console.WriteCell(
            op.c, op.d, zt::Cell{static_cast<std::uint8_t>(op.a), static_cast<std::uint8_t>(op.b)});
        zt::ScrollRegion(rt, static_cast<std::int16_t>(op.a), static_cast<std::int16_t>(op.b),
                         static_cast<std::int16_t>(op.c), static_cast<std::int16_t>(op.d), 1);
        break;
    }
  }
  // Close what is still open, as every pop-up does on its way out.
  while (!opened.empty()) {
    CloseOwnWindow(rt, opened.back());
    opened.pop_back();
  }
  return 0;
}
