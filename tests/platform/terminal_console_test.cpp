// TerminalConsole on a pseudo-terminal: what it sends for a flush, the colours, input,
// and the tty modes it leaves behind.
#include "platform/terminal_console.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/keycodes.h"
#include "pty_fixture.h"

namespace zt {
namespace {

using test::PtyTest;
using test::ScreenModel;

TEST(TerminalColourTest, ConsoleColoursMapToAnsi) {
  // Console order: black, blue, green, cyan, red, magenta, brown, grey.
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(TerminalConsole::AnsiColour(c), ansi[c & 7]) << c;
  EXPECT_EQ(TerminalConsole::SgrParameters(0x07), "37;40");
  EXPECT_EQ(TerminalConsole::SgrParameters(0x17), "37;44");  // grey on blue
  EXPECT_EQ(TerminalConsole::SgrParameters(0x1E), "93;44");  // yellow on blue
  EXPECT_EQ(TerminalConsole::SgrParameters(0x4F), "97;41");  // bright white on red
  EXPECT_EQ(TerminalConsole::SgrParameters(0x70), "30;47");
  EXPECT_EQ(TerminalConsole::SgrParameters(0xF8), "90;107");  // dark grey on bright white
  EXPECT_EQ(TerminalConsole::SgrParameters(0x36), "33;46");   // brown on cyan
  EXPECT_EQ(TerminalConsole::SgrParameters(0x5C), "91;45");
  // The Linux console has no 90-97/100-107: bold and blink give the bright halves.
  EXPECT_EQ(TerminalConsole::SgrParameters(0x17, true), "0;37;44");
  EXPECT_EQ(TerminalConsole::SgrParameters(0x1E, true), "0;1;33;44");
  EXPECT_EQ(TerminalConsole::SgrParameters(0xF8, true), "0;1;5;30;47");
}

TEST_F(PtyTest, EntersRawModeAndTheAlternateScreenAndRestoresBoth) {
  StartConsole();
  termios raw = Modes();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  std::string entered = Drain();
  EXPECT_NE(entered.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(entered.find("\x1b[?1036s\x1b[?1036;2004h"), std::string::npos);

  console_->Restore();
  console_->Restore();  // idempotent: nothing more is sent
  std::string restored = Drain();
  for (const char* sequence : {"\x1b[?1049l", "\x1b[?25h", "\x1b[?2004l", "\x1b[?1000l",
                               "\x1b[?1006l", "\x1b[?1036r", "\x1b[0m"}) {
    EXPECT_NE(restored.find(sequence), std::string::npos) << sequence + 1;
  }
  EXPECT_EQ(restored.find("\x1b[?1049l"), restored.rfind("\x1b[?1049l"));
  termios cooked = Modes();
  EXPECT_NE(cooked.c_lflag & ICANON, 0u);
  EXPECT_NE(cooked.c_lflag & ECHO, 0u);
  EXPECT_NE(cooked.c_lflag & ISIG, 0u);
}

TEST_F(PtyTest, FlushSendsOnlyTheChangedCells) {
  StartConsole();
  console_->SetCursorVisible(false);
  console_->Flush();
  std::string first = Drain();
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);  // the first flush draws everything

  console_->WriteCell(10, 20, Cell{'X', 0x1E});
  console_->Flush();
  EXPECT_EQ(Drain(), "\x1b[10;20H\x1b[93;44mX");
  console_->Flush();
  EXPECT_EQ(Drain(), "");  // nothing changed, nothing sent

  // Neighbours in one run need no cursor move between them; a gap on the row moves forward.
  console_->SetAttribute(0x1E);
  console_->SetCursor(3, 5);
  console_->Write("AB");
  console_->WriteCell(3, 10, Cell{'C', 0x1E});
  console_->Flush();
  EXPECT_EQ(Drain(), "\x1b[3;5HAB\x1b[3CC");

  // Unchanged cells between changes are written again where they are shown in the colours in
  // use and that is shorter than the cursor step (up to three of them).
  console_->SetCursor(4, 1);
  console_->Write("ABCDEFGHIJ");
  console_->Flush();
  Drain();
  console_->WriteCell(4, 1, Cell{'a', 0x1E});
  console_->WriteCell(4, 5, Cell{'e', 0x1E});
  console_->WriteCell(4, 10, Cell{'j', 0x1E});
  console_->Flush();
  EXPECT_EQ(Drain(), "\raBCDe\x1b[4Cj");
}

// A repaint in both dialects: xterm's bright colours, and the Linux console's bold/blink.
class RepaintTest : public PtyTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Every cell of the console as the model terminal shows it (a blank's foreground is not
  // visible, so only its background counts).
  void ExpectShown(const ScreenModel& model) {
    int wrong = 0;
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        Cell cell = console_->ReadCell(r, c);
        const ScreenModel::Shown& shown = model.At(r, c);
        bool same = shown.ch == Cp850ToUnicode(cell.ch) && shown.bg == (cell.attr >> 4) &&
                    (cell.ch == ' ' || shown.fg == (cell.attr & 15));
        if (!same && ++wrong <= 5) {
          ADD_FAILURE() << "row " << r << " column " << c << ": shows U+" << std::hex
                        << static_cast<int>(shown.ch) << std::dec << " in " << shown.fg << "/"
                        << shown.bg << ", cell is " << static_cast<int>(cell.ch) << " in "
                        << static_cast<int>(cell.attr);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  // A form: blank in grey on blue, a title bar, labels, bright values, a key line whose
  // blanks run to the end of the row in black on grey, and a black row above it.
  void DrawForm() {
    console_->SetAttribute(0x17);
    console_->Clear();
    console_->SetAttribute(0x30);
    console_->SetCursor(1, 28);
    console_->Write(" Settings ");
    for (int r = 3; r <= 12; ++r) {
      console_->SetAttribute(0x17);
      console_->SetCursor(r, 2);
      console_->Write("Rate \x82 ....");
      console_->SetAttribute(0x1F);
      console_->SetCursor(r, 21);
      console_->Write("21,00 %");
    }
    console_->SetAttribute(0x07);
    for (int c = 1; c <= 80; ++c) console_->WriteCell(24, c, Cell{' ', 0x07});
    console_->SetAttribute(0x70);
    for (int c = 1; c <= 80; ++c) console_->WriteCell(25, c, Cell{' ', 0x70});
    console_->SetCursor(25, 2);
    console_->Write("F1 Help  F10 Save  Esc Leave");
  }

  void ShortenKeyLineAndBlankAValue() {
    console_->SetAttribute(0x70);
    console_->SetCursor(25, 2);
    console_->Write("F1 Help         ");
    console_->SetAttribute(0x17);
    console_->SetCursor(7, 21);
    console_->Write("       ");
  }
};

TEST_P(RepaintTest, FullRepaintClearsInTheCommonColourAndShowsEveryCell) {
  StartConsole(/*handleSignals=*/false, /*linuxConsole=*/GetParam());
  console_->SetCursorVisible(false);
  DrawForm();
  console_->Flush();
  std::string first = Drain();
  ScreenModel model;
  model.Feed(first);
  ExpectShown(model);
  // 2,000 cells, most of them blank in one colour: far fewer bytes than cells (about 200
  // printable characters and their moves and colours, modes included).
  EXPECT_LT(first.size(), 700u);
  EXPECT_NE(first.find("\x1b[K"), std::string::npos);  // the key line's and row 24's blanks

  // A repaint from scratch must not rely on anything the terminal showed before.
  ScreenModel stale;
  stale.Feed("\x1b[101m\x1b[2J\x1b[12;40Hleftover");
  console_->Invalidate();
  console_->Flush();
  std::string again = Drain();
  stale.Feed(again);
  ExpectShown(stale);
  EXPECT_LT(again.size(), 700u);

  // Changes after it: a shorter key line (its tail erased), a value blanked out.
  ShortenKeyLineAndBlankAValue();
  console_->Flush();
  stale.Feed(Drain());
  ExpectShown(stale);
}

TEST_P(RepaintTest, ColourChangesSendOnlyWhatDiffers) {
  bool linux = GetParam();
  StartConsole(/*handleSignals=*/false, linux);
  console_->SetCursorVisible(false);
  DrawForm();
  console_->Flush();
  ScreenModel model;
  model.Feed(Drain());

  console_->WriteCell(20, 30, Cell{'X', 0x1F});  // bright white on blue
  console_->WriteCell(20, 31, Cell{'Y', 0x1E});  // yellow: only the foreground changes
  console_->WriteCell(20, 32, Cell{'Z', 0x16});  // brown: the foreground's bright half goes
  console_->WriteCell(20, 33, Cell{'W', 0x26});  // brown on green: only the background
  console_->Flush();
  std::string out = Drain();
  model.Feed(out);
  ExpectShown(model);
  // On the Linux console bold makes a foreground bright: brown is yellow without it.
  const char* expected = linux ? "X\x1b[33mY\x1b[22mZ\x1b[42mW" : "X\x1b[93mY\x1b[33mZ\x1b[42mW";
  EXPECT_NE(out.find(expected), std::string::npos) << out;
}

TEST_P(RepaintTest, LargerTerminalKeepsItsOwnColoursBeyondTheScreen) {
  winsize large{};
  large.ws_row = 30;
  large.ws_col = 100;
  ASSERT_EQ(ioctl(pty_.Master(), TIOCSWINSZ, &large), 0);
  StartConsole(/*handleSignals=*/false, /*linuxConsole=*/GetParam());
  console_->SetCursorVisible(false);
  DrawForm();
  console_->Flush();
  std::string out = Drain();
  // Erasing in a colour would paint the columns and rows outside the screen as well.
  EXPECT_EQ(out.find("\x1b[K"), std::string::npos);
  for (std::size_t at = out.find("\x1b[2J"); at != std::string::npos;
       at = out.find("\x1b[2J", at + 1)) {
    EXPECT_EQ(out.compare(at - 4, 4, "\x1b[0m"), 0) << "cleared in a colour at " << at;
  }
  ScreenModel model;
  model.Feed(out);
  ExpectShown(model);
}

// A terminal without bce (GNU screen's default, kitty) erases in its own background: every
// cell is written with its colours, after a plain clear, and nothing is erased in colour.
TEST_P(RepaintTest, WithoutBceEveryCellIsWrittenInItsColours) {
  TerminalConsole::Options options;
  options.handleSignals = false;
  options.linuxConsole = GetParam();
  options.queryKeyboard = false;
  options.capabilities.backColourErase = false;
  StartConsoleWith(options);
  console_->SetCursorVisible(false);
  DrawForm();
  console_->Flush();
  std::string out = Drain();
  ScreenModel model(25, 80, /*utf8=*/true, /*bce=*/false);
  model.Feed(out);
  ExpectShown(model);
  EXPECT_EQ(out.find("\x1b[K"), std::string::npos);

  // A shorter key line and a blanked value, then a repaint from scratch.
  ShortenKeyLineAndBlankAValue();
  console_->Flush();
  console_->Invalidate();
  console_->Flush();
  out = Drain();
  model.Feed(out);
  ExpectShown(model);
  EXPECT_EQ(out.find("\x1b[K"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Dialects, RepaintTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Linux" : "Xterm"; });

TEST_F(PtyTest, CellsAreShownAsUnicode) {
  StartConsole();
  console_->SetCursorVisible(false);
  console_->Flush();
  Drain();
  console_->SetAttribute(0x07);
  console_->SetCursor(1, 1);
  console_->Write("\xC9\xCD\xBB \x82\x80\xD5");  // ╔═╗ é Ç €
  console_->WriteCodePoint(U'\u25BA');
  console_->Flush();
  // The blank was already there in the same colours: written again, one byte where a cursor
  // step takes three.
  EXPECT_EQ(Drain(), "\x1b[H╔═╗ éÇ€►");
}

TEST_F(PtyTest, CursorShapeVisibilityMouseClipboardAndBeep) {
  StartConsole();
  console_->Flush();
  Drain();
  console_->SetCursorHeight(100);
  console_->SetCursor(5, 7);
  console_->SetMouseReporting(true);
  console_->Beep();
  console_->CopyToClipboard("\x82");
  console_->Flush();
  std::string out = Drain();
  EXPECT_NE(out.find("\x1b[2 q"), std::string::npos);
  EXPECT_NE(out.find("\x1b[5;7H"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?1000;1006h"), std::string::npos);
  EXPECT_NE(out.find('\a'), std::string::npos);
  EXPECT_NE(out.find("\x1b]52;c;w6k=\x07"), std::string::npos);  // base64 of UTF-8 "é"

  console_->SetCursorHeight(50);
  console_->SetCursorVisible(false);
  console_->SetMouseReporting(false);
  console_->Flush();
  out = Drain();
  EXPECT_NE(out.find("\x1b[4 q"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?1000;1006l"), std::string::npos);
}

// Whether out sets a cursor style (CSI n SP q).
bool SetsCursorStyle(const std::string& out) {
  for (std::size_t at = out.find("\x1b["); at != std::string::npos;
       at = out.find("\x1b[", at + 1)) {
    if (at + 5 <= out.size() && std::isdigit(static_cast<unsigned char>(out[at + 2])) &&
        out.compare(at + 3, 2, " q") == 0) {
      return true;
    }
  }
  return false;
}

// The cursor's shape is given back as the terminal had it: the style it answered the
// request with, else its entry's usual cursor (Se); never CSI 0 SP q unless answered so,
// which xterm takes as a blinking block where the shell may have had a steady one. A shape
// that could not be given back is never changed.
TEST_F(PtyTest, CursorIsLeftAsTheTerminalHadIt) {
  struct Case {
    const char* name;
    bool entryShapes;      // the entry has Ss
    const char* normal;    // its Se
    const char* answer;    // what the terminal answers to the request ("" nothing)
    const char* block;     // the overwrite cursor shown ("" none)
    const char* restored;  // the cursor shape on the way out ("" none)
  };
  const Case cases[] = {
      {"xterm", true, "\x1b[2 q", "", "\x1b[2 q", "\x1b[2 q"},
      {"xterm answering", true, "\x1b[2 q", "\x1bP1$r6 q\x1b\\", "\x1b[2 q", "\x1b[6 q"},
      // VTE answers 0, its user's setting: given back as such.
      {"VTE", true, "\x1b[2 q", "\x1bP1$r0 q\x1b\\", "\x1b[2 q", "\x1b[0 q"},
      {"invalid answer", true, "\x1b[2 q", "\x1bP0$r\x1b\\", "\x1b[2 q", "\x1b[2 q"},
      {"kitty (no Ss)", false, "", "\x1bP1$r1 q\x1b\\", "\x1b[2 q", "\x1b[1 q"},
      {"urxvt (no Ss, no answer)", false, "", "", "", ""},
      {"Ss without Se", true, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalConsole::Options options;
    options.handleSignals = false;
    options.queryKeyboard = false;
    if (!c.entryShapes)
      options.capabilities.cursorBlock = options.capabilities.cursorUnderline = "";
    options.capabilities.cursorNormal = c.normal;
    StartConsoleWith(options);
    std::string out = Drain();
    EXPECT_NE(out.find("\x1bP$q q\x1b\\"), std::string::npos);
    Type(c.answer);
    InputEvent event;
    console_->WaitForInput(100);
    EXPECT_FALSE(console_->PollEvent(event));  // an answer is no key
    console_->SetCursorHeight(100);
    console_->Flush();
    out += Drain();
    if (*c.block != '\0') {
      EXPECT_NE(out.find(c.block), std::string::npos);
    } else {
      EXPECT_FALSE(SetsCursorStyle(out)) << out;
    }
    // Asked once: not again when taken back after a suspension.
    console_->Suspend();
    ASSERT_TRUE(console_->Resume());
    std::string resumed = Drain();
    EXPECT_EQ(resumed.find("\x1bP$q"), std::string::npos);
    console_->Restore();
    std::string restored = Drain();
    std::string cursor = restored.substr(restored.find("\x1b[?1036r"));
    cursor = cursor.substr(0, cursor.find("\x1b[?1049l"));
    if (*c.restored != '\0') {
      EXPECT_NE(cursor.find(c.restored), std::string::npos) << cursor;
    } else {
      EXPECT_FALSE(SetsCursorStyle(resumed + restored));
    }
    if (std::string(c.restored) != "\x1b[0 q") {
      EXPECT_EQ((out + resumed + restored).find("\x1b[0 q"), std::string::npos);
    }
    console_.reset();
  }
}

TEST_F(PtyTest, WithoutMouseReportingNoMouseModesAreSent) {
  TerminalConsole::Options options;
  options.handleSignals = false;
  options.queryKeyboard = false;
  options.mouse = false;
  StartConsoleWith(options);
  EXPECT_EQ(console_->MouseButtons(), 0);
  console_->SetMouseReporting(true);
  console_->Flush();
  EXPECT_EQ(Drain().find("\x1b[?1000;1006h"), std::string::npos);
}

TEST_F(PtyTest, LinuxConsoleCursorShapes) {
  StartConsole(/*handleSignals=*/false, /*linuxConsole=*/true);
  console_->SetCursorHeight(100);
  console_->Flush();
  EXPECT_NE(Drain().find("\x1b[?6c"), std::string::npos);
  console_->SetCursorHeight(50);
  console_->Flush();
  EXPECT_NE(Drain().find("\x1b[?4c"), std::string::npos);
  console_->Restore();
  EXPECT_NE(Drain().find("\x1b[?0c"), std::string::npos);  // the console's own cursor again
}

TEST_F(PtyTest, InputArrivesDecoded) {
  StartConsole();
  InputEvent event;
  EXPECT_FALSE(console_->PollEvent(event));
  EXPECT_FALSE(console_->WaitForInput(30));  // times out when nothing comes

  Type("\x03\x1b[1;5P\x1b[<2;10;5m");
  ASSERT_TRUE(NextEvent(event));
  EXPECT_EQ(event.key, 3);  // Ctrl+C is a key in raw mode
  ASSERT_TRUE(NextEvent(event));
  EXPECT_EQ(event.key, keys::kF1);
  EXPECT_EQ(event.modifiers, kModCtrl);
  ASSERT_TRUE(NextEvent(event));
  EXPECT_EQ(event.kind, EventKind::MouseRelease);
  EXPECT_EQ(event.button, 2);
  EXPECT_EQ(event.row, 5);
  EXPECT_EQ(event.column, 10);

  // A lone Esc is delivered after the delay; WaitForInput wakes up for it by itself.
  Type("\x1b");
  ASSERT_TRUE(NextEvent(event));
  EXPECT_EQ(event.key, keys::kEsc);
  EXPECT_EQ(event.modifiers, 0);
}

TEST_F(PtyTest, HangUpAnswersEscInsteadOfSpinning) {
  StartConsole();
  pty_.CloseMaster();
  EXPECT_TRUE(console_->WaitForInput(1000));
  InputEvent event;
  ASSERT_TRUE(console_->PollEvent(event));
  EXPECT_EQ(event.key, keys::kEsc);
  EXPECT_TRUE(console_->WaitForInput(-1));  // returns at once: no blocking on a dead terminal
}

TEST_F(PtyTest, SmallTerminalShowsTheSizeNeededUntilResized) {
  winsize small{};
  small.ws_row = 23;  // 80 x 24 works through a view
  small.ws_col = 80;
  ASSERT_EQ(ioctl(pty_.Master(), TIOCSWINSZ, &small), 0);
  StartConsole(/*handleSignals=*/true);
  console_->Write("hello");
  console_->Flush();
  std::string out = Drain();
  EXPECT_NE(out.find("80 x 24 (80 x 23)"), std::string::npos);  // no words given yet
  EXPECT_EQ(out.find("hello"), std::string::npos);
  Type("a");
  InputEvent event;
  EXPECT_FALSE(console_->PollEvent(event));  // held back while the screen is not visible

  winsize fits{};
  fits.ws_row = 30;
  fits.ws_col = 100;
  ASSERT_EQ(ioctl(pty_.Master(), TIOCSWINSZ, &fits), 0);
  raise(SIGWINCH);
  EXPECT_TRUE(console_->WaitForInput(1000));
  ASSERT_TRUE(console_->PollEvent(event));
  EXPECT_EQ(event.kind, EventKind::Resize);
  EXPECT_NE(Drain().find("hello"), std::string::npos);  // repainted
  ASSERT_TRUE(NextEvent(event));
  EXPECT_EQ(event.key, 'a');
}

// The words come from the caller in code page 850; they reach the terminal in its charset,
// wrapped at its width counted in characters, and a change of words shows at once.
TEST_F(PtyTest, SmallTerminalSaysSoInTheWordsGiven) {
  winsize small{};
  small.ws_row = 10;
  small.ws_col = 30;
  ASSERT_EQ(ioctl(pty_.Master(), TIOCSWINSZ, &small), 0);
  StartConsole();
  console_->Flush();
  Drain();
  std::vector<int> sizes;
  ConsoleTexts texts;
  texts.tooSmall = [&sizes](int neededColumns, int neededRows, int columns, int rows) {
    sizes = {neededColumns, neededRows, columns, rows};
    return std::string("\x85\x85\x85\x85\x85 \x85\x85\x85\x85\x85 \x85\x85\x85\x85\x85 ") +
           "\x85\x85\x85\x85\x85 \x85\x85\x85\x85\x85 x";  // five words of "àààà", then x
  };
  console_->SetTexts(texts);
  console_->Flush();
  const std::string out = Drain();
  EXPECT_EQ(sizes, (std::vector<int>{80, 24, 30, 10}));
  const std::string word = "\xC3\xA0\xC3\xA0\xC3\xA0\xC3\xA0\xC3\xA0";
  EXPECT_NE(out.find(word + " " + word + " " + word + " " + word + " " + word + "\r\nx"),
            std::string::npos)
      << out;
}

TEST_F(PtyTest, SuspendGivesTheTerminalBackAndResumeRepaints) {
  StartConsole();
  console_->Write("screen text");
  console_->Flush();
  Drain();
  console_->Suspend();
  EXPECT_NE(Drain().find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(Modes().c_lflag & ICANON, 0u);
  // The shell may leave CR and LF translation on: resuming takes the same raw modes as
  // entering did.
  termios shell = Modes();
  shell.c_iflag |= INLCR | IGNCR;
  ASSERT_EQ(tcsetattr(pty_.Slave(), TCSANOW, &shell), 0);
  ASSERT_TRUE(console_->Resume());
  termios resumed = Modes();
  EXPECT_EQ(resumed.c_lflag & ICANON, 0u);
  EXPECT_EQ(resumed.c_iflag & (INLCR | IGNCR | ICRNL | IXON), 0u);
  EXPECT_EQ(resumed.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  std::string out = Drain();
  EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);
  ScreenModel model;
  model.Feed(out);
  std::u32string shown;
  for (int c = 1; c <= 11; ++c) shown += model.At(1, c).ch;
  EXPECT_EQ(shown, U"screen text");
}

}  // namespace
}  // namespace zt
