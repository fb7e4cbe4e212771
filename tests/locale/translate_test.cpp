/*
 * Tests the language-file lookup. TranslateFromText reads comma-separated records of a key and
 * three translations, and the language code picks the column: GLG the second, OCI the third, SPA
 * the fourth. Translate finds the file under the session's root folder and program name and passes
 * its text to that reader. The case table pins the reading rules, and the fixture covers finding,
 * creating and leaving the file. Two seeded random tests check that the first record wins over any
 * following bytes, and that LF-ended data reads like its CR LF form.
 */
#include "locale/translate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace zt {
namespace {

// Wherever a lookup fails, the text itself comes back: a key that differs, an unknown language, or
// a record cut before its column. For example, in "first match wins" both records have key k, and
// SPA gives "3", the fourth field of the first record.
TEST(TranslateFromText, ValueReadingRules) {
  struct Case {
    const char* name;
    std::string data;
    const char* language;
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {"quoted on one line", "\"Any\",\"Ano G\",\"An O\",\"A\xA4o\"\r\n", "SPA", "Any", "A\xA4o"},
      {"quoted on four lines", "\"Any\"\r\n\"Ano G\"\r\n\"An O\"\r\n\"A\xA4o\"\r\n", "GLG", "Any",
       "Ano G"},
      {"unquoted", "Any,Ano G,An O,Anyo\r\n", "OCI", "Any", "An O"},
      {"mixed lines", "Mes,Mes G\r\nMes O,\"Mes, S\"\r\n", "SPA", "Mes", "Mes, S"},
      {"second record", "a,b,c,d\r\nIVA,IVE G,IVA O,IVA S\r\n", "SPA", "IVA", "IVA S"},
      {"first match wins", "k,1,2,3\r\nk,4,5,6\r\n", "SPA", "k", "3"},
      {"letter case differs", "any,g,o,s\r\n", "SPA", "Any", "Any"},
      {"trailing blank differs", "\"Any \",g,o,s\r\n", "SPA", "Any", "Any"},
      {"unquoted keeps trailing blanks", "Any  ,g,o,s\r\n", "SPA", "Any  ", "s"},
      {"leading blanks need quotes", "   Any,g,o,s\r\n", "SPA", "   Any", "   Any"},
      {"leading blanks skipped", "   Any,g,o,s\r\n", "SPA", "Any", "s"},
      {"quoted leading blanks", "\"   Any\",g,o,s\r\n", "SPA", "   Any", "s"},
      {"quoted keeps line ends", "\"a\r\nb\",g,o,\"x\r\ny\"\r\n", "SPA", "a\r\nb", "x\r\ny"},
      {"tabs dropped, a lone LF ends the value", "k,g,o,s\tx\ny\r\n", "SPA", "k", "sx"},
      {"blanks after quote", "\"k\"  \t,g,o,s\r\n", "SPA", "k", "s"},
      {"empty translation", "k,g,o,\r\n", "SPA", "k", ""},
      {"ctrl-z ends data", "k,g,o,s\r\n\x1Az,g,o,s\r\n", "SPA", "z", "z"},
      {"ctrl-z cuts record", "k,g,o\x1A,s\r\n", "SPA", "k", "k"},
      {"unknown language", "k,g,o,s\r\n", "XYZ", "k", "k"},
      {"key alone at end", "k", "SPA", "k", "k"},
      {"record cut short", "k,g", "GLG", "k", "g"},
      {"record cut short, missing value", "k,g", "SPA", "k", "k"},
      {"cut inside quoted key", "a,b,c,d\r\n\"k,g,o,s", "SPA", "k", "k"},
      {"cut inside quoted value", "k,g,o,\"s\r\nmore", "SPA", "k", "s\r\nmore"},
      {"lone quote", "\"", "SPA", "", ""},
      {"empty file", "", "SPA", "k", "k"},
      {"CR alone ends value", "k\rg\ro\rs\r", "SPA", "k", "s"},
      {"LF alone ends a value", "k\ng\n,G,O,S\r\n", "SPA", "k", "G"},
      // Files saved by a Linux editor: lines ended by LF alone.
      {"LF lines", "a,b,c,d\nIVA,IVE G,IVA O,IVA S\n", "SPA", "IVA", "IVA S"},
      {"record on four LF lines", "Any\nAno G\nAn O\nAnyo\n", "OCI", "Any", "An O"},
      {"quoted on four LF lines", "\"Any\"\n\"Ano G\"\n\"An O\"\n\"A\xA4o\"\n", "SPA", "Any",
       "A\xA4o"},
      {"quoted keeps a lone LF", "\"a\nb\",g,o,\"x\ny\"\n", "SPA", "a\nb", "x\ny"},
      {"trailing blanks before LF kept", "k,g,o,s  \nz,1,2,3\n", "SPA", "k", "s  "},
      {"record after trailing blanks", "k,g,o,s  \nz,1,2,3\n", "SPA", "z", "3"},
      {"empty value before LF", "k,g,o,\nz,1,2,3\n", "SPA", "k", ""},
      {"blanks after quote, then LF", "\"k\" \t\ng\no\ns\n", "SPA", "k", "s"},
  };
  // Each failure message carries the case name, so one wrong rule is identified without stopping
  // the rest.
  for (const Case& c : cases) {
    EXPECT_EQ(TranslateFromText(c.data, c.language, c.text), c.expected) << c.name;
  }
}

class TranslateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is the temporary folder, so the language file is LOCALE/ZENTARIO.LNG inside it and
    // every test starts with no such file.
    t.rt.session.RootDir = dir.Path();
    t.rt.session.ProgramName = "ZENTARIO";
  }
  // The upper-case spelling is the name a missing file is created under, as
  // MissingFileIsCreatedEmpty shows.
  std::string LanguageFile() const { return dir.Path() + "LOCALE/ZENTARIO.LNG"; }

  test::TempDir dir;
  test::TestRuntime t;
};

TEST_F(TranslateTest, CatalanTouchesNoFile) {
  // The folder exists, so the absent file afterwards comes from the language alone and not from a
  // missing folder.
  std::filesystem::create_directories(dir.Path() + "LOCALE");
  t.rt.session.Language = "CAT";
  EXPECT_EQ(Translate(t.rt, "Any"), "Any");
  EXPECT_FALSE(FileExists(LanguageFile()));
}

TEST_F(TranslateTest, MissingFileIsCreatedEmpty) {
  std::filesystem::create_directories(dir.Path() + "LOCALE");
  t.rt.session.Language = "SPA";
  EXPECT_EQ(Translate(t.rt, "Any"), "Any");
  ASSERT_TRUE(FileExists(LanguageFile()));
  EXPECT_EQ(dir.Read("LOCALE/ZENTARIO.LNG"), "");
  // The first call records the program name as the base, and BaseNameIsKeptOnceSet relies on it.
  EXPECT_EQ(t.rt.locale.languageBase, "ZENTARIO");
}

TEST_F(TranslateTest, MissingFolderReturnsTheText) {
  t.rt.session.Language = "SPA";
  EXPECT_EQ(Translate(t.rt, "Any"), "Any");
  // Without the folder, no file is created and nothing is made along the way.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "LOCALE"));
}

TEST_F(TranslateTest, ReadsTheFileOnEveryCall) {
  // The file is written in lower case; the lookup still finds it, so names are matched without
  // regard to case.
  dir.Write("locale/zentario.lng", "\"Any\",\"Ano\",\"An\",\"A\xA4o\"\r\n");
  t.rt.session.Language = "SPA";
  EXPECT_EQ(Translate(t.rt, "Any"), "A\xA4o");
  t.rt.session.Language = "GLG";
  EXPECT_EQ(Translate(t.rt, "Any"), "Ano");
  // The file is rewritten between calls, and the next lookup sees the new contents, so nothing is
  // cached.
  dir.Write("locale/zentario.lng", "Any,x,y,z\r\n");
  EXPECT_EQ(Translate(t.rt, "Any"), "x");
  EXPECT_EQ(Translate(t.rt, "Mes"), "Mes");
  // The existing file, found whatever its case, is left as it is.
  EXPECT_FALSE(FileExists(LanguageFile()));
  EXPECT_EQ(dir.Read("locale/zentario.lng"), "Any,x,y,z\r\n");
}

// A language file saved on Linux (LF line ends, four lines a record) translates, and the
// program leaves it as it is: it only ever creates a missing file, empty.
TEST_F(TranslateTest, LfFileIsReadAndLeftAsItIs) {
  // The first record spans four LF-ended lines, and the second is one line whose quoted value
  // holds a comma.
  const std::string lf = "Any\nAno G\nAn O\nA\xA4o\nMes,Mes G,Mes O,\"Mes, S\"\n";
  dir.Write("LOCALE/ZENTARIO.LNG", lf);
  t.rt.session.Language = "SPA";
  EXPECT_EQ(Translate(t.rt, "Any"), "A\xA4o");
  EXPECT_EQ(Translate(t.rt, "Mes"), "Mes, S");
  t.rt.session.Language = "OCI";
  EXPECT_EQ(Translate(t.rt, "Any"), "An O");
  EXPECT_EQ(dir.Read("LOCALE/ZENTARIO.LNG"), lf);
}

TEST_F(TranslateTest, BaseNameIsKeptOnceSet) {
  dir.Write("LOCALE/ZENTARIO.LNG", "k,g,o,s\r\n");
  dir.Write("LOCALE/OTHER.LNG", "k,G,O,S\r\n");
  t.rt.session.Language = "OCI";
  EXPECT_EQ(Translate(t.rt, "k"), "o");
  // The base was set by the first call, so the second still reads ZENTARIO.LNG and gives "o", not
  // OTHER's "O".
  t.rt.session.ProgramName = "OTHER";
  EXPECT_EQ(Translate(t.rt, "k"), "o");
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

// Whatever follows it, even a file cut in a quoted value, the first record is found, and a
// key that is nowhere gives the text back.
TEST(TranslateFromText, FirstRecordWinsOverAnyTail) {
  // The bytes that matter to the reader are quote, comma, CR, LF, tab, blank and ctrl-Z; two
  // letters fill in keys and values.
  const std::string alphabet =
      "\",\r\n\t \x1A"
      "ab";
  std::uint64_t seed = 7;
  // The generator is deterministic from its seed, so every run draws the same tails and a failing
  // tail can be reproduced; it returns the high 31 bits of the state.
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(seed >> 33);
  };
  for (int round = 0; round < 2000; ++round) {
    // The tail is 0 to 59 bytes long, and an empty tail is included.
    std::string tail(next() % 60, ' ');
    for (char& c : tail) c = alphabet[next() % alphabet.size()];
    // The first record is complete and CR LF-ended before any tail byte, so no tail can change its
    // fields.
    const std::string data = "\"Key\",\"G\",\"O\",\"S\"\r\n" + tail;
    ASSERT_EQ(TranslateFromText(data, "SPA", "Key"), "S") << tail;
    ASSERT_EQ(TranslateFromText(data, "GLG", "Key"), "G") << tail;
    // "z" occurs nowhere in the data, so it cannot be a key.
    ASSERT_EQ(TranslateFromText(tail, "SPA", "zz"), "zz") << tail;
  }
}

// A file whose lines end with LF alone reads exactly as the same file with CR LF: every
// lookup gives the same translation (line ends inside quoted values kept as written).
TEST(TranslateFromText, LfFileReadsAsItsCrLfTwin) {
  const std::string alphabet = "\",\n\t ab";
  // The empty key and the blank-padded keys exercise the leading- and trailing-blank rules.
  const char* const keys[] = {"a", "b", "ab", "ba", "", " a", "a ", "aa"};
  std::uint64_t seed = 11;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(seed >> 33);
  };
  // Every LF becomes CR LF, including LFs inside quoted values; withLf reverses that on the
  // result, so "x\r\ny" compares as "x\ny".
  auto withCrLf = [](const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  auto withLf = [](std::string text) {
    for (std::size_t p; (p = text.find("\r\n")) != std::string::npos;) text.erase(p, 1);
    return text;
  };
  for (int round = 0; round < 3000; ++round) {
    // The alphabet has no CR, so each CR in the CR LF form comes from the conversion, and withLf
    // restores the LF form exactly.
    std::string lf(next() % 40, ' ');
    for (char& c : lf) c = alphabet[next() % alphabet.size()];
    const std::string crlf = withCrLf(lf);
    for (const char* key : keys) {
      for (const char* language : {"SPA", "GLG", "OCI"}) {
        ASSERT_EQ(TranslateFromText(lf, language, key),
                  withLf(TranslateFromText(crlf, language, key)))
            << testing::PrintToString(lf) << " " << key << " " << language;
      }
    }
  }
}

}  // namespace
}  // namespace zt
