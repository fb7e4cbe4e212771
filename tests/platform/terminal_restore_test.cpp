// The real program in a pseudo-terminal: however it ends, the terminal is given back in
// cooked mode with the main screen, the cursor and the default modes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "support/child_process.h"
#include "support/pty.h"
#include "support/temp_dir.h"

namespace zt {
namespace {

// The program started in a terminal of its own, on the demo suite copied into dir.
class ProgramInPty : public test::PtyChild {
 public:
  // redirectOutput: standard output goes to a file, as in "zentario > log".
  ProgramInPty(const std::string& binary, const test::TempDir& dir, bool redirectOutput = false)
      : PtyChild(
            [&](int) {
              std::string root = dir.Path() + "suite/";
              std::string session = dir.Path() + "suite/TMP/";
              setenv("KYBROOT", root.c_str(), 1);
              setenv("KYBTMP", session.c_str(), 1);
              setenv("KYBEXE", root.c_str(), 1);
              setenv("TERM", "xterm", 1);
              setenv("ESCDELAY", "10", 1);
              if (chdir(dir.Path().c_str()) != 0) return 126;
              if (redirectOutput && !freopen("stdout.txt", "w", stdout)) return 126;
              execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
              return 127;
            },
            {.ownSession = true}) {}
};

class TerminalRestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("ZT_BINARY");
    if (binary == nullptr) GTEST_SKIP() << "ZT_BINARY is not set (CTest sets it)";
    binary_ = binary;
    ASSERT_TRUE(std::filesystem::exists(binary_)) << binary_;
    // The shipped demo suite when there is one, else a minimal session.
    const char* source = std::getenv("ZT_SOURCE_DIR");
    std::filesystem::path suite = source ? std::filesystem::path(source) / "suite" : "";
    std::filesystem::create_directories(dir_.Path() + "suite");
    if (!suite.empty() && std::filesystem::is_directory(suite)) {
      std::filesystem::copy(suite, dir_.Path() + "suite",
                            std::filesystem::copy_options::recursive |
                                std::filesystem::copy_options::overwrite_existing);
    }
    if (!std::filesystem::exists(dir_.Path() + "suite/Vorn.ini")) {
      dir_.Write("suite/Vorn.ini", "[Usuari]\r\nIdioma=CAT\r\n");
    }
    if (!std::filesystem::exists(dir_.Path() + "suite/TMP/Sessio.ini")) {
      dir_.Write("suite/TMP/Sessio.ini", "[Menu]\r\nTitol=PROVA\r\n");
    }
  }

  // Starts the program and waits until it has drawn and waits for input.
  std::unique_ptr<ProgramInPty> StartDrawn() {
    auto program = std::make_unique<ProgramInPty>(binary_, dir_);
    EXPECT_TRUE(program->Started());
    EXPECT_TRUE(program->ReadUntil("\x1b[?1049h", 5000)) << program->Output();
    program->ReadUntilQuiet(300);
    return program;
  }

  // Starts the program, answers its keyboard query and waits until it has pushed its flags,
  // which it does when it reads input, that is once it waits for keys.
  std::unique_ptr<ProgramInPty> StartWithKeyboardFlags() {
    auto program = std::make_unique<ProgramInPty>(binary_, dir_);
    EXPECT_TRUE(program->Started());
    EXPECT_TRUE(program->ReadUntil("\x1b[?u", 5000)) << program->Output();
    program->Type("\x1b[?1u");
    EXPECT_TRUE(program->ReadUntil("\x1b[>31u", 2000)) << program->Output();
    return program;
  }

  // cursor: the shape the way out gives the cursor back (xterm's usual one, from its
  // terminfo entry, when the terminal did not say what it had).
  void ExpectRestored(ProgramInPty& program, const char* cursor = "\x1b[2 q") {
    const std::string& out = program.Output();
    std::size_t entered = out.find("\x1b[?1049h");
    std::size_t left = out.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << "alternate screen not left";
    EXPECT_GT(left, entered);
    for (const char* sequence : {"\x1b[?25h", "\x1b[?2004l", "\x1b[?1000l"}) {
      EXPECT_NE(out.find(sequence, entered), std::string::npos) << sequence + 1;
    }
    std::size_t restoring = out.rfind("\x1b[?1036r", left);
    ASSERT_NE(restoring, std::string::npos);
    std::string restore = out.substr(restoring, left - restoring);
    EXPECT_NE(restore.find(cursor), std::string::npos) << restore;
    EXPECT_EQ(out.find("\x1b[0 q"), std::string::npos);  // never a blinking block
    termios modes = program.Modes();
    EXPECT_NE(modes.c_lflag & ICANON, 0u);
    EXPECT_NE(modes.c_lflag & ECHO, 0u);
    EXPECT_NE(modes.c_lflag & ISIG, 0u);
    EXPECT_NE(modes.c_iflag & ICRNL, 0u);
    EXPECT_NE(modes.c_oflag & OPOST, 0u);
  }

  std::string binary_;
  test::TempDir dir_;
};

TEST_F(TerminalRestoreTest, SignalsEndTheProgramWithTheTerminalRestored) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(sig));
    auto program = StartDrawn();
    ASSERT_TRUE(program->Running()) << "the program ended by itself:\n" << program->Output();
    EXPECT_EQ(program->Modes().c_lflag & (ICANON | ECHO), 0u);  // raw while it runs
    kill(program->Pid(), sig);
    int status = program->Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);  // the signal still ends it as it would have
    ExpectRestored(*program);
  }
}

TEST_F(TerminalRestoreTest, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  auto program = StartDrawn();
  ASSERT_TRUE(program->Running()) << program->Output();
  std::size_t before = program->Output().size();
  kill(program->Pid(), SIGTSTP);
  ASSERT_TRUE(program->WaitStopped()) << "the program did not stop";
  program->ReadUntilQuiet(100);
  EXPECT_NE(program->Output().find("\x1b[?1049l", before), std::string::npos);
  EXPECT_NE(program->Modes().c_lflag & ICANON, 0u);  // the shell gets a cooked terminal

  before = program->Output().size();
  kill(program->Pid(), SIGCONT);
  EXPECT_TRUE(program->ReadUntil("\x1b[?1049h", 2000));
  program->ReadUntilQuiet(200);
  EXPECT_EQ(program->Modes().c_lflag & ICANON, 0u);
  // Everything is drawn again: far more than a few changed cells.
  EXPECT_GT(program->Output().size() - before, 500u);
  program->Type("\x1b");
  EXPECT_TRUE(WIFEXITED(program->Wait()));
  ExpectRestored(*program);
}

// A terminal that answers the kitty keyboard query gets the program's flags pushed, and
// popped again however the program leaves the terminal: a signal, a stop, Esc.
TEST_F(TerminalRestoreTest, KeyboardFlagsArePoppedOnEveryWayOut) {
  for (int way : {SIGTERM, SIGTSTP, 0}) {
    SCOPED_TRACE(way == 0 ? "Esc" : strsignal(way));
    auto program = StartDrawn();
    ASSERT_TRUE(program->Running()) << program->Output();
    ASSERT_NE(program->Output().find("\x1b[?u"), std::string::npos);
    program->Type("\x1b[?1u");
    ASSERT_TRUE(program->ReadUntil("\x1b[>31u", 2000)) << program->Output();
    std::size_t pushed = program->Output().find("\x1b[>31u");
    if (way == SIGTSTP) {
      kill(program->Pid(), SIGTSTP);
      ASSERT_TRUE(program->WaitStopped()) << "the program did not stop";
      ASSERT_TRUE(program->ReadUntil("\x1b[?1049l", 2000, pushed));
      std::size_t left = program->Output().find("\x1b[?1049l", pushed);
      std::size_t popped = program->Output().find("\x1b[<u", pushed);
      EXPECT_LT(popped, left);
      // Taken back: pushed again, without asking again.
      std::size_t before = program->Output().size();
      kill(program->Pid(), SIGCONT);
      EXPECT_TRUE(program->ReadUntil("\x1b[>31u", 2000, before));
      program->ReadUntilQuiet(200);
      EXPECT_NE(program->Output().find("\x1b[?1049h", before), std::string::npos);
      EXPECT_EQ(program->Output().find("\x1b[?u", before), std::string::npos);
      pushed = program->Output().rfind("\x1b[>31u");
      program->Type("\x1b[27u");  // Esc as the protocol sends it
    } else if (way == SIGTERM) {
      kill(program->Pid(), SIGTERM);
    } else {
      program->Type("\x1b[27u");
    }
    program->Wait();
    std::size_t popped = program->Output().find("\x1b[<u", pushed);
    std::size_t left = program->Output().rfind("\x1b[?1049l");
    ASSERT_NE(popped, std::string::npos) << program->Output().substr(pushed);
    EXPECT_LT(popped, left);  // on the alternate screen, where the flags were pushed
    ExpectRestored(*program);
  }
}

// TERM or HUP at any moment while the program leaves, after Esc and after F10 with a change
// to save, before, during or after the save and the restore: the terminal always comes
// back in full, keyboard flags popped on the alternate screen, modes as they were.
TEST_F(TerminalRestoreTest, ASignalAtAnyMomentOfLeavingLeavesTheTerminalRestored) {
  using Clock = std::chrono::steady_clock;
  const int tries = test::RepeatCount("ZT_LEAVE_TRIES", 40);
  std::mt19937 random(1818);
  int typed = 0;
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "F10" : "Esc");
    // A letter over the first field's value makes a change, a different one every time.
    auto leave = [&](ProgramInPty& program) {
      program.Type(save ? std::string(1, "XY"[typed++ % 2]) + "\x1b[21~" : "\x1b");
    };
    // How long leaving takes, from the key to the end of the program.
    long window = 0;
    for (int i = 0; i < 3; ++i) {
      auto program = StartWithKeyboardFlags();
      const Clock::time_point start = Clock::now();
      leave(*program);
      ASSERT_TRUE(WIFEXITED(program->Wait()));
      window = std::max<long>(
          window,
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    }
    int signalled = 0;
    for (int i = 0; i < tries; ++i) {
      const int sig = i % 2 == 0 ? SIGTERM : SIGHUP;
      SCOPED_TRACE("try " + std::to_string(i) + ", " + strsignal(sig));
      auto program = StartWithKeyboardFlags();
      const std::size_t pushed = program->Output().rfind("\x1b[>31u");
      leave(*program);
      ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, window)(random)));
      ::kill(program->Pid(), sig);
      const int status = program->Wait();
      if (WIFSIGNALED(status)) ++signalled;
      ExpectRestored(*program);
      const std::size_t popped = program->Output().find("\x1b[<u", pushed);
      ASSERT_NE(popped, std::string::npos);
      EXPECT_LT(popped, program->Output().rfind("\x1b[?1049l"));
    }
    RecordProperty(save ? "F10 tries" : "Esc tries", tries);
    RecordProperty(save ? "F10 ended by the signal" : "Esc ended by the signal", signalled);
  }
}

// A terminal that answers the cursor style request gets that style back however the
// program leaves it: a signal, a stop and Esc.
TEST_F(TerminalRestoreTest, CursorStyleAsFoundOnEveryWayOut) {
  for (int way : {SIGTERM, SIGTSTP, 0}) {
    SCOPED_TRACE(way == 0 ? "Esc" : strsignal(way));
    auto program = StartDrawn();
    ASSERT_TRUE(program->Running()) << program->Output();
    ASSERT_NE(program->Output().find("\x1bP$q q\x1b\\"), std::string::npos);
    program->Type("\x1bP1$r5 q\x1b\\");  // a blinking bar
    program->ReadUntilQuiet(200);
    if (way == SIGTSTP) {
      std::size_t before = program->Output().size();
      kill(program->Pid(), SIGTSTP);
      ASSERT_TRUE(program->WaitStopped()) << "the program did not stop";
      ASSERT_TRUE(program->ReadUntil("\x1b[?1049l", 2000, before));
      EXPECT_NE(program->Output().find("\x1b[5 q", before), std::string::npos);
      kill(program->Pid(), SIGCONT);
      EXPECT_TRUE(program->ReadUntil("\x1b[?1049h", 2000, before));
      program->ReadUntilQuiet(200);
      program->Type("\x1b");
    } else if (way == SIGTERM) {
      kill(program->Pid(), SIGTERM);
    } else {
      program->Type("\x1b");
    }
    program->Wait();
    ExpectRestored(*program, "\x1b[5 q");
  }
}

TEST_F(TerminalRestoreTest, StartupFailureRestoresTheTerminalBeforeTheMessage) {
  std::filesystem::remove_all(dir_.Path() + "suite/FORMS");
  std::filesystem::remove_all(dir_.Path() + "suite/forms");
  ProgramInPty program(binary_, dir_);
  int status = program.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 0);  // a failure is not reported as success
  ExpectRestored(program);
  std::size_t left = program.Output().rfind("\x1b[?1049l");
  EXPECT_NE(program.Output().find("zentario: ", left), std::string::npos) << program.Output();
}

TEST_F(TerminalRestoreTest, DrawsOnTheTerminalWhenOutputIsRedirected) {
  ProgramInPty program(binary_, dir_, /*redirectOutput=*/true);
  ASSERT_TRUE(program.ReadUntil("\x1b[?1049h", 5000)) << program.Output();
  program.ReadUntilQuiet(300);
  ASSERT_TRUE(program.Running()) << program.Output();
  program.Type("\x1b");
  int status = program.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectRestored(program);
  EXPECT_EQ(dir_.Read("stdout.txt"), "");  // nothing of the screen went to the file
}

TEST_F(TerminalRestoreTest, CtrlCIsAKeyAndEscEndsNormally) {
  auto program = StartDrawn();
  ASSERT_TRUE(program->Running()) << program->Output();
  program->Type("\x03");
  program->ReadUntilQuiet(300);
  EXPECT_TRUE(program->Running()) << "Ctrl+C ended the program";
  program->Type("\x1b");
  int status = program->Wait();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectRestored(*program);
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

struct CommandResult {
  int status = -1;
  std::string output;
};

CommandResult RunBinary(const std::string& arguments, const std::string& prefix = "") {
  CommandResult result;
  std::string command = prefix + std::getenv("ZT_BINARY") + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[1024];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TEST(CommandLineTest, HelpVersionAndUnknownArguments) {
  if (std::getenv("ZT_BINARY") == nullptr) GTEST_SKIP() << "ZT_BINARY is not set";
  CommandResult help = RunBinary("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* item :
       {"KYBROOT", "KYBTMP", "KYBEXE", "TERM", "HTTP_USER_AGENT", "HTTP_ACCEPT", "WINDIR",
        "SYSTEMROOT", "COMSPEC", "ESCDELAY", "Sessio.ini", "VornTerm.ini", "Vorn.ini",
        "FORMS/ZENTARIO.QFM", "LOCALE/ZENTARIO.LNG", "AJUDA/"}) {
    EXPECT_NE(help.output.find(item), std::string::npos) << item;
  }
  CommandResult version = RunBinary("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("zentario ", 0), 0u) << version.output;

  // The program reads no arguments, so others are ignored (a menu may pass its option's
  // name): it goes on to open the terminal, here absent (setsid), as without them.
  for (const char* arguments : {"--frobnicate", "IVARET", "IVARET 'two words' -x"}) {
    CommandResult ignored = RunBinary(std::string(arguments) + " < /dev/null", "setsid -w ");
    EXPECT_EQ(ignored.status, 1) << arguments;
    EXPECT_EQ(ignored.output.find("argument"), std::string::npos) << ignored.output;
    EXPECT_NE(ignored.output.find("zentario: No hi ha cap terminal"), std::string::npos)
        << ignored.output;
  }
  EXPECT_NE(help.output.find("is ignored"), std::string::npos) << help.output;
  CommandResult helpAfter = RunBinary("extra --help");
  EXPECT_EQ(helpAfter.status, 0);
  EXPECT_EQ(helpAfter.output, help.output);
  EXPECT_EQ(RunBinary("IVARET --version").output, version.output);
}

TEST(CommandLineTest, HelpNamesTheTerminalSettingsInAscii) {
  if (std::getenv("ZT_BINARY") == nullptr) GTEST_SKIP() << "ZT_BINARY is not set";
  CommandResult help = RunBinary("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* item : {"ZENTARIO_ALT8", "ZENTARIO_MOUSE", "GNU screen", "Ctrl+B", "\"on\"",
                           "\"off\"", "tmux", "LC_ALL", "LC_CTYPE", "LANG", "ISO-8859-15"}) {
    EXPECT_NE(help.output.find(item), std::string::npos) << item;
  }
  // Readable whatever the locale: nothing above ASCII.
  for (char c : help.output) ASSERT_LT(static_cast<unsigned char>(c), 128);
}

TEST(CommandLineTest, WithoutATerminalItSaysSoAndFails) {
  if (std::getenv("ZT_BINARY") == nullptr) GTEST_SKIP() << "ZT_BINARY is not set";
  // setsid leaves the program without a controlling terminal: /dev/tty cannot be opened.
  CommandResult result = RunBinary("< /dev/null", "setsid -w ");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("zentario: No hi ha cap terminal"), std::string::npos)
      << result.output;
}

}  // namespace
}  // namespace zt
