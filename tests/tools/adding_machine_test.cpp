/*
 * Drives the adding machine through ApplyCalculatorKey with strings of keys, each case from a
 * default CalculatorState. The tests check the display and accumulator, the keying flags
 * (entering, point, decimals), the pending operator and the 22-entry tape with its first shown
 * entry. They also cover the two hand-back texts, window moves and the display mask.
 */
#include "tools/adding_machine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/keycodes.h"

namespace zt {
namespace {

// Keys as the operator types them; "<" stands for Backspace, "\r" for Enter.
KeyOutcome Type(CalculatorState& state, std::string_view keysTyped) {
  KeyOutcome last;
  for (char ch : keysTyped) {
    // Every other character goes through as its unsigned byte value, so '\r' arrives as 13 and no
    // character becomes a negative key.
    int key = ch == '<' ? keys::kBackspace : static_cast<unsigned char>(ch);
    last = ApplyCalculatorKey(state, key);
  }
  return last;
}

// 200+ puts 200 on the tape, 10% after + takes 10 % of 200 = 20, and = totals 220. The four
// entries fill the newest slots 18 to 21, and firstShown 19 is the 1-based position of the oldest
// one shown. F finishes, handing back 220 in hundredths.
TEST(AddingMachine, WorkedExamplePrintsFourEntriesAndHandsBackHundredths) {
  CalculatorState state;
  Type(state, "200+10%=");
  EXPECT_EQ(state.tape[18], (TapeEntry{200, false, 0, '+'}));
  EXPECT_EQ(state.tape[19], (TapeEntry{10, false, 0, '%'}));
  EXPECT_EQ(state.tape[20], (TapeEntry{20, false, 0, '='}));
  EXPECT_EQ(state.tape[21], (TapeEntry{220, false, 0, ' '}));
  EXPECT_EQ(state.firstShown, 19);
  EXPECT_EQ(state.display, 220);
  EXPECT_FALSE(state.entering);
  EXPECT_EQ(state.pendingOperator, "");
  EXPECT_TRUE(Type(state, "F").finish);
  EXPECT_EQ(HandBackText(state), "22000");
}

TEST(AddingMachine, PercentOfAProductIsPlainHundredth) {
  CalculatorState state;
  Type(state, "50*10%=");
  EXPECT_DOUBLE_EQ(state.display, 5);  // 10 % = 0.1, then 50 x 0.1
}

// 5+3= leaves three entries (5 +, 3 =, 8), so firstShown is 20. The first C keeps the tape shown;
// the second, here lowercase, hides it without erasing it.
TEST(AddingMachine, FirstClearResetsValuesSecondHidesTapeButKeepsIt) {
  CalculatorState state;
  Type(state, "5+3=");
  TapeEntry total = state.tape[21];
  EXPECT_EQ(ApplyCalculatorKey(state, 'C').tape, TapeChange::None);
  EXPECT_EQ(state.display, 0);
  EXPECT_EQ(state.accumulator, 0);
  EXPECT_TRUE(state.cleared);
  EXPECT_EQ(state.firstShown, 20);
  EXPECT_EQ(ApplyCalculatorKey(state, 'c').tape, TapeChange::Hidden);
  EXPECT_EQ(state.firstShown, kTapeHidden);
  EXPECT_EQ(state.tape[21], total);
  // New entries appear from the bottom again.
  Type(state, "2+");
  // The hidden tape scrolls up one slot for the new entry, and firstShown 22 shows only that
  // entry.
  EXPECT_EQ(state.firstShown, 22);
  EXPECT_EQ(state.tape[21], (TapeEntry{2, false, 0, '+'}));
  EXPECT_EQ(state.tape[20], total);
}

// C while a number is being keyed drops just 3.7: the display falls back to the accumulator 5. The
// pending + still applies, so 2= gives 5 + 2.
TEST(AddingMachine, ClearWhileKeyingDropsTheNumberOnly) {
  CalculatorState state;
  Type(state, "5+3.7");
  Type(state, "C");
  EXPECT_FALSE(state.entering);
  EXPECT_EQ(state.display, 5);
  EXPECT_EQ(state.accumulator, 5);
  EXPECT_FALSE(state.point);
  EXPECT_FALSE(state.cleared);
  Type(state, "2=");
  EXPECT_EQ(state.display, 7);
}

// With nothing being keyed, C zeroes both values but keeps the -, so the second 5+ computes 0 - 5
// = -5.
TEST(AddingMachine, ClearKeepsThePendingOperator) {
  CalculatorState state;
  Type(state, "5-C5+");
  EXPECT_EQ(state.accumulator, -5);
}

TEST(AddingMachine, BackspaceOverKeyedNumberDropsDigitsThenPoint) {
  CalculatorState state;
  Type(state, "1.25");
  struct Step {
    double display;
    bool point;
    int decimals;
    bool entering;
  };
  // Each Backspace from 1.25 removes one thing: the last decimal, then the 2 (leaving 1 with the
  // point still keyed), then the point, then the last digit, which leaves 0 and ends the entry.
  const Step steps[] = {
      {1.2, true, 1, true}, {1, true, 0, true}, {1, false, 0, true}, {0, false, 0, false}};
  for (const Step& step : steps) {
    Type(state, "<");
    EXPECT_DOUBLE_EQ(state.display, step.display);
    EXPECT_EQ(state.point, step.point);
    EXPECT_EQ(state.decimals, step.decimals);
    EXPECT_EQ(state.entering, step.entering);
  }
}

// Backspace removes one keyed decimal by its count: 0.290 becomes 0.29, then 0.2. Cutting the held
// binary value to two places would give 0.28.
TEST(AddingMachine, BackspaceDropsExactlyTheLastKeyedDecimal) {
  CalculatorState state;
  Type(state, "0.290<");  // 0.29 is held as 0.2899999...
  EXPECT_DOUBLE_EQ(state.display, 0.29);
  Type(state, "<");
  EXPECT_DOUBLE_EQ(state.display, 0.2);
}

// A digit keyed after T combines as display × 10 plus the digit: -5 × 10 + 3 = -47.
TEST(AddingMachine, DigitsAfterSignChangeCombineArithmetically) {
  CalculatorState state;
  Type(state, "5T3");
  EXPECT_EQ(state.display, -47);
  EXPECT_TRUE(state.entering);
}

// After = the next digit starts a new number (7, not 57). A point after a result starts at 0 with
// the point set and no decimals.
TEST(AddingMachine, KeyingAfterAResultStartsANewNumber) {
  CalculatorState state;
  Type(state, "2+3=");
  Type(state, "7");
  EXPECT_EQ(state.display, 7);
  Type(state, "+3=.");
  EXPECT_EQ(state.display, 0);
  EXPECT_TRUE(state.point);
  EXPECT_EQ(state.decimals, 0);
  EXPECT_TRUE(state.entering);
}

// = and Enter right after an operator, with nothing keyed, change no state. While keying, Enter
// does exactly what = does.
TEST(AddingMachine, EqualsOnlyWhileKeying) {
  CalculatorState state;
  Type(state, "4+");
  auto before = state;
  EXPECT_EQ(Type(state, "=").tape, TapeChange::None);
  EXPECT_EQ(Type(state, "\r").tape, TapeChange::None);
  EXPECT_EQ(state, before);

  CalculatorState withEnter;
  CalculatorState withEquals;
  Type(withEnter, "4+6\r");
  Type(withEquals, "4+6=");
  EXPECT_EQ(withEnter, withEquals);
  EXPECT_EQ(withEnter.display, 10);
}

// The hand-back is the value in hundredths, in its shortest form: 2.3 gives 230, 1.234 gives
// 123.4, and .001 gives .1 with no leading zero. A negative value loses its minus (7T gives 700).
// While keying, the keyed number is used (3+4 gives 400).
TEST(AddingMachine, HandBackTextFollowsTheHundredthsRule) {
  struct Case {
    const char* keysTyped;
    const char* expected;
  } cases[] = {
      {"2.3+", "230"},
      {"0.5+", "50"},
      {"7T+", "700"},
      {"1.234", "123.4"},
      {"12.5", "1250"},
      {".001", ".1"},
      {"0", "0"},
      {"1.2345", "123.45"},
      {"3+4", "400"},
      {"3+4=", "700"},
      {"100/3=", "3333.33333333333"},
  };
  for (const Case& c : cases) {
    CalculatorState state;
    Type(state, c.keysTyped);
    EXPECT_EQ(HandBackText(state), c.expected) << c.keysTyped;
  }
}

// Into a field that takes a decimal number the same value comes as one; a negative value
// keeps its minus, for the field to refuse.
TEST(AddingMachine, DecimalHandBackWritesTheValueItself) {
  struct Case {
    const char* keysTyped;
    const char* expected;
  } cases[] = {
      {"10+2.5=", "12.5"}, {"2.3+", "2.3"},   {"0.5+", "0.5"}, {"16", "16"},
      {"1.234", "1.234"},  {".001", "0.001"}, {"0", "0"},      {"100/3=", "33.3333333333333"},
      {"7T+", "-7"},       {"5-12=", "-7"},   {"0T", "0"},
  };
  for (const Case& c : cases) {
    CalculatorState state;
    Type(state, c.keysTyped);
    EXPECT_EQ(HandBackDecimalText(state), c.expected) << c.keysTyped;
  }
}

// Results are cut to 15 significant digits, and decimals counts what is left: 1000/3 has 3 whole
// digits, so 12 decimals. 0.1+0.2 loses its binary excess and keeps 1 decimal. point is set
// exactly when decimals is above zero.
TEST(AddingMachine, NormalisingKeepsFifteenSignificantDigits) {
  struct Case {
    const char* keysTyped;
    double display;
    int decimals;
  } cases[] = {
      {"1/3=", 0.333333333333333, 15},
      {"2/3=", 0.666666666666667, 15},
      {"10/4=", 2.5, 1},
      {"1000/3=", 333.333333333333, 12},
      {"1T/3=", -0.333333333333333, 15},
      {"0-1234.5678=", -1234.5678, 4},
      {"0.1+0.2=", 0.3, 1},
      {"123456789*1000000=", 123456789000000, 0},
  };
  for (const Case& c : cases) {
    CalculatorState state;
    Type(state, c.keysTyped);
    EXPECT_DOUBLE_EQ(state.display, c.display) << c.keysTyped;
    EXPECT_EQ(state.decimals, c.decimals) << c.keysTyped;
    EXPECT_EQ(state.point, c.decimals > 0) << c.keysTyped;
  }
}

// R rounds the display to cents, copies the result into the accumulator and adds a tape entry
// marked R, always with two decimals. 0.125 goes down to the even 0.12, 0.375 goes up to 0.38, and
// -0.375 is cut to -0.37.
TEST(AddingMachine, RoundToCentsHalvesToEvenAndCutsNegatives) {
  struct Case {
    const char* keysTyped;
    double display;
  } cases[] = {
      {"0.125R", 0.12}, {"0.375R", 0.38}, {"2.5R", 2.5}, {"1.006R", 1.01}, {"0.375TR", -0.37}};
  for (const Case& c : cases) {
    CalculatorState state;
    Type(state, c.keysTyped);
    EXPECT_DOUBLE_EQ(state.display, c.display) << c.keysTyped;
    EXPECT_DOUBLE_EQ(state.accumulator, c.display) << c.keysTyped;
    EXPECT_TRUE(state.point);
    EXPECT_EQ(state.decimals, 2);
    EXPECT_EQ(state.tape[21].op, 'R');
  }
}

// 5/0 gives positive infinity, which has no hand-back text. C resets both values, and a new sum
// then works normally.
TEST(AddingMachine, DivisionByZeroGivesInfinityAndClearRecovers) {
  CalculatorState state;
  Type(state, "5/0=");
  EXPECT_TRUE(std::isinf(state.display));
  EXPECT_GT(state.display, 0);
  EXPECT_EQ(HandBackText(state), "");
  Type(state, "<");  // the whole part of infinity / 10 stays infinite
  EXPECT_TRUE(std::isinf(state.display));
  Type(state, "C");
  EXPECT_EQ(state.display, 0);
  EXPECT_EQ(state.accumulator, 0);
  Type(state, "2+2=");
  EXPECT_EQ(state.display, 4);
}

// 0/0 gives NaN; the keys T, %, R and + must still return on it, and the hand-back stays empty.
TEST(AddingMachine, ZeroDividedByZeroIsNotANumberAndDoesNotHang) {
  CalculatorState state;
  Type(state, "0/0=");
  EXPECT_TRUE(std::isnan(state.display));
  Type(state, "T%R+");
  EXPECT_EQ(HandBackText(state), "");
  Type(state, "C");
  EXPECT_EQ(state.display, 0);
}

TEST(AddingMachine, KeyingTooManyDigitsOverflowsToInfinity) {
  CalculatorState state;
  Type(state, std::string(400, '9'));
  EXPECT_TRUE(std::isinf(state.display));
  Type(state, "*2=");
  EXPECT_TRUE(std::isinf(state.display));
  Type(state, "CC");
  EXPECT_EQ(state.display, 0);
}

TEST(AddingMachine, DecimalsStopAtFifteen) {
  CalculatorState state;
  Type(state, "." + std::string(20, '1'));
  EXPECT_EQ(state.decimals, kMaxDecimals);
}

// Of thirty entries only the newest 22 stay, so the oldest kept is 9 (30 - 22 + 1), and firstShown
// 2 shows 21 of them.
TEST(AddingMachine, TapeKeepsTheNewestTwentyTwoEntries) {
  CalculatorState state;
  for (int i = 1; i <= 30; ++i) Type(state, std::to_string(i) + "+");
  EXPECT_EQ(state.firstShown, 2);
  EXPECT_EQ(state.tape[0].value, 9);
  EXPECT_EQ(state.tape[21].value, 30);
}

// Left, Right and the codes 29440 and 29696 move the window one step; Alt+F and f finish; Esc
// cancels. The keys listed after that, zero and negative codes among them, leave the state exactly
// as it was.
TEST(AddingMachine, ExtendedKeysAndIgnoredKeys) {
  CalculatorState state;
  EXPECT_EQ(ApplyCalculatorKey(state, keys::kLeft).windowMove, -1);
  EXPECT_EQ(ApplyCalculatorKey(state, 29440).windowMove, -1);
  EXPECT_EQ(ApplyCalculatorKey(state, keys::kRight).windowMove, 1);
  EXPECT_EQ(ApplyCalculatorKey(state, 29696).windowMove, 1);
  EXPECT_TRUE(ApplyCalculatorKey(state, keys::kAltF).finish);
  EXPECT_TRUE(ApplyCalculatorKey(state, 'f').finish);
  EXPECT_TRUE(ApplyCalculatorKey(state, keys::kEsc).cancel);
  auto before = state;
  for (int key : std::initializer_list<int>{2693, -2693, 'x', 'Z', -53, keys::kUp, 0}) {
    KeyOutcome outcome = ApplyCalculatorKey(state, key);
    EXPECT_EQ(outcome.tape, TapeChange::None) << key;
    EXPECT_FALSE(outcome.finish || outcome.cancel || outcome.windowMove != 0) << key;
  }
  EXPECT_EQ(state, before);
}

// windowLeft runs from 1 to 55, so a 26-column window at 55 ends on column 80. One step past
// either end wraps to the other end.
TEST(AddingMachine, WindowWrapsBetweenTheScreenEdges) {
  CalculatorState state;
  state.windowLeft = 55;
  MoveCalculatorWindow(state, 1);
  EXPECT_EQ(state.windowLeft, 1);
  MoveCalculatorWindow(state, -1);
  EXPECT_EQ(state.windowLeft, 55);
  MoveCalculatorWindow(state, -1);
  EXPECT_EQ(state.windowLeft, 54);
  MoveCalculatorWindow(state, 1);
  EXPECT_EQ(state.windowLeft, 55);
}

// Every mask is 22 characters: each decimal place takes the room of a whole-number digit, and a
// point with no decimals ends the mask.
TEST(AddingMachine, MaskHasTwentyTwoCharacters) {
  EXPECT_EQ(CalculatorMask(false, 0), "-Z,ZZZ,ZZZ,ZZZ,ZZZ,ZZ9");
  EXPECT_EQ(CalculatorMask(true, 2), "-ZZ,ZZZ,ZZZ,ZZZ,ZZ9.99");
  EXPECT_EQ(CalculatorMask(true, 0), "-,ZZZ,ZZZ,ZZZ,ZZZ,ZZ9.");
  EXPECT_EQ(CalculatorMask(true, 15), "-Z,ZZ9.999999999999999");
}

}  // namespace
}  // namespace zt
