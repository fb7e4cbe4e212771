// The program's entry: command-line help, then the terminal console around the main
// sequence. The terminal is restored before any message is printed.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/console_texts.h"
#include "app/main_sequence.h"
#include "app/runtime.h"
#include "locale/file_problem_text.h"
#include "locale/messages.h"
#include "platform/charset_codec.h"
#include "platform/environment.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_console.h"

namespace {

// Printed as is by --version; the string has no newline of its own, so main adds one after it.
constexpr const char* kVersion = "zentario 1.0.0";

// Printed whole by --help; the text already ends in a newline, so main adds nothing after it.
constexpr const char* kHelp =
    "Usage: zentario [--help | --version]\n"
    "\n"
    "Edits the VAT and withholding settings of the suite's main INI file (Vorn.ini) on a\n"
    "full-screen form of 80 x 25 characters. The program reads no arguments: any other\n"
    "argument (a menu may pass its option's name) is ignored.\n"
    "\n"
    "Environment variables read:\n"
    "  KYBROOT          the suite's root folder (the program works from there)\n"
    "  KYBTMP           the session's temporary folder\n"
    "  KYBEXE           the suite's program folder\n"
    "  TERM             the terminal type\n"
    "  HTTP_USER_AGENT, HTTP_ACCEPT   session details of a web terminal\n"
    "  WINDIR, SYSTEMROOT             the system folder, where the session keeps it\n"
    "  XDG_STATE_HOME, HOME           the operator's state folder (KYBCALC.TMP, below)\n"
    "  COMSPEC          the command interpreter for help documents (else /bin/sh)\n"
    "  ESCDELAY         milliseconds a lone Esc waits for a key sequence (default 25;\n"
    "                   100 over ssh, when SSH_CONNECTION or SSH_TTY is set)\n"
    "  LC_ALL, LC_CTYPE, LANG         the terminal's character set: UTF-8, ISO-8859-1,\n"
    "                   ISO-8859-15, else ASCII (accents dropped, lines drawn by the terminal)\n"
    "  ZENTARIO_ALT8    \"on\": the letters xterm's default Alt types for Alt+X, Alt+C,\n"
    "                   Alt+E and Alt+F (o with stroke, a with tilde, a with ring, ae) are\n"
    "                   read as those keys; \"off\": as letters; unset: on inside tmux or\n"
    "                   screen (TMUX, STY, TERM tmux* or screen*), where the program cannot\n"
    "                   switch the terminal's Alt to send Esc prefixes\n"
    "  ZENTARIO_MOUSE   \"on\" or \"off\": clicks on the form; unset: on, but off inside\n"
    "                   GNU screen (STY or TERM screen*, not through tmux), which keeps\n"
    "                   a lone Esc back until the next key while the mouse is reported\n"
    "\n"
    "F10 saves and leaves, and so does Ctrl+B. Some terminals keep F10 for their menu\n"
    "(GNOME Terminal, LXTerminal): use Ctrl+B, or free F10 in the terminal's preferences\n"
    "(GNOME Terminal: General, \"Enable the menu accelerator key\" off; LXTerminal:\n"
    "Advanced, \"Disable menu shortcut key\" on).\n"
    "\n"
    "Files read:\n"
    "  Sessio.ini, VornTerm.ini   in the session folder (KYBTMP)\n"
    "  Vorn.ini                   in the suite root: settings, language, number and date\n"
    "                             formats; the settings are written back when changed\n"
    "  FORMS/ZENTARIO.QFM         the form definition, under the suite root\n"
    "  LOCALE/ZENTARIO.LNG        the language file, under the suite root\n"
    "  AJUDA/                     help texts and documents, under the suite root\n"
    "\n"
    "The calculator's tape, KYBCALC.TMP, is kept in the folder that Sessio.ini's\n"
    "[Terminal] Dir names, else in the one TERM names; when that folder does not exist,\n"
    "in $XDG_STATE_HOME/zentario (default ~/.local/state/zentario, made for the operator\n"
    "alone).\n";

}  // namespace

// Exit status: 0 after help, version or a normal run; 1 when the answer cannot be written or no
// terminal can be opened; otherwise whatever the main sequence returns.
int main(int argc, char** argv) {
  zt::ProcessEnvironment env;
  // Until the session says otherwise, messages are in the suite's own language, Catalan,
  // in the charset the locale gives the terminal.
  const zt::MessageLanguage firstLanguage = zt::MessageLanguage::Catalan;
  // Encodes a message from the table into the charset the locale gives the terminal and prints it
  // to standard error after the program's name. It is called only before the console opens, when
  // it fails to open, or after it is reset, so it never writes over the full-screen form.
  auto complain = [&env](const std::string& cp850Message) {
    const std::string text = zt::EncodeText(cp850Message, zt::LocaleCharset(env));
    std::fprintf(stderr, "zentario: %s\n", text.c_str());
  };
  // The program reads no arguments; a menu may still pass some (its option's name), and
  // they must not keep the program from running.
  for (int i = 1; i < argc; ++i) {
    // Only the first --help or --version is answered: the loop returns there, so "--version
    // --help" prints the version alone. Every other argument is skipped.
    const bool help = std::strcmp(argv[i], "--help") == 0;
    if (!help && std::strcmp(argv[i], "--version") != 0) continue;
    std::fputs(help ? kHelp : kVersion, stdout);
    if (!help) std::fputc('\n', stdout);
    // Both checks are needed: fflush reports a failure in the final flush, while ferror also
    // catches a write that already failed inside fputs or fputc.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      complain(zt::MessageText(firstLanguage, zt::MessageId::AnswerNotWritten, {argv[i]}));
      return 1;
    }
    return 0;
  }

  zt::TerminalProblem problem;
  // On failure Open returns null and fills problem. Its failure kind picks between the no-terminal
  // and not-set-up messages, and its errorNumber gives the system's reason.
  std::unique_ptr<zt::TerminalConsole> console = zt::TerminalConsole::Open(env, problem);
  if (!console) {
    const std::string reason = zt::SystemErrorText(firstLanguage, problem.errorNumber);
    complain(zt::MessageText(firstLanguage,
                             problem.failure == zt::TerminalFailure::NoTerminal
                                 ? zt::MessageId::NoTerminal
                                 : zt::MessageId::TerminalNotSetUp,
                             {reason}));
    return 1;
  }
  // These texts start in Catalan; RunMainSequence switches them to the session language once the
  // session is loaded.
  console->SetTexts(zt::ConsoleTextsIn(firstLanguage));
  int status = 0;
  std::string errorMessage;
  {
    // The runtime lives in its own block because it holds the console. It is therefore destroyed
    // before console.reset() below, never after the console is gone.
    zt::Runtime rt(*console, env);
    status = zt::RunMainSequence(rt, errorMessage);
  }
  console.reset();  // restores the terminal before anything is printed
  // An error message from the main sequence waits until now, so it lands on a terminal that has
  // been restored rather than on the form's screen.
  if (!errorMessage.empty()) complain(errorMessage);
  return status;
}
