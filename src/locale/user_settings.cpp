/*
 * Builds the path of the suite's main INI file from KYBROOT and reads keys of its [Usuari] section
 * in one call; SettingChar turns a value read that way into a one-character setting.
 */
#include "locale/user_settings.h"

#include "config/ini_reader.h"
#include "platform/files.h"

namespace zt {

std::string MainIniPath(const LocaleRuntime& rt) {
  return FolderWithSeparator(rt.env.Get("KYBROOT")) + "Vorn.ini";
}

std::vector<std::string> ReadUserSettings(const LocaleRuntime& rt,
                                          std::initializer_list<std::string_view> keys) {
  std::vector<IniKey> wanted;
  for (std::string_view key : keys) wanted.push_back({kUserSection, key});
  return ReadIniValues(MainIniPath(rt), wanted);
}

char SettingChar(std::string_view value, char fallback) {
  if (value.empty() || value[0] == ' ') return fallback;
  return value[0];
}

}  // namespace zt
