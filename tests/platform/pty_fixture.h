#pragma once
// Shared by the terminal tests: a model of what a terminal shows after the bytes the
// console sends, and a TerminalConsole on a pseudo-terminal.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal_console.h"
#include "support/pty.h"

namespace zt::test {

// What a terminal shows after the bytes it is sent: characters, colours (16 each) and
// erasing, for the sequences the console uses to draw: cursor moves, SGR, erasing,
// scrolling with LF on the last row and RI on the first, and the DEC line-drawing set
// shifted in with SO. A bce terminal (xterm, the Linux console) erases in the current
// background; one without bce (GNU screen's default, kitty) in its own, kDefaultColour
// here. Bytes above 127 are UTF-8, or Latin-1 for an 8-bit terminal. Modes, cursor shape,
// requests (DCS) and the like are skipped.
class ScreenModel {
 public:
  static constexpr int kDefaultColour = -1;
  struct Shown {
    char32_t ch = '?';
    int fg = 15;  // console colour numbers
    int bg = 15;
  };

  explicit ScreenModel(int rows = 25, int columns = 80, bool utf8 = true, bool bce = true)
      : rows_(rows), columns_(columns), utf8_(utf8), bce_(bce), cells_(rows, Line(columns)) {}

  void Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
        Csi(bytes.substr(i + 2, end - i - 2), end < bytes.size() ? bytes[end] : 0);
        i = end + 1;
      } else if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == 'P') {
        i = bytes.find("\x1b\\", i + 2);
        i = i == std::string_view::npos ? bytes.size() : i + 2;
      } else if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == ']') {
        i = bytes.find('\a', i);
        i = i == std::string_view::npos ? bytes.size() : i + 1;
      } else if (b == 0x1b && i + 2 < bytes.size() &&
                 (bytes[i + 1] == '(' || bytes[i + 1] == ')')) {
        if (bytes[i + 1] == ')') g1Graphics_ = bytes[i + 2] == '0';
        i += 3;
      } else if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == 'M') {
        if (row_ == 1) {
          cells_.pop_back();
          cells_.insert(cells_.begin(), Line(columns_, Blank()));
        } else {
          --row_;
        }
        i += 2;
      } else if (b == 0x0e || b == 0x0f) {
        shifted_ = b == 0x0e;
        ++i;
      } else if (b == '\r') {
        column_ = 1;
        ++i;
      } else if (b == '\n') {
        if (row_ == rows_) {
          cells_.erase(cells_.begin());
          cells_.push_back(Line(columns_, Blank()));
          ++scrolls_;
        } else {
          ++row_;
        }
        ++i;
      } else if (b < 0x20) {
        ++i;
      } else {
        char32_t cp = b;
        int length = 1;
        if (utf8_ && b >= 0x80) {
          length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
          cp = b & (0x3F >> (length - 1));
          for (int k = 1; k < length && i + k < bytes.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
          }
        }
        if (shifted_ && g1Graphics_) cp = Graphic(cp);
        i += static_cast<std::size_t>(length);
        cells_[row_ - 1][column_ - 1] = Shown{cp, Fg(), Bg()};
        column_ = std::min(column_ + 1, columns_);  // no autowrap
      }
    }
  }

  const Shown& At(int row, int column) const { return cells_[row - 1][column - 1]; }
  int Scrolls() const { return scrolls_; }
  // The characters of one row as UTF-32.
  std::u32string Row(int row) const {
    std::u32string text;
    for (const Shown& shown : cells_[row - 1]) text += shown.ch;
    return text;
  }

 private:
  using Line = std::vector<Shown>;

  static int Console(int ansi) { return TerminalConsole::AnsiColour(ansi); }  // its own inverse
  int Fg() const { return Console(fg_) | (fgBright_ || bold_ ? 8 : 0); }
  int Bg() const { return Console(bg_) | (bgBright_ || blink_ ? 8 : 0); }
  // An erased cell.
  Shown Blank() const { return Shown{' ', Fg(), bce_ ? Bg() : kDefaultColour}; }

  // The DEC special graphics characters the console uses, as Unicode.
  static char32_t Graphic(char32_t c) {
    switch (c) {
      case 'q':
        return U'\u2500';
      case 'x':
        return U'\u2502';
      case 'l':
        return U'\u250C';
      case 'k':
        return U'\u2510';
      case 'm':
        return U'\u2514';
      case 'j':
        return U'\u2518';
      case 't':
        return U'\u251C';
      case 'u':
        return U'\u2524';
      case 'w':
        return U'\u252C';
      case 'v':
        return U'\u2534';
      case 'n':
        return U'\u253C';
      case 'a':
        return U'\u2592';
      default:
        return c;
    }
  }

  void Csi(std::string_view body, char final) {
    if (!body.empty() &&
        (body[0] == '?' || body[0] == '<' || body[0] == '>' || body.back() == ' ')) {
      return;  // modes, shape, keyboard
    }
    std::vector<int> params;
    int value = -1;
    for (char ch : body) {
      if (ch == ';') {
        params.push_back(value);
        value = -1;
      } else {
        value = (value < 0 ? 0 : value * 10) + (ch - '0');
      }
    }
    params.push_back(value);
    auto param = [&](std::size_t n, int fallback) {
      return n < params.size() && params[n] > 0 ? params[n] : fallback;
    };
    switch (final) {
      case 'H':
        row_ = std::min(param(0, 1), rows_);
        column_ = std::min(param(1, 1), columns_);
        break;
      case 'C':
        column_ = std::min(column_ + param(0, 1), columns_);
        break;
      case 'K':
        for (int c = column_; c <= columns_; ++c) {
          cells_[row_ - 1][c - 1] = Blank();
        }
        break;
      case 'J':
        if (param(0, 0) == 2) {
          for (auto& line : cells_) std::fill(line.begin(), line.end(), Blank());
        }
        break;
      case 'm':
        for (int p : params) Sgr(p < 0 ? 0 : p);
        break;
      default:
        break;
    }
  }

  void Sgr(int p) {
    if (p == 0) {
      fg_ = 7;
      bg_ = 0;
      fgBright_ = bgBright_ = bold_ = blink_ = false;
    } else if (p == 1 || p == 22) {
      bold_ = p == 1;
    } else if (p == 5 || p == 25) {
      blink_ = p == 5;
    } else if (p >= 30 && p <= 37) {
      fg_ = p - 30;
      fgBright_ = false;
    } else if (p >= 90 && p <= 97) {
      fg_ = p - 90;
      fgBright_ = true;
    } else if (p >= 40 && p <= 47) {
      bg_ = p - 40;
      bgBright_ = false;
    } else if (p >= 100 && p <= 107) {
      bg_ = p - 100;
      bgBright_ = true;
    }
  }

  int rows_;
  int columns_;
  bool utf8_;
  bool bce_;
  std::vector<Line> cells_;
  int row_ = 1;
  int column_ = 1;
  int fg_ = 7;
  int bg_ = 0;
  bool fgBright_ = false;
  bool bgBright_ = false;
  bool bold_ = false;
  bool blink_ = false;
  bool g1Graphics_ = false;
  bool shifted_ = false;
  int scrolls_ = 0;
};

class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty_.Opened()); }
  void TearDown() override { console_.reset(); }

  void Resize(int rows, int columns) { ASSERT_TRUE(pty_.Resize(rows, columns)); }

  void StartConsole(bool handleSignals = false, bool linuxConsole = false) {
    TerminalConsole::Options options;
    options.handleSignals = handleSignals;
    options.linuxConsole = linuxConsole;
    options.queryKeyboard = false;
    StartConsoleWith(options);
  }

  void StartConsoleWith(const TerminalConsole::Options& options) {
    TerminalProblem problem;
    console_ = TerminalConsole::OpenOn(pty_.Slave(), options, problem);
    ASSERT_TRUE(console_) << std::strerror(problem.errorNumber);
  }

  // Everything the console has written, once it has been quiet for a moment.
  std::string Drain(int quietMs = 50) { return pty_.Drain(quietMs); }
  void Type(std::string_view bytes) { ASSERT_TRUE(pty_.Type(bytes)); }
  termios Modes() const { return pty_.Modes(); }

  bool NextEvent(InputEvent& event, int timeoutMs = 1000) {
    for (int i = 0; i < 10; ++i) {
      if (console_->PollEvent(event)) return true;
      console_->WaitForInput(timeoutMs);
    }
    return false;
  }

  Pty pty_;
  std::unique_ptr<TerminalConsole> console_;
};

}  // namespace zt::test
