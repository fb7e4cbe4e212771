/*
 * Maps a terminal shorter than the screen onto a run of screen rows, and turns mouse positions
 * back into screen rows through that run's top.
 */
#include "platform/terminal_view.h"

#include <algorithm>

namespace zt {

int ViewTop(int screenRows, int viewRows, int cursorRow, int windowBottom) {
  if (viewRows >= screenRows || viewRows <= 0) return 1;
  // With 25 screen rows and 24 view rows, lastTop is 2, and a cursor on row 25 gives top 2.
  int lastTop = screenRows - viewRows + 1;
  int needed = std::clamp(std::max(cursorRow, windowBottom), 0, screenRows);
  int top = std::clamp(needed - viewRows + 1, 1, lastTop);
  if (cursorRow >= 1 && cursorRow < top) top = cursorRow;
  return top;
}

bool TerminalToScreen(int viewTop, int screenRows, int screenColumns, int& row, int& column) {
  if (row < 1 || column < 1) return false;
  row += viewTop - 1;
  return row <= screenRows && column <= screenColumns;
}

}  // namespace zt
