#pragma once
// The operator's formatting settings in [Usuari] of the suite's main INI file.
#include <string>
#include <string_view>

#include "locale/locale_runtime.h"

namespace zt {

// The suite's main INI file: KYBROOT, read from the environment as the suite does (the same
// text as the session's RootDir), followed directly by "Vorn.ini". Every reader and writer
// of the file takes its path from here.
std::string MainIniPath(const LocaleRuntime& rt);

// The first character of [Usuari] key, or fallback when the value is empty or starts with
// a blank.
char UserSettingChar(const LocaleRuntime& rt, std::string_view key, char fallback);

}  // namespace zt
