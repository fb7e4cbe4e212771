#pragma once
// The operator's formatting settings in [Usuari] of the suite's main INI file.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "locale/locale_runtime.h"

namespace zt {

// The suite's main INI file: KYBROOT, read from the environment as the suite does, with a
// separator when it has none (the same text as the session's RootDir), followed by
// "Vorn.ini". Every reader and writer of the file takes its path from here.
std::string MainIniPath(const LocaleRuntime& rt);

// The section of the operator's settings.
inline constexpr std::string_view kUserSection = "Usuari";

// The values of keys of [Usuari], read in one pass over the file.
std::vector<std::string> ReadUserSettings(const LocaleRuntime& rt,
                                          std::initializer_list<std::string_view> keys);

// The first character of a setting's value, or fallback when the value is empty or starts
// with a blank.
char SettingChar(std::string_view value, char fallback);

}  // namespace zt
