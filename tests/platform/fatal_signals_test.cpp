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

// A signal while the console gives the terminal back. The terminal holds the console's
// output (as a busy or stopped terminal does), so the signal surely comes in the middle of
// the restore: the terminal must still end up restored in full, keyboard flags included, and
// a stop then must not take it back.
TEST(FatalSignals, ASignalWhileTheTerminalIsGivenBackStillRestoresItAll) {
  for (int sig : {SIGTERM, SIGHUP, SIGTSTP}) {
    SCOPED_TRACE(strsignal(sig));
    test::Pty pty;
    ASSERT_TRUE(pty.Opened());
    pid_t child = test::StartChild(false, [&] {
      ::close(pty.Master());
      TerminalConsole::Options options;
      options.handleSignals = true;
      TerminalProblem problem;
      auto console = TerminalConsole::OpenOn(pty.Slave(), options, problem);
      if (!console) return 95;
      console->Write("ready");
      console->Flush();
      for (InputEvent event; event.key != 'q';) {
        console->WaitForInput(100);
        if (!console->PollEvent(event)) event.key = 0;
      }
      console.reset();
      return 0;
    });
    std::string out;
    auto readUntil = [&](std::string_view text) {
      for (int i = 0; i < 200 && out.find(text) == std::string::npos; ++i) pty.ReadSome(10, out);
      return out.find(text) != std::string::npos;
    };
    struct KillOnFailure {
      pid_t pid;
      ~KillOnFailure() {
        if (::kill(pid, SIGKILL) == 0) ::waitpid(pid, nullptr, 0);
      }
    } reaper{child};
    ASSERT_TRUE(readUntil("ready")) << out;
    ASSERT_TRUE(pty.Type("\x1b[?1u"));  // the keyboard query's answer
    ASSERT_TRUE(readUntil("\x1b[>27u")) << out;
    const std::size_t pushed = out.find("\x1b[>27u");

    ASSERT_EQ(::tcflow(pty.Slave(), TCOOFF), 0);
    ASSERT_TRUE(pty.Type("q"));
    // The key taken and the console asleep: it waits on the held output of its restore.
    int queued = 1;
    for (int i = 0; i < 500 && (queued != 0 || ProcessState(child) != 'S'); ++i) {
      ::usleep(2000);
      ::ioctl(pty.Slave(), FIONREAD, &queued);
    }
    ASSERT_EQ(queued, 0);
    ::usleep(20000);
    ::kill(child, sig);
    ::usleep(20000);
    ASSERT_EQ(::tcflow(pty.Slave(), TCOON), 0);
    if (sig == SIGTSTP) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
      ASSERT_TRUE(WIFSTOPPED(status));
      out += pty.Drain();
      EXPECT_NE(pty.Modes().c_lflag & ICANON, 0u) << "stopped with the terminal raw";
      ::kill(child, SIGCONT);
      EXPECT_EQ(test::WaitForChild(child), 0);
    } else {
      EXPECT_EQ(test::WaitForChild(child), 100 + sig);
    }
    out += pty.Drain();
    const std::size_t popped = out.find("\x1b[<u", pushed);
    const std::size_t left = out.find("\x1b[?1049l", pushed);
    EXPECT_NE(popped, std::string::npos);
    ASSERT_NE(left, std::string::npos) << "alternate screen not left";
    EXPECT_LT(popped, left);
    EXPECT_NE(out.find("\x1b[?25h", pushed), std::string::npos);
    EXPECT_EQ(out.find("\x1b[?1049h", left), std::string::npos) << "taken back while leaving";
    const termios modes = pty.Modes();
    EXPECT_NE(modes.c_lflag & ICANON, 0u);
    EXPECT_NE(modes.c_lflag & ECHO, 0u);
    EXPECT_NE(modes.c_lflag & ISIG, 0u);
    EXPECT_NE(modes.c_oflag & OPOST, 0u);
  }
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
