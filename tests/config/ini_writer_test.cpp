/*
 * Tests the INI writer in two layers: RewriteIniText, on text, is checked against a shared table
 * of cases and against the reader, and WriteIniValue is checked on disk in a temporary folder. The
 * disk tests cover a file that does not exist yet, a path whose case and separators differ from
 * the file's, and a file of more than 32 KB.
 */
#include "config/ini_writer.h"

#include <gtest/gtest.h>

#include "config/ini_reader.h"
#include "config/ini_rewrite.h"
#include "config/ini_rewrite_cases.h"
#include "support/file_problem_print.h"
#include "support/temp_dir.h"

namespace zt {
namespace {

using test::Lines;
using test::RewriteCase;

TEST(RewriteIniText, LineRules) {
  for (const RewriteCase& c : test::RewriteCases()) {
    EXPECT_EQ(RewriteIniText(c.input, c.section, c.key, c.value), c.expected) << c.name;
  }
}

TEST(RewriteIniText, AgreesWithTheReader) {
  // Whatever the writer sets, the reader finds, for the lines the two must read alike.
  std::string data = Lines({"; settings", "[Usuari]", "  Idioma = SPA", "", "[Iva0]", "Nom=X"});
  data = RewriteIniText(data, "iva0", "locals", "21");
  // Ret0 has no section yet, and its value ends in a blank that the reader must give back
  // unchanged.
  data = RewriteIniText(data, "Ret0", "Honoraris", "15 ");
  data = RewriteIniText(data, "Usuari", "IDIOMA", "CAT");
  EXPECT_EQ(ReadIniValueFromText(data, "Iva0", "Locals"), "21");
  EXPECT_EQ(ReadIniValueFromText(data, "Ret0", "Honoraris"), "15 ");
  EXPECT_EQ(ReadIniValueFromText(data, "Usuari", "Idioma"), "CAT");
  EXPECT_EQ(ReadIniValueFromText(data, "Iva0", "Nom"), "X");
}

TEST(WriteIniValue, CreatesAMissingFile) {
  test::TempDir dir;
  FileProblem error;
  ASSERT_TRUE(WriteIniValue(dir.Path() + "Vorn.ini", "Iva0", "Nom", "IVA", &error)) << error;
  EXPECT_EQ(dir.Read("Vorn.ini"), Lines({"[Iva0]", "Nom=IVA"}));
}

TEST(WriteIniValue, FindsTheFileWhateverTheCaseAndSeparators) {
  test::TempDir dir;
  dir.Write("SUB/Vorn.ini", Lines({"[Iva0]", "Nom=IVA"}));
  FileProblem error;
  // The path names sub\VORN.INI while the file on disk is SUB/Vorn.ini, and the result must land
  // in that same file.
  ASSERT_TRUE(WriteIniValue(dir.Path() + "sub\\VORN.INI", "Iva0", "Nom", "IGIC", &error)) << error;
  EXPECT_EQ(dir.Read("SUB/Vorn.ini"), Lines({"[Iva0]", "Nom=IGIC"}));
}

TEST(WriteIniValue, HandlesFilesLargerThan32KB) {
  test::TempDir dir;
  std::string data = Lines({"[Big]"});
  // Each key line is followed by an empty line, so the file passes 40000 bytes and the new key
  // must go before the final blank lines, not after them.
  while (data.size() < 40000) {
    data += "Key" + std::to_string(data.size()) + "=some value that fills the file\r\n\r\n";
  }
  data += Lines({"", "", "[Iva0]", "Nom=IVA", "", "; tail"});
  dir.Write("Vorn.ini", data);
  FileProblem error;
  ASSERT_TRUE(WriteIniValue(dir.Path() + "Vorn.ini", "Big", "Added", "1", &error)) << error;
  std::string expected = data;
  // After the section's last key line, before the blank lines that follow it.
  std::size_t lastKeyEnd = expected.rfind("the file\r\n") + 10;
  expected.insert(lastKeyEnd, "Added=1\r\n");
  EXPECT_EQ(dir.Read("Vorn.ini"), expected);
}

}  // namespace
}  // namespace zt
