#include "platform/terminal_charset.h"

#include <langinfo.h>

#include <clocale>
#include <string>

namespace zt {

namespace {

// The codeset's name with case, "-" and "_" ignored: "UTF-8", "utf8" and "Utf_8" are one.
std::string Normalised(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  return out;
}

// The codeset part of a locale name, "language_TERRITORY.codeset@modifier"; empty when
// the name has none.
std::string_view CodesetOfName(std::string_view locale) {
  std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return {};
  std::string_view codeset = locale.substr(dot + 1);
  return codeset.substr(0, codeset.find('@'));
}

}  // namespace

TerminalCharset CharsetFromCodeset(std::string_view codeset) {
  std::string name = Normalised(codeset);
  if (name == "utf8") return TerminalCharset::Utf8;
  if (name == "iso88591" || name == "latin1") return TerminalCharset::Latin1;
  if (name == "iso885915" || name == "latin9") return TerminalCharset::Latin9;
  return TerminalCharset::Ascii;
}

TerminalCharset LocaleCharset(const Environment& env) {
  std::string locale;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = env.Get(variable);
    if (!locale.empty()) break;
  }
  if (locale.empty() || locale == "C" || locale == "POSIX") return TerminalCharset::Ascii;
  std::string_view named = CodesetOfName(locale);
  if (!named.empty()) return CharsetFromCodeset(named);
  // "es_ES", "ca_ES@euro": only the locale's definition says which codeset it uses.
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  std::string restore = previous != nullptr ? previous : "C";
  TerminalCharset charset = TerminalCharset::Ascii;
  if (std::setlocale(LC_CTYPE, locale.c_str()) != nullptr) {
    charset = CharsetFromCodeset(nl_langinfo(CODESET));
  }
  std::setlocale(LC_CTYPE, restore.c_str());
  return charset;
}

}  // namespace zt
