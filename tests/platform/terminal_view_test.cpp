// A terminal of 80 x 24 shows a view of the 80 x 25 screen that follows the cursor and the
// newest window; larger terminals show the screen at the top left; resizes redraw.
#include "platform/terminal_view.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "platform/codepage.h"
#include "platform/keycodes.h"
#include "pty_fixture.h"

namespace zt {
namespace {

using test::PtyTest;
using test::ScreenModel;

TEST(TerminalViewTest, RowsShownForCursorAndWindow) {
  struct Case {
    int viewRows, cursorRow, windowBottom, top;
  };
  const Case cases[] = {
      {25, 25, 25, 1},                                   // the whole screen fits
      {30, 25, 0, 1},  {24, 0, 0, 1},                    // nothing to show: the top
      {24, 1, 0, 1},   {24, 24, 0, 1},  {24, 25, 0, 2},  // the cursor on the last row
      {24, 5, 24, 1},  {24, 5, 25, 2},  // a window reaching the last row (the calculator)
      {24, 1, 25, 1},                   // both cannot be shown: the cursor wins
      {24, 0, 25, 2},  {24, 25, 12, 2}, {1, 25, 0, 25},  // any height: just far enough
      {1, 3, 20, 3},   {12, 13, 0, 2},  {12, 0, 25, 14},
      {0, 25, 25, 1},  // no rows at all: nothing to move
      {24, 99, 0, 2},  // out-of-screen values stay within the screen
      {24, -5, -5, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ViewTop(25, c.viewRows, c.cursorRow, c.windowBottom), c.top)
        << c.viewRows << " rows, cursor " << c.cursorRow << ", window to " << c.windowBottom;
  }
}

TEST(TerminalViewTest, ClicksTranslateThroughTheView) {
  struct Case {
    int viewTop, row, column;
    bool onScreen;
    int screenRow;
  };
  const Case cases[] = {
      {1, 1, 1, true, 1},    {1, 24, 80, true, 24},         {2, 1, 1, true, 2},
      {2, 24, 80, true, 25}, {1, 25, 10, true, 25},         {1, 26, 10, false, 0},
      {1, 10, 81, false, 0}, {2, 25, 10, false, 0},         {1, 0, 5, false, 0},
      {1, 5, 0, false, 0},   {1, 100000, 100000, false, 0},
  };
  for (const Case& c : cases) {
    int row = c.row;
    int column = c.column;
    bool onScreen = TerminalToScreen(c.viewTop, 25, 80, row, column);
    EXPECT_EQ(onScreen, c.onScreen) << c.viewTop << ": " << c.row << "," << c.column;
    if (onScreen) {
      EXPECT_EQ(row, c.screenRow);
      EXPECT_EQ(column, c.column);
    }
  }
}

// A form as the program draws it: a title, labels and values on blue, a key line on row 24
// and a last row left blank.
void DrawForm(Console& console) {
  console.SetAttribute(0x17);
  console.Clear();
  console.SetAttribute(0x1F);
  console.SetCursor(1, 28);
  console.Write("Tipus d'IVA i retencions");
  for (int r = 5; r <= 16; ++r) {
    console.SetAttribute(0x17);
    console.SetCursor(r, 2);
    console.Write("IVA locals \x82......");
    console.SetAttribute(0x1F);
    console.SetCursor(r, 21);
    console.Write("21,00 %");
  }
  console.SetAttribute(0x70);
  console.SetCursor(24, 3);
  console.Write("F1 Ajuda  F10 Desa i surt  Esc Surt  Alt+X Calculadora");
}

// A calculator-like window on rows 23-25, opened over the form.
void DrawBottomWindow(Console& console) {
  console.SetAttribute(0x70);
  console.SetCursor(23, 1);
  console.Write("\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  console.SetCursor(24, 1);
  console.Write("\xB3    15\xB3");
  console.SetCursor(25, 1);
  console.Write("\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  console.SetNewestWindow(23, 25);
}

class ViewPtyTest : public PtyTest {
 protected:
  // Every screen row from first on, as the model terminal shows it from its row 1.
  void ExpectShows(const ScreenModel& model, int first, int rows) {
    for (int r = 0; r < rows; ++r) {
      std::u32string expected;
      for (int c = 1; c <= 80; ++c) expected += Cp850ToUnicode(console_->ReadCell(first + r, c).ch);
      std::u32string shown = model.Row(r + 1).substr(0, 80);
      EXPECT_TRUE(shown == expected)
          << "terminal row " << r + 1 << " is not screen row " << first + r;
    }
  }
};

TEST_F(ViewPtyTest, TwentyFourRowsFollowTheNewestWindowWithAScroll) {
  Resize(24, 80);
  StartConsole();
  ScreenModel model(24, 80);
  DrawForm(*console_);
  console_->SetCursor(5, 21);
  console_->Flush();
  model.Feed(Drain());
  EXPECT_EQ(console_->ViewTopRow(), 1);
  ExpectShows(model, 1, 24);

  // The window reaches row 25: the terminal scrolls by one and draws the new bottom row.
  console_->SetCursorVisible(false);
  DrawBottomWindow(*console_);
  console_->Flush();
  std::string move = Drain();
  model.Feed(move);
  EXPECT_EQ(console_->ViewTopRow(), 2);
  EXPECT_EQ(model.Scrolls(), 1);
  EXPECT_NE(move.find("\x1b[24H\n"), std::string::npos) << move;
  EXPECT_EQ(move.find("\x1b[2J"), std::string::npos);  // no repaint
  EXPECT_LT(move.size(), 200u) << move;
  ExpectShows(model, 2, 24);

  // Closed again: back to rows 1-24 with a reverse index, the top row drawn again.
  console_->SetAttribute(0x17);
  for (int r = 23; r <= 25; ++r) {
    for (int c = 1; c <= 8; ++c) console_->WriteCell(r, c, Cell{' ', 0x17});
  }
  console_->SetCursor(24, 3);
  console_->SetAttribute(0x70);
  console_->Write("F1");
  console_->SetNewestWindow(0, 0);
  console_->SetCursorVisible(true);
  console_->SetCursor(5, 21);
  console_->Flush();
  std::string back = Drain();
  model.Feed(back);
  EXPECT_EQ(console_->ViewTopRow(), 1);
  EXPECT_NE(back.find("\x1b[H\x1bM"), std::string::npos) << back;
  EXPECT_LT(back.size(), 200u) << back;
  ExpectShows(model, 1, 24);
}

TEST_F(ViewPtyTest, TheCursorOnTheLastRowIsShown) {
  Resize(24, 80);
  StartConsole();
  ScreenModel model(24, 80);
  DrawForm(*console_);
  console_->SetCursor(25, 10);
  console_->Flush();
  std::string out = Drain();
  model.Feed(out);
  EXPECT_EQ(console_->ViewTopRow(), 2);
  ExpectShows(model, 2, 24);
  // The terminal's cursor is on its row 24, the screen's 25.
  EXPECT_NE(out.find("\x1b[24;10H\x1b[?25h"), std::string::npos) << out;
}

TEST_F(ViewPtyTest, ClicksAreTranslatedThroughTheView) {
  Resize(24, 80);
  StartConsole();
  DrawForm(*console_);
  DrawBottomWindow(*console_);
  console_->Flush();
  Drain();
  ASSERT_EQ(console_->ViewTopRow(), 2);
  Type("\x1b[<0;5;23m\x1b[<0;3;1M");
  InputEvent event;
  ASSERT_TRUE(NextEvent(event));
  EXPECT_EQ(event.kind, EventKind::MouseRelease);
  EXPECT_EQ(event.row, 24);  // terminal row 23 shows screen row 24
  EXPECT_EQ(event.column, 5);
  ASSERT_TRUE(NextEvent(event));
  EXPECT_EQ(event.row, 2);
}

TEST_F(ViewPtyTest, LargerTerminalKeepsTheScreenTopLeftAndIgnoresClicksBeyond) {
  Resize(40, 120);
  StartConsole();
  DrawForm(*console_);
  console_->Flush();
  ScreenModel model(40, 120);
  model.Feed(Drain());
  ExpectShows(model, 1, 25);
  EXPECT_EQ(model.At(30, 100).ch, U' ');
  EXPECT_EQ(model.At(10, 100).bg, 0);  // the margin keeps the terminal's own colours
  Type("\x1b[<0;100;10m\x1b[<0;10;30m\x1b[<0;21;9m");
  InputEvent event;
  ASSERT_TRUE(NextEvent(event));  // the two clicks outside the screen are dropped
  EXPECT_EQ(event.row, 9);
  EXPECT_EQ(event.column, 21);
}

TEST_F(ViewPtyTest, ResizeRedrawsAtOnceAndLosesNothing) {
  StartConsole(/*handleSignals=*/true);
  DrawForm(*console_);
  DrawBottomWindow(*console_);
  console_->SetCursorVisible(false);
  console_->Flush();
  Drain();
  InputEvent event;
  for (int rows : {24, 25, 24, 40, 25}) {
    SCOPED_TRACE(rows);
    Resize(rows, 80);
    raise(SIGWINCH);
    ASSERT_TRUE(console_->WaitForInput(1000));
    ASSERT_TRUE(console_->PollEvent(event));
    EXPECT_EQ(event.kind, EventKind::Resize);
    std::string out = Drain();
    // A fresh model: a resize may leave anything on a real terminal.
    ScreenModel model(rows, 80);
    model.Feed(out);
    int first = rows == 24 ? 2 : 1;
    ExpectShows(model, first, std::min(rows, 25));
    EXPECT_LT(out.size(), 1200u);
  }
}

TEST_F(ViewPtyTest, OddSizesNeitherCrashNorHang) {
  // 0 x 0 is no size: taken as 80 x 25. 10000 x 10000 shows the screen at its top left.
  for (auto [rows, columns] :
       {std::pair{0, 0}, std::pair{10000, 10000}, std::pair{24, 79}, std::pair{1, 1}}) {
    SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(columns));
    Resize(rows, columns);
    StartConsole();
    DrawForm(*console_);
    console_->Flush();
    std::string out = Drain();
    bool small = (rows != 0 && rows < 24) || (columns != 0 && columns < 80);
    // The size it needs, on a cleared screen (only the sizes: no words were given).
    EXPECT_EQ(out.find("\x1b[2J\x1b[H80") != std::string::npos, small) << out;
    if (!small) {
      EXPECT_NE(out.find("Tipus d'IVA"), std::string::npos);
    }
    console_.reset();
    Drain();
  }
}

TEST_F(ViewPtyTest, ResizeStormIsAbsorbed) {
  StartConsole(/*handleSignals=*/true);
  DrawForm(*console_);
  console_->Flush();
  Drain();
  for (int i = 0; i < 500; ++i) {
    Resize(i % 2 == 0 ? 24 : 25, 80);
    raise(SIGWINCH);
  }
  Type("z");
  InputEvent event;
  int resizes = 0;
  bool typed = false;
  std::string out;
  for (int i = 0; i < 50 && !typed; ++i) {
    while (console_->PollEvent(event)) {
      if (event.kind == EventKind::Resize) ++resizes;
      if (event.kind == EventKind::Key && event.key == 'z') typed = true;
    }
    if (!typed) console_->WaitForInput(100);
    out += Drain(5);
  }
  out += Drain();
  EXPECT_TRUE(typed);  // input still gets through
  // Signals that came before the console looked are taken together: one repaint.
  EXPECT_EQ(resizes, 1);
  EXPECT_LT(out.size(), 1200u);
  ScreenModel model(25, 80);
  console_->Invalidate();
  console_->Flush();
  model.Feed(Drain());
  ExpectShows(model, 1, 25);
}

// Without bce a line scrolled in takes the terminal's own background: every row that comes
// into view is drawn cell by cell in its colours, both ways.
TEST_F(ViewPtyTest, WithoutBceRowsScrolledInAreDrawnInTheirColours) {
  Resize(24, 80);
  TerminalConsole::Options options;
  options.handleSignals = false;
  options.queryKeyboard = false;
  options.capabilities.backColourErase = false;
  StartConsoleWith(options);
  ScreenModel model(24, 80, /*utf8=*/true, /*bce=*/false);
  auto expectColours = [&](int first) {
    int wrong = 0;
    for (int r = 0; r < 24; ++r) {
      for (int c = 1; c <= 80; ++c) {
        if (model.At(r + 1, c).bg != console_->ReadCell(first + r, c).attr >> 4) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "view from screen row " << first;
  };
  console_->SetCursorVisible(false);
  DrawForm(*console_);
  console_->Flush();
  model.Feed(Drain());
  expectColours(1);
  DrawBottomWindow(*console_);
  console_->Flush();
  model.Feed(Drain());
  EXPECT_EQ(console_->ViewTopRow(), 2);
  expectColours(2);
  console_->SetNewestWindow(0, 0);
  console_->SetCursorVisible(true);
  console_->SetCursor(5, 21);
  console_->Flush();
  model.Feed(Drain());
  EXPECT_EQ(console_->ViewTopRow(), 1);
  expectColours(1);
}

TEST_F(ViewPtyTest, LinuxConsoleViewUsesItsKnownSequences) {
  Resize(24, 80);
  StartConsole(/*handleSignals=*/false, /*linuxConsole=*/true);
  DrawForm(*console_);
  console_->Flush();
  Drain();
  DrawBottomWindow(*console_);
  console_->Flush();
  std::string down = Drain();
  console_->SetNewestWindow(0, 0);
  console_->SetCursor(5, 5);
  console_->Flush();
  std::string up = Drain();
  // Line feed on the last row and reverse index on the first scroll the Linux console as
  // they do a VT100; every CSI is one of its own (cursor, erase, SGR, DEC modes).
  EXPECT_NE(down.find('\n'), std::string::npos);
  EXPECT_NE(up.find("\x1bM"), std::string::npos);
  for (const std::string& out : {down, up}) {
    for (std::size_t at = out.find('\x1b'); at != std::string::npos;
         at = out.find('\x1b', at + 1)) {
      ASSERT_LT(at + 1, out.size());
      if (out[at + 1] == 'M') continue;
      ASSERT_EQ(out[at + 1], '[') << out.substr(at);
      std::size_t end = out.find_first_of("CHKJmlhc", at + 2);
      ASSERT_NE(end, std::string::npos) << out.substr(at);
      for (std::size_t k = at + 2; k < end; ++k) {
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(out[k])) || out[k] == ';' ||
                    out[k] == '?')
            << out.substr(at, end - at + 1);
      }
    }
  }
}

}  // namespace
}  // namespace zt
