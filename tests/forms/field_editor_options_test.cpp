// The field editor choosing from an option list: parsing, selection, first-letter search
// with accent-free folding, markers and clicks.
#include <gtest/gtest.h>

#include "field_editor_fixture.h"
#include "forms/edit_options.h"
#include "screen/key_input.h"
#include "screen/key_set.h"

namespace zt::test {
namespace {

using namespace zt::keys;

// ParseOptions starts a new option at each bar and splits it into code and text at the first
// comma. The cases show four rules: a missing comma gives an empty text, a leading comma gives an
// empty code, later commas stay in the text, and anything before the first bar is dropped.
TEST(EditOptions, ParsesCodesAndTexts) {
  const auto options = edit::ParseOptions("|S,S\xA1|N,No|X|,empty code|L,a,b");
  ASSERT_EQ(options.size(), 5u);
  EXPECT_EQ(options[0].code, "S");
  EXPECT_EQ(options[0].text, "S\xA1");
  EXPECT_EQ(options[1].code, "N");
  EXPECT_EQ(options[1].text, "No");
  EXPECT_EQ(options[2].code, "X");
  EXPECT_EQ(options[2].text, "");
  EXPECT_EQ(options[3].code, "");
  EXPECT_EQ(options[3].text, "empty code");
  EXPECT_EQ(options[4].code, "L");
  EXPECT_EQ(options[4].text, "a,b");

  // With no bar there is no option at all, so both an empty list and a bar-less list parse to
  // nothing.
  EXPECT_TRUE(edit::ParseOptions("").empty());
  EXPECT_TRUE(edit::ParseOptions("no bar").empty());
  EXPECT_EQ(edit::ParseOptions("lead|A,a").size(), 1u);
}

// SelectedOption prefers a code equal to the value. Failing that, trailing blanks are ignored, and
// a value that matches nothing falls back to index 0.
TEST(EditOptions, SelectsByCode) {
  const auto options = edit::ParseOptions("|S ,S\xA1|N,No|NN,Nn");
  EXPECT_EQ(edit::SelectedOption(options, "S "), 0u);
  EXPECT_EQ(edit::SelectedOption(options, "N"), 1u);
  EXPECT_EQ(edit::SelectedOption(options, "NN"), 2u);
  // "N " equals no code exactly, so its trailing blank is dropped and it matches N at index 1, not
  // NN.
  EXPECT_EQ(edit::SelectedOption(options, "N "), 1u);  // a short code, stored padded
  EXPECT_EQ(edit::SelectedOption(options, "Q"), 0u);   // none: the first
  EXPECT_EQ(edit::SelectedOption(options, "S"), 0u);
  const auto exactFirst = edit::ParseOptions("|A,one|A  ,two");
  // Both codes match "A  " once blanks are trimmed, but index 1 wins because its code equals the
  // value as it stands.
  EXPECT_EQ(edit::SelectedOption(exactFirst, "A  "), 1u);  // an exact match wins
}

// The editor reads the option list from rt.forms.CurrentOptions when Edit runs, so each case sets
// it first.
class OptionFieldTest : public FieldEditorTest {
 protected:
  void SetOptions(std::string list) { rt.forms.CurrentOptions = std::move(list); }
};

TEST_F(OptionFieldTest, FirstLetterSearchFoldsCaseAndAccents) {
  struct Case {
    const char* name;
    std::string options;
    std::string value;
    std::string typed;
    std::string want;
  };
  // The search starts after the selected option and wraps once. For example, from Alfa (1), "a"
  // skips Beta and lands on Asa (3), and a second "a" wraps back to Alfa. With only Alfa and Beta,
  // the wrap comes back to the selected option itself, so it stays.
  const Case cases[] = {
      {"s selects Si", "|S,S\xA1|N,No", "N", "s", "S"},
      {"S selects Si", "|S,S\xA1|N,No", "N", "S", "S"},
      {"n selects No", "|S,S\xA1|N,No", "S", "n", "N"},
      {"no match changes nothing", "|S,S\xA1|N,No", "N", "z", "N"},
      {"plain letter finds an accented text", "|1,Ordre|2,\xB7rea", "1", "a", "2"},
      {"accented letter finds a plain text", "|1,Ordre|2,Alfa", "1", "\xB7", "2"},
      {"lower-case accent", "|1,\x90xit|2,Ordre", "2", "\x82", "1"},  // é finds Éxit
      {"search starts after the selected", "|1,Alfa|2,Beta|3,Asa", "1", "a", "3"},
      {"search wraps once", "|1,Alfa|2,Beta|3,Asa", "3", "a", "1"},
      {"repeated letter cycles", "|1,Alfa|2,Beta|3,Asa", "1", "aa", "1"},
      {"only the selected matches", "|1,Alfa|2,Beta", "1", "a", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetOptions(c.options);
    // Keys are queued before Edit, and the trailing Enter makes every case end on its own.
    Push(Typed(c.typed) + Script{{kEnter}});
    const EditResult r = Edit(c.value, 1);
    EXPECT_EQ(r.text, c.want);
    EXPECT_EQ(r.key, kEnter);
    // Folding must be switched back off when the search ends, or later text comparisons would
    // ignore accents too.
    EXPECT_FALSE(rt.locale.AccentFreeFolding);  // switched on for the search only
  }
}

TEST_F(OptionFieldTest, CyclingWithArrowsAndSpace) {
  struct Case {
    const char* name;
    std::string value;
    Script script;
    std::string want;
  };
  // Right and space step forward and Left steps back, wrapping at both ends. Two spaces from A go
  // A to B to C. Keys that edit free text leave the choice unchanged.
  const Case cases[] = {
      {"Right", "A", Script{{kRight}}, "B"},
      {"Right from the last wraps", "C", Script{{kRight}}, "A"},
      {"Left", "B", Script{{kLeft}}, "A"},
      {"Left from the first wraps", "A", Script{{kLeft}}, "C"},
      {"space is Right", "A", Script{{' '}, {' '}}, "C"},
      {"editing keys do nothing", "B",
       Script{{kBackspace}, {kDelete}, {kHome, kModCtrl}, {25}, {22}, {kHome}, {kEnd}}, "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetOptions("|A,Alfa|B,Beta|C,Gamma");
    Push(c.script + Script{{kEnter}});
    EXPECT_EQ(Edit(c.value, 1).text, c.want);
  }
}

TEST_F(OptionFieldTest, KeysThatEndTheChoice) {
  // 29440 and 29696 are what Ctrl+Left and Ctrl+Right are returned as, so they are pushed as
  // arrows with Ctrl held. Shift+Tab is returned as Up.
  const std::int16_t leaving[] = {kUp, kDown, kShiftTab, 29440, 29696, kPgDn, kEsc};
  for (std::int16_t key : leaving) {
    SCOPED_TRACE(key);
    SetOptions("|A,Alfa|B,Beta");
    std::int16_t want = key == kShiftTab ? kUp : key;
    if (key == 29440) {
      t.console.PushKey(kLeft, kModCtrl);
    } else if (key == 29696) {
      t.console.PushKey(kRight, kModCtrl);
    } else {
      t.console.PushKey(key);
    }
    EXPECT_EQ(Edit("B", 1).key, want);
    // No event may remain: each leaving key ends the edit after being read once.
    EXPECT_EQ(t.console.PendingEvents(), 0u);
  }
}

// "Q " matches no code, so the first code is written into the value, padded to its two characters,
// before any key is read. Esc then keeps that replacement.
TEST_F(OptionFieldTest, UnknownValueTakesTheFirstOptionAtOnce) {
  SetOptions("|S,S\xA1|N,No");
  Push(Script{{kEsc}});
  const EditResult r = Edit("Q ", 1);
  EXPECT_EQ(r.text, "S ");
  EXPECT_EQ(r.key, kEsc);
}

TEST_F(OptionFieldTest, TextBetweenMarkersAndMarkersBlankedAfter) {
  SetOptions("|1,Un|2,Dos|3,Tres");
  // The calendar hook runs mid-edit and shows what the operator sees.
  std::string during;
  // The hook captures the screen while the edit is still running, markers included.
  rt.screenHooks.runCalendar = [&](ScreenRuntime&) {
    during = ScreenText(kRow, kColumn - 1, 6);
    return std::string();
  };
  // With a key set, Alt+C runs the calendar hook and is then swallowed, so Enter is what ends the
  // edit.
  SetKeySet(rt, "ea", "d");
  Push(Script{{kAltC, kModAlt}, {kEnter}});
  const EditResult r = Edit("2", 1);
  EXPECT_EQ(r.text, "2");
  // Left marker, "Dos" padded to the longest text, right marker (console bytes 0x11, 0x10).
  EXPECT_EQ(during,
            "\x11"
            "Dos \x10");
  // After the edit, both marker cells are blanked while the text stays, and the cursor returns to
  // the start of the field.
  EXPECT_EQ(ScreenText(kRow, kColumn - 1, 1), " ");
  EXPECT_EQ(ScreenText(kRow, kColumn + 4, 1), " ");
  EXPECT_EQ(ScreenText(kRow, kColumn, 4), "Dos ");
  EXPECT_EQ(t.console.CursorRow(), kRow);
  EXPECT_EQ(t.console.CursorColumn(), kColumn);
}

// "XYZ" matches no code, so the first code, LONGCODE, is cut to the value's three characters.
// Texts are drawn at the width of the longest one, 11, so "Short" is padded with six blanks.
TEST_F(OptionFieldTest, LongTextIsCutToItsWidthButCodeFillsTheField) {
  SetOptions("|LONGCODE,Short|B,Longer text");
  Push(Script{{kEnter}});
  const EditResult r = Edit("XYZ", 1);
  EXPECT_EQ(r.text, "LON");
  EXPECT_EQ(ScreenText(kRow, kColumn, 11), "Short      ");
}

// A click on a marker steps the choice and the edit goes on, so Enter must follow. Any other click
// leaves with -(column*100+row); for example, column 15 on row 5 gives -1505.
TEST_F(OptionFieldTest, ClicksOnMarkersStepAndElsewhereLeave) {
  struct Case {
    const char* name;
    int column;
    int row;
    std::string want;
    std::int16_t wantKey;
  };
  // Field at kColumn, texts 4 wide: markers at kColumn - 1 and kColumn + 4.
  const Case cases[] = {
      {"left marker", kColumn - 1, kRow, "A", kEnter},
      {"right marker", kColumn + 4, kRow, "C", kEnter},
      {"outside", kColumn + 5, kRow, "B", -((kColumn + 5) * 100 + kRow)},
      {"other row", kColumn, kRow + 1, "B", -(kColumn * 100 + kRow + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetOptions("|A,Alfa|B,Beta|C,Gama");
    SetKeySet(rt, "ea", "d");
    t.console.PushMouseRelease(1, c.row, c.column);
    // Only marker clicks keep the edit open, so only they need an Enter to end it.
    if (c.wantKey == kEnter) t.console.PushKey(kEnter);
    const EditResult r = Edit("B", 1);
    EXPECT_EQ(r.text, c.want);
    EXPECT_EQ(r.key, c.wantKey);
    EXPECT_EQ(t.console.PendingEvents(), 0u);
  }
}

TEST_F(OptionFieldTest, ClickOnTheTextIsKeyZero) {
  SetOptions("|A,Alfa|B,Beta");
  t.console.PushMouseRelease(1, kRow, kColumn + 1);
  // A click on the text itself ends the edit with key 0.
  EXPECT_EQ(Edit("B", 1).key, 0);  // no key set: returned as it is

  // Once a key set is active, the same click is swallowed and Enter ends the edit instead.
  SetKeySet(rt, "ea", "d");
  t.console.PushMouseRelease(1, kRow, kColumn + 1);
  t.console.PushKey(kEnter);
  EXPECT_EQ(Edit("B", 1).key, kEnter);  // with a key set: swallowed
  EXPECT_EQ(t.console.ExhaustedWaits(), 0);
}

// Right moves from S to N, and the copy key (3) then copies the option's text, "No", not its code.
TEST_F(OptionFieldTest, CopyTakesTheSelectedText) {
  SetOptions("|S,S\xA1|N,No");
  Push(Script{{kRight}, {3}, {kEnter}});
  Edit("S", 1);
  EXPECT_EQ(rt.forms.editor.clipboard, "No");
  EXPECT_EQ(t.console.TerminalClipboard(), "No");
}

// In option mode a terminal paste is consumed without changing the value, and pastedText is left
// empty.
TEST_F(OptionFieldTest, TerminalPasteIsDropped) {
  SetOptions("|S,S\xA1|N,No");
  t.console.PushPaste("N");
  Push(Script{{kEnter}});
  EXPECT_EQ(Edit("S", 1).text, "S");
  EXPECT_TRUE(rt.screen.pastedText.empty());
}

// EditField is called directly because the fixture's Edit always uses kColumn. At column 1 the
// left marker would fall at column 0, so it is not drawn.
TEST_F(OptionFieldTest, MarkerOffTheScreenIsLeftOut) {
  SetOptions("|A,Alfa|B,Beta");
  Push(Script{{kEnter}});
  std::int16_t row = kRow;
  std::int16_t column = 1;
  std::int16_t lineLength = 0;
  std::int16_t cursor = 1;
  std::int16_t key = 0;
  std::string text = "B";
  // Reading "Beta " also shows that the right marker at column 5 was blanked afterwards.
  EditField(rt, row, column, lineLength, text, cursor, key);
  // The field's first character was not overwritten by a marker nor blanked after it.
  EXPECT_EQ(ScreenText(kRow, 1, 5), "Beta ");
}

}  // namespace
}  // namespace zt::test
