// A save while the program's console is open: a pipe or file-size signal does not end it,
// and a write past the file-size limit becomes the save's message.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "app/vat_settings.h"
#include "support/child_process.h"
#include "support/pty.h"
#include "support/settings_form.h"
#include "support/temp_dir.h"
#include "support/test_runtime.h"

namespace zt {
namespace {

const char kVorn[] = "[Iva0]\r\nNom=IVA\r\nLocals=21\r\n";

class SaveSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    // A loaded session: the suite root in KYBROOT and in the session record alike.
    t.env.Set("KYBROOT", dir.Path());
    t.rt.session.RootDir = dir.Path();
    test::MakeSettingsForm(t.rt, test::kWidths);
    vorn = dir.Write("Vorn.ini", kVorn);
  }
  test::TempDir dir;
  test::TestRuntime t;
  std::string vorn;
};

TEST_F(SaveSignals, PipeAndFileSizeSignalsDuringASaveAreIgnored) {
  test::ConsoleChildResult result = test::RunWithTerminalConsole([&] {
    LoadedVatSettings loaded = LoadVatSettings(t.rt);
    IniWriteOptions options;
    options.rename = [](const char* from, const char* to) {
      ::raise(SIGPIPE);
      ::raise(SIGXFSZ);
      return ::rename(from, to);
    };
    std::string error;
    return SaveVatSettings(t.rt, loaded, error, options) ? 0 : 1;
  });
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(dir.Read("Vorn.ini").find("Locals=21   \r\n"), std::string::npos);
  EXPECT_EQ(test::FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
}

TEST_F(SaveSignals, AFileSizeLimitMakesTheSaveFailWithAMessage) {
  std::string big = std::string(kVorn) + std::string(4000, ';') + "\r\n";
  dir.Write("Vorn.ini", big);
  test::ConsoleChildResult result = test::RunWithTerminalConsole([&] {
    LoadedVatSettings loaded = LoadVatSettings(t.rt);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 2048;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    std::string error;
    if (SaveVatSettings(t.rt, loaded, error)) return 11;
    if (error.find(vorn) == std::string::npos) return 12;
    return error.find("fitxer massa gran") != std::string::npos ? 0 : 13;
  });
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir.Read("Vorn.ini"), big);
  EXPECT_EQ(test::FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
}

}  // namespace
}  // namespace zt
