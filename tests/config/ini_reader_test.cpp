/*
 * These tests fix how one INI value is found in text, and check that the batch readers agree with
 * that lookup. A table of single cases runs ReadIniValueFromText over headers, key matching, value
 * bounds, quotes, comments, Ctrl-Z and every mix of CR and LF. File tests cover missing files,
 * names that differ in case, 100000-byte lines and NUL bytes. Seeded files from test::RandomIni
 * then compare ReadIniValuesFromText, ReadIniValues and ReadIniSections against the one-key
 * reader, which serves as the reference, across read sizes from 1 byte to 65536.
 */
#include "config/ini_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "config/random_ini.h"
#include "support/temp_dir.h"

namespace zt {
namespace {

// One row of LineRules: the file text, the section and key looked up, and the value expected. An
// empty expected covers both a key that is not found and an empty value, because both come back as
// an empty string.
struct ReadCase {
  const char* name;
  std::string data;
  const char* section;
  const char* key;
  std::string expected;
};

// The rows set these rules. A header name is trimmed and matched without case. Key names fold case
// only for A-Z. The value starts after the first '=' and keeps its blanks, and a ';' ends it, even
// inside quotes. One pair of quotes around the whole value is dropped. Only the first section of a
// name counts, and a tab before '[' makes the line no header.
TEST(ReadIniValue, LineRules) {
  const ReadCase cases[] = {
      {"plain", "[Menu]\r\nTitol=IVA\r\n", "Menu", "Titol", "IVA"},
      {"header blanks and case", "[ menu ]\r\nTitol=x\r\n", "Menu", "Titol", "x"},
      {"header without bracket", "[Menu\r\nTitol=x\r\n", "Menu", "Titol", "x"},
      {"indented key", "[Menu]\r\n   Titol=x\r\n", "Menu", "Titol", "x"},
      {"key case", "[Menu]\r\ntitol=x\r\n", "Menu", "Titol", "x"},
      {"case of A-Z only", "[Menu]\r\nTitol\xC9=x\r\n", "Menu", "Titol\xE9", ""},
      {"signs are no letters", "[Menu]\r\nTitol@=x\r\n", "Menu", "Titol`", ""},
      {"value keeps leading blank", "[Menu]\r\nTitol = abc\r\n", "Menu", "Titol", " abc"},
      {"value keeps trailing blanks", "[Menu]\r\nTitol=abc   ;c\r\n", "Menu", "Titol", "abc   "},
      {"quotes removed", "[Menu]\r\nTitol=\"abc\"\r\n", "Menu", "Titol", "abc"},
      {"quotes kept after blank", "[Menu]\r\nTitol= \"abc\"\r\n", "Menu", "Titol", " \"abc\""},
      {"semicolon in quotes", "[Menu]\r\nTitol=\"a;b\"\r\n", "Menu", "Titol", "\"a"},
      {"one quote", "[Menu]\r\nTitol=\"\r\n", "Menu", "Titol", "\""},
      {"two quotes", "[Menu]\r\nTitol=\"\"\r\n", "Menu", "Titol", ""},
      {"only first section", "[Menu]\r\nA=1\r\n[Menu]\r\nTitol=x\r\n", "Menu", "Titol", ""},
      {"key before any section", "Titol=x\r\n[Menu]\r\n", "Menu", "Titol", ""},
      {"LF alone ends a line", "[Menu]\nTitol=x\n", "Menu", "Titol", "x"},
      {"LF CR is two line ends", "[Menu]\n\rTitol=x\n\r", "Menu", "Titol", "x"},
      {"mixed line ends", "[Other]\r\nA=1\n[Menu]\rTitol=x\r\n", "Menu", "Titol", "x"},
      {"LF ends the section", "[Menu]\n[Other]\nTitol=x\n", "Menu", "Titol", ""},
      {"tab before bracket", "\t[Menu]\r\nTitol=x\r\n", "Menu", "Titol", ""},
      {"CR without LF", "[Menu]\rTitol=x\r", "Menu", "Titol", "x"},
      {"last line without end", "[Menu]\r\nTitol=x", "Menu", "Titol", "x"},
      {"ctrl-z ends file", "[Menu]\r\n\x1aTitol=x\r\n", "Menu", "Titol", ""},
      {"section ends", "[Menu]\r\n[Other]\r\nTitol=x\r\n", "Menu", "Titol", ""},
      {"first equals splits", "[Menu]\r\nTitol=a=b\r\n", "Menu", "Titol", "a=b"},
  };
  // The row's name is streamed into the failure so the broken rule shows without an index.
  for (const auto& c : cases) {
    EXPECT_EQ(ReadIniValueFromText(c.data, c.section, c.key), c.expected) << c.name;
  }
}

// A missing file gives an empty string, the same as a missing key, so callers cannot tell the two
// apart.
TEST(ReadIniValue, ReadsFilesAndMissingFileIsEmpty) {
  test::TempDir dir;
  std::string path = dir.Write("Vorn.ini", "[Usuari]\r\nIdioma=SPA\r\n");
  EXPECT_EQ(ReadIniValue(path, "Usuari", "Idioma"), "SPA");
  EXPECT_EQ(ReadIniValue(dir.Path() + "missing.ini", "Usuari", "Idioma"), "");
  // The suite writes paths with backslashes and may differ in case.
  EXPECT_EQ(ReadIniValue(dir.Path() + "VORN.INI", "Usuari", "Idioma"), "SPA");
}

// The keys the random tests look up: each pair from test::kSettingKeys, with Usuari/Idioma added
// last.
std::vector<IniKey> SettingKeys() {
  std::vector<IniKey> keys;
  for (const auto& [section, key] : test::kSettingKeys) keys.push_back({section, key});
  keys.push_back({"Usuari", "Idioma"});
  return keys;
}

TEST(ReadIniValues, ManyKeysInOnePassReadAsOneByOne) {
  // Seed 77 makes every run produce the same 3000 files, and a failing round prints its file so it
  // can be reproduced.
  test::RandomIni random(77);
  const std::vector<IniKey> keys = SettingKeys();
  test::TempDir dir;
  for (int round = 0; round < 3000; ++round) {
    const std::string data = random.File();
    std::vector<std::string> expected;
    for (const IniKey& k : keys) expected.push_back(ReadIniValueFromText(data, k.section, k.key));
    ASSERT_EQ(ReadIniValuesFromText(data, keys), expected) << "round " << round << "\n" << data;
    if (round % 10 == 0) {
      // From the file in pieces of every size, so that line ends fall across pieces.
      std::string path = dir.Write("Vorn.ini", data);
      // The chunk size cycles through 1 to 9 bytes, one size per tenth round. Round 0 gives 1,
      // round 10 gives 2, round 80 gives 9, and round 90 gives 1 again, so the CR and LF of one
      // line end land in separate reads.
      std::size_t chunk = 1 + static_cast<std::size_t>(round / 10 % 9);
      ASSERT_EQ(ReadIniValues(path, keys, chunk), expected) << "round " << round << "\n" << data;
    }
  }
}

TEST(ReadIniSections, EveryKeyReadsFromItsSectionAsFromTheFile) {
  test::RandomIni random(78);
  const std::vector<IniKey> keys = SettingKeys();
  // Every section named in SettingKeys must appear here, or the index found below would point past
  // the end of texts.
  const std::string_view sections[] = {"Iva0", "Ret0", "Iva1", "Ret1", "Usuari", "Absent"};
  test::TempDir dir;
  for (int round = 0; round < 1000; ++round) {
    const std::string data = random.File();
    const std::string path = dir.Write("Vorn.ini", data);
    // Even rounds read in 65536-byte pieces. Odd rounds use 1 + round % 9, so round 1 reads 2
    // bytes at a time and round 9 reads 1.
    const std::size_t chunk = round % 2 == 0 ? 65536 : 1 + static_cast<std::size_t>(round % 9);
    const std::vector<std::string> texts = ReadIniSections(path, sections, chunk);
    ASSERT_EQ(texts.size(), std::size(sections));
    // Absent, the last name, must come back empty in every round.
    EXPECT_EQ(texts.back(), "");
    for (const IniKey& k : keys) {
      const std::size_t at = static_cast<std::size_t>(
          std::find(std::begin(sections), std::end(sections), k.section) - std::begin(sections));
      ASSERT_EQ(ReadIniValueFromText(texts[at], k.section, k.key),
                ReadIniValueFromText(data, k.section, k.key))
          << "round " << round << " " << k.section << " " << k.key << "\n"
          << data;
    }
  }
  // A missing file still yields one empty text per requested name, six here, not an empty vector.
  EXPECT_EQ(ReadIniSections(dir.Path() + "missing.ini", sections), std::vector<std::string>(6));
}

TEST(ReadIniValues, LongLinesNulBytesAndMissingFiles) {
  test::TempDir dir;
  const std::string longValue(100000, 'v');
  // The NUL is kept by giving its length, 3, because the literal alone would stop at it. Ret0 uses
  // LF-only line ends, so one file mixes both styles.
  const std::string data = "[Iva0]\r\nNom=" + std::string("a\0b", 3) + "\r\nLlarg=" + longValue +
                           "\r\n[Ret0]\nLocals=" + longValue + "x\n";
  std::string path = dir.Write("Vorn.ini", data);
  const IniKey keys[] = {{"Iva0", "Nom"}, {"Iva0", "Llarg"}, {"Ret0", "Locals"}, {"Iva1", "Nom"}};
  const std::vector<std::string> expected = {std::string("a\0b", 3), longValue, longValue + "x",
                                             ""};
  // With 4096-byte pieces, each 100000-byte value spans about 25 reads.
  EXPECT_EQ(ReadIniValues(path, keys, 4096), expected);
  EXPECT_EQ(ReadIniValues(path, keys), expected);
  EXPECT_EQ(ReadIniValue(path, "Ret0", "Locals"), longValue + "x");
  // A missing file gives one empty string per key.
  EXPECT_EQ(ReadIniValues(dir.Path() + "missing.ini", keys), std::vector<std::string>(4));
  // A folder in the file's place reads as a missing file.
  dir.Write("Folder.ini/x", "");
  // A folder standing where the file should be also gives four empty strings.
  EXPECT_EQ(ReadIniValues(dir.Path() + "Folder.ini", keys), std::vector<std::string>(4));
}

}  // namespace
}  // namespace zt
