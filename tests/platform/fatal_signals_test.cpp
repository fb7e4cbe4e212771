// While the console is open, every signal whose default ends the program puts the
// terminal back first and still ends it; a write past the file-size limit or into a closed
// pipe fails with an error instead of ending the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/terminal_console.h"
#include "support/child_process.h"
#include "support/pty.h"
#include "support/temp_dir.h"

namespace zt {
namespace {

void ExpectRestored(const test::ConsoleChildResult& result) {
  std::size_t entered = result.output.find("\x1b[?1049h");
  std::size_t left = result.output.rfind("\x1b[?1049l");
  ASSERT_NE(entered, std::string::npos) << result.output;
  ASSERT_NE(left, std::string::npos) << "alternate screen not left";
  EXPECT_GT(left, entered);
  EXPECT_NE(result.output.find("\x1b[?25h", entered), std::string::npos);
  EXPECT_NE(result.modes.c_lflag & ICANON, 0u);
  EXPECT_NE(result.modes.c_lflag & ECHO, 0u);
}

TEST(FatalSignals, EveryOneThatEndsTheProgramRestoresTheTerminalFirst) {
  for (int sig : {SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS, SIGTRAP,
                  SIGSTKFLT, SIGIO, SIGPWR, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(sig));
    test::ConsoleChildResult result = test::RunWithTerminalConsole([sig] {
      ::raise(sig);
      return 3;  // not reached
    });
    EXPECT_EQ(result.status, 100 + sig);  // the signal still ends it as it would have
    ExpectRestored(result);
  }
}

// The state letter of a process (R running, S sleeping, T stopped, ...).
char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

// A child with the program's console on a pseudo-terminal that speaks the kitty keyboard
// protocol: the console's flags are pushed, then it reads keys until "q", runs beforeLeaving
// (reading no input) and closes.
class ConsoleWithKeyboardFlags {
 public:
  explicit ConsoleWithKeyboardFlags(const std::function<void()>& beforeLeaving = [] {}) {
    pid_ = test::StartChild(false, [&] {
      ::close(pty_.Master());
      TerminalConsole::Options options;
      options.handleSignals = true;
      TerminalProblem problem;
      auto console = TerminalConsole::OpenOn(pty_.Slave(), options, problem);
      if (!console) return 95;
      console->Write("ready");
      console->Flush();
      for (InputEvent event; event.key != 'q';) {
        console->WaitForInput(100);
        if (!console->PollEvent(event)) event.key = 0;
      }
      beforeLeaving();
      console.reset();
      return 0;
    });
    if (ReadUntil("ready") && pty_.Type("\x1b[?1u") && ReadUntil("\x1b[>31u")) {
      pushed_ = out_.find("\x1b[>31u");
    }
  }
  ~ConsoleWithKeyboardFlags() {
    if (::kill(pid_, SIGKILL) == 0) ::waitpid(pid_, nullptr, 0);
  }

  test::Pty& Terminal() { return pty_; }
  pid_t Pid() const { return pid_; }
  // Where the flags were pushed in the output (npos: they were not).
  std::size_t Pushed() const { return pushed_; }
  const std::string& Output() {
    out_ += pty_.Drain();
    return out_;
  }
  // The waitpid status; WUNTRACED: a stop counts as well.
  int Wait(int options = 0) {
    int status = 0;
    ::waitpid(pid_, &status, options);
    return status;
  }

  // The terminal as a program must leave it: the flags popped on the alternate screen,
  // which is left, the cursor shown, the modes cooked.
  void ExpectRestored() {
    const std::string& out = Output();
    const std::size_t popped = out.find("\x1b[<u", pushed_);
    const std::size_t left = out.find("\x1b[?1049l", pushed_);
    EXPECT_NE(popped, std::string::npos);
    ASSERT_NE(left, std::string::npos) << "alternate screen not left";
    EXPECT_LT(popped, left);
    EXPECT_NE(out.find("\x1b[?25h", pushed_), std::string::npos);
    const termios modes = pty_.Modes();
    EXPECT_NE(modes.c_lflag & ICANON, 0u);
    EXPECT_NE(modes.c_lflag & ECHO, 0u);
    EXPECT_NE(modes.c_lflag & ISIG, 0u);
    EXPECT_NE(modes.c_oflag & OPOST, 0u);
  }

 private:
  bool ReadUntil(std::string_view text) {
    for (int i = 0; i < 200 && out_.find(text) == std::string::npos; ++i) pty_.ReadSome(10, out_);
    return out_.find(text) != std::string::npos;
  }

  test::Pty pty_;
  pid_t pid_ = -1;
  std::string out_;
  std::size_t pushed_ = std::string::npos;
};

// A signal while the console gives the terminal back. The terminal holds the console's
// output (as a busy or stopped terminal does), so the signal surely comes in the middle of
// the restore: the terminal must still end up restored in full, keyboard flags included, and
// a stop then must not take it back.
TEST(FatalSignals, ASignalWhileTheTerminalIsGivenBackStillRestoresItAll) {
  for (int sig : {SIGTERM, SIGHUP, SIGTSTP}) {
    SCOPED_TRACE(strsignal(sig));
    ConsoleWithKeyboardFlags child;
    ASSERT_NE(child.Pushed(), std::string::npos) << child.Output();
    test::Pty& pty = child.Terminal();
    ASSERT_EQ(::tcflow(pty.Slave(), TCOOFF), 0);
    ASSERT_TRUE(pty.Type("q"));
    // The key taken and the console asleep: it waits on the held output of its restore.
    int queued = 1;
    for (int i = 0; i < 500 && (queued != 0 || ProcessState(child.Pid()) != 'S'); ++i) {
      ::usleep(2000);
      ::ioctl(pty.Slave(), FIONREAD, &queued);
    }
    ASSERT_EQ(queued, 0);
    ::usleep(20000);
    ::kill(child.Pid(), sig);
    ::usleep(20000);
    ASSERT_EQ(::tcflow(pty.Slave(), TCOON), 0);
    if (sig == SIGTSTP) {
      ASSERT_TRUE(WIFSTOPPED(child.Wait(WUNTRACED)));
      child.ExpectRestored();  // the shell's terminal while the program is stopped
      ::kill(child.Pid(), SIGCONT);
      const int status = child.Wait();
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
      const int status = child.Wait();
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    child.ExpectRestored();
    const std::size_t left = child.Output().find("\x1b[?1049l", child.Pushed());
    EXPECT_EQ(child.Output().find("\x1b[?1049h", left), std::string::npos)
        << "taken back while leaving";
  }
}

// Stopped and continued while the program works without reading keys (a save, say), then
// leaving before it has taken the terminal back: the stop popped the keyboard flags on the
// alternate screen, and leaving pops nothing more on the shell's.
TEST(FatalSignals, LeavingAfterAStopPopsTheKeyboardFlagsOnce) {
  int proceed[2];
  ASSERT_EQ(::pipe(proceed), 0);
  ConsoleWithKeyboardFlags child([&] {
    char c;
    while (::read(proceed[0], &c, 1) < 0 && errno == EINTR) {
    }
  });
  ASSERT_NE(child.Pushed(), std::string::npos) << child.Output();
  ASSERT_TRUE(child.Terminal().Type("q"));
  ::usleep(50000);
  ::kill(child.Pid(), SIGTSTP);
  ASSERT_TRUE(WIFSTOPPED(child.Wait(WUNTRACED)));
  ::kill(child.Pid(), SIGCONT);
  ASSERT_EQ(::write(proceed[1], "x", 1), 1);
  const int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  child.ExpectRestored();
  const std::string& out = child.Output();
  const std::size_t popped = out.find("\x1b[<u", child.Pushed());
  EXPECT_EQ(out.find("\x1b[<u", popped + 1), std::string::npos) << "popped twice";
  ::close(proceed[0]);
  ::close(proceed[1]);
}

TEST(FatalSignals, PipeAndFileSizeSignalsAreIgnoredAndTheWritesFail) {
  test::TempDir dir;
  test::ConsoleChildResult result = test::RunWithTerminalConsole([&] {
    ::raise(SIGPIPE);
    ::raise(SIGXFSZ);
    int ends[2];
    if (::pipe(ends) != 0) return 10;
    ::close(ends[0]);
    if (::write(ends[1], "x", 1) != -1 || errno != EPIPE) return 11;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 16;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 12;
    int fd = ::open((dir.Path() + "big").c_str(), O_WRONLY | O_CREAT, 0600);
    char block[64] = {};
    if (::write(fd, block, sizeof block) != 16) return 13;  // up to the limit
    if (::write(fd, block, sizeof block) != -1 || errno != EFBIG) return 14;
    return 0;
  });
  EXPECT_EQ(result.status, 0);
  ExpectRestored(result);
}

TEST(FatalSignals, TheFormerHandlingComesBackWhenTheConsoleCloses) {
  const int signals[] = {SIGPIPE, SIGXFSZ, SIGUSR1, SIGRTMIN};
  struct sigaction before[4]{};
  for (int i = 0; i < 4; ++i) sigaction(signals[i], nullptr, &before[i]);
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  TerminalConsole::Options options;
  options.handleSignals = true;
  TerminalProblem problem;
  auto console = TerminalConsole::OpenOn(slave, options, problem);
  ASSERT_TRUE(console) << std::strerror(problem.errorNumber);
  struct sigaction now {};
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  sigaction(SIGUSR1, nullptr, &now);
  EXPECT_NE(now.sa_handler, before[2].sa_handler);
  console.reset();
  for (int i = 0; i < 4; ++i) {
    sigaction(signals[i], nullptr, &now);
    EXPECT_EQ(now.sa_handler, before[i].sa_handler) << strsignal(signals[i]);
  }
  close(master);
  close(slave);
}

}  // namespace
}  // namespace zt
