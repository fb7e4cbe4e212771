/*
 * Tests FormatParagraph, which rewrites text in place as lines of a fixed width padded by an
 * alignment letter, and ShowMessage, which formats a message, opens a framed window for it near a
 * given row and puts the caller's style back.
 */
#include "screen/message_box.h"

#include <gtest/gtest.h>

#include "screen/styles.h"
#include "screen/windows.h"
#include "screen_fixture.h"

namespace zt {
namespace {

// Takes the text by value so each case's own text stays as written and the result can be compared
// directly.
std::string Formatted(std::string text, int indent, int width, const char* alignment) {
  FormatParagraph(text, static_cast<std::int16_t>(indent), static_cast<std::int16_t>(width),
                  alignment);
  return text;
}

TEST(FormatParagraph, Layouts) {
  struct Case {
    const char* name;
    std::string text;
    int indent;
    int width;
    const char* alignment;
    std::string expected;
  };
  // Each expected string is the lines laid end to end with no separators: "hello world foo" at
  // width 8 becomes "hello   ", "world   " and "foo     "; a negative indent of -2 gives "aa bb "
  // then "  cc  " and "  dd  ".
  const Case cases[] = {
      {"breaks at blanks", "hello world foo", 0, 8, "L", "hello   world   foo     "},
      {"long word is split", "abcdefghij", 0, 4, "L", "abcdefghij  "},
      {"first-line indent", "aa bb cc dd", 2, 6, "L", "  aa  bb cc dd    "},
      {"hanging indent", "aa bb cc dd", -2, 6, "l", "aa bb   cc    dd  "},
      {"centred, odd blank to the right", "abc", 0, 8, "C", "  abc   "},
      {"right", "abc", 0, 8, "r", "     abc"},
      {"right D", "abc de", 0, 4, "D", " abc  de"},
      {"dashes", "abc", 0, 5, "N", "abc--"},
      {"no padding", "abc de", 0, 4, "X", "abcde"},
      {"alignment of two letters pads nothing", "abc", 0, 5, "LL", "abc"},
      {"justified, last line untouched", "aa bb cc dd ee", 0, 10, "A", "aa  bb  ccdd ee"},
      {"justified gaps wrap round", "a b c dddddddd", 0, 8, "B", "a  b   cdddddddd"},
      {"justified line without blanks", "abcdefgh ij", 0, 8, "A", "abcdefghij"},
      {"control character takes no column",
       "ab\x01"
       "cd ef",
       0, 4, "L",
       "ab\x01"
       "cdef  "},
      {"blanks after a break are skipped", "ab    cd", 0, 3, "E", "ab cd "},
      {"empty text", "", 0, 8, "L", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Formatted(c.text, c.indent, c.width, c.alignment), c.expected) << c.name;
  }
}

TEST(FormatParagraph, ControlCharactersWidenTheLine) {
  std::string text = std::string(40, 'a') + "\x1E" + " " + std::string(30, 'b') + "\x1E" + " " +
                     std::string(20, 'c');
  FormatParagraph(text, 0, 76, "i");
  // 40 + 1 + 30 + 1 characters fit in the first line of 76 columns plus its two markers.
  ASSERT_EQ(text.size(), 78u + 76u);
  // Index 71 is the last "b" (a 0-39, marker 40, blank 41, b 42-71); the second marker at 72 takes
  // no column, so five blanks pad the 78-byte first line.
  EXPECT_EQ(text.substr(71, 7), "b\x1E     ");
  // The second line starts at byte 78 with the 20 c's and is padded to 76.
  EXPECT_EQ(text.substr(78, 20), std::string(20, 'c'));
}

TEST(FormatParagraph, WidthNotAboveTheIndentStillEnds) {
  // Widths of 0, -5 and 2 are all at or below the indent of 3, yet the call returns with every
  // letter kept.
  for (int width : {0, -5, 2}) {
    std::string text = "abc def";
    FormatParagraph(text, 3, static_cast<std::int16_t>(width), "L");
    EXPECT_NE(text.find('a'), std::string::npos) << width;
    EXPECT_NE(text.find('f'), std::string::npos) << width;
  }
  std::string text = "abc";
  FormatParagraph(text, -32768, 32767, "A");
  EXPECT_EQ(text, "abc");
}

using ShowMessageTest = test::ScreenTest;

TEST_F(ShowMessageTest, WorkedExampleAtRow24) {
  FillPattern();
  const auto before = test::GrabScreen(console);
  SetStyle(rt, "n");
  std::string text = "FITXER BLOQUEJAT. ESPEREU UN MOMENT.";
  ShowMessage(rt, 24, text);
  // The text is formatted in place to the 76-column width, padding the 36 characters.
  EXPECT_EQ(text.size(), 76u);
  EXPECT_EQ(rt.screen.WindowDepth, 1);
  // The 36 characters plus a blank and a border on each side make 40 columns, 21 to 60, one line
  // framed on rows 21 to 23 above row 24.
  EXPECT_EQ(rt.screen.CurrentWindow, (WindowRect{21, 21, 23, 60}));
  EXPECT_EQ(console.RowText(21).substr(20, 40), "\xDA" + std::string(38, '\xC4') + "\xBF");
  EXPECT_EQ(console.RowText(22).substr(20, 40), "\xB3 FITXER BLOQUEJAT. ESPEREU UN MOMENT. \xB3");
  EXPECT_EQ(console.ReadCell(22, 23), (Cell{'F', 0x70}));
  // Column 20 lies outside the window, so the pattern there is untouched.
  EXPECT_EQ(console.ReadCell(22, 20), before[21 * 80 + 19]);
  // The caller's style is back.
  EXPECT_EQ(rt.screen.currentStyle, 1);
  EXPECT_TRUE(rt.screen.styleStack.empty());
  CloseWindow(rt);
  EXPECT_EQ(test::GrabScreen(console), before);
}

TEST_F(ShowMessageTest, TwoLinesAtTheBottom) {
  std::string text = std::string(70, 'x') + " " + std::string(10, 'y');
  ShowMessage(rt, 24, text);
  // The longest line (70 characters) sets the width: columns 4 to 77.
  EXPECT_EQ(rt.screen.CurrentWindow, (WindowRect{21, 4, 24, 77}));
  EXPECT_EQ(console.RowText(22).substr(3, 74), "\xB3 " + std::string(70, 'x') + " \xB3");
  EXPECT_EQ(console.RowText(23).substr(3, 13), "\xB3 " + std::string(10, 'y') + " ");
}

TEST_F(ShowMessageTest, MessageTallerThanTheScreenOpensNothing) {
  std::string text;
  for (int i = 0; i < 24; ++i) text += std::string(70, 'w') + " ";
  SetStyle(rt, "u");
  ShowMessage(rt, 12, text);
  // 24 lines of 70 plus a frame cannot fit the screen, so no window opens and the style is still
  // the caller's.
  EXPECT_EQ(rt.screen.WindowDepth, 0);
  EXPECT_EQ(rt.screen.currentStyle, 4);
  EXPECT_TRUE(rt.screen.styleStack.empty());
  EXPECT_EQ(console.RowText(1), std::string(80, ' '));
}

TEST_F(ShowMessageTest, EmptyMessageDrawsNothingOverTheCallersWindow) {
  OpenWindow(rt, 2, 2, 10, 30);
  console.SetCursor(5, 5);
  console.Write("keep");
  const auto before = test::GrabScreen(console);
  std::string text;
  ShowMessage(rt, 10, text);
  // An empty message opens no window: the depth stays at the caller's single window and the screen
  // is unchanged.
  EXPECT_EQ(rt.screen.WindowDepth, 1);
  EXPECT_EQ(test::GrabScreen(console), before);
}

}  // namespace
}  // namespace zt
