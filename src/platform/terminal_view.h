#pragma once
// A terminal with fewer rows than the screen (80 x 24 against 80 x 25) shows a view of
// consecutive screen rows: the top of the screen, moved down only as far as the cursor and
// the window opened last need, so both stay in sight.
namespace zt {

// The first screen row a terminal of viewRows rows shows (1 when it shows them all):
// far enough down that cursorRow and windowBottom (0: none) are shown, never past the
// screen's end. When both cannot be shown, the cursor is.
int ViewTop(int screenRows, int viewRows, int cursorRow, int windowBottom);

// Turns a terminal position (1-based, as mouse reports give it) into screen coordinates
// for a view starting at viewTop. False when the position lies outside the screen.
bool TerminalToScreen(int viewTop, int screenRows, int screenColumns, int& row, int& column);

}  // namespace zt
