#include "platform/terminal_capabilities.h"

#include <cstring>

// term.h defines a macro for every capability name (lines, columns, bell, ...): it comes
// last, and nothing of it leaves this file.
#include <term.h>

namespace zt {

namespace {

// A string of the entry as it is stored (valid while the entry is loaded); empty when
// absent or cancelled.
std::string_view Valid(const char* value) {
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// An extended string capability (Ss, Se) of the current entry, found by name among the
// entry's own extended names: the entry's structure is public for reading, and tigetstr
// would first build the database's name tables, which costs as much again as reading the
// entry. Extended strings are the last ones of Strings.
std::string ExtendedString(const char* name) {
  const TERMTYPE& entry = *reinterpret_cast<const TERMTYPE*>(cur_term);
  int first = entry.num_Strings - entry.ext_Strings;
  int firstName = entry.ext_Booleans + entry.ext_Numbers;
  for (int i = 0; i < entry.ext_Strings; ++i) {
    if (std::strcmp(entry.ext_Names[firstName + i], name) == 0) {
      return std::string(Valid(entry.Strings[first + i]));
    }
  }
  return {};
}

// A parameterised string with one number filled in; empty when the entry has none.
std::string Expanded(const std::string& format, int value) {
  if (format.empty()) return {};
  const char* result = tiparm(format.c_str(), value);
  return result ? result : "";
}

}  // namespace

bool AcscIsDecGraphics(std::string_view acsc) {
  if (acsc.size() % 2 != 0) return false;
  for (char line : std::string_view("jklmnqtuvwx")) {
    std::size_t i = 0;
    while (i < acsc.size() && acsc[i] != line) i += 2;
    if (i >= acsc.size() || acsc[i + 1] != line) return false;
  }
  return true;
}

TerminalCapabilities ReadTerminalCapabilities(const std::string& term) {
  TerminalCapabilities caps;
  if (term.empty()) return caps;
  int status = 0;
  // No descriptor: the size is asked of the terminal elsewhere, and nothing is printed
  // when the type is unknown (status says so).
  if (setupterm(term.c_str(), -1, &status) != 0) return caps;  // 0 is curses' OK
  TERMINAL* entry = cur_term;
  caps.described = true;
  // The predefined capabilities through term.h's names for them: bce, cup, acsc.
  caps.backColourErase = back_color_erase > 0;
  caps.cursorAddressing = !Valid(cursor_address).empty();
  caps.decLineDrawing = AcscIsDecGraphics(Valid(acs_chars));
  std::string style = ExtendedString("Ss");
  caps.cursorBlock = Expanded(style, 2);
  caps.cursorUnderline = Expanded(style, 4);
  caps.cursorNormal = ExtendedString("Se");
  del_curterm(entry);
  return caps;
}

}  // namespace zt
