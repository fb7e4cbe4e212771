#pragma once
// How the console drives a terminal, and what the program assumes about the terminal from
// its environment and its terminfo entry.
#include "platform/environment.h"
#include "platform/key_decoder.h"
#include "platform/terminal_capabilities.h"
#include "platform/terminal_charset.h"

namespace zt {

struct TerminalOptions {
  int escDelayMs = kDefaultEscDelayMs;
  // Install the restore-on-signal handlers and the SIGWINCH/SIGTSTP handling. Only one
  // console per process may do this; tests that drive a pseudo-terminal leave it off.
  bool handleSignals = true;
  // The Linux console: bright colours as bold/blink, cursor shape with CSI ? n c.
  bool linuxConsole = false;
  // The terminal's character set, and whether lines it lacks may be drawn with its DEC
  // special graphics set (else as "+", "-" and "|").
  TerminalCharset charset = TerminalCharset::Utf8;
  bool decLineDrawing = true;
  // Read the eight-bit forms of the Alt letters (ø, ã, å, æ) as Alt keys.
  bool eightBitAlt = false;
  // Ask whether the terminal speaks the kitty keyboard protocol, and switch it on if so
  // (key releases end an Alt + keypad character).
  bool queryKeyboard = true;
  // Ask the terminal for its cursor style (DECRQSS), to leave the cursor as it was.
  bool queryCursorStyle = true;
  // Mouse reporting when the program waits for input. Off inside GNU screen, which holds
  // a lone Esc back while the mouse is reported.
  bool mouse = true;
  TerminalCapabilities capabilities;
};

// The options for the terminal the environment describes: TERM's capabilities, TMUX and
// STY, the locale (LC_ALL, LC_CTYPE, LANG), ZENTARIO_ALT8 and ZENTARIO_MOUSE ("on", "off",
// else automatic) and ESCDELAY.
TerminalOptions TerminalOptionsFor(const Environment& env, const TerminalCapabilities& caps);

}  // namespace zt
