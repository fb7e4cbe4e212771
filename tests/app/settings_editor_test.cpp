// The whole program on a MemoryConsole: session, form file, settings, form loop and save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "app/main_sequence.h"
#include "platform/codepage.h"
#include "platform/keycodes.h"
#include "platform/memory_console.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace zt {
namespace {

const char kVorn[] =
    "[Usuari]\r\nDecCaracter=,\r\nMilCaracter=.\r\n\r\n"
    "[Iva0]\r\nNom=IVA\r\nLocals=21\r\nVivendes=10\r\nHonoraris=21\r\nSuplerts=21\r\nSerie=A\r\n"
    "\r\n[Ret0]\r\nHonoraris=15\r\nLocals=19\r\n\r\n"
    "[Iva1]\r\nNom=IGIC\r\nLocals=7\r\nVivendes=3\r\nHonoraris=7\r\nSuplerts=7\r\nSerie=C\r\n"
    "\r\n[Ret1]\r\nHonoraris=15\r\nLocals=19\r\n";

// Sixteen fields: section 0 at column 21, section 1 at column 35; names width 8,
// percentages width 5 (kind 6), series width 2.
std::string FormFile(int fields) {
  std::string text = "1," + std::to_string(fields) + "\r\n\"0d,1b,4800,5000,4900,5100,4400\"," +
                     std::to_string(fields) + ",0,0,0,0,0\r\n";
  const int rows[] = {5, 7, 8, 9, 10, 12, 13, 15};
  const int widths[] = {8, 5, 5, 5, 5, 5, 5, 2};
  for (int i = 0; i < fields; ++i) {
    const int k = i % 8;
    std::string label;
    if (i < 8) {
      label = "Camp " + std::to_string(i + 1);
      label.resize(20, ' ');  // section 0's values start at column 21
    }
    text += std::to_string(rows[k]) + (i < 8 ? ",1,\"" : ",35,\"") + label + "\"," +
            std::to_string(widths[k]) + ",0,0,0," + (k >= 1 && k <= 6 ? "6" : "0") + ",0,\"\"\r\n";
  }
  return text + "0\r\n";
}

class SettingsEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[PATH_MAX];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    startDir = buffer;
    vorn = dir.Write("Vorn.ini", kVorn);
    dir.Write("FORMS/ZENTARIO.QFM", FormFile(16));
    dir.Write("TMP/Sessio.ini", "[Menu]\r\nTitol=PROVA\r\n");
    dir.Write("TMP/VornTerm.ini", "[Sistema]\r\nIdioma=CAT\r\n");
    t.env.Set("KYBROOT", dir.Path());
    t.env.Set("KYBTMP", dir.Path() + "TMP/");
    // An old modification time, so that any rewrite shows.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, vorn.c_str(), times, 0);
  }
  void TearDown() override { ASSERT_EQ(::chdir(startDir.c_str()), 0); }

  int Run() {
    int status = RunMainSequence(t.rt, message);
    EXPECT_EQ(t.console.ExhaustedWaits(), 0);
    return status;
  }
  bool VornUntouched() {
    struct stat info {};
    ::stat(vorn.c_str(), &info);
    return dir.Read("Vorn.ini") == kVorn && info.st_mtim.tv_sec == 1000000000;
  }

  test::TempDir dir;
  test::TestRuntime t;
  std::string startDir;
  std::string vorn;
  std::string message;
};

TEST_F(SettingsEditor, DrawsTheFormAndLeavesOnEscWithoutWriting) {
  t.console.PushKey(keys::kEsc);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(t.console.RowText(5).substr(0, 27), "Camp 1              IVA    ");
  EXPECT_EQ(t.console.RowText(7).substr(20, 21), "21,00 %        7,00 %");
  EXPECT_TRUE(VornUntouched());
  EXPECT_TRUE(t.rt.screenHooks.runCalculator);
  EXPECT_TRUE(t.rt.screenHooks.runCalendar);
  EXPECT_TRUE(t.rt.formHooks.runBrowse);
}

TEST_F(SettingsEditor, EditAndSaveWritesAllSixteenKeys) {
  t.console.PushKey(keys::kEnter);
  t.console.PushText("4");
  t.console.PushKey(keys::kF10);
  EXPECT_EQ(Run(), 0) << message;
  std::string expected =
      "[Usuari]\r\nDecCaracter=,\r\nMilCaracter=.\r\n\r\n"
      "[Iva0]\r\nNom=IVA     \r\nLocals=41   \r\nVivendes=10   \r\nHonoraris=21   \r\n"
      "Suplerts=21   \r\nSerie=A \r\n\r\n[Ret0]\r\nHonoraris=15   \r\nLocals=19   \r\n\r\n"
      "[Iva1]\r\nNom=IGIC    \r\nLocals=7    \r\nVivendes=3    \r\nHonoraris=7    \r\n"
      "Suplerts=7    \r\nSerie=C \r\n\r\n[Ret1]\r\nHonoraris=15   \r\nLocals=19   \r\n";
  EXPECT_EQ(dir.Read("Vorn.ini"), expected);
}

TEST_F(SettingsEditor, EscAfterAnEditDiscardsIt) {
  t.console.PushKey(keys::kEnter);
  t.console.PushText("4");
  t.console.PushKey(keys::kEnter);  // stored: Changed is set
  t.console.PushKey(keys::kEsc);    // back to the first field
  t.console.PushKey(keys::kEsc);    // leave
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(t.rt.forms.definition.Changed);
  EXPECT_TRUE(VornUntouched());
}

TEST_F(SettingsEditor, LeavingWithoutAChangeWritesNothing) {
  for (int i = 0; i < 16; ++i) t.console.PushKey(keys::kEnter);  // Enter on the last leaves
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(VornUntouched());
}

TEST_F(SettingsEditor, AValueTypedBackStillCountsAsAChange) {
  t.console.PushKey(keys::kEnter);
  t.console.PushText("4");
  t.console.PushKey(keys::kEnter);
  t.console.PushKey(keys::kUp);
  t.console.PushText("2");
  t.console.PushKey(keys::kF10);
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(dir.Read("Vorn.ini"), kVorn);
  EXPECT_NE(dir.Read("Vorn.ini").find("Locals=21   \r\n"), std::string::npos);
}

TEST_F(SettingsEditor, MissingFormFileStopsWithItsName) {
  ::unlink((dir.Path() + "FORMS/ZENTARIO.QFM").c_str());
  EXPECT_NE(RunMainSequence(t.rt, message), 0);
  EXPECT_NE(message.find("ZENTARIO.QFM"), std::string::npos) << message;
  EXPECT_TRUE(VornUntouched());
}

// A suite root without the form: the message names KYBROOT, the folder looked in and the
// form file, in the session's language, and nothing is written.
TEST_F(SettingsEditor, SuiteWithoutItsFormNamesTheVariableFolderAndFile) {
  std::string root = dir.Path();
  root.pop_back();  // as an administrator writes it
  const std::string outside = dir.Path() + "TMP";
  struct Case {
    const char* what;
    const char* kybroot;  // nullptr: unset
    std::string expected;
  } cases[] = {
      {"unset, started outside the suite", nullptr,
       "KYBROOT no està definida: el fitxer de formularis FORMS/ZENTARIO.QFM s'ha buscat a la "
       "carpeta on s'ha engegat el programa, " +
           outside + ", i no hi és."},
      {"a folder that does not exist", "/no/such/suite",
       "La carpeta /no/such/suite que indica KYBROOT no existeix: s'hi busca el fitxer de "
       "formularis FORMS/ZENTARIO.QFM."},
      {"a folder without the form", "",
       "El fitxer de formularis FORMS/ZENTARIO.QFM no és a " + root +
           ", la carpeta de la suite que indica KYBROOT."},
  };
  ::unlink((dir.Path() + "FORMS/ZENTARIO.QFM").c_str());
  for (const Case& c : cases) {
    if (c.kybroot == nullptr) {
      t.env.Unset("KYBROOT");
      ASSERT_EQ(::chdir(outside.c_str()), 0);
    } else {
      t.env.Set("KYBROOT", *c.kybroot != '\0' ? c.kybroot : root);
    }
    EXPECT_EQ(RunMainSequence(t.rt, message), 1) << c.what;
    // Messages are code page 850 text.
    EXPECT_NE(Cp850ToUtf8(message).find(c.expected), std::string::npos)
        << c.what << ": " << Cp850ToUtf8(message);
    ASSERT_EQ(::chdir(startDir.c_str()), 0);
  }
  EXPECT_TRUE(VornUntouched());
}

TEST_F(SettingsEditor, FormWithFewerThanSixteenFieldsStopsWithTheFileName) {
  dir.Write("FORMS/ZENTARIO.QFM", FormFile(15));
  EXPECT_NE(RunMainSequence(t.rt, message), 0);
  EXPECT_NE(message.find("ZENTARIO.QFM"), std::string::npos) << message;
  EXPECT_TRUE(VornUntouched());
}

// Keeps the screen as it was when the program first looked for a key.
class FirstLookConsole : public MemoryConsole {
 public:
  bool PollEvent(InputEvent& event) override {
    if (firstLook.empty()) {
      for (int row = 1; row <= 25; ++row) firstLook += RowText(row) + "\n";
    }
    return MemoryConsole::PollEvent(event);
  }
  std::string firstLook;
};

// A settings file that cannot be written is said when the form opens, in the session
// language, over the form and before any edit; the key that takes the box away does nothing
// else, the form then works, and the save is refused with a message and status 1.
TEST_F(SettingsEditor, SettingsThatCannotBeWrittenAreSaidWhenTheFormOpens) {
  dir.Write("TMP/VornTerm.ini", "[Sistema]\r\nIdioma=SPA\r\n");
  ::unlink(vorn.c_str());
  dir.Write("Vorn.ini/keep", "");  // the settings file cannot be replaced
  FirstLookConsole console;
  Runtime rt(console, t.env);
  console.PushKey(keys::kEsc);  // on the first field Esc would leave the form
  console.PushKey(keys::kEnter);
  console.PushText("4");
  console.PushKey(keys::kF10);
  EXPECT_EQ(RunMainSequence(rt, message), 1);
  EXPECT_EQ(console.ExhaustedWaits(), 0);
  const std::string& shown = console.firstLook;
  EXPECT_NE(shown.find("Los cambios no se podr\xA0n guardar: el fichero " + dir.Path()),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("(no es un fichero normal)"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Pulse una tecla para continuar."), std::string::npos) << shown;
  EXPECT_NE(shown.find("Camp 1              IVA"), std::string::npos) << "the form under it";
  // No Vorn.ini to read DecCaracter from: the default decimal character.
  EXPECT_EQ(console.RowText(7).substr(20, 7), "46'00 %") << "the form worked after the box";
  EXPECT_EQ(message,
            "No se puede escribir el fichero " + dir.Path() + "Vorn.ini: no es un fichero normal.");
}

// A suite root written without its final "/", or with the suite's "\\" throughout: the form,
// the settings and the save are those of the suite.
TEST_F(SettingsEditor, KybrootWithoutItsSeparatorOrWithBackslashes) {
  std::string root = dir.Path();
  root.pop_back();
  std::string backslashed = dir.Path();
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  for (const std::string& value : {root, backslashed}) {
    t.env.Set("KYBROOT", value);
    t.console.PushKey(keys::kEnter);
    t.console.PushText(value == root ? "4" : "5");
    t.console.PushKey(keys::kF10);
    EXPECT_EQ(Run(), 0) << value << ": " << message;
    const std::string expected = value == root ? "Locals=41   \r\n" : "Locals=51   \r\n";
    EXPECT_NE(dir.Read("Vorn.ini").find(expected), std::string::npos) << value;
    ASSERT_EQ(::chdir(startDir.c_str()), 0);
  }
}

TEST_F(SettingsEditor, WithoutKybrootTheStartFolderIsTheSuite) {
  t.env.Unset("KYBROOT");
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  t.console.PushKey(keys::kEnter);
  t.console.PushText("4");
  t.console.PushKey(keys::kF10);
  EXPECT_EQ(Run(), 0) << message;
  EXPECT_NE(dir.Read("Vorn.ini").find("Locals=41   \r\n"), std::string::npos);
}

}  // namespace
}  // namespace zt
