#include "screen/help.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/keycodes.h"
#include "screen/styles.h"
#include "screen/windows.h"
#include "screen_fixture.h"
#include "support/screen_reader.h"

namespace zt {
namespace {

// Notes which help records the viewer's page shows each time it reads a key.
class RecordingConsole : public MemoryConsole {
 public:
  bool PollEvent(InputEvent& event) override {
    if (PendingEvents() > 0) {
      pages.push_back(PageRecords());
      depths.push_back(depth ? *depth : 0);
      if (onKey) onKey();
    }
    return MemoryConsole::PollEvent(event);
  }

  // Record number shown on each page line (screen rows 5-21, from column 3), 0 for blank.
  std::vector<int> PageRecords() const {
    std::vector<int> records;
    for (int row = 5; row <= 21; ++row) {
      int number = 0;
      std::sscanf(RowText(row).substr(2, 10).c_str(), "LINE %d", &number);
      records.push_back(number);
    }
    return records;
  }

  std::vector<std::vector<int>> pages;
  std::vector<int> depths;
  const std::int16_t* depth = nullptr;
  std::function<void()> onKey;
};

std::vector<int> Range(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  while (out.size() < 17) out.push_back(0);
  return out;
}

std::string HelpFile(int lines, const char* prefix = "LINE ") {
  std::string file;
  for (int i = 1; i <= lines; ++i) {
    std::string record = prefix + std::to_string(i);
    record.resize(80, ' ');
    file += record;
  }
  return file;
}

class HelpTest : public ::testing::Test {
 protected:
  HelpTest() {
    rt.session.TempDir = dir.Path();
    rt.session.RootDir = dir.Path();
    rt.session.Platform = "DOS";
    rt.session.Colours = test::kDefaultColours;
    console.depth = &rt.screen.WindowDepth;
  }

  // Runs the viewer over keys (Esc is added) and returns the page seen before each key.
  std::vector<std::vector<int>> Browse(std::string_view name,
                                       std::initializer_list<std::int16_t> keys) {
    for (std::int16_t key : keys) console.PushKey(key);
    console.PushKey(keys::kEsc);
    ShowHelp(rt, name);
    EXPECT_EQ(console.ExhaustedWaits(), 0);
    return console.pages;
  }

  test::TempDir dir;
  RecordingConsole console;
  MapEnvironment env;
  Runtime rt{console, env};
};

TEST_F(HelpTest, PagesThroughAFortyLineFile) {
  dir.Write("ajuda/alta.hlp", HelpFile(40));
  auto pages =
      Browse("ALTA", {keys::kEnd, keys::kHome, keys::kPgDn, keys::kPgDn, keys::kDown, keys::kPgUp,
                      keys::kPgUp, keys::kPgUp, keys::kUp, keys::kDown, keys::kUp});
  std::vector<std::vector<int>> expected = {
      Range(1, 17),   // first page
      Range(24, 40),  // End
      Range(1, 17),   // Home
      Range(18, 34),  // PgDn
      Range(24, 40),  // PgDn
      Range(24, 40),  // Down on the last line does nothing
      Range(8, 24),   // PgUp goes back one line less than a page
      Range(1, 17),   // PgUp
      Range(1, 17),   // PgUp at the top does nothing
      Range(1, 17),   // Up at the top does nothing
      Range(2, 18),   // Down
      Range(1, 17),   // Up
  };
  EXPECT_EQ(pages, expected);
}

// The same page saved by a Linux editor (a line per record, LF line ends) pages the same.
TEST_F(HelpTest, PagesThroughAnLfFile) {
  std::string file;
  for (int i = 1; i <= 40; ++i) file += "LINE " + std::to_string(i) + "\n";
  dir.Write("AJUDA/ALTA.HLP", file);
  std::string firstLine;
  console.onKey = [&]() { firstLine = console.RowText(5); };
  auto pages = Browse("ALTA", {keys::kEnd, keys::kHome, keys::kPgDn, keys::kDown});
  const std::vector<std::vector<int>> expected = {Range(1, 17), Range(24, 40), Range(1, 17),
                                                  Range(18, 34), Range(19, 35)};
  EXPECT_EQ(pages, expected);
  // Nothing of the line ends reaches the screen.
  EXPECT_EQ(firstLine, "\xBA LINE 19" + std::string(70, ' ') + "\xBA");
}

TEST_F(HelpTest, CombinationsAreNotNavigationKeys) {
  dir.Write("AJUDA/ALTA.HLP", HelpFile(40));
  console.PushKey(keys::kPgDn, kModCtrl);
  console.PushKey(keys::kEnd, kModShift);
  console.PushKey(keys::kF1, kModAlt);
  console.PushKey(keys::kDown);
  auto pages = Browse("ALTA", {});
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_EQ(pages[3], Range(1, 17));
  EXPECT_EQ(console.depths[3], 1);
  EXPECT_EQ(pages[4], Range(2, 18));
}

TEST_F(HelpTest, PageUpFromTheSecondPage) {
  dir.Write("AJUDA/ALTA.HLP", HelpFile(40));
  auto pages = Browse("ALTA", {keys::kPgDn, keys::kPgUp, keys::kPgUp});
  EXPECT_EQ(pages[2], Range(2, 18));
  EXPECT_EQ(pages[3], Range(1, 17));
}

TEST_F(HelpTest, ShortOrMissingFileIgnoresNavigation) {
  dir.Write("AJUDA/CURT.HLP", HelpFile(5));
  auto pages = Browse("CURT", {keys::kPgDn, keys::kEnd, keys::kDown});
  for (const auto& page : pages) EXPECT_EQ(page, Range(1, 5));
  console.pages.clear();
  pages = Browse("NOHIHA", {keys::kPgDn, keys::kDown});
  for (const auto& page : pages) EXPECT_EQ(page, Range(1, 0));
}

TEST_F(HelpTest, ViewerRestoresTheScreenAndTheStyle) {
  dir.Write("AJUDA/ALTA.HLP", HelpFile(40));
  console.WriteCell(10, 10, Cell{'Q', 0x1E});
  console.SetCursor(23, 4);
  SetStyle(rt, "u");
  const test::Screen before = test::GrabScreen(console);
  Browse("ALTA", {keys::kPgDn, keys::kUp});
  EXPECT_EQ(console.depths.front(), 1);
  EXPECT_EQ(test::GrabScreen(console), before);
  EXPECT_EQ(console.CursorRow(), 23);
  EXPECT_EQ(rt.screen.currentStyle, 4);
  EXPECT_TRUE(rt.screen.styleStack.empty());
  EXPECT_EQ(rt.screen.WindowDepth, 0);
}

TEST_F(HelpTest, WindowFrameAndMarkers) {
  std::string record =
      "ab \x1E"
      "word\x1E \x1F"
      "und\x1F \x10"
      "rev\x10 \x1F\x1E"
      "u\x1F";
  record.resize(80, ' ');
  dir.Write("AJUDA/MARK.HLP", record + std::string(80, 'W'));
  std::vector<std::string> rows;
  std::vector<Cell> line1;
  console.onKey = [&]() {
    for (int row = 1; row <= 25; ++row) rows.push_back(console.RowText(row));
    for (int column = 1; column <= 80; ++column) line1.push_back(console.ReadCell(5, column));
  };
  Browse("MARK", {});
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[3], "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(rows[21], "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(rows[4].substr(0, 22), "\xBA ab word und rev u   ");
  // A record without markers shows its first 76 characters only.
  EXPECT_EQ(rows[5], "\xBA " + std::string(76, 'W') + " \xBA");
  const Attribute normal = 0x07, high = 0x0F, reverse = 0x70;
  auto attr = [&](int column) { return line1[static_cast<std::size_t>(column - 1)].attr; };
  EXPECT_EQ(attr(3), normal);    // a
  EXPECT_EQ(attr(6), high);      // word
  EXPECT_EQ(attr(10), normal);   // blank after the highlight
  EXPECT_EQ(attr(11), reverse);  // und: underline style (black on grey)
  EXPECT_EQ(attr(15), reverse);  // rev
  EXPECT_EQ(attr(18), normal);
  EXPECT_EQ(attr(19), reverse);  // highlight marker ignored while underline is on
}

TEST_F(HelpTest, F1OpensTheMenuHelpOnceOnly) {
  dir.Write("AJUDA/ALTA.HLP", HelpFile(40));
  dir.Write("AJUDA/TOLVIRAN.HLP", HelpFile(3, "LINE 10"));
  auto pages = Browse("ALTA", {keys::kPgDn, keys::kF1, keys::kF1, keys::kEsc, keys::kDown});
  ASSERT_EQ(pages.size(), 6u);
  EXPECT_EQ(pages[1], Range(18, 34));
  EXPECT_EQ(pages[2], (std::vector<int>{101, 102, 103, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(console.depths[2], 2);
  EXPECT_EQ(console.depths[3], 2);  // F1 in the menu's own help opens nothing
  EXPECT_EQ(pages[4], Range(18, 34));
  EXPECT_EQ(console.depths[4], 1);
  EXPECT_EQ(pages[5], Range(19, 35));
}

// A fake document launcher PELVAN (or a fake DOS-style interpreter) in a folder of its own
// that writes the arguments it was given, one per line in brackets, and its folder.
class LauncherTest : public HelpTest {
 protected:
  LauncherTest() {
    rt.session.Platform = "WIN";
    bin = dir.Path() + "bin/";
    Script("PELVAN");
    const char* path = std::getenv("PATH");
    oldPath = path != nullptr ? path : "";
    ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) != nullptr) startDir = buffer;
  }
  ~LauncherTest() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    if (!startDir.empty()) {
      EXPECT_EQ(::chdir(startDir.c_str()), 0);
    }
  }

  void Script(const std::string& name) {
    const std::string script =
        dir.Write("bin/" + name,
                  "#!/bin/sh\n{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; pwd; } > '" +
                      dir.Path() + "args'\n");
    ::chmod(script.c_str(), 0755);
  }

  // What the launcher was given for F1 help on name: one line per argument, then its folder.
  std::string Launch(std::string_view name) {
    ::unlink((dir.Path() + "args").c_str());
    ShowHelp(rt, name);
    return dir.Read("args");
  }

  std::string bin;
  std::string oldPath;
  std::string startDir;
};

// Through a Unix shell the document reaches the launcher as one argument, with "/", however
// its name is spelled: blanks, quotes and the shell's own characters stay in it.
TEST_F(LauncherTest, UnixShellGivesTheDocumentAsOneArgument) {
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  const std::string here = dir.Path().substr(0, dir.Path().size() - 1);
  struct Case {
    const char* comspec;
    std::string name;
    std::string argument;
  };
  const Case cases[] = {
      {"", "ALTA", "AJUDA/ALTA.HTM"},  // COMSPEC unset: /bin/sh
      {"/bin/sh", "ALTA", "AJUDA/ALTA.HTM"},
      {"/bin/bash", "IVA RET", "AJUDA/IVA RET.HTM"},
      {"/bin/dash", "O'NEIL", "AJUDA/O'NEIL.HTM"},
      {"/BIN/BASH", "A$B;X `y` \\z", "AJUDA/A$B;X `y` /z.HTM"},    // any case; "\\" is "/"
      {"/no/such/shell", "GESTI\xA2", "AJUDA/GESTI\xC3\xB3.HTM"},  // code page 850 to UTF-8
      {"/bin", "ALTA", "AJUDA/ALTA.HTM"},                          // a folder is no shell
  };
  for (const Case& c : cases) {
    env.Set("COMSPEC", c.comspec);
    EXPECT_EQ(Launch(c.name), "[" + c.argument + "]\n" + here + "\n") << c.comspec << " " << c.name;
  }
  // A document that exists is named as it is spelled on disk.
  dir.Write("ajuda/alta.htm", "<html></html>");
  env.Set("COMSPEC", "/bin/sh");
  EXPECT_EQ(Launch("ALTA"), "[ajuda/alta.htm]\n" + here + "\n");
  EXPECT_EQ(rt.screen.WindowDepth, 0);
  EXPECT_EQ(console.ExhaustedWaits(), 0);
}

// A DOS-style interpreter gets the suite's own command line: "/C PELVAN AJUDA\ALTA.HTM".
TEST_F(LauncherTest, DosStyleInterpreterGetsTheSuitesCommandLine) {
  Script("CMD.EXE");
  env.Set("COMSPEC", bin + "CMD.EXE");
  console.WriteCell(4, 1, Cell{'Q', 0x1E});
  const std::string args = Launch("ALTA");
  EXPECT_EQ(args.substr(0, args.find('\n', args.find('\n') + 1) + 1),
            "[/C]\n[PELVAN AJUDA\\ALTA.HTM]\n");
  // Nothing is drawn: the screen stays as it was.
  EXPECT_EQ(rt.screen.WindowDepth, 0);
  EXPECT_EQ(console.ReadCell(4, 1).ch, 'Q');
  EXPECT_EQ(console.RowText(5), std::string(80, ' '));
  EXPECT_EQ(console.ExhaustedWaits(), 0);
}

}  // namespace
}  // namespace zt
