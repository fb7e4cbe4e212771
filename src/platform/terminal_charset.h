#pragma once
// The character set the terminal reads and writes, as the locale names it. Inside the
// program text is code page 850; this says how it is converted at the terminal.
#include <string_view>

#include "platform/environment.h"

namespace zt {

enum class TerminalCharset {
  Utf8,
  Latin1,  // ISO-8859-1
  Latin9,  // ISO-8859-15: Latin-1 with the euro sign and eight other changes
  Ascii,   // C/POSIX or a character set the program does not know: 7-bit only
};

// The charset for a codeset name as nl_langinfo(CODESET) or a locale name gives it
// ("UTF-8", "utf8", "ISO-8859-15", "iso885915", "ANSI_X3.4-1968"); Ascii when unknown.
TerminalCharset CharsetFromCodeset(std::string_view codeset);

// The charset of the locale the environment selects for LC_CTYPE (LC_ALL, else LC_CTYPE,
// else LANG). A name that carries its codeset ("es_ES.UTF-8") says it; otherwise the
// locale is loaded and asked (nl_langinfo(CODESET)), and the process's own LC_CTYPE is put
// back at once, so the rest of the program keeps the C locale's character classes.
TerminalCharset LocaleCharset(const Environment& env);

}  // namespace zt
