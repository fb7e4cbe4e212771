// The terminal's capabilities as the terminfo database gives them (the entries of Debian's
// ncurses-base), and the line-drawing check on acsc strings.
#include "platform/terminal_capabilities.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(TerminalCapabilitiesTest, AcscNamesTheDecLineDrawingSet) {
  EXPECT_TRUE(AcscIsDecGraphics("``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"));
  EXPECT_TRUE(AcscIsDecGraphics("+C,D-A.B0E``aaffgghFiGjjkkllmmnnooppqqrrssttuuvvwwxxyyzz"));
  // ansi: the PC's line characters, not DEC's.
  EXPECT_FALSE(AcscIsDecGraphics("j\331k\277l\332m\300n\305q\304t\303u\264v\301w\302x\263"));
  EXPECT_FALSE(AcscIsDecGraphics("jjkkllmmnnqqttuuvvww"));  // no vertical line
  EXPECT_FALSE(AcscIsDecGraphics(""));
  EXPECT_FALSE(AcscIsDecGraphics("jjk"));
}

TEST(TerminalCapabilitiesTest, FromTheTerminfoDatabase) {
  TerminalCapabilities xterm = ReadTerminalCapabilities("xterm");
  EXPECT_TRUE(xterm.described);
  EXPECT_TRUE(xterm.backColourErase);
  EXPECT_TRUE(xterm.cursorAddressing);
  EXPECT_TRUE(xterm.decLineDrawing);
  EXPECT_EQ(xterm.cursorBlock, "\x1b[2 q");
  EXPECT_EQ(xterm.cursorUnderline, "\x1b[4 q");
  EXPECT_EQ(xterm.cursorNormal, "\x1b[2 q");

  // GNU screen's default: no bce, no cursor styles.
  TerminalCapabilities screen = ReadTerminalCapabilities("screen");
  EXPECT_TRUE(screen.described);
  EXPECT_FALSE(screen.backColourErase);
  EXPECT_TRUE(screen.decLineDrawing);
  EXPECT_EQ(screen.cursorBlock, "");
  EXPECT_EQ(screen.cursorNormal, "");
  EXPECT_TRUE(ReadTerminalCapabilities("screen-bce").backColourErase);
  EXPECT_FALSE(ReadTerminalCapabilities("ansi").decLineDrawing);

  EXPECT_FALSE(ReadTerminalCapabilities("dumb").cursorAddressing);

  // Unknown or empty types: not described, taken for an xterm.
  for (const char* term : {"no-such-terminal", ""}) {
    TerminalCapabilities unknown = ReadTerminalCapabilities(term);
    EXPECT_FALSE(unknown.described) << term;
    EXPECT_TRUE(unknown.backColourErase) << term;
    EXPECT_EQ(unknown.cursorNormal, "\x1b[2 q") << term;
  }
}

}  // namespace
}  // namespace zt
