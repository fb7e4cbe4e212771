#pragma once
// Random INI texts made of the kinds of line the reader and writer tell apart (headers of
// the settings' sections and of others, spelled in every way the rules allow, key lines,
// blank and comment lines, other text), with every kind of line end, for comparing two
// ways of doing the same work. A fixed seed makes every run the same.
#include <array>
#include <random>
#include <string>
#include <vector>

#include "config/ini_batch_rewrite.h"
#include "config/ini_rewrite.h"

namespace zt::test {

// The sixteen settings' sections and keys in the order the program writes them.
inline const std::array<std::pair<const char*, const char*>, 16> kSettingKeys = {{
    {"Iva0", "Nom"},
    {"Iva0", "Locals"},
    {"Iva0", "Vivendes"},
    {"Iva0", "Honoraris"},
    {"Iva0", "Suplerts"},
    {"Ret0", "Honoraris"},
    {"Ret0", "Locals"},
    {"Iva0", "Serie"},
    {"Iva1", "Nom"},
    {"Iva1", "Locals"},
    {"Iva1", "Vivendes"},
    {"Iva1", "Honoraris"},
    {"Iva1", "Suplerts"},
    {"Ret1", "Honoraris"},
    {"Ret1", "Locals"},
    {"Iva1", "Serie"},
}};

class RandomIni {
 public:
  explicit RandomIni(unsigned seed) : engine_(seed) {}

  std::string File() {
    static const std::vector<std::string> headers = {
        "[Iva0]", "[ iva0 ]", "  [IVA0]  ; c", "[Iva0",      "[Ret0]",   "[ret0]",  "[Iva1]",
        "[Ret1]", "[Usuari]", "[Prog7]",       "[Programa]", "\t[Iva0]", "[Iva0]x", ";[Iva0]",
        "[]",     "[Iva1 ]z", "[ Ret1"};
    static const std::vector<std::string> keys = {"Nom",      "Locals", "Vivendes", "Honoraris",
                                                  "Suplerts", "Serie",  "Idioma",   "Clau"};
    static const std::vector<std::string> blanks = {"", "   ", "; comentari", "  ;[Iva0]"};
    static const std::vector<std::string> others = {"text", "x\ty", std::string("a\0b", 3), "=sol",
                                                    "  ; Nom=1"};
    static const std::vector<std::string> ends = {"\r\n", "\n", "\r"};
    int style = Below(5);  // 0-2: one line end throughout; 3, 4: mixed
    int lines = Below(40);
    std::string text;
    for (int i = 0; i < lines; ++i) {
      int kind = Below(10);
      std::string line;
      if (kind < 3) {
        line = Pick(headers);
      } else if (kind < 7) {
        line = KeyLine(Pick(keys));
      } else if (kind < 9) {
        line = Pick(blanks);
      } else {
        line = Pick(others);
      }
      text += line;
      if (i + 1 < lines || Below(3) != 0) text += style < 3 ? ends[style] : Pick(ends);
    }
    if (Below(30) == 0) text.insert(Below(static_cast<int>(text.size()) + 1), "\x1a");
    return text;
  }

  std::string Value() {
    static const std::vector<std::string> values = {"",      "  ",    "21   ", "IVA     ", "a;b",
                                                    "x = y", "\"q\"", "7.5",   "C ",       "0"};
    return Pick(values);
  }

  // The settings' edits in program order, with a random few left out (as a save leaves
  // out the settings another program changed).
  std::vector<IniEdit> SettingEdits() {
    std::vector<IniEdit> edits;
    for (const auto& [section, key] : kSettingKeys) {
      if (Below(6) != 0) edits.push_back({section, key, Value()});
    }
    return edits;
  }

  int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(engine_); }

 private:
  const std::string& Pick(const std::vector<std::string>& from) {
    return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
  }

  std::string KeyLine(std::string key) {
    if (Below(3) == 0) {
      for (char& c : key) c = static_cast<char>(Below(2) ? std::toupper(c) : std::tolower(c));
    }
    static const std::vector<std::string> before = {"", "  "};
    static const std::vector<std::string> around = {"=", " = ", "  =", ";="};
    return Pick(before) + key + Pick(around) + Value() + (Below(4) == 0 ? " ; nota" : "");
  }

  std::mt19937 engine_;
};

}  // namespace zt::test
