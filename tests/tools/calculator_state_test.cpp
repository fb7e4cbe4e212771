/*
 * Tests the KYBCALC.TMP text that stores a CalculatorState: how numbers are written, the line
 * layout, round trips, overflow and lenient reading of damaged text. It also tests which path
 * CalculatorFilePath picks for LoadCalculatorState and SaveCalculatorState.
 */
#include "tools/calculator_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"
#include "tools/adding_machine.h"

namespace zt {
namespace {

// Types the same keys as the adding machine's worked example: the tape gets 200 +, 10 %, 20 =,
// 220, and the display shows 220.
CalculatorState WorkedExample() {
  CalculatorState state;
  for (char ch : std::string("200+10%=")) ApplyCalculatorKey(state, ch);
  return state;
}

// Numbers are written with no leading zero and with 15 significant digits. An exponent with sign
// and two digits is used for 1e15 and above and for 1.5e-5. -0 and NaN are written as 0, infinity
// as the largest 15-digit value.
TEST(CalculatorFile, NumbersAreWrittenInTheirShortestPlainForm) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {220, "220"},
      {-47, "-47"},
      {0.5, ".5"},
      {-0.25, "-.25"},
      {1234.5678, "1234.5678"},
      {123456789012345, "123456789012345"},
      {1e15, "1E+15"},
      {-2.5e20, "-2.5E+20"},
      {1.5e-5, "1.5E-05"},
      {0.333333333333333, ".333333333333333"},
      {std::numeric_limits<double>::infinity(), "1.79769313486231E+308"},
      {-std::numeric_limits<double>::infinity(), "-1.79769313486231E+308"},
      {std::nan(""), "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFileNumber(c.value), c.text) << c.value;
}

TEST(CalculatorFile, LayoutOfTheWorkedExample) {
  std::string text = FormatCalculatorFile(WorkedExample());
  // The text before the first empty tape line is the three header lines. 25 line ends means those
  // 3 lines plus 22 tape lines, each ended by CR LF.
  EXPECT_EQ(text.substr(0, text.find("0,0,0,\" \"")), "1,19,220,220\r\n0,0,0,0\r\n\"=\",\"\"\r\n");
  EXPECT_NE(text.find("\r\n200,0,0,\"+\"\r\n10,0,0,\"%\"\r\n20,0,0,\"=\"\r\n220,0,0,\" \"\r\n"),
            std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
}

TEST(CalculatorFile, RoundTripGivesTheSameState) {
  CalculatorState state = WorkedExample();
  state.windowLeft = 55;
  state.entering = true;
  state.point = true;
  state.decimals = 3;
  state.display = -1234.567;
  state.pendingOperator = "/";
  // Tape entries with exponents and with 15 decimals must survive the text form unchanged.
  state.tape[0] = TapeEntry{1.5e-5, true, 15, 'R'};
  state.tape[1] = TapeEntry{-2.5e20, false, 0, '*'};
  state.tape[2] = TapeEntry{0.333333333333333, true, 15, '/'};
  EXPECT_EQ(ParseCalculatorFile(FormatCalculatorFile(state)), state);
}

TEST(CalculatorFile, OverflowIsWrittenAsAValueThatReadsBack) {
  CalculatorState state;
  state.display = std::numeric_limits<double>::infinity();
  state.accumulator = std::nan("");
  state.tape[21] = TapeEntry{-std::numeric_limits<double>::infinity(), false, 0, '='};
  // 1.79769313486231E+308 is just below the largest double, so it reads back finite. NaN reads
  // back as 0. Formatting the read state gives the same text again.
  CalculatorState read = ParseCalculatorFile(FormatCalculatorFile(state));
  EXPECT_TRUE(std::isfinite(read.display));
  EXPECT_GT(read.display, 1e308);
  EXPECT_EQ(read.accumulator, 0);
  EXPECT_LT(read.tape[21].value, -1e308);
  // Written again, it stays the same text.
  EXPECT_EQ(FormatCalculatorFile(read), FormatCalculatorFile(state));
}

// Each field is checked on its own and falls back to its start value when refused. Window 70 and
// firstShown 1 are refused, and 1E+999 becomes DBL_MAX. 54.6 and 2.4 round to 55 and 2, a number
// with trailing text counts as bad, and LF alone ends a line.
TEST(CalculatorFile, DamagedFilesLoadWhatTheyCan) {
  struct Case {
    const char* name;
    const char* text;
    std::int16_t windowLeft;
    std::int16_t firstShown;
    double display;
    std::int16_t decimals;
    const char* pending;
  } cases[] = {
      {"empty", "", 1, 23, 0, 0, ""},
      {"truncated first line", "30,2", 30, 2, 0, 0, ""},
      {"garbage", "abc,x,\"y\"\r\n\x01\x02\r\n", 1, 23, 0, 0, ""},
      {"out of range", "70,1,5,5\r\n0,0,-1,99\r\n\"\",\"x\"\r\n", 1, 23, 5, 0, ""},
      {"beyond 16 bits", "70000,-70000,1E+999,0\r\n", 1, 23, DBL_MAX, 0, ""},
      {"rounded whole numbers", "54.6,2.4,1.5,0\r\n0,-1,-1,2.4\r\n\"+\",\"-\"\r\n", 55, 2, 1.5, 2,
       "-"},
      {"unix line ends", "3,20,7,7\n0,0,0,0\n\"\",\"*\"\n", 3, 20, 7, 0, "*"},
      {"trailing text in a number", "5x,20,7q,7\r\n", 1, 20, 0, 0, ""},
  };
  for (const Case& c : cases) {
    CalculatorState state = ParseCalculatorFile(c.text);
    EXPECT_EQ(state.windowLeft, c.windowLeft) << c.name;
    EXPECT_EQ(state.firstShown, c.firstShown) << c.name;
    EXPECT_EQ(state.display, c.display) << c.name;
    EXPECT_EQ(state.decimals, c.decimals) << c.name;
    EXPECT_EQ(state.pendingOperator, c.pending) << c.name;
  }
}

TEST(CalculatorFile, TapeLinesBeyondTwentyTwoAreIgnoredAndShortOnesKeepStartValues) {
  std::string text = "1,2,0,0\r\n-1,0,0,0\r\n\"\",\"\"\r\n";
  // Of thirty tape lines, the first 22 fill tape[0] to tape[21] in order, -1 reads as a set point,
  // and the rest are ignored.
  for (int i = 1; i <= 30; ++i) text += std::to_string(i) + ",-1,1,\"+\"\r\n";
  CalculatorState state = ParseCalculatorFile(text);
  EXPECT_EQ(state.tape[0], (TapeEntry{1, true, 1, '+'}));
  EXPECT_EQ(state.tape[21], (TapeEntry{22, true, 1, '+'}));

  CalculatorState partial =
      ParseCalculatorFile("1,2,0,0\r\n-1,0,0,0\r\n\"\",\"\"\r\n4\r\n5,-1,40,\"?\"\r\n6,0,0,\"R\"");
  EXPECT_EQ(partial.tape[0], (TapeEntry{4, false, 0, ' '}));
  EXPECT_EQ(partial.tape[1], (TapeEntry{5, true, 0, ' '}));
  EXPECT_EQ(partial.tape[2], (TapeEntry{6, false, 0, 'R'}));
  EXPECT_EQ(partial.tape[3], TapeEntry{});
}

TEST(CalculatorFile, SaveAndLoadThroughTheTerminalDirectory) {
  test::TestRuntime t;
  test::TempDir dir;
  // TerminalDir is given in capitals with a backslash, yet resolves to the existing lowercase
  // folder term01.
  t.rt.session.TerminalDir = dir.Path() + "TERM01\\";
  dir.Write("term01/placeholder", "");
  std::string path = CalculatorFilePath(t.rt);
  EXPECT_EQ(path, dir.Path() + "term01/KYBCALC.TMP");

  // A missing file loads as start values, and saving leaves no .new file behind.
  EXPECT_EQ(LoadCalculatorState(path), CalculatorState{});
  EXPECT_TRUE(FileExists(path));  // created empty on first opening
  CalculatorState state = WorkedExample();
  ASSERT_TRUE(SaveCalculatorState(path, state));
  EXPECT_EQ(LoadCalculatorState(path), state);
  EXPECT_EQ(dir.Read("term01/KYBCALC.TMP"), FormatCalculatorFile(state));
  EXPECT_FALSE(FileExists(path + ".new"));
}

// On Linux TERM names the terminal's type ("xterm-256color"), not a folder: the tape goes
// to the operator's state folder and is there again in the next run.
TEST(CalculatorFile, TerminalNamingNoFolderKeepsTheTapeInTheStateFolder) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string xdg;
    std::string home;
    std::string path;
  };
  // Each case runs twice with a fresh runtime. The first load finds nothing, and the save succeeds
  // only where XDG_STATE_HOME or HOME is set. The second run must then load the saved state.
  const Case cases[] = {
      {"XDG_STATE_HOME", dir.Path() + "xdg", dir.Path() + "home",
       dir.Path() + "xdg/zentario/KYBCALC.TMP"},
      {"HOME", "", dir.Path() + "home", dir.Path() + "home/.local/state/zentario/KYBCALC.TMP"},
      // Nowhere to keep it: the terminal's folder as before (the tape is not kept).
      {"neither", "", "", dir.Path() + "xterm-256color/KYBCALC.TMP"},
  };
  for (const Case& c : cases) {
    CalculatorState state = WorkedExample();
    for (int run = 1; run <= 2; ++run) {
      test::TestRuntime t;
      t.rt.session.TerminalDir = dir.Path() + "xterm-256color\\";
      if (!c.xdg.empty()) t.env.Set("XDG_STATE_HOME", c.xdg);
      if (!c.home.empty()) t.env.Set("HOME", c.home);
      const std::string path = CalculatorFilePath(t.rt);
      EXPECT_EQ(path, c.path) << c.name;
      if (run == 1) {
        EXPECT_EQ(LoadCalculatorState(path), CalculatorState{}) << c.name;
        EXPECT_EQ(SaveCalculatorState(path, state), !c.xdg.empty() || !c.home.empty()) << c.name;
      } else if (!c.xdg.empty() || !c.home.empty()) {
        EXPECT_EQ(LoadCalculatorState(path), state) << c.name;
      }
    }
  }
  // An existing terminal folder is used as it always was, with or without HOME.
  test::TestRuntime t;
  // When the terminal folder exists it is used, even though HOME is set.
  dir.Write("T1/placeholder", "");
  t.rt.session.TerminalDir = dir.Path() + "T1\\";
  t.env.Set("HOME", dir.Path() + "home");
  EXPECT_EQ(CalculatorFilePath(t.rt), dir.Path() + "T1/KYBCALC.TMP");
}

TEST(CalculatorFile, UnwritableDirectoryFailsQuietly) {
  test::TempDir dir;
  // A plain file where the folder should be: no user, root included, can write below it.
  dir.Write("notafolder", "x");
  std::string path = dir.Path() + "notafolder/KYBCALC.TMP";
  // Both calls treat a plain file as if it were a folder: loading gives start values, saving
  // returns false, and the file keeps its content.
  EXPECT_EQ(LoadCalculatorState(path), CalculatorState{});
  EXPECT_FALSE(SaveCalculatorState(path, WorkedExample()));
  EXPECT_EQ(dir.Read("notafolder"), "x");
}

}  // namespace
}  // namespace zt
