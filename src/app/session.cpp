/*
 * Fills the session context from environment variables and INI files: Sessio.ini for menu and
 * operator values, VornTerm.ini for colours and system values, and the main INI only when no
 * language is set. It resets SessionContext first and reads each file once. PackDigits stores
 * WorkDate as one byte per pair of digits.
 */
#include "app/session.h"

#include <algorithm>

#include "config/blanks.h"
#include "config/ini_reader.h"
#include "config/numeric_text.h"
#include "locale/user_settings.h"
#include "platform/files.h"

namespace zt {

namespace {

// Pads with blanks or cuts, to exactly 3 characters.
std::string FitTo3(std::string text) {
  text.resize(3, ' ');
  return text;
}

// The 20 digits used when the selected colour key is empty: 5 styles of two 2-digit groups each.
constexpr std::string_view kDefaultColours = "15000700000700070007";

}  // namespace

// Strips blanks, pads with zeros on the left to the input's width and packs each digit pair into
// one byte, 128 | value. An odd count gets 0 after its last digit, so "12345" gives 12, 34, 50
// with the high bit set.
std::string PackDigits(std::string_view digits) {
  std::size_t n = digits.size();
  const std::string_view trimmed = TrimBlanks(digits);
  std::string work = std::string(n, '0') + std::string(trimmed);
  work = work.substr(work.size() - n);
  std::replace(work.begin(), work.end(), ' ', '0');
  std::string packed((n + 1) / 2, ' ');
  for (std::size_t i = 0; i < packed.size(); ++i) {
    auto digitAt = [&](std::size_t pos) {
      return pos < work.size() ? static_cast<int>(NumericValue(work.substr(pos, 1))) : 0;
    };
    int value = 10 * digitAt(2 * i) + digitAt(2 * i + 1);
    packed[i] = static_cast<char>(128 | value);
  }
  return packed;
}

void LoadSessionEnvironment(LocaleRuntime& rt) {
  SessionContext& s = rt.session;
  s = SessionContext{};
  // Folders are written with or without their final separator; file names are appended.
  s.RootDir = FolderWithSeparator(rt.env.Get("KYBROOT"));
  s.ExeDir = FolderWithSeparator(rt.env.Get("KYBEXE"));
  s.TempDir = FolderWithSeparator(rt.env.Get("KYBTMP"));

  // Each file is read once, all its keys from one state of it.
  const IniKey sessioKeys[] = {{"Menu", "Titol"},   {"Menu", "NomMenu"},  {"Menu", "Menu"},
                               {"Menu", "ChnMenu"}, {"Menu", "Operador"}, {"Menu", "KybTipOper"},
                               {"Terminal", "Dir"}};
  std::vector<std::string> sessio = ReadIniValues(s.TempDir + "Sessio.ini", sessioKeys);
  s.Title = " " + sessio[0] + " ";
  s.MenuName = std::move(sessio[1]);
  s.MenuProgram = std::move(sessio[2]);
  s.MenuChain = std::move(sessio[3]);
  s.OperatorName = std::move(sessio[4]);
  s.OperatorType = Int16Value(sessio[5]);

  s.TerminalDir = std::move(sessio[6]);
  // Sessio.ini was read from TempDir before the fallback below, but VornTerm.ini is read after it,
  // from the terminal folder when TempDir is empty.
  if (s.TerminalDir.empty()) s.TerminalDir = rt.env.Get("TERM");
  s.TerminalDir = FolderWithSeparator(std::move(s.TerminalDir));
  if (s.TempDir.empty()) s.TempDir = s.TerminalDir;

  // The colour key depends on Seleccio: the two sections are taken whole, then looked up.
  const std::string_view termSections[] = {"Pantalla", "Sistema"};
  const std::vector<std::string> term = ReadIniSections(s.TempDir + "VornTerm.ini", termSections);
  const std::string& screen = term[0];
  std::int16_t selection = Int16Value(ReadIniValueFromText(screen, "Pantalla", "Seleccio"));
  std::string colours = ReadIniValueFromText(screen, "Pantalla", "Col" + std::to_string(selection));
  if (colours.empty()) colours = kDefaultColours;
  // Group pos = 4*style + 2*half, so style 2's second group is at 10. A group past a short
  // string's end is read from empty text.
  for (std::size_t style = 0; style < 5; ++style) {
    for (std::size_t half = 0; half < 2; ++half) {
      std::size_t pos = 4 * style + 2 * half;
      std::string_view group =
          pos < colours.size() ? std::string_view(colours).substr(pos, 2) : std::string_view();
      s.Colours[style][half] = Int16Value(group);
    }
  }

  const IniKey systemKeys[] = {{"Sistema", "Data"}, {"Sistema", "Sortida"}, {"Sistema", "Idioma"}};
  std::vector<std::string> system = ReadIniValuesFromText(term[1], systemKeys);
  s.WorkDate = PackDigits(system[0]);
  s.OutputDevice = std::move(system[1]);
  s.Language = FitTo3(std::move(system[2]));
  // The main INI is read only when VornTerm.ini gives no language.
  if (IsAllBlanks(s.Language)) {
    s.Language = FitTo3(ReadIniValue(MainIniPath(rt), "Usuari", "Idioma"));
  }

  // Tested in order, so the HTTP variables win over WINDIR or SYSTEMROOT, and DOS is the default.
  if (!rt.env.Get("HTTP_USER_AGENT").empty() || !rt.env.Get("HTTP_ACCEPT").empty()) {
    s.Platform = "CGI";
  } else if (!rt.env.Get("WINDIR").empty() || !rt.env.Get("SYSTEMROOT").empty()) {
    s.Platform = "WIN";
  } else {
    s.Platform = "DOS";
  }
}

}  // namespace zt
