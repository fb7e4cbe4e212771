#pragma once
// What the program needs to know about the terminal and takes from the terminfo database:
// whether erasing paints the current background, the line-drawing set, and the cursor
// shapes. The console reads one set at start; tests make their own.
#include <string>
#include <string_view>

namespace zt {

struct TerminalCapabilities {
  // TERM has an entry in the database. Without one the program assumes an xterm (the
  // values below) and guesses the rest from TERM's name.
  bool described = false;
  // Erasing (ESC[2J, ESC[K, a scrolled-in line) fills with the current background colour
  // (bce). Without it erased cells take the terminal's default background.
  bool backColourErase = true;
  // The cursor can be placed anywhere (cup): not a dumb terminal.
  bool cursorAddressing = true;
  // The alternate character set is the DEC special graphics set (acsc maps the VT100
  // line characters onto themselves).
  bool decLineDrawing = true;
  // The steady block and steady underline cursor (Ss with 2 and 4) and the terminal's
  // usual cursor (Se); empty where the entry has none.
  std::string cursorBlock = "\x1b[2 q";
  std::string cursorUnderline = "\x1b[4 q";
  std::string cursorNormal = "\x1b[2 q";
};

// Whether an acsc string maps the line-drawing characters of the DEC special graphics set
// (corners, tees, the cross and the lines) onto themselves.
bool AcscIsDecGraphics(std::string_view acsc);

// The capabilities of the terminal type term as the terminfo database describes it; the
// xterm defaults (described false) when term is empty or has no usable entry.
TerminalCapabilities ReadTerminalCapabilities(const std::string& term);

}  // namespace zt
