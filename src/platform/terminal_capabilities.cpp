#include "platform/terminal_capabilities.h"

// term.h defines a macro for every capability name (lines, columns, bell, ...): it comes
// last, and nothing of it leaves this file.
#include <term.h>

namespace zt {

namespace {

// A string capability of the current entry; empty when absent or cancelled.
std::string StringCapability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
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
  caps.backColourErase = tigetflag("bce") > 0;
  caps.cursorAddressing = !StringCapability("cup").empty();
  caps.decLineDrawing = AcscIsDecGraphics(StringCapability("acsc"));
  std::string style = StringCapability("Ss");
  caps.cursorBlock = Expanded(style, 2);
  caps.cursorUnderline = Expanded(style, 4);
  caps.cursorNormal = StringCapability("Se");
  del_curterm(entry);
  return caps;
}

}  // namespace zt
