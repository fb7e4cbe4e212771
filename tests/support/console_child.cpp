/*
 * Gives a forked child a pseudo-terminal of 25 rows by 80 columns. The child opens a
 * TerminalConsole with signal handling on the slave side and runs body while it is open. The
 * parent reads all output from the master until the child ends, then records its exit status and
 * the terminal modes it left.
 */
#include "support/console_child.h"

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "platform/terminal_console.h"

namespace zt::test {

ConsoleChildResult RunWithTerminalConsole(const std::function<int()>& body) {
  ConsoleChildResult result;
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return result;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(master);
    // Core dumps are turned off because a body may end the child with a signal.
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    TerminalConsole::Options options;
    options.handleSignals = true;
    std::string error;
    std::unique_ptr<TerminalConsole> console = TerminalConsole::OpenOn(slave, options, error);
    // Status 95 marks a console that could not be opened.
    if (!console) ::_exit(95);
    console->Write("console open");
    console->Flush();
    int status = body();
    console.reset();
    ::_exit(status);
  }
  // Read all the child writes, so that it never waits on a full terminal.
  char buffer[4096];
  int status = 0;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    // Polls in 20 ms steps. Output is read for as long as there is any, and the child is checked
    // for an end only in a quiet step.
    if (::poll(&fd, 1, 20) > 0) {
      ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) result.output.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
  }
  // Reads, without waiting, whatever the child wrote just before it ended.
  pollfd fd{master, POLLIN, 0};
  while (::poll(&fd, 1, 0) > 0) {
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  ::tcgetattr(master, &result.modes);
  ::close(master);
  ::close(slave);
  return result;
}

}  // namespace zt::test
