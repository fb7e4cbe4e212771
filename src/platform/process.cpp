/*
 * Picks the command interpreter from COMSPEC and runs a command line through it in a forked child
 * while the parent waits. A terminal console is suspended around the run and resumed after. A
 * scoped guard keeps SIGINT and SIGQUIT ignored in the parent only until the child has been
 * reaped.
 */
#include "platform/process.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/terminal_console.h"

namespace zt {
namespace {

std::string LowerBaseName(const std::string& path) {
  // With no slash, npos + 1 wraps to 0 and the whole path is kept; "/usr/bin/CMD.EXE" gives
  // "cmd.exe".
  std::string name = path.substr(path.find_last_of('/') + 1);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// Restores SIGINT and SIGQUIT, which the waiting parent ignores (as system() does), so
// Ctrl+C at the command's prompt ends the command and not this program.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
  }
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

}  // namespace

CommandInterpreter FindCommandInterpreter(const Environment& env) {
  CommandInterpreter shell{"/bin/sh", "-c", true};
  const std::string comspec = env.Get("COMSPEC");
  if (comspec.empty()) return shell;
  const std::string path = ResolvePath(comspec);
  struct stat info {};
  // COMSPEC must resolve to a regular file this process may execute; anything else keeps /bin/sh
  // -c.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || access(path.c_str(), X_OK) != 0)
    return shell;
  shell.path = path;
  const std::string name = LowerBaseName(path);
  if (name == "cmd.exe" || name == "command.com" || name == "cmd") {
    shell.flag = "/C";
    shell.unixShell = false;
  }
  return shell;
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // A quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
      // 'it'\''s'; empty text gives ''.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

int RunCommandLine(Console& console, const Environment& env, std::string_view commandLine) {
  const CommandInterpreter shell = FindCommandInterpreter(env);
  const std::string& interpreter = shell.path;
  const std::string& flag = shell.flag;
  std::string command = Cp850ToUtf8(commandLine);

  auto* terminal = dynamic_cast<TerminalConsole*>(&console);
  console.Flush();
  if (terminal != nullptr) terminal->Suspend();
  // Stays -1 when fork fails or waitpid ends in an error.
  int status = -1;
  {
    IgnoreInterrupts ignore;
    pid_t child = fork();
    if (child == 0) {
      // The launched program gets the usual dispositions: the program ignores SIGPIPE and
      // SIGXFSZ for its own writes, and ignored signals survive exec.
      for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ}) signal(sig, SIG_DFL);
      execl(interpreter.c_str(), interpreter.c_str(), flag.c_str(), command.c_str(),
            static_cast<char*>(nullptr));
      // Reached only when execl fails; _exit skips the atexit handlers and the stdio buffers
      // copied from the parent.
      _exit(127);
    }
    if (child > 0) {
      int raw = 0;
      pid_t done;
      do {
        done = waitpid(child, &raw, 0);
      } while (done < 0 && errno == EINTR);
      if (done == child) {
        if (WIFEXITED(raw)) status = WEXITSTATUS(raw);
        // A child ended by SIGTERM (15) thus reports 143.
        if (WIFSIGNALED(raw)) status = 128 + WTERMSIG(raw);
      }
    }
  }
  // Resumed only after the guard has put back the parent's SIGINT and SIGQUIT handlers.
  if (terminal != nullptr) terminal->Resume();
  return status;
}

}  // namespace zt
