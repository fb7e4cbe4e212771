#pragma once
// Pseudo-terminals for the tests that need a real terminal: Pty is one, the master side for
// the test and the slave side for a console; PtyChild runs a child process on the slave
// side (a console opened there, or the program itself) while the test reads and types on
// the master side; RunWithTerminalConsole is the child with the program's TerminalConsole
// and its signal handling.
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>

namespace zt::test {

class Pty {
 public:
  // A terminal of the given size; Opened() says whether there is one.
  explicit Pty(int rows = 25, int columns = 80);
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool Opened() const { return master_ >= 0 && slave_ >= 0; }
  int Master() const { return master_; }
  int Slave() const { return slave_; }
  void CloseMaster();
  void CloseSlave();

  bool Resize(int rows, int columns);
  // Appends what the terminal was sent to out, waiting up to timeoutMs for it; false when
  // nothing came.
  bool ReadSome(int timeoutMs, std::string& out);
  // Everything the terminal was sent until it has been quiet for quietMs.
  std::string Drain(int quietMs = 50);
  // Types bytes at the terminal's keyboard; false when they could not all be written.
  bool Type(std::string_view bytes);
  termios Modes() const;

 private:
  int master_ = -1;
  int slave_ = -1;
};

struct PtyChildOptions {
  int rows = 25;
  int columns = 80;
  // The child gets a session of its own with the terminal as its controlling terminal and
  // as its standard input, output and error, as a program started in a terminal has it.
  bool ownSession = false;
};

class PtyChild {
 public:
  // Forks a child (core dumps off) that runs body with the slave side's descriptor and
  // exits with its result.
  PtyChild(const std::function<int(int slave)>& body, const PtyChildOptions& options = {});
  // A child still running is killed.
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Reads output until it contains text (from position from on) or the time is up.
  bool ReadUntil(std::string_view text, int timeoutMs, std::size_t from = 0);
  // Reads until the child has been quiet for quietMs (it is waiting for input).
  void ReadUntilQuiet(int quietMs);
  bool Running();
  // Waits until the child has stopped (SIGTSTP, SIGSTOP); false when it did not in time.
  bool WaitStopped(int timeoutMs = 2000);
  // Waits for the end, reading all the while so the child never blocks on a full
  // terminal; a child still running after limitMs is killed. The waitpid status.
  int Wait(int limitMs = 5000);
  void Type(std::string_view bytes);
  termios Modes() const { return pty_.Modes(); }
  const std::string& Output() const { return output_; }

 private:
  Pty pty_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string output_;
};

struct ConsoleChildResult {
  int status = -1;     // exit status, or 100 + the signal that ended the child
  std::string output;  // everything written to the terminal
  termios modes{};     // the terminal's modes after the child ended
};

// body runs in a child on a fresh 80 x 25 pseudo-terminal while a TerminalConsole is open
// on it with the program's signal handling; its result is the child's exit status. The
// console is closed after body returns.
ConsoleChildResult RunWithTerminalConsole(const std::function<int()>& body);

}  // namespace zt::test
