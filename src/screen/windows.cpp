/*
 * Keeps a stack of saved screen regions so that nested windows can be closed in reverse order.
 * OpenWindow records the cursor, the previous current window and every cell under the rectangle as
 * one encoded entry and pushes it onto WinPush.tmp; if the file cannot take it, the entry goes to
 * an in-memory stack. CloseWindow pops from memory first and then from the file, paints the cells
 * back and restores the window and the cursor. The file starts with a 4-byte little-endian header
 * holding the 1-based position just past the top entry. The entries follow back to back, and the
 * last five bytes of each one give its length.
 */
#include "screen/windows.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>

#include "platform/files.h"
#include "screen/screen_runtime.h"
#include "screen/window_stack_entry.h"

namespace zt {

namespace {

// Header value of an empty stack: entries start at position 5 (1-based), after the header.
constexpr std::int64_t kEmptyHeader = 5;
// When popping, an entry shorter than this is treated as unreadable.
constexpr std::int64_t kMinimumEntry = 25;

std::string StackPath(ScreenRuntime& rt) {
  return ResolvePath(rt.session.TempDir + "WinPush.tmp");
}

std::int64_t FileSize(std::fstream& file) {
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  return size < 0 ? 0 : static_cast<std::int64_t>(size);
}

std::int64_t ReadHeader(std::fstream& file) {
  std::array<char, 4> bytes{};
  file.seekg(0);
  file.read(bytes.data(), 4);
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[i]);
  return static_cast<std::int32_t>(value);
}

void WriteHeader(std::fstream& file, std::int64_t header) {
  auto value = static_cast<std::uint32_t>(header);
  std::array<char, 4> bytes{};
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  file.seekp(0);
  file.write(bytes.data(), 4);
}

// Appends one entry above whatever the stack file holds. False when the file cannot be
// created or written; the caller then keeps the entry in memory.
bool PushToFile(const std::string& path, const std::string& entry) {
  bool created = false;
  // Opening for reading and writing fails when the file does not exist, so creating it is a
  // separate step below.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!file.is_open()) {
    // A file that is there but cannot be read and written belongs to someone else: leave
    // it alone.
    if (FileExists(path)) return false;
    std::ofstream create(path, std::ios::binary | std::ios::app);
    if (!create.is_open()) return false;
    create.close();
    created = true;
    file.open(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file.is_open()) {
      // A file that this call created but cannot use is removed, so no empty stack file is left
      // behind.
      std::remove(path.c_str());
      return false;
    }
  }
  std::int64_t size = FileSize(file);
  std::int64_t writePosition = kEmptyHeader;
  // Example: with header 105 in a 200-byte file, the entry is written from position 105 and the
  // header becomes 105 plus its size. The file is never shortened, so bytes past the header are
  // leftovers of popped entries.
  if (size > 3) {
    std::int64_t header = ReadHeader(file);
    // A header before the entries or past the end of the file cannot be trusted: the
    // stack is taken as empty and the entry overwrites from the start.
    if (header >= kEmptyHeader && header - 1 <= size) writePosition = header;
  }
  std::int64_t newHeader = writePosition + static_cast<std::int64_t>(entry.size());
  // The header has 32 bits, so a push that would carry it past the signed 32-bit maximum is
  // refused and the entry stays in memory.
  if (newHeader > std::numeric_limits<std::int32_t>::max()) return false;
  // Reading the header or seeking to the end can leave error flags that would block the write.
  file.clear();
  file.seekp(writePosition - 1);
  file.write(entry.data(), static_cast<std::streamsize>(entry.size()));
  file.flush();
  // The header moves only after the entry is written and flushed, so a failed write leaves the old
  // stack in force.
  if (file.good()) {
    WriteHeader(file, newHeader);
    file.flush();
  }
  bool ok = file.good();
  file.close();
  // Only a file created by this call is deleted; an existing stack file is kept even when the push
  // fails.
  if (!ok && created) std::remove(path.c_str());
  return ok;
}

// Takes the top entry off the stack file. Nothing when the stack is empty, missing or
// unreadable; an empty or unreadable file is deleted.
std::optional<WindowStackEntry> PopFromFile(const std::string& path, int screenRows,
                                            int screenColumns) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!file.is_open()) return std::nullopt;
  auto discard = [&]() {
    file.close();
    std::remove(path.c_str());
    return std::nullopt;
  };
  std::int64_t size = FileSize(file);
  if (size <= 3) return discard();
  std::int64_t header = ReadHeader(file);
  // A header below 30 means there is no complete entry to pop. The empty stack's header of 5 lands
  // here too, so its file is deleted.
  if (header < kEmptyHeader + kMinimumEntry || header - 1 > size) return discard();

  std::string lengthText(5, '\0');
  file.clear();
  // Example: header 105 reads 0-based offsets 99 to 103, the last five bytes of the top entry,
  // which ends at 1-based position 104.
  file.seekg(header - 6);
  file.read(lengthText.data(), 5);
  auto length = TrailingEntryLength(lengthText);
  if (!file.good() || !length || *length < kMinimumEntry || header - *length < kEmptyHeader) {
    return discard();
  }
  // The top entry's first position becomes the new header. Header 105 with length 100 gives start
  // 5, the empty stack, and the file is then removed.
  std::int64_t start = header - *length;
  std::string bytes(static_cast<std::size_t>(*length), '\0');
  file.seekg(start - 1);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file.good()) return discard();
  auto entry = DecodeEntry(bytes, screenRows, screenColumns);
  if (!entry) return discard();

  // The header moves back only after the entry decodes, and the popped bytes remain in the file.
  WriteHeader(file, start);
  file.close();
  if (start < kEmptyHeader + 1) std::remove(path.c_str());
  return entry;
}

bool OnScreen(int value, int limit) {
  return value >= 1 && value <= limit;
}

}  // namespace

void OpenWindow(ScreenRuntime& rt, std::int16_t top, std::int16_t left, std::int16_t bottom,
                std::int16_t right) {
  Console& console = rt.console;
  int rows = console.Rows();
  int columns = console.Columns();
  if (!OnScreen(top, rows) || !OnScreen(bottom, rows) || !OnScreen(left, columns) ||
      !OnScreen(right, columns)) {
    return;
  }
  ScreenState& state = rt.screen;
  WindowStackEntry entry;
  entry.cursorRow = static_cast<std::int16_t>(console.CursorRow());
  entry.cursorColumn = static_cast<std::int16_t>(console.CursorColumn());
  entry.previous = state.CurrentWindow;
  entry.window = {top, left, bottom, right};
  // Cells are stored row by row, left to right, the same order in which CloseWindow paints them
  // back.
  entry.cells.reserve(static_cast<std::size_t>(CoveredCells(entry.window)));
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      entry.cells.push_back(console.ReadCell(row, column));
    }
  }
  std::string bytes = EncodeEntry(entry);
  // Once an entry had to stay in memory, later ones follow it there so the order holds.
  if (!state.memoryWindowStack.empty() || !PushToFile(StackPath(rt), bytes)) {
    state.memoryWindowStack.push_back(std::move(bytes));
  }
  state.CurrentWindow = entry.window;
  if (state.WindowDepth < std::numeric_limits<std::int16_t>::max()) ++state.WindowDepth;
  console.SetNewestWindow(top, bottom);
}

void CloseWindow(ScreenRuntime& rt) {
  ScreenState& state = rt.screen;
  Console& console = rt.console;
  std::optional<WindowStackEntry> entry;
  // Once memory holds an entry, every later push goes there too, so memory entries are always
  // newer than any in the file and are popped first.
  if (!state.memoryWindowStack.empty()) {
    entry = DecodeEntry(state.memoryWindowStack.back(), console.Rows(), console.Columns());
    state.memoryWindowStack.pop_back();
  } else {
    entry = PopFromFile(StackPath(rt), console.Rows(), console.Columns());
  }
  // An empty or unreadable stack leaves the depth, the current window and the screen unchanged.
  if (!entry) return;

  if (state.WindowDepth > std::numeric_limits<std::int16_t>::min()) --state.WindowDepth;
  state.CurrentWindow = entry->previous;
  if (state.WindowDepth > 0) {
    console.SetNewestWindow(state.CurrentWindow.top, state.CurrentWindow.bottom);
  } else {
    console.SetNewestWindow(0, 0);
  }
  const WindowRect& window = entry->window;
  std::size_t index = 0;
  for (int row = window.top; row <= window.bottom; ++row) {
    for (int column = window.left; column <= window.right; ++column) {
      console.WriteCell(row, column, entry->cells[index++]);
    }
  }
  // The colours in force are those of the last cell painted, as when each cell is
  // written with its own colours.
  if (!entry->cells.empty()) console.SetAttribute(entry->cells.back().attr);
  console.SetCursor(entry->cursorRow, entry->cursorColumn);
}

void DrawFrame(ScreenRuntime& rt, std::int16_t style) {
  const ScreenState& state = rt.screen;
  if (state.WindowDepth == 0) return;
  struct Frame {
    std::uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
  };
  Frame frame{0, 0, 0, 0, 0, 0};
  if (style == kFrameBlank) frame = {32, 32, 32, 32, 32, 32};
  if (style == kFrameSingle) frame = {218, 191, 192, 217, 196, 179};
  if (style == kFrameDouble) frame = {201, 187, 200, 188, 205, 186};

  const WindowRect& w = state.CurrentWindow;
  Attribute attribute = rt.console.CurrentAttribute();
  // Only cells inside the rectangle are drawn, also for windows too narrow for a frame.
  auto put = [&](int row, int column, std::uint8_t ch) {
    if (row >= w.top && row <= w.bottom && column >= w.left && column <= w.right) {
      rt.console.WriteCell(row, column, Cell{ch, attribute});
    }
  };
  auto drawRow = [&](int row, std::uint8_t first, std::uint8_t middle, std::uint8_t last) {
    put(row, w.left, first);
    for (int column = w.left + 1; column < w.right; ++column) put(row, column, middle);
    put(row, w.right, last);
  };
  drawRow(w.top, frame.topLeft, frame.horizontal, frame.topRight);
  // A one-row window has no inner rows, and its bottom line is drawn over its top line.
  for (int row = w.top + 1; row < w.bottom; ++row) {
    drawRow(row, frame.vertical, ' ', frame.vertical);
  }
  drawRow(w.bottom, frame.bottomLeft, frame.horizontal, frame.bottomRight);
}

void LocateInWindow(ScreenRuntime& rt, std::int16_t row, std::int16_t column) {
  const ScreenState& state = rt.screen;
  if (state.WindowDepth != 0) {
    // Example: for a window at top 5, left 10, (1, 2) puts the cursor at screen row 6, column 12.
    rt.console.SetCursor(state.CurrentWindow.top + row, state.CurrentWindow.left + column);
  } else {
    rt.console.SetCursor(row, column);
  }
}

std::int16_t ScreenRows(ScreenRuntime& rt) {
  return static_cast<std::int16_t>(rt.console.Rows());
}

std::int16_t ScreenColumns(ScreenRuntime& rt) {
  return static_cast<std::int16_t>(rt.console.Columns());
}

std::int16_t WindowFirstRow(ScreenRuntime& rt) {
  return rt.screen.WindowDepth != 0 ? static_cast<std::int16_t>(rt.screen.CurrentWindow.top + 1)
                                    : std::int16_t{1};
}

std::int16_t WindowFirstColumn(ScreenRuntime& rt) {
  return rt.screen.WindowDepth != 0 ? static_cast<std::int16_t>(rt.screen.CurrentWindow.left + 1)
                                    : std::int16_t{1};
}

std::int16_t WindowLastColumn(ScreenRuntime& rt) {
  return rt.screen.WindowDepth != 0 ? static_cast<std::int16_t>(rt.screen.CurrentWindow.right - 1)
                                    : ScreenColumns(rt);
}

void ScrollRegion(ScreenRuntime& rt, std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d,
                  std::int16_t lines) {
  // Zero becomes -1, a one-line scroll down. The arguments are one below the console's rows and
  // columns, so a = 0 means row 1.
  int up = lines == 0 ? -1 : lines;
  rt.console.ScrollRect(a + 1, b + 1, c + 1, d + 1, up, Cell{' ', rt.console.CurrentAttribute()});
}

}  // namespace zt
