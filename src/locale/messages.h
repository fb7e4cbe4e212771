#pragma once
// The program's own messages, on the screen and on stderr, each written in the suite's four
// languages. They live in the program, not in the language file, so a suite whose file
// lacks them still shows them.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "locale/locale_runtime.h"

namespace zt {

// One entry per message. To add one: its name here, before Count, and its row at the same
// place in the table of messages.cpp. "%1" to "%9" in a text stand for its arguments.
enum class MessageId : std::uint8_t {
  TerminalTooSmall,  // %1 x %2 the size needed, %3 x %4 the terminal's
  NoTerminal,        // %1 why /dev/tty could not be opened
  TerminalNotSetUp,  // %1 the system's reason
  AnswerNotWritten,  // %1 the option answered (--help, --version)
  FileNotWritten,    // %1 the file, %2 why (below)
  SettingsReadOnly,  // %1 the settings file, %2 why: shown when the form opens
  FileLocked,        // a record file held by another program, while the program waits
  SavingElsewhere,   // %1 the file, %2 the seconds waited: another program's save lock
  // Why a file cannot be written.
  NotRegularFile,
  LinkToNothing,  // %1 the missing file the link names
  LockHeld,       // %1 the seconds waited
  CannotLock,     // %1 the system's reason
  // The system's refusals the program words itself (others keep the C library's text).
  ErrorAccess,
  ErrorNotPermitted,
  ErrorReadOnlyFileSystem,
  ErrorNoSpace,
  ErrorTooLarge,
  ErrorNoEntry,
  ErrorNotFolder,
  ErrorLinkLoop,
  ErrorInputOutput,
  ErrorBusy,
  // The suite's folder (KYBROOT) without the form file.
  SuiteRootUnset,      // %1 the form file, %2 the folder the program was started in
  SuiteRootMissing,    // %1 the folder KYBROOT names, %2 the form file
  FormFileNotInSuite,  // %1 the form file, %2 the folder KYBROOT names
  // The form file.
  FormFileNotOpened,    // %1 the file
  FormFileUnusable,     // %1 the file, %2 what is wrong (below)
  FormFileEmpty,        //
  FormCountWrong,       // %1 the count as written
  FieldMaximumWrong,    // %1 the maximum as written
  BrowseCountWrong,     // %1 the count as written
  FormFieldsWrong,      // %1 form, %2 line, %3 its fields, %4 the maximum
  FieldWidthWrong,      // %1 field, %2 form, %3 line, %4 the width
  QuoteNotClosed,       // %1 the line
  SettingsFormMissing,  // %1 the file, %2 the number of settings fields
  Count
};

enum class MessageLanguage : std::uint8_t { Catalan, Spanish, Galician, Occitan };
inline constexpr std::size_t kMessageLanguages = 4;

// The language of a session's code ("SPA", "GLG", "OCI"; only the first three characters are
// looked at); anything else is Catalan.
MessageLanguage LanguageOf(std::string_view code);

// The message in code page 850, its arguments (code page 850 too) put in place of %1 to %9.
std::string MessageText(MessageLanguage language, MessageId id,
                        std::initializer_list<std::string_view> args = {});
// In the session's language.
std::string MessageText(const LocaleRuntime& rt, MessageId id,
                        std::initializer_list<std::string_view> args = {});

// A text as the table holds it (UTF-8, placeholders not filled in), for the table's tests.
std::string_view MessageSource(MessageLanguage language, MessageId id);

}  // namespace zt
