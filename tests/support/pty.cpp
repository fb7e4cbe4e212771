/*
 * Pty owns both ends of a pseudo-terminal of a chosen size. PtyChild forks a body onto the slave
 * side, optionally as a session leader with that terminal as its controlling one. It gathers
 * everything the body writes, read through the master, into output_. Its read helpers wait for
 * given text, for quiet or for the child to end, and its destructor kills a child that is still
 * running. RunWithTerminalConsole builds on PtyChild to open a TerminalConsole in the child and
 * report the status, output and modes.
 */
#include "support/pty.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <memory>

#include "platform/terminal_console.h"

namespace zt::test {

Pty::Pty(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // On failure both descriptors become -1, which the Close methods check before closing.
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) master_ = slave_ = -1;
}

Pty::~Pty() {
  CloseMaster();
  CloseSlave();
}

void Pty::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void Pty::CloseSlave() {
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
}

bool Pty::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  return ::ioctl(master_, TIOCSWINSZ, &size) == 0;
}

bool Pty::ReadSome(int timeoutMs, std::string& out) {
  pollfd fd{master_, POLLIN, 0};
  // A timeout, a poll error and end of file all return false, so the callers' read loops stop on
  // any of them.
  if (::poll(&fd, 1, timeoutMs) <= 0) return false;
  char buffer[4096];
  ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  out.append(buffer, static_cast<std::size_t>(n));
  return true;
}

std::string Pty::Drain(int quietMs) {
  std::string out;
  // Keeps reading until quietMs pass with nothing arriving.
  while (ReadSome(quietMs, out)) {
  }
  return out;
}

bool Pty::Type(std::string_view bytes) {
  return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

termios Pty::Modes() const {
  termios modes{};
  ::tcgetattr(master_ >= 0 ? master_ : slave_, &modes);
  return modes;
}

PtyChild::PtyChild(const std::function<int(int slave)>& body, const PtyChildOptions& options)
    : pty_(options.rows, options.columns) {
  if (!pty_.Opened()) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    int slave = pty_.Slave();
    ::close(pty_.Master());
    if (options.ownSession) {
      // login_tty makes the child a session leader, with the slave as its controlling terminal and
      // as its standard input, output and error. Status 126 marks a failure of that step.
      if (::login_tty(slave) != 0) ::_exit(126);
      slave = STDIN_FILENO;
    }
    ::_exit(body(slave));
  }
  // A program in a terminal of its own has the only hold on the slave side, as a program
  // started by a terminal emulator has.
  if (options.ownSession) pty_.CloseSlave();
}

PtyChild::~PtyChild() {
  // Only a child that has not yet been reaped is killed and waited for, so the object never leaves
  // it running.
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool PtyChild::ReadUntil(std::string_view text, int timeoutMs, std::size_t from) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The search starts at from, so text already in output_ before that offset does not count. Each
  // read waits at most for the time that is left.
  while (output_.find(text, from) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !pty_.ReadSome(static_cast<int>(left.count()), output_)) {
      return false;
    }
  }
  return true;
}

void PtyChild::ReadUntilQuiet(int quietMs) {
  while (pty_.ReadSome(quietMs, output_)) {
  }
}

bool PtyChild::Running() {
  if (ended_ || pid_ <= 0) return false;
  int status = 0;
  // Reaping here records the status once, and later calls return false without waiting again.
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    ended_ = true;
    status_ = status;
  }
  return !ended_;
}

bool PtyChild::WaitStopped(int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    int status = 0;
    // WUNTRACED makes waitpid report a stop. Any other change found within the time gives false.
    if (::waitpid(pid_, &status, WNOHANG | WUNTRACED) == pid_) return WIFSTOPPED(status);
    ::usleep(10000);
  }
  return false;
}

int PtyChild::Wait(int limitMs) {
  if (!ended_ && pid_ > 0) {
    // The child's output is read while waiting, so it never blocks on a full terminal. A child
    // still running after limitMs is killed.
    for (int waited = 0; waited < limitMs && Running(); waited += 10) pty_.ReadSome(10, output_);
    if (!ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      ended_ = true;
    }
  }
  // Collects output written just before the child ended.
  ReadUntilQuiet(20);
  return status_;
}

void PtyChild::Type(std::string_view bytes) {
  // ASSERT_TRUE can only be used in a function returning void; on failure it ends the calling
  // test's current function.
  ASSERT_TRUE(pty_.Type(bytes));
}

ConsoleChildResult RunWithTerminalConsole(const std::function<int()>& body) {
  ConsoleChildResult result;
  PtyChild child([&body](int slave) {
    TerminalConsole::Options options;
    options.handleSignals = true;
    TerminalProblem problem;
    std::unique_ptr<TerminalConsole> console = TerminalConsole::OpenOn(slave, options, problem);
    if (!console) return 95;
    console->Write("console open");
    console->Flush();
    int status = body();
    console.reset();
    return status;
  });
  if (!child.Started()) return result;
  // A child that is not done in a minute is stuck: it is killed rather than waited for.
  const int status = child.Wait(60000);
  // Same status encoding as RunInChild: the exit status, or 100 plus the signal.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  result.output = child.Output();
  result.modes = child.Modes();
  return result;
}

}  // namespace zt::test
