// A batch of edits gives exactly the bytes of one single-key rewrite per edit in order.
#include "config/ini_batch_rewrite.h"

#include <gtest/gtest.h>

#include "config/ini_rewrite.h"
#include "config/ini_rewrite_cases.h"
#include "config/random_ini.h"

namespace zt {
namespace {

// This is the reference result. Each edit runs RewriteIniText on the output of the one before, so
// a later edit sees what the earlier ones wrote.
std::string OneAfterTheOther(std::string data, const std::vector<IniEdit>& edits) {
  for (const IniEdit& edit : edits) data = RewriteIniText(data, edit.section, edit.key, edit.value);
  return data;
}

// The bytes, with control characters spelled out, for a readable failure.
std::string Shown(const std::string& data) {
  std::string shown;
  for (char c : data) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      // A newline is also written as a real line break, so the failure output keeps the file's
      // line shape.
      shown += "\\n\n";
    } else if (static_cast<unsigned char>(c) < 32) {
      // Other control bytes show their decimal code after \x; for example, byte 26 is shown as
      // \x26.
      shown += "\\x" + std::to_string(static_cast<unsigned char>(c));
    } else {
      shown += c;
    }
  }
  return shown;
}

// These are fixed values for each key of test::kSettingKeys, in its order, including empty values
// and one that holds a semicolon.
std::vector<IniEdit> AllSixteen() {
  const char* values[] = {"IVA     ", "21   ", "",      "21   ", "21   ", "15   ", "19   ", "A ",
                          "IGIC    ", "7    ", "3    ", "a;b",   "7    ", "15   ", "",      "C "};
  std::vector<IniEdit> edits;
  for (std::size_t i = 0; i < test::kSettingKeys.size(); ++i) {
    edits.push_back({test::kSettingKeys[i].first, test::kSettingKeys[i].second, values[i]});
  }
  return edits;
}

TEST(RewriteIniValues, OneEditIsTheSingleRewriteOnEveryCaseOfTheWriter) {
  for (const test::RewriteCase& c : test::RewriteCases()) {
    const std::vector<IniEdit> edits = {{c.section, c.key, c.value}};
    EXPECT_EQ(RewriteIniValues(c.input, edits), c.expected) << c.name;
  }
}

TEST(RewriteIniValues, SixteenEditsAreSixteenRewritesOnEveryCaseOfTheWriter) {
  const std::vector<IniEdit> edits = AllSixteen();
  for (const test::RewriteCase& c : test::RewriteCases()) {
    // Each case's expected output is rewritten too, so input that already holds the written keys
    // is covered.
    for (const std::string& input : {c.input, c.expected}) {
      EXPECT_EQ(RewriteIniValues(input, edits), OneAfterTheOther(input, edits)) << c.name << "\n"
                                                                                << Shown(input);
    }
  }
}

TEST(RewriteIniValues, SixteenEditsAreSixteenRewritesOnRandomFiles) {
  // The fixed seed makes the 5000 files repeat from run to run. ASSERT stops at the first
  // mismatch, so only one file's dump is printed.
  test::RandomIni random(20240611);
  for (int round = 0; round < 5000; ++round) {
    const std::string input = random.File();
    // Every fourth round uses the full sixteen edits; the other rounds use the generator's own
    // edit lists.
    const std::vector<IniEdit> edits = round % 4 == 0 ? AllSixteen() : random.SettingEdits();
    const std::string expected = OneAfterTheOther(input, edits);
    const std::string actual = RewriteIniValues(input, edits);
    ASSERT_EQ(actual, expected) << "round " << round << ", file:\n"
                                << Shown(input) << "\nexpected:\n"
                                << Shown(expected) << "\nactual:\n"
                                << Shown(actual);
  }
}

TEST(RewriteIniValues, SettingSectionsMissingOrRepeated) {
  struct Case {
    const char* name;
    std::string input;
  };
  // The setting sections here are absent, repeated, out of order, doubled back to back, or placed
  // between other sections. The files use CR LF or LF, and one has no final line end.
  const Case cases[] = {
      {"empty file", ""},
      {"only other sections", test::Lines({"[Usuari]", "Idioma=CAT", "", "; fi"})},
      {"sections in another order, last one without line end",
       "[Ret1]\r\nLocals=1\r\n\r\n[Iva1]\r\nNom=X\r\n[Ret0]\r\n[Iva0]\r\nSerie=B"},
      {"every section twice", test::Lines({"[Iva0]", "Nom=a", "[Iva1]", "[Iva0]", "Locals=1",
                                           "[Ret0]", "[Ret1]", "[Ret0]", "Locals=2", "[Ret1]"})},
      {"a header right after its own section", test::Lines({"[Iva0]", "[Iva0]", "Nom=1", ""})},
      {"LF lines with other sections between",
       "[A]\nx=1\n\n[Iva0]\nNom=a\n\n; c\n[B]\ny=2\n[Ret0]\n\n"},
  };
  const std::vector<IniEdit> edits = AllSixteen();
  for (const Case& c : cases) {
    EXPECT_EQ(RewriteIniValues(c.input, edits), OneAfterTheOther(c.input, edits)) << c.name;
  }
}

TEST(RewriteIniValues, NamesThatMakeLinesOfTheirOwnAreRewrittenOneByOne) {
  const std::string input = test::Lines({"[A]", "k=1", "[B;x]", "[C]", "x=1"});
  // These names hold ';' or '[', and one value holds a line break and a header. The batch must
  // still give the same bytes as the sequential rewrite.
  const std::vector<IniEdit> edits = {{"A", "k;z", "1"},
                                      {"C", "k", "a\r\n[A]"},
                                      {"A", "k", "2"},
                                      {"B;x", "y", "3"},
                                      {"[D", "e", "f"}};
  EXPECT_EQ(RewriteIniValues(input, edits), OneAfterTheOther(input, edits));
}

TEST(RewriteIniValues, NoEditsLeaveTheBytesAsTheyAre) {
  // A lone CR and a control byte pass through untouched when the edit list is empty.
  const std::string input = "[A]\nk=1\r\x1a tail";
  EXPECT_EQ(RewriteIniValues(input, {}), input);
}

TEST(RewriteIniValues, StopsWhenTheSinkRefuses) {
  std::string input;
  for (int i = 0; i < 200; ++i) input += "[S" + std::to_string(i) + "]\r\nk=1\r\n[Iva0]\r\n";
  int pieces = 0;
  // The sink refuses its third piece: ++pieces reaches 3, and 3 < 3 is false. The call then
  // returns false and asks for no further piece.
  bool ok = RewriteIniValues(input, AllSixteen(), [&](std::string_view) { return ++pieces < 3; });
  EXPECT_FALSE(ok);
  EXPECT_EQ(pieces, 3);
}

}  // namespace
}  // namespace zt
