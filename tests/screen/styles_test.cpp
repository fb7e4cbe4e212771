/*
 * Checks SetStyle, which reads a style code made of letters and + and - marks. It sets
 * rt.screen.currentStyle, and it sets the console attribute from the session colour table. Styles
 * saved with + are kept in rt.screen.styleStack. Each case first resets the style and the
 * attribute, so the effect of one code is seen on its own.
 */
#include "screen/styles.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace zt {
namespace {

using StylesTest = test::ScreenTest;

TEST_F(StylesTest, LettersSelectTheStyle) {
  struct Case {
    const char* code;
    int style;
    Attribute attribute;
  };
  // The order of letters inside a code does not decide the result: Rn and nR both give style 3,
  // and URN gives 4. A code with none of the letters, such as xyz, gives style 0 and its colours
  // 0x0F. Surrounding spaces are ignored, so "  n " acts as n.
  const Case cases[] = {
      {"h", 0, 0x0F},  {"n", 1, 0x07}, {"r", 2, 0x70},   {"rh", 2, 0x70},  {"Rn", 3, 0x70},
      {"nR", 3, 0x70}, {"u", 4, 0x70}, {"URN", 4, 0x70}, {"xyz", 0, 0x0F}, {"  n ", 1, 0x07},
  };
  for (const Case& c : cases) {
    rt.screen.currentStyle = 1;
    console.SetAttribute(0x33);
    SetStyle(rt, c.code);
    EXPECT_EQ(rt.screen.currentStyle, c.style) << c.code;
    EXPECT_EQ(console.CurrentAttribute(), c.attribute) << c.code;
    // A code without + must never leave anything saved.
    EXPECT_TRUE(rt.screen.styleStack.empty()) << c.code;
  }
}

TEST_F(StylesTest, BlankCodeChangesNothing) {
  for (const char* code : {"", "   "}) {
    rt.screen.currentStyle = 2;
    console.SetAttribute(0x5A);
    SetStyle(rt, code);
    EXPECT_EQ(rt.screen.currentStyle, 2);
    EXPECT_EQ(console.CurrentAttribute(), 0x5A);
  }
}

TEST_F(StylesTest, NestedSavesRestoreTheCallersStyle) {
  SetStyle(rt, "r");
  SetStyle(rt, "+n");
  SetStyle(rt, "+u");
  EXPECT_EQ(rt.screen.currentStyle, 4);
  SetStyle(rt, "-");
  EXPECT_EQ(rt.screen.currentStyle, 1);
  EXPECT_EQ(console.CurrentAttribute(), 0x07);
  SetStyle(rt, "-");
  EXPECT_EQ(rt.screen.currentStyle, 2);
  EXPECT_EQ(console.CurrentAttribute(), 0x70);
  EXPECT_TRUE(rt.screen.styleStack.empty());
}

TEST_F(StylesTest, RestoreWithNothingSavedAppliesStyleZero) {
  SetStyle(rt, "n");
  SetStyle(rt, "-");
  EXPECT_EQ(rt.screen.currentStyle, 0);
  EXPECT_EQ(console.CurrentAttribute(), 0x0F);
}

TEST_F(StylesTest, SaveAndRestoreInOneCodeReappliesTheStyle) {
  SetStyle(rt, "+u");  // stack holds 0
  console.SetAttribute(0x12);
  // Saving and restoring in one code puts style 4 back on, and its letter n does not take effect.
  // The attribute goes back from 0x12 to 0x70. The stack still holds the one byte that the first
  // call saved.
  SetStyle(rt, "+-n");
  EXPECT_EQ(rt.screen.currentStyle, 4);
  EXPECT_EQ(console.CurrentAttribute(), 0x70);
  EXPECT_EQ(rt.screen.styleStack, std::string(1, '\0'));
}

TEST_F(StylesTest, ColoursOutsideThePaletteKeepTheirHalf) {
  // Foreground 99 lies outside the palette, so the attribute keeps the low half of 0x0C and takes
  // background 1, which gives 0x1C.
  rt.session.Colours[0] = {99, 1};
  console.SetAttribute(0x0C);
  SetStyle(rt, "h");
  EXPECT_EQ(console.CurrentAttribute(), 0x1C);
  // With both halves out of range the attribute stays 0x1C, but the style number still changes to
  // 1.
  rt.session.Colours[1] = {-3, 16};
  SetStyle(rt, "n");
  EXPECT_EQ(console.CurrentAttribute(), 0x1C);
  EXPECT_EQ(rt.screen.currentStyle, 1);
}

}  // namespace
}  // namespace zt
