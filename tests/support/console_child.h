#pragma once
// Runs a piece of a test in a child process that has a TerminalConsole open on a fresh
// 80 x 25 pseudo-terminal with the program's signal handling, as the real program has it,
// and reports how the child ended and what the terminal was left like.
#include <termios.h>

#include <functional>
#include <string>

namespace zt::test {

struct ConsoleChildResult {
  int status = -1;     // exit status, or 100 + the signal that ended the child
  std::string output;  // everything written to the terminal
  termios modes{};     // the terminal's modes after the child ended
};

// body runs while the console is open; its result is the child's exit status. The console
// is closed after body returns.
ConsoleChildResult RunWithTerminalConsole(const std::function<int()>& body);

}  // namespace zt::test
