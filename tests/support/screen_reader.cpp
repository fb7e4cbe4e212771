/*
 * Reads back what a console shows, for the screen tests. GrabScreen copies every cell row by row
 * into one flat vector. ScreenText and AttrAt read a 1-based (row, column) either from the live
 * console or from such a copy.
 */
#include "support/screen_reader.h"

#include "platform/buffered_console.h"

namespace zt::test {

namespace {

// Grabbed screens have the cell buffer's width.
constexpr int kColumns = BufferedConsole::kColumns;

// Flat index of a 1-based position with kColumns cells per row: with 80 columns, (2, 1) is index
// 80. A position past the end makes at() throw.
const Cell& CellAt(const Screen& screen, int row, int column) {
  return screen.at(static_cast<std::size_t>((row - 1) * kColumns + column - 1));
}

}  // namespace

Screen GrabScreen(const Console& console) {
  Screen cells;
  for (int row = 1; row <= console.Rows(); ++row) {
    for (int column = 1; column <= console.Columns(); ++column) {
      cells.push_back(console.ReadCell(row, column));
    }
  }
  return cells;
}

std::string ScreenText(const Console& console, int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) {
    text.push_back(static_cast<char>(console.ReadCell(row, c).ch));
  }
  return text;
}

std::string ScreenText(const Screen& screen, int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) {
    text.push_back(static_cast<char>(CellAt(screen, row, c).ch));
  }
  return text;
}

Attribute AttrAt(const Screen& screen, int row, int column) {
  return CellAt(screen, row, column).attr;
}

}  // namespace zt::test
