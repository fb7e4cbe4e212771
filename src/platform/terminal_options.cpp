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

// A setting of "on" or "off" (any case); fallback for anything else.
bool Switch(const Environment& env, const std::string& name, bool fallback) {
  std::string value = Lower(env.Get(name));
  if (value == "on" || value == "off") return value == "on";
  return fallback;
}

}  // namespace

TerminalOptions TerminalOptionsFor(const Environment& env, const TerminalCapabilities& caps) {
  TerminalOptions options;
  options.capabilities = caps;
  options.escDelayMs = EscDelayMilliseconds(env);
  std::string term = env.Get("TERM");
  options.linuxConsole = StartsWith(term, "linux");
  options.charset = LocaleCharset(env);
  // A terminal the database does not know is taken for an xterm, unless its name says it
  // is a dumb one.
  bool dumb = caps.described ? !caps.cursorAddressing
                             : term.empty() || StartsWith(term, "dumb") || term == "unknown";
  // The Linux console ignores DEC special graphics in its UTF-8 mode, which may be on
  // whatever the locale says: plain lines there.
  options.decLineDrawing = !dumb && !options.linuxConsole && caps.decLineDrawing;
  bool tmux = !env.Get("TMUX").empty();
  bool screen = !env.Get("STY").empty() || StartsWith(term, "screen");
  // tmux and screen do not pass xterm's switch of Alt to Esc prefixes on to the terminal
  // they run in, so an xterm around them goes on typing Alt+x as "ø".
  options.eightBitAlt = Switch(env, "ZENTARIO_ALT8", tmux || screen || StartsWith(term, "tmux"));
  // GNU screen keeps a lone Esc back until the next key while the mouse is reported (a
  // tmux of its own in between takes the mouse modes itself).
  options.mouse = Switch(env, "ZENTARIO_MOUSE", !screen || tmux);
  // The Linux console would print the queries' text.
  options.queryKeyboard = !dumb && !options.linuxConsole;
  options.queryCursorStyle = options.queryKeyboard;
  return options;
}

}  // namespace zt
