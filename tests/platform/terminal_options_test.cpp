// What the console assumes about the terminal from the environment and its terminfo entry.
#include "platform/terminal_options.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zt {
namespace {

TEST(TerminalOptionsTest, FromTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    bool eightBitAlt, decLineDrawing, queryKeyboard, linuxConsole;
    TerminalCharset charset;
  };
  const TerminalCharset utf8 = TerminalCharset::Utf8;
  const TerminalCharset ascii = TerminalCharset::Ascii;
  const Case cases[] = {
      {{{"TERM", "xterm"}, {"LANG", "C.UTF-8"}}, false, true, true, false, utf8},
      {{{"TERM", "xterm-256color"}, {"LANG", "C"}}, false, true, true, false, ascii},
      // Inside tmux or screen the eight-bit Alt letters are Alt keys.
      {{{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}, {"LANG", "C.UTF-8"}},
       true,
       true,
       true,
       false,
       utf8},
      {{{"TERM", "xterm"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true, true, true, false, ascii},
      {{{"TERM", "screen.xterm-256color"}}, true, true, true, false, ascii},
      {{{"TERM", "xterm"}, {"STY", "1234.pts-0.host"}}, true, true, true, false, ascii},
      // The setting: off for operators who type those letters, on anywhere.
      {{{"TERM", "tmux-256color"}, {"TMUX", "x"}, {"ZENTARIO_ALT8", "off"}},
       false,
       true,
       true,
       false,
       ascii},
      {{{"TERM", "tmux"}, {"ZENTARIO_ALT8", "OFF"}}, false, true, true, false, ascii},
      {{{"TERM", "xterm"}, {"ZENTARIO_ALT8", "on"}}, true, true, true, false, ascii},
      {{{"TERM", "xterm"}, {"ZENTARIO_ALT8", "maybe"}}, false, true, true, false, ascii},
      // The Linux console: plain lines outside UTF-8, no keyboard query.
      {{{"TERM", "linux"}, {"LANG", "es_ES.ISO-8859-1"}},
       false,
       false,
       false,
       true,
       TerminalCharset::Latin1},
      {{{"TERM", "dumb"}}, false, false, false, false, ascii},
      {{}, false, false, false, false, ascii},
  };
  for (const Case& c : cases) {
    MapEnvironment env(c.env);
    TerminalOptions options = TerminalOptionsFor(env, {});
    std::string name = c.env.count("TERM") ? c.env.at("TERM") : "(no TERM)";
    EXPECT_EQ(options.eightBitAlt, c.eightBitAlt) << name;
    EXPECT_EQ(options.decLineDrawing, c.decLineDrawing) << name;
    EXPECT_EQ(options.queryKeyboard, c.queryKeyboard) << name;
    EXPECT_EQ(options.linuxConsole, c.linuxConsole) << name;
    EXPECT_EQ(options.queryCursorStyle, c.queryKeyboard) << name;
    EXPECT_EQ(options.charset, c.charset) << name;
  }
}

// Inside GNU screen (outside a tmux of its own) the mouse is off unless switched on: screen
// holds a lone Esc back while the mouse is reported.
TEST(TerminalOptionsTest, MouseOffInsideGnuScreen) {
  struct Case {
    std::map<std::string, std::string> env;
    bool mouse;
  };
  const Case cases[] = {
      {{{"TERM", "xterm"}}, true},
      {{{"TERM", "screen"}}, false},
      {{{"TERM", "screen.xterm-256color"}}, false},
      {{{"TERM", "xterm"}, {"STY", "1234.pts-0.host"}}, false},
      {{{"TERM", "screen"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true},
      {{{"TERM", "tmux-256color"}, {"TMUX", "x"}, {"STY", "1234.pts-0.host"}}, true},
      {{{"TERM", "screen"}, {"ZENTARIO_MOUSE", "On"}}, true},
      {{{"TERM", "xterm"}, {"ZENTARIO_MOUSE", "off"}}, false},
      {{{"TERM", "xterm"}, {"ZENTARIO_MOUSE", "yes"}}, true},
  };
  for (const Case& c : cases) {
    MapEnvironment env(c.env);
    EXPECT_EQ(TerminalOptionsFor(env, {}).mouse, c.mouse) << c.env.at("TERM");
  }
}

// A terminal the database describes is taken as described, not by its name.
TEST(TerminalOptionsTest, TerminfoEntryOverTheName) {
  MapEnvironment env({{"TERM", "ansi"}, {"LANG", "C.UTF-8"}});
  TerminalCapabilities caps;
  caps.described = true;
  caps.decLineDrawing = false;  // the PC's line set
  caps.backColourErase = false;
  TerminalOptions options = TerminalOptionsFor(env, caps);
  EXPECT_FALSE(options.decLineDrawing);
  EXPECT_TRUE(options.queryKeyboard);
  EXPECT_FALSE(options.capabilities.backColourErase);  // handed on to the console

  // An entry without cursor addressing is a dumb terminal whatever it is called.
  env.Set("TERM", "teletype");
  caps = {};
  caps.described = true;
  caps.cursorAddressing = false;
  options = TerminalOptionsFor(env, caps);
  EXPECT_FALSE(options.decLineDrawing);
  EXPECT_FALSE(options.queryKeyboard);
  EXPECT_FALSE(options.queryCursorStyle);
}

}  // namespace
}  // namespace zt
