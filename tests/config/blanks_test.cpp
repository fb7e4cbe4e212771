// Blanks are spaces only: trimming and the all-blank check leave tabs alone.
#include "config/blanks.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

TEST(Blanks, TrimBlanksLeavesTabs) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  // Only spaces count as blanks, so a text framed by tabs comes back unchanged, and a text of
  // spaces trims to empty.
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
  EXPECT_EQ(TrimBlanks("    "), "");
}

TEST(Blanks, TrimTrailingBlanksKeepsTheLeadingOnesAndTabs) {
  EXPECT_EQ(TrimTrailingBlanks("  a b  "), "  a b");
  // The tab before the trailing space stays, because trimming stops at the first non-space from
  // the end.
  EXPECT_EQ(TrimTrailingBlanks("a\t "), "a\t");
  EXPECT_EQ(TrimTrailingBlanks("   "), "");
  EXPECT_EQ(TrimTrailingBlanks(""), "");
}

TEST(IsAllChar, EmptyAndUniformTexts) {
  EXPECT_TRUE(IsAllChar("", ' '));
  EXPECT_TRUE(IsAllChar("   ", ' '));
  EXPECT_FALSE(IsAllChar("  a ", ' '));
  EXPECT_FALSE(IsAllChar("\t", ' '));
  EXPECT_TRUE(IsAllChar("xx", 'x'));
}

// IsAllBlanks must agree with IsAllChar(text, ' ') on each sample, including the empty text and
// the tab.
TEST(IsAllChar, AllBlanksIsAllCharOfTheBlank) {
  for (const char* text : {"", " ", "   ", " a", "\t", "a  "}) {
    EXPECT_EQ(IsAllBlanks(text), IsAllChar(text, ' ')) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace zt
