// The save as one transaction: the bytes of sixteen single-key rewrites, the settings
// another program changed while the form was open kept, the operator's changes winning,
// a wait for another program's save shown, and two programs saving at once losing nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/vat_settings.h"
#include "config/ini_reader.h"
#include "config/ini_rewrite.h"
#include "config/ini_writer.h"
#include "locale/messages.h"
#include "platform/charset_codec.h"
#include "support/child_process.h"
#include "support/screen_reader.h"
#include "support/settings_form.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace zt {
namespace {

using test::kWidths;
using test::MakeSettingsForm;

const char kVorn[] =
    "; suite\r\n[Usuari]\r\nIdioma=CAT\r\n\r\n"
    "[Iva0]\r\nNom=IVA\r\nLocals=21 ; general\r\nVivendes=10\r\nHonoraris=21\r\nSuplerts=21\r\n"
    "Serie=A\r\n\r\n[Ret0]\r\nHonoraris=15\r\nLocals=19\r\n\r\n"
    "[Iva1]\r\nNom=IGIC\r\nLocals=7\r\nVivendes=3\r\nHonoraris=7\r\nSuplerts=7\r\nSerie=C\r\n"
    "\r\n[Ret1]\r\nHonoraris=15\r\nLocals=19\r\n\r\n[Altres]\r\nClau=1\r\n";

void SetField(Runtime& rt, int field, std::string_view text) {
  AssignValue(*FindField(rt.forms.definition, 1, field), text);
}

// What sixteen single-key writes of the fields' values, in table order, leave.
std::string SixteenRewrites(std::string data, Runtime& rt) {
  for (std::size_t i = 0; i < kVatSettings.size(); ++i) {
    data = RewriteIniText(data, kVatSettings[i].section, kVatSettings[i].key,
                          FindField(rt.forms.definition, 1, static_cast<int>(i + 1))->Value);
  }
  return data;
}

// The text of the message box on the screen, its lines joined by blanks.
std::string BoxText(const MemoryConsole& console) {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    const std::string line = console.RowText(row);
    const std::size_t left = line.find('\xB3'), right = line.rfind('\xB3');
    if (left == std::string::npos || right == left) continue;
    std::string inside = line.substr(left + 1, right - left - 1);
    inside.erase(0, inside.find_first_not_of(' '));
    inside.erase(inside.find_last_not_of(' ') + 1);
    text += (text.empty() ? "" : " ") + inside;
  }
  return text;
}

class VatSettingsSave : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(dir.Path().c_str(), 0777);
    // A loaded session: the suite root in KYBROOT and in the session record alike.
    t.env.Set("KYBROOT", dir.Path());
    t.rt.session.RootDir = dir.Path();
    MakeSettingsForm(t.rt, kWidths);
    vorn = dir.Write("Vorn.ini", kVorn);
    ::chmod(vorn.c_str(), 0666);
  }

  // Two programs save rounds times at once, each changing its own setting ([Iva0] and
  // [Iva1] Locals) in every round and checking, after loading, that its previous round's
  // value is still there. The second runs as an ordinary user when secondAsNobody.
  void ExpectTwoProgramsLoseNothing(bool secondAsNobody, int rounds) {
    auto program = [&](int field) {
      return [&, field] {
        for (int round = 1; round <= rounds; ++round) {
          LoadedVatSettings loaded = LoadVatSettings(t.rt);
          std::vector<std::string> values = test::Values(t.rt);
          for (const std::string& value : values) {
            if (value.empty()) return 10;  // a setting vanished
          }
          if (round > 1 && std::stoi(values[static_cast<std::size_t>(field - 1)]) != round - 1) {
            return 11;  // the previous save was lost
          }
          SetField(t.rt, field, std::to_string(round));
          std::string error;
          if (!SaveVatSettings(t.rt, loaded, error)) return 12;
        }
        return 0;
      };
    };
    pid_t first = test::StartChild(false, program(2));             // [Iva0] Locals
    pid_t second = test::StartChild(secondAsNobody, program(10));  // [Iva1] Locals
    EXPECT_EQ(test::WaitForChild(first), 0);
    EXPECT_EQ(test::WaitForChild(second), 0);
    std::string last = std::to_string(rounds);
    last.resize(5, ' ');
    EXPECT_EQ(ReadIniValue(vorn, "Iva0", "Locals"), last);
    EXPECT_EQ(ReadIniValue(vorn, "Iva1", "Locals"), last);
    for (const VatSetting& setting : kVatSettings) {
      EXPECT_NE(ReadIniValue(vorn, setting.section, setting.key), "") << setting.key;
    }
    EXPECT_EQ(test::FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
  }

  test::TempDir dir;
  test::TestRuntime t;
  std::string vorn;
};

TEST_F(VatSettingsSave, OneReplaceWithTheBytesOfSixteenRewrites) {
  LoadedVatSettings loaded = LoadVatSettings(t.rt);
  SetField(t.rt, 2, "16");
  SetField(t.rt, 16, "");
  int renames = 0;
  IniWriteOptions options;
  options.rename = [&](const char* from, const char* to) {
    ++renames;
    return ::rename(from, to);
  };
  std::string error;
  ASSERT_TRUE(SaveVatSettings(t.rt, loaded, error, options)) << error;
  EXPECT_EQ(renames, 1);
  EXPECT_EQ(dir.Read("Vorn.ini"), SixteenRewrites(kVorn, t.rt));
  EXPECT_EQ(test::FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
}

TEST_F(VatSettingsSave, WhatAnotherProgramChangedDuringTheEditIsKept) {
  LoadedVatSettings loaded = LoadVatSettings(t.rt);
  // Another program, while the form is open: two settings changed, one removed, a section
  // of its own added.
  ASSERT_TRUE(WriteIniValue(vorn, "Iva1", "Locals", "8 ; canviat"));
  ASSERT_TRUE(WriteIniValue(vorn, "Iva0", "Nom", "ALTRE"));
  ASSERT_TRUE(WriteIniValue(vorn, "Ret1", "Honoraris", ""));
  ASSERT_TRUE(WriteIniValue(vorn, "Nova", "Clau", "x"));
  const std::string changedElsewhere = dir.Read("Vorn.ini");
  // The operator changed the name of section 0 and the series of section 1.
  SetField(t.rt, 1, "OPER");
  SetField(t.rt, 16, "Z");
  std::string error;
  ASSERT_TRUE(SaveVatSettings(t.rt, loaded, error)) << error;

  const std::string saved = dir.Read("Vorn.ini");
  EXPECT_EQ(ReadIniValue(vorn, "Iva0", "Nom"), "OPER    ");            // the operator's change wins
  EXPECT_EQ(ReadIniValue(vorn, "Iva1", "Serie"), "Z ");                // the operator's change
  EXPECT_NE(saved.find("Locals=8 ; canviat\r\n"), std::string::npos);  // kept as written
  EXPECT_EQ(ReadIniValue(vorn, "Ret1", "Honoraris"), "");
  EXPECT_EQ(ReadIniValue(vorn, "Nova", "Clau"), "x");
  EXPECT_EQ(ReadIniValue(vorn, "Ret0", "Locals"), "19   ");  // unchanged everywhere: written
  // Exactly the rewrites of the settings not changed elsewhere.
  std::string expected = changedElsewhere;
  for (std::size_t i = 0; i < kVatSettings.size(); ++i) {
    if (i == 9 || i == 13) continue;  // Iva1 Locals, Ret1 Honoraris: the other program's
    expected = RewriteIniText(expected, kVatSettings[i].section, kVatSettings[i].key,
                              FindField(t.rt.forms.definition, 1, static_cast<int>(i + 1))->Value);
  }
  EXPECT_EQ(saved, expected);
}

TEST_F(VatSettingsSave, NothingIsWrittenWhenEverySettingWasChangedElsewhere) {
  LoadedVatSettings loaded = LoadVatSettings(t.rt);
  std::string other = kVorn;
  for (const VatSetting& setting : kVatSettings) {
    other = RewriteIniText(other, setting.section, setting.key, "1");
  }
  dir.Write("Vorn.ini", other);
  struct stat before {};
  ::stat(vorn.c_str(), &before);
  std::string error;
  ASSERT_TRUE(SaveVatSettings(t.rt, loaded, error)) << error;
  struct stat after {};
  ::stat(vorn.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(dir.Read("Vorn.ini"), other);
}

TEST_F(VatSettingsSave, AFileTheOperatorMayNotWriteIsNotReplaced) {
  LoadedVatSettings loaded = LoadVatSettings(t.rt);
  SetField(t.rt, 2, "4");
  ASSERT_EQ(::chmod(vorn.c_str(), 0444), 0);
  int status = test::RunInChild(true, [&] {
    std::string error;
    if (SaveVatSettings(t.rt, loaded, error)) return 1;
    return error.find(vorn) != std::string::npos ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.Read("Vorn.ini"), kVorn);
  EXPECT_EQ(test::FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
}

TEST_F(VatSettingsSave, AFileOfLfLinesIsReadAndStaysLfOnly) {
  std::string lf = kVorn;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  dir.Write("Vorn.ini", lf);
  LoadedVatSettings loaded = LoadVatSettings(t.rt);
  EXPECT_EQ(test::Values(t.rt)[8], "IGIC    ");  // the file's values, not the defaults
  EXPECT_EQ(test::Values(t.rt)[1], "21   ");
  SetField(t.rt, 10, "9");
  std::string error;
  ASSERT_TRUE(SaveVatSettings(t.rt, loaded, error)) << error;
  const std::string saved = dir.Read("Vorn.ini");
  EXPECT_EQ(saved.find('\r'), std::string::npos);
  EXPECT_EQ(saved.rfind("; suite\n[Usuari]\n", 0), 0u);  // nothing added at the top
  EXPECT_EQ(saved, SixteenRewrites(lf, t.rt));
  // The same settings in a CR LF file give the same file with CR LF.
  std::string crlf;
  for (char c : saved) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(crlf, SixteenRewrites(kVorn, t.rt));
}

// While another program holds the file, the save says so after half a second, in the
// session language, the seconds waited kept up to date, and takes the box away once it has
// the file.
TEST_F(VatSettingsSave, AWaitForAnotherProgramIsShownWhileItLasts) {
  t.rt.session.Language = "SPA";
  test::LockHolder holder(vorn);
  ASSERT_TRUE(holder.Holding());
  LoadedVatSettings loaded = LoadVatSettings(t.rt);
  SetField(t.rt, 2, "18");
  const test::Screen before = test::GrabScreen(t.console);
  const int flushes = t.console.Flushes();
  std::vector<std::string> shown;  // the box's text, each time it changed
  bool released = false;
  IniWriteOptions options;
  options.lockWait.waiting = [&](int milliseconds) {
    const std::string box = BoxText(t.console);
    if (milliseconds < 500) {
      EXPECT_EQ(box, "") << milliseconds;
    }
    if (!box.empty() && (shown.empty() || shown.back() != box)) shown.push_back(box);
    if (milliseconds >= 1600 && !released) {
      EXPECT_EQ(holder.Release(), 0);
      released = true;
    }
  };
  std::string error;
  EXPECT_TRUE(SaveVatSettings(t.rt, loaded, error, options)) << error;
  EXPECT_TRUE(released);
  auto message = [&](const char* seconds) {
    return MessageText(MessageLanguage::Spanish, MessageId::SavingElsewhere,
                       {FileNameText(vorn), seconds});
  };
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], message("1"));
  EXPECT_EQ(shown[1], message("2"));
  EXPECT_GT(t.console.Flushes(), flushes);
  EXPECT_EQ(test::GrabScreen(t.console), before);  // the box is gone
  EXPECT_EQ(t.rt.screen.WindowDepth, 0);
  EXPECT_EQ(ReadIniValue(vorn, "Iva0", "Locals"), "18   ");
}

TEST_F(VatSettingsSave, TwoProgramsSavingAtOnceLoseNothing) {
  ExpectTwoProgramsLoseNothing(false, 300);
}

// One program may list the folder and one may not (mode 0773, the second an ordinary
// user): they still take the same lock.
TEST_F(VatSettingsSave, TwoProgramsOfDifferentRightsSavingAtOnceLoseNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to save as a second, ordinary user";
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0773), 0);
  ExpectTwoProgramsLoseNothing(true, test::RepeatCount("ZT_SAVE_ROUNDS", 100));
}

}  // namespace
}  // namespace zt
