#pragma once
// The console on a real terminal (xterm-compatible, tmux, screen, Linux console), written on
// termios and xterm control sequences, with what the terminal's terminfo entry says it can
// do. The 80 x 25 cells live in BufferedConsole; Flush sends only the cells that changed
// since the last flush, and a full repaint starts from a screen cleared in the frame's most
// common blank colours (on a terminal whose erasing keeps the current background). A
// terminal of 24 rows shows a view of 24 screen rows that follows the cursor and the newest
// window; a larger one shows the screen at its top left. Text is converted to the locale's
// charset. The terminal is put back as it was on every way out: destruction, Restore(), and
// the termination and crash signals.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/buffered_console.h"
#include "platform/charset_codec.h"
#include "platform/environment.h"
#include "platform/key_decoder.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_options.h"

namespace zt {

// Why no terminal could be used, for the caller to word.
enum class TerminalFailure : std::uint8_t {
  None,
  NoTerminal,  // neither standard input and output nor /dev/tty is a terminal
  NotSetUp,    // its modes could not be read or set
};

struct TerminalProblem {
  TerminalFailure failure = TerminalFailure::None;
  int errorNumber = 0;  // what the system said
};

class TerminalConsole : public BufferedConsole {
 public:
  using Options = TerminalOptions;

  // The smallest terminal the program works in: 80 x 24 (one row less than the screen).
  static constexpr int kMinRows = kRows - 1;

  // Opens the controlling terminal: standard input and output when both are terminals,
  // else /dev/tty. Enters raw mode and the alternate screen. nullptr, with the reason in
  // problem, when there is no usable terminal.
  static std::unique_ptr<TerminalConsole> Open(const Environment& env, TerminalProblem& problem);
  // The same on a given terminal descriptor (not closed by the console), e.g. the slave
  // side of a pseudo-terminal in a test.
  static std::unique_ptr<TerminalConsole> OpenOn(int ttyFd, const Options& options,
                                                 TerminalProblem& problem);

  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  bool PollEvent(InputEvent& event) override;
  bool WaitForInput(int timeoutMs) override;
  void Flush() override;
  void SetMouseReporting(bool on) override;
  // None where mouse reporting is off (inside GNU screen unless switched on).
  int MouseButtons() const override { return options_.mouse ? 3 : 0; }
  void Beep() override;
  void CopyToClipboard(std::string_view cp850Text) override;
  // Until texts are given, a terminal too small shows only the sizes.
  void SetTexts(ConsoleTexts texts) override;

  // Puts the terminal back as it was (cooked mode, main screen, the cursor's shape as found,
  // mouse and bracketed paste off). Idempotent; the destructor calls it.
  void Restore();
  // Hands the terminal to another program for a while (Restore), then takes it back and
  // repaints everything (Resume).
  void Suspend() { Restore(); }
  bool Resume();
  // Forces the next Flush to redraw every cell.
  void Invalidate() { frontValid_ = false; }
  // The terminal's character set, for text printed after the console is gone.
  TerminalCharset Charset() const { return options_.charset; }
  // The first screen row the terminal shows (2 while a 24-row terminal shows rows 2-25).
  int ViewTopRow() const { return viewTop_; }
  // Whether the kitty keyboard protocol was switched on (the terminal answered the query).
  bool KeyboardProtocolOn() const { return keyboardPushed_; }

  // The ANSI colour number (0-7) for a console colour's low three bits: console 1 is blue,
  // ANSI 4 is blue.
  static int AnsiColour(int consoleColour);
  // The SGR parameters for an attribute, e.g. "34;47" or "93;100"; on the Linux console
  // "0;1;5;34;47" style (bold for a bright foreground, blink for a bright background).
  static std::string SgrParameters(Attribute attribute, bool linuxConsole = false);

 private:
  TerminalConsole(int inFd, int outFd, bool ownsFds, const Options& options);
  bool Enter(TerminalProblem& problem);
  // Whether the signal handlers restore the terminal (and a continue takes it back).
  void ArmSignalRestore(bool on);
  // What takes the terminal: modes, the line-drawing set, the keyboard query or push, the
  // cursor style query.
  std::string EnterModes();
  void QueryTerminalSize();
  bool ScreenFits() const { return termRows_ >= kMinRows && termColumns_ >= kColumns; }
  int ViewRows() const { return termRows_ < kRows ? termRows_ : kRows; }
  void DrawTooSmallMessage();
  // Scrolls the terminal so that it shows the screen from row top, and marks the rows that
  // came into view as not shown.
  void MoveView(int top);
  // Acts on the terminal's answers to the keyboard and cursor style queries.
  void TakeTerminalReplies();
  // Makes what Restore sends (and a signal handler) from the options and the cursor style
  // the terminal answered with.
  void BuildRestoreSequence();
  // Whether the cursor's shape can be given back on the way out, and the sequence that
  // shows a cursor of that height (empty when none may be sent).
  bool CursorShapesRestorable() const;
  std::string CursorShape(int height) const;
  void HandleWakeups();
  void ReadInput();
  void WriteOut();
  void MoveTo(int row, int column);
  // Moves the cursor along terminal row from fromColumn to toColumn by writing again the
  // cells shown there, when each is shown in the current colours as one byte of its own.
  bool RewriteShown(int row, int fromColumn, int toColumn);
  // Sends the SGR change from the shown attribute to this one, only the parts that differ.
  void SetShownAttribute(Attribute attribute);
  // Clears the screen in the attribute most blanks of the frame have and takes that blank
  // screen as what is shown (a larger terminal is cleared plainly, nothing taken as shown).
  void ClearForRepaint(const Grid& cells);
  // Terminal row of a screen row in the current view.
  int TerminalRow(int screenRow) const { return screenRow - viewTop_ + 1; }
  void ForgetShownState();

  int inFd_;
  int outFd_;
  bool ownsFds_;
  Options options_;
  bool active_ = false;  // raw mode and alternate screen are on
  bool handlersInstalled_ = false;
  int wakePipe_[2] = {-1, -1};
  KeyDecoder decoder_;
  CellEncoder encoder_;
  // Everything Restore sends (the keyboard pop comes first when it was pushed).
  std::string restoreSequence_;
  std::string out_;
  Grid front_ = kBlankGrid;
  bool frontValid_ = false;
  // Which screen rows the terminal shows as front_ holds them (rows outside the view, or
  // just scrolled into it, are not).
  std::array<bool, kRows> rowShown_{};
  int viewTop_ = 1;
  bool keyboardQueried_ = false;
  bool keyboardSupported_ = false;
  bool keyboardPushed_ = false;
  bool cursorStyleQueried_ = false;
  int savedCursorStyle_ = -1;  // the DECSCUSR style the terminal answered with
  bool tooSmallShown_ = false;
  ConsoleTexts texts_;
  int termRows_ = kRows;
  int termColumns_ = kColumns;
  bool resized_ = false;  // a Resize event is owed to the caller
  // What the terminal currently shows besides the cells; -1 or 0: not known.
  int outRow_ = 0;
  int outColumn_ = 0;
  int outAttr_ = -1;
  int shownCursorVisible_ = -1;
  int shownCursorHeight_ = -1;
  int shownMouse_ = -1;
  bool mouseWanted_ = false;
  // The terminal hung up: input answers Esc so the program winds down as if left by hand.
  bool hungUp_ = false;
  int hangUpEscs_ = 0;
};

}  // namespace zt
