/*
 * Tests how LoadVatSettings fills the sixteen fields of form 1 from Vorn.ini under the session
 * root, and how SaveVatSettings writes them back. Each value is padded with blanks to its field's
 * width, or cut to it. A missing or blank key takes a default only in [Iva0] and [Ret0], and some
 * of those defaults are blank. The save writes every key padded, adds missing keys and sections,
 * and drops the key of a zero-width field. A failure is reported with the file's path in the
 * session language.
 */
#include "app/vat_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/ini_reader.h"
#include "locale/number_format.h"
#include "support/settings_form.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace zt {
namespace {

using test::kWidths;
using test::MakeSettingsForm;
using test::Values;

class VatSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // A loaded session: the suite root in KYBROOT and in the session record alike.
    t.env.Set("KYBROOT", dir.Path());
    t.rt.session.RootDir = dir.Path();
    // The form must exist before any load, because the load writes into its fields; tests that
    // need other widths build it again.
    MakeSettingsForm(t.rt, kWidths);
  }
  test::TempDir dir;
  test::TestRuntime t;
};

TEST_F(VatSettings, MissingFileGivesSectionZeroDefaults) {
  // Changed is set first, so the test shows that the load clears it.
  t.rt.forms.definition.Changed = true;
  LoadVatSettings(t.rt);
  EXPECT_FALSE(t.rt.forms.definition.Changed);
  // The fields follow table order, not file order: the five [Iva0] keys, the two [Ret0] keys,
  // [Iva0] Serie, and then the same for section 1.
  std::vector<std::string> expected = {"IVA     ", "16   ", "     ",    "16   ", "16   ", "15   ",
                                       "15   ",    "  ",    "        ", "     ", "     ", "     ",
                                       "     ",    "     ", "     ",    "  "};
  EXPECT_EQ(Values(t.rt), expected);
}

TEST_F(VatSettings, LoadsEveryKeyFromItsSectionInTableOrder) {
  dir.Write("Vorn.ini",
            "[Iva0]\r\nNom=IGIC\r\nLocals=7\r\nVivendes=3\r\nHonoraris=7.5\r\nSuplerts=0\r\n"
            "Serie=B\r\n[Ret0]\r\nHonoraris=19\r\nLocals=20\r\n[Iva1]\r\nNom=IPSI\r\n"
            "Locals=4\r\nVivendes=1\r\nHonoraris=2\r\nSuplerts=0.5\r\nSerie=C\r\n[Ret1]\r\n"
            "Honoraris=7\r\nLocals=9\r\n");
  LoadVatSettings(t.rt);
  // 7.5 and 0.5 keep their text as written, padded to the width of five; they are not reformatted.
  std::vector<std::string> expected = {"IGIC    ", "7    ", "3    ",    "7.5  ", "0    ", "19   ",
                                       "20   ",    "B ",    "IPSI    ", "4    ", "1    ", "2    ",
                                       "0.5  ",    "7    ", "9    ",    "C "};
  EXPECT_EQ(Values(t.rt), expected);
}

TEST_F(VatSettings, NumberCharactersComeFromTheSamePassUnlessLoaded) {
  // [Usuari] after the settings: the pass reads on to it.
  dir.Write("Vorn.ini", "[Iva0]\r\nLocals=7.5\r\n[Usuari]\r\nDecCaracter=,\r\nMilCaracter= \r\n");
  LoadVatSettings(t.rt);
  EXPECT_EQ(Values(t.rt)[1], "7.5  ");
  ASSERT_TRUE(t.rt.locale.numberSettingsLoaded);
  EXPECT_EQ(t.rt.locale.decimalChar, ',');
  EXPECT_EQ(t.rt.locale.thousandsChar, '.');  // blank: the default
  EXPECT_EQ(FormatNumber(t.rt, "Z9.99", 7.5), " 7,50");

  // Loaded once for the process: a later load leaves them as they are.
  dir.Write("Vorn.ini", "[Usuari]\r\nDecCaracter=.\r\n");
  LoadVatSettings(t.rt);
  EXPECT_EQ(t.rt.locale.decimalChar, ',');
}

TEST_F(VatSettings, BlankValuesTakeDefaultsOnlyInSectionZero) {
  dir.Write("Vorn.ini", "[Iva0]\r\nNom=   \r\nLocals=\r\n[Iva1]\r\nNom=\r\n");
  LoadVatSettings(t.rt);
  auto values = Values(t.rt);
  // Three spaces count as blank, so Nom takes its default; in [Iva1] a blank Nom stays eight
  // blanks.
  EXPECT_EQ(values[0], "IVA     ");
  EXPECT_EQ(values[1], "16   ");
  EXPECT_EQ(values[8], "        ");
}

TEST_F(VatSettings, NarrowFieldKeepsTheFirstCharactersAndSavesThem) {
  std::vector<std::int16_t> widths = kWidths;
  // With width 2 for [Iva0] Locals, '125' is cut to '12', and the save writes the cut value.
  widths[1] = 2;
  MakeSettingsForm(t.rt, widths);
  dir.Write("Vorn.ini", "[Iva0]\r\nLocals=125\r\n");
  LoadedVatSettings loaded = LoadVatSettings(t.rt);
  EXPECT_EQ(Values(t.rt)[1], "12");
  std::string error;
  ASSERT_TRUE(SaveVatSettings(t.rt, loaded, error)) << error;
  EXPECT_EQ(ReadIniValue(dir.Path() + "Vorn.ini", "Iva0", "Locals"), "12");
}

TEST_F(VatSettings, SaveWritesAllSixteenKeysWithTheirBlanks) {
  dir.Write("Vorn.ini",
            "[Usuari]\r\nIdioma=CAT\r\n\r\n[Iva0]\r\nNom=IVA\r\nLocals=21 ; general\r\n\r\n"
            "[Iva1]\r\nNom=IGIC\r\n");
  // The '; general' comment is not part of the value, so Locals is saved as 21 padded to five.
  // Missing [Iva0] keys go before its blank line, missing [Iva1] keys go after Nom, and [Ret0] and
  // [Ret1] are appended in that order.
  LoadedVatSettings loaded = LoadVatSettings(t.rt);
  std::string error;
  ASSERT_TRUE(SaveVatSettings(t.rt, loaded, error)) << error;
  // [Iva1] Locals was missing: it is written as a key of blanks.
  EXPECT_EQ(dir.Read("Vorn.ini"),
            "[Usuari]\r\nIdioma=CAT\r\n\r\n"
            "[Iva0]\r\nNom=IVA     \r\nLocals=21   \r\nVivendes=     \r\nHonoraris=16   \r\n"
            "Suplerts=16   \r\nSerie=  \r\n\r\n"
            "[Iva1]\r\nNom=IGIC    \r\nLocals=     \r\nVivendes=     \r\nHonoraris=     \r\n"
            "Suplerts=     \r\nSerie=  \r\n"
            "[Ret0]\r\nHonoraris=15   \r\nLocals=15   \r\n"
            "[Ret1]\r\nHonoraris=     \r\nLocals=     \r\n");
}

TEST_F(VatSettings, ZeroWidthFieldRemovesItsKey) {
  std::vector<std::int16_t> widths = kWidths;
  widths[7] = 0;  // Iva0 Serie
  MakeSettingsForm(t.rt, widths);
  dir.Write("Vorn.ini", "[Iva0]\r\nSerie=A\r\n");
  LoadedVatSettings loaded = LoadVatSettings(t.rt);
  std::string error;
  ASSERT_TRUE(SaveVatSettings(t.rt, loaded, error)) << error;
  EXPECT_EQ(dir.Read("Vorn.ini").find("Serie=A"), std::string::npos);
  // Neither the old line nor an emptied Serie line may stay after the header.
  EXPECT_EQ(dir.Read("Vorn.ini").find("[Iva0]\r\nSerie"), std::string::npos);
}

TEST_F(VatSettings, FailedSaveIsReportedWithTheFileNameInTheSessionLanguage) {
  ASSERT_TRUE(dir.Write("Vorn.ini/keep", "x").size() > 0);  // Vorn.ini is a folder
  LoadedVatSettings loaded = LoadVatSettings(t.rt);
  std::string error;
  // The message holds the full path, with dir.Path() ending in its separator. The second call
  // replaces the text of error rather than adding to it.
  EXPECT_FALSE(SaveVatSettings(t.rt, loaded, error));
  EXPECT_EQ(error,
            "No es pot escriure el fitxer " + dir.Path() + "Vorn.ini: no \x82s un fitxer normal.");
  t.rt.session.Language = "SPA";
  EXPECT_FALSE(SaveVatSettings(t.rt, loaded, error));
  EXPECT_EQ(error,
            "No se puede escribir el fichero " + dir.Path() + "Vorn.ini: no es un fichero normal.");
}

}  // namespace
}  // namespace zt
