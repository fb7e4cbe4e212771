#pragma once
// Running another program from inside the full-screen console.
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/environment.h"

namespace zt {

// The command interpreter that runs command lines: COMSPEC when it names a program here,
// else /bin/sh.
struct CommandInterpreter {
  std::string path;
  std::string flag;  // "-c", or "/C" for a DOS-style interpreter (cmd, command.com)
  // Everything but a DOS-style interpreter is a Unix shell: it splits words at blanks,
  // removes backslashes and quotes, and takes ShellQuote's quoting.
  bool unixShell = true;
};
CommandInterpreter FindCommandInterpreter(const Environment& env);

// text as one word of a Unix shell's command line: between single quotes, a quote inside
// written as '\''.
std::string ShellQuote(std::string_view text);

// Runs commandLine (code page 850) through the command interpreter named by COMSPEC, or
// /bin/sh -c when COMSPEC is unset or names no program here, and waits for it. A terminal
// console is handed back to cooked mode and the main screen meanwhile, and repainted after.
// Returns the command's exit status, 128 + n when signal n ended it, or -1 when it could not
// be started.
int RunCommandLine(Console& console, const Environment& env, std::string_view commandLine);

}  // namespace zt
