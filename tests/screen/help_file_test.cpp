#include "screen/help_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zt {
namespace {

struct Expected {
  int lines;
  std::vector<std::string> records;  // records 1, 2, ... as read
};

Expected Read(const test::TempDir& dir, const std::string& contents, int count) {
  const std::string path = dir.Write("AJUDA/T.HLP", contents);
  HelpFile file(path, 80);
  Expected got{file.Lines(), {}};
  for (int k = 1; k <= count; ++k) got.records.push_back(file.Record(k));
  return got;
}

std::string Padded(const std::string& text, std::size_t length) {
  std::string out = text;
  out.resize(length, ' ');
  return out;
}

TEST(HelpFile, FixedRecordsReadAsTheSuiteWritesThem) {
  test::TempDir dir;
  // Three records of 80 bytes, no line ends.
  Expected got = Read(dir, Padded("A", 80) + Padded("B", 80) + Padded("C", 80), 4);
  EXPECT_EQ(got.lines, 3);
  EXPECT_EQ(got.records,
            (std::vector<std::string>{Padded("A", 80), Padded("B", 80), Padded("C", 80), ""}));
  // The count rounds to the nearest whole record; a record cut by the end of the file is
  // shown as far as it goes.
  got = Read(dir, Padded("A", 80) + "tail", 2);
  EXPECT_EQ(got.lines, 1);
  EXPECT_EQ(got.records[1], "tail");
  got = Read(dir, Padded("A", 80) + Padded("B", 50), 2);
  EXPECT_EQ(got.lines, 2);
  EXPECT_EQ(got.records[1], Padded("B", 50));
}

// Records of 78 characters and CR LF: read as 80-byte records, exactly as before.
TEST(HelpFile, CrLfRecordsReadExactlyAsBefore) {
  test::TempDir dir;
  const std::string one = Padded("UN", 78) + "\r\n";
  const std::string two = Padded("DOS", 78) + "\r\n";
  Expected got = Read(dir, one + two, 2);
  EXPECT_EQ(got.lines, 2);
  EXPECT_EQ(got.records, (std::vector<std::string>{one, two}));
  // Short CR LF lines are records of 80 bytes too, whatever their line ends.
  got = Read(dir, "ab\r\ncd\r\n", 1);
  EXPECT_EQ(got.lines, 0);
  EXPECT_EQ(got.records[0], "ab\r\ncd\r\n");
}

// A page saved by a Linux editor: each line ended by a lone LF is one record.
TEST(HelpFile, LfLinesAreRecords) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::string contents;
    Expected expected;
  };
  const Case cases[] = {
      {"LF lines", "one\ntwo\n\nfour\n", {4, {"one", "two", "", "four", ""}}},
      {"last line without LF", "one\ntwo", {2, {"one", "two", ""}}},
      {"CR LF among LF lines", "one\r\ntwo\nthree\r\n", {3, {"one", "two", "three"}}},
      {"a lone CR stays in its line", "a\rb\n", {1, {"a\rb", ""}}},
      {"long line", std::string(100, 'x') + "\n", {1, {std::string(100, 'x')}}},
      {"markers kept",
       "\x1E"
       "bold\x1E\n",
       {1,
        {"\x1E"
         "bold\x1E"}}},
      {"only an LF", "\n", {1, {"", ""}}},
  };
  for (const Case& c : cases) {
    const Expected got = Read(dir, c.contents, static_cast<int>(c.expected.records.size()));
    EXPECT_EQ(got.lines, c.expected.lines) << c.name;
    EXPECT_EQ(got.records, c.expected.records) << c.name;
  }
}

TEST(HelpFile, MissingFileHasNoLines) {
  HelpFile file("/nonexistent/AJUDA/T.HLP", 80);
  EXPECT_EQ(file.Lines(), 0);
  EXPECT_EQ(file.Record(1), "");
}

}  // namespace
}  // namespace zt
