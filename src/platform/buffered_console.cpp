/*
 * Keeps the 80 x 25 screen in memory: the cells, the cursor and the current attribute, which the
 * Console drawing calls change and the backends derived from it read through Cells(). Write and
 * WriteCodePoint both end in PutByte's cursor rules, so both wrap the same way. Coordinates from
 * callers are clamped or checked before they index the grid.
 */
#include "platform/buffered_console.h"

#include <algorithm>

#include "platform/codepage.h"

namespace zt {

namespace {
bool OnScreen(int row, int column) {
  return row >= 1 && row <= BufferedConsole::kRows && column >= 1 &&
         column <= BufferedConsole::kColumns;
}
}  // namespace

constinit const BufferedConsole::Grid BufferedConsole::kBlankGrid{};

// Out-of-range positions are clamped, not rejected: SetCursor(0, 100) puts the cursor at row 1,
// column 80.
void BufferedConsole::SetCursor(int row, int column) {
  cursorRow_ = std::clamp(row, 1, kRows);
  cursorColumn_ = std::clamp(column, 1, kColumns);
}

void BufferedConsole::PutByte(std::uint8_t byte) {
  cells_[cursorRow_ - 1][cursorColumn_ - 1] = Cell{byte, attribute_};
  // At row 25, column 80 the cursor does not move, so every further byte overwrites that last
  // cell.
  if (cursorColumn_ < kColumns) {
    ++cursorColumn_;
  } else if (cursorRow_ < kRows) {
    cursorColumn_ = 1;
    ++cursorRow_;
  }
}

void BufferedConsole::Write(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // The cells before the row's last one take the text as it comes; the last one is
    // written by PutByte, which moves the cursor on to the next row.
    auto& row = cells_[cursorRow_ - 1];
    // Example: cursor at row 3, column 78, text "ABCDE": run is 2, so A and B go to columns 78 and
    // 79; PutByte writes C at column 80 and moves to row 4, column 1; the next pass writes D and E
    // there and leaves the cursor at column 3.
    std::size_t run = std::min(text.size() - i, static_cast<std::size_t>(kColumns - cursorColumn_));
    for (std::size_t k = 0; k < run; ++k) {
      row[cursorColumn_ - 1 + k] = Cell{static_cast<std::uint8_t>(text[i + k]), attribute_};
    }
    cursorColumn_ += static_cast<int>(run);
    i += run;
    if (i < text.size()) PutByte(static_cast<std::uint8_t>(text[i++]));
  }
}

void BufferedConsole::WriteCodePoint(char32_t codePoint) {
  std::uint8_t byte = UnicodeToCp850(codePoint);
  PutByte(byte != 0 ? byte : '?');
}

Cell BufferedConsole::ReadCell(int row, int column) const {
  if (!OnScreen(row, column)) return Cell{' ', attribute_};
  return cells_[row - 1][column - 1];
}

void BufferedConsole::WriteCell(int row, int column, Cell cell) {
  if (OnScreen(row, column)) cells_[row - 1][column - 1] = cell;
}

void BufferedConsole::ScrollRect(int top, int left, int bottom, int right, int lines, Cell fill) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, kRows);
  right = std::min(right, kColumns);
  if (top > bottom || left > right || lines == 0) return;
  int height = bottom - top + 1;
  Grid copy = cells_;
  for (int row = top; row <= bottom; ++row) {
    int from = row + lines;
    for (int column = left; column <= right; ++column) {
      cells_[row - 1][column - 1] =
          (from >= top && from <= bottom && lines > -height && lines < height)
              ? copy[from - 1][column - 1]
              : fill;
    }
  }
}

void BufferedConsole::Clear() {
  // One row filled, then copied whole to the others.
  cells_[0].fill(Cell{' ', attribute_});
  std::fill(cells_.begin() + 1, cells_.end(), cells_[0]);
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void BufferedConsole::SetNewestWindow(int top, int bottom) {
  bool none = top <= 0 && bottom <= 0;
  // The two rows may come in either order: SetNewestWindow(30, 10) gives top 10 and bottom 25,
  // while (0, 0) or two negatives give 0, 0.
  newestWindowTop_ = none ? 0 : std::clamp(std::min(top, bottom), 1, kRows);
  newestWindowBottom_ = none ? 0 : std::clamp(std::max(top, bottom), 1, kRows);
}

std::string BufferedConsole::RowText(int row) const {
  std::string text;
  if (row < 1 || row > kRows) return text;
  for (const Cell& cell : cells_[row - 1]) text += static_cast<char>(cell.ch);
  return text;
}

}  // namespace zt
