// While the console is open, every signal whose default ends the program puts the
// terminal back first and still ends it; a write past the file-size limit or into a closed
// pipe fails with an error instead of ending the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/terminal_console.h"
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
