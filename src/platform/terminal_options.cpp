#include "platform/terminal_options.h"

#include <string>

namespace zt {

namespace {

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

}  // namespace

TerminalOptions TerminalOptionsFor(const Environment& env) {
  TerminalOptions options;
  options.escDelayMs = EscDelayMilliseconds(env);
  std::string term = env.Get("TERM");
  options.linuxConsole = StartsWith(term, "linux");
  options.charset = LocaleCharset(env);
  bool dumb = term.empty() || StartsWith(term, "dumb") || term == "unknown";
  // Every VT100 descendant has DEC special graphics, but the Linux console ignores them in
  // its UTF-8 mode, which may be on whatever the locale says: plain lines there.
  options.decLineDrawing = !dumb && !options.linuxConsole;
  std::string eightBitAlt = Lower(env.Get("ZENTARIO_ALT8"));
  if (eightBitAlt == "on" || eightBitAlt == "off") {
    options.eightBitAlt = eightBitAlt == "on";
  } else {
    // tmux and screen do not pass xterm's switch of Alt to Esc prefixes on to the terminal
    // they run in, so an xterm around them goes on typing Alt+x as "ø".
    options.eightBitAlt = StartsWith(term, "tmux") || StartsWith(term, "screen") ||
                          !env.Get("TMUX").empty() || !env.Get("STY").empty();
  }
  options.queryKeyboard = !dumb && !options.linuxConsole;
  return options;
}

}  // namespace zt
