/*
 * Tests how the session is loaded. PackDigits packs digit text two digits per byte.
 * LoadSessionEnvironment fills rt.session from environment variables, from Sessio.ini and
 * VornTerm.ini in the KYBTMP folder, and from Vorn.ini in the KYBROOT folder. The cases cover
 * every field read, the defaults when files are missing, folders gaining a final separator,
 * colours chosen by Seleccio and read two digits at a time, the language fallback, and the
 * platform guessed from the environment. Each change to files or variables is followed by a new
 * LoadSessionEnvironment call.
 */
#include "app/session.h"

#include <gtest/gtest.h>

#include "locale/user_settings.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace zt {
namespace {

// Each value becomes one char, so 128 to 255 give the high bytes that PackDigits produces.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

TEST(PackDigits, PacksTwoDigitsPerByte) {
  // Each byte is 128 plus a two-digit number: 15, 82, 10, 05 give 143, 210, 138, 133.
  EXPECT_EQ(PackDigits("15821005"), Bytes({143, 210, 138, 133}));
  EXPECT_EQ(PackDigits("123"), Bytes({140, 158}));  // odd length pairs the last digit with 0
  EXPECT_EQ(PackDigits(""), "");
  // The width of four is kept: 0012 gives 128 and 140.
  EXPECT_EQ(PackDigits(" 12 "), Bytes({128, 140}));  // trimmed, right-aligned, zero-filled
  EXPECT_EQ(PackDigits("1 2"), Bytes({138, 148}));   // inner blanks count as 0
}

class SessionTest : public ::testing::Test {
 protected:
  // KYBTMP has no final separator here, and the loaded TempDir gains a backslash.
  void SetTmp(const std::string& sessio, const std::string& term) {
    dir.Write("tmp/Sessio.ini", sessio);
    dir.Write("tmp/VornTerm.ini", term);
    t.env.Set("KYBTMP", dir.Path() + "tmp");
    t.env.Set("KYBROOT", dir.Path());
  }
  test::TempDir dir;
  test::TestRuntime t;
};

TEST_F(SessionTest, ReadsEveryField) {
  // Seleccio=1 picks Col1, read as the pairs 14 01, 07 10, 00 07, 00 07, 00 07; Data 20241215
  // gives 20, 24, 12, 15, each plus 128.
  SetTmp("[Menu]\r\nTitol=IVA\r\nNomMenu=ZENIVA\r\nKybTipOper=2.6\r\n[Terminal]\r\nDir=T1\r\n",
         "[Pantalla]\r\nSeleccio=1\r\nCol1=14010710000700070007\r\n"
         "[Sistema]\r\nData=20241215\r\nSortida=LPT1\r\nIdioma=SPA\r\n");
  dir.Write("Vorn.ini", "[Usuari]\r\nIdioma=GLG\r\n");
  LoadSessionEnvironment(t.rt);
  const SessionContext& s = t.rt.session;
  EXPECT_EQ(s.TempDir, dir.Path() + "tmp\\");
  // The title gets a blank on each side.
  EXPECT_EQ(s.Title, " IVA ");
  EXPECT_EQ(s.MenuName, "ZENIVA");
  EXPECT_EQ(s.OperatorType, 3);
  EXPECT_EQ(s.TerminalDir, "T1\\");
  EXPECT_EQ(s.Colours[0][0], 14);
  EXPECT_EQ(s.Colours[0][1], 1);
  EXPECT_EQ(s.Colours[1][0], 7);
  EXPECT_EQ(s.Colours[1][1], 10);
  EXPECT_EQ(s.WorkDate, Bytes({148, 152, 140, 143}));
  EXPECT_EQ(s.OutputDevice, "LPT1");
  EXPECT_EQ(s.Language, "SPA");  // the terminal's language wins over the user's
  EXPECT_EQ(s.Platform, "DOS");
}

TEST_F(SessionTest, DefaultsWhenFilesAreMissing) {
  t.env.Set("TERM", "xterm");
  LoadSessionEnvironment(t.rt);
  const SessionContext& s = t.rt.session;
  // An empty title still gets both blanks.
  EXPECT_EQ(s.Title, "  ");
  EXPECT_EQ(s.TerminalDir, "xterm\\");
  EXPECT_EQ(s.TempDir, "xterm\\");  // KYBTMP unset: the terminal folder
  EXPECT_EQ(s.WorkDate, "");
  EXPECT_EQ(s.Language, "   ");
  const ColourTable expected = {{{15, 0}, {7, 0}, {0, 7}, {0, 7}, {0, 7}}};
  EXPECT_EQ(s.Colours, expected);
}

// KYBROOT, KYBTMP and KYBEXE name the same folder with or without their final separator, "/"
// or "\\" as the suite writes it; a drive ("C:") and an unset variable stay as they are.
TEST_F(SessionTest, FoldersWithOrWithoutTheirSeparator) {
  const std::pair<const char*, const char*> cases[] = {{"/srv/suite", "/srv/suite\\"},
                                                       {"/srv/suite/", "/srv/suite/"},
                                                       {"/srv/suite\\", "/srv/suite\\"},
                                                       {"\\srv\\suite", "\\srv\\suite\\"},
                                                       {"C:\\TMP", "C:\\TMP\\"},
                                                       {"C:", "C:"},
                                                       {"", ""}};
  // All three variables get the same value, and MainIniPath shows that Vorn.ini is looked for in
  // RootDir.
  for (const auto& [value, expected] : cases) {
    for (const char* variable : {"KYBROOT", "KYBTMP", "KYBEXE"}) t.env.Set(variable, value);
    LoadSessionEnvironment(t.rt);
    const SessionContext& s = t.rt.session;
    EXPECT_EQ(s.RootDir, expected) << value;
    EXPECT_EQ(s.TempDir, expected) << value;
    EXPECT_EQ(s.ExeDir, expected) << value;
    EXPECT_EQ(MainIniPath(t.rt), std::string(expected) + "Vorn.ini") << value;
  }
}

TEST_F(SessionTest, ColoursFromCol0AndShortOrHugeTexts) {
  // Without a Seleccio line Col0 is read, and its short text fills only the first number.
  SetTmp("", "[Pantalla]\r\nCol0=15\r\n");
  LoadSessionEnvironment(t.rt);
  const ColourTable shortText = {{{15, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
  EXPECT_EQ(t.rt.session.Colours, shortText);

  // A selection out of the 16-bit range saturates instead of wrapping.
  SetTmp("", "[Pantalla]\r\nSeleccio=70000\r\nCol32767=01020304050607080910\r\n");
  LoadSessionEnvironment(t.rt);
  EXPECT_EQ(t.rt.session.Colours[0][0], 1);
  EXPECT_EQ(t.rt.session.Colours[4][1], 10);

  // A negative selection names Col-2; 99 is read, and the non-digits xx give 0.
  SetTmp("", "[Pantalla]\r\nSeleccio=-2\r\nCol-2=99xx\r\n");
  LoadSessionEnvironment(t.rt);
  EXPECT_EQ(t.rt.session.Colours[0][0], 99);
  EXPECT_EQ(t.rt.session.Colours[0][1], 0);
}

TEST_F(SessionTest, LanguageFallsBackToUserOnlyWhenBlank) {
  dir.Write("Vorn.ini", "[Usuari]\r\nIdioma=SPA\r\n");
  SetTmp("", "[Sistema]\r\nIdioma=\r\n");
  LoadSessionEnvironment(t.rt);
  EXPECT_EQ(t.rt.session.Language, "SPA");
  // A two-letter language is padded to three characters, and a longer one is cut to three.
  SetTmp("", "[Sistema]\r\nIdioma=CA\r\n");
  LoadSessionEnvironment(t.rt);
  EXPECT_EQ(t.rt.session.Language, "CA ");
  SetTmp("", "[Sistema]\r\nIdioma=CATALA\r\n");
  LoadSessionEnvironment(t.rt);
  EXPECT_EQ(t.rt.session.Language, "CAT");
}

TEST_F(SessionTest, PlatformFromEnvironment) {
  struct Case {
    std::map<std::string, std::string> vars;
    const char* expected;
  };
  // An HTTP_ variable means CGI even alongside WINDIR; SYSTEMROOT means WIN; an empty WINDIR
  // counts as none.
  const Case cases[] = {
      {{{"HTTP_ACCEPT", "*/*"}}, "CGI"},
      {{{"HTTP_USER_AGENT", "x"}, {"WINDIR", "C:\\W"}}, "CGI"},
      {{{"SYSTEMROOT", "C:\\W"}}, "WIN"},
      {{{"WINDIR", ""}}, "DOS"},
      {{}, "DOS"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh runtime, so no variable carries over from one case to the next.
    test::TestRuntime fresh;
    for (const auto& [name, value] : c.vars) fresh.env.Set(name, value);
    LoadSessionEnvironment(fresh.rt);
    EXPECT_EQ(fresh.rt.session.Platform, c.expected);
  }
}

}  // namespace
}  // namespace zt
