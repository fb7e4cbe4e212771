#pragma once
// Reading back what a console shows, for every test that looks at the screen, and the
// colour table a session has by default.
#include <string>
#include <vector>

#include "locale/session_context.h"
#include "platform/console.h"

namespace zt::test {

// The cells of the whole screen, row by row, each row left to right.
using Screen = std::vector<Cell>;

Screen GrabScreen(const Console& console);

// count characters of the screen from (row, column), as code page 850 bytes.
std::string ScreenText(const Console& console, int row, int column, int count);
std::string ScreenText(const Screen& screen, int row, int column, int count);

Attribute AttrAt(const Screen& screen, int row, int column);

// "15000700000700070007", the session's colours when VornTerm.ini names none: bright white
// on black, grey on black, black on grey for the other three styles.
inline constexpr ColourTable kDefaultColours = {{{15, 0}, {7, 0}, {0, 7}, {0, 7}, {0, 7}}};

}  // namespace zt::test
