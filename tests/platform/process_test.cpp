#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/memory_console.h"
#include "support/temp_dir.h"

namespace zt {
namespace {

TEST(ProcessTest, RunsThroughTheInterpreterAndReportsTheStatus) {
  test::TempDir dir;
  MemoryConsole console;
  MapEnvironment env;
  struct Case {
    const char* comspec;
    std::string command;
    int status;
  };
  const Case cases[] = {
      {"", "exit 3", 3},
      {"/bin/sh", "true", 0},
      {"/BIN/SH", "exit 4", 4},                   // found without regard to case
      {"C:\\WINDOWS\\COMMAND.COM", "exit 5", 5},  // not here: the shell runs it
      {"", "kill -TERM $$", 128 + 15},
      {"", "printf '%s' \"$0\" > '" + dir.Path() + "arg0'", 0},
  };
  for (const Case& c : cases) {
    env.Set("COMSPEC", c.comspec);
    EXPECT_EQ(RunCommandLine(console, env, c.command), c.status) << c.comspec << " " << c.command;
  }
  EXPECT_EQ(dir.Read("arg0"), "/bin/sh");
  EXPECT_GE(console.Flushes(), 1);  // what was drawn is shown before the command runs
}

// The program ignores SIGPIPE and SIGXFSZ for itself; a launched program must not inherit that
// (a pipeline in it would otherwise run on after its reader has gone).
TEST(ProcessTest, LaunchedProgramGetsDefaultSignalDispositions) {
  test::TempDir dir;
  MemoryConsole console;
  MapEnvironment env;
  struct sigaction ignore {
  }, oldPipe{}, oldFsize{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &oldPipe);
  sigaction(SIGXFSZ, &ignore, &oldFsize);
  const int status = RunCommandLine(
      console, env, "grep '^SigIgn:' /proc/self/status > '" + dir.Path() + "ignored'");
  sigaction(SIGPIPE, &oldPipe, nullptr);
  sigaction(SIGXFSZ, &oldFsize, nullptr);
  ASSERT_EQ(status, 0);
  const std::string line = dir.Read("ignored");
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << line;
  EXPECT_EQ(mask & (1ull << (SIGXFSZ - 1)), 0u) << line;
}

TEST(ProcessTest, CommandTextIsCodePage850) {
  test::TempDir dir;
  MemoryConsole console;
  MapEnvironment env;
  std::string command = "printf 'MAR\x80' > '" + dir.Path() + "out'";
  EXPECT_EQ(RunCommandLine(console, env, command), 0);
  EXPECT_EQ(dir.Read("out"), "MAR\xC3\x87");  // shown to the shell as UTF-8 "MARÇ"
}

TEST(ProcessTest, UnknownCommandGivesTheShellsStatus) {
  MemoryConsole console;
  MapEnvironment env;
  env.Set("COMSPEC", "/bin/sh");
  // A command the shell cannot find ends with the shell's 127.
  EXPECT_EQ(RunCommandLine(console, env, "/no/such/program"), 127);
}

TEST(ProcessTest, FindsTheInterpreterAndItsKind) {
  test::TempDir dir;
  MapEnvironment env;
  const std::string cmd = dir.Write("CMD.EXE", "#!/bin/sh\n");
  const std::string notExecutable = dir.Write("command.com", "");
  ::chmod(cmd.c_str(), 0755);
  struct Case {
    std::string comspec;
    std::string path;
    std::string flag;
    bool unixShell;
  };
  const Case cases[] = {
      {"", "/bin/sh", "-c", true},
      {"/bin/bash", "/bin/bash", "-c", true},
      {"/BIN/DASH", "/bin/dash", "-c", true},
      {cmd, cmd, "/C", false},
      {notExecutable, "/bin/sh", "-c", true},  // no program: the shell
      {dir.Path(), "/bin/sh", "-c", true},     // a folder is no program either
      {"C:\\WINDOWS\\COMMAND.COM", "/bin/sh", "-c", true},
  };
  for (const Case& c : cases) {
    env.Set("COMSPEC", c.comspec);
    const CommandInterpreter shell = FindCommandInterpreter(env);
    EXPECT_EQ(shell.path, c.path) << c.comspec;
    EXPECT_EQ(shell.flag, c.flag) << c.comspec;
    EXPECT_EQ(shell.unixShell, c.unixShell) << c.comspec;
  }
}

// Whatever the text, the shell hands it on as one word, byte for byte.
TEST(ProcessTest, ShellQuoteKeepsTheTextOneWord) {
  test::TempDir dir;
  MemoryConsole console;
  MapEnvironment env;
  EXPECT_EQ(ShellQuote("a b"), "'a b'");
  EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellQuote(""), "''");
  std::uint64_t seed = 5;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(seed >> 33);
  };
  for (const char* shell : {"/bin/sh", "/bin/bash"}) {
    env.Set("COMSPEC", shell);
    for (int round = 0; round < 20; ++round) {
      std::string text(next() % 24, ' ');
      for (char& c : text) c = static_cast<char>(1 + next() % 127);  // any ASCII but NUL
      const std::string out = dir.Path() + "out";
      ASSERT_EQ(RunCommandLine(console, env,
                               "printf '%s|' " + ShellQuote(text) + " > " + ShellQuote(out)),
                0)
          << shell << " " << testing::PrintToString(text);
      EXPECT_EQ(dir.Read("out"), text + "|") << shell << " " << testing::PrintToString(text);
    }
  }
}

}  // namespace
}  // namespace zt
