// The record file tool: descriptions, records as text, and its commands on real files.
#include "app/record_tool.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/record_description.h"
#include "app/record_text.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace zt {
namespace {

// A 20-byte record: CODE at bytes 1 to 4, NAME at 5 to 14, LIMIT as two binary bytes at 15 and 16,
// and bytes 17 to 20 in no field. Keys are numbered from 0 in the order written: 0 is CODE, 1 is
// NAME ignoring case and accents with repeats allowed, 2 is LIMIT then CODE. A # starts a comment,
// also after a field.
const char* const kDescription =
    "# clients\n"
    "record 20\n"
    "field CODE 1 4\n"
    "field NAME 5 10   # the name\n"
    "field LIMIT 15 2 binary\n"
    "key CODE\n"
    "key NAME nocase duplicates\n"
    "key LIMIT+CODE\n";

TEST(RecordDescription, FieldsAndKeysBecomeTheFileLayout) {
  RecordDescription d;
  std::string error;
  ASSERT_TRUE(ParseRecordDescription(kDescription, d, error)) << error;
  EXPECT_EQ(d.layout.recordLength, 20);
  ASSERT_EQ(d.layout.keys.size(), 3u);
  EXPECT_EQ(d.layout.keys[0][0].position, 1);
  EXPECT_EQ(d.layout.keys[0][0].flags, 0);
  // nocase becomes the alternate collating flag, whose table is named NOCASE.
  EXPECT_EQ(d.layout.keys[1][0].flags, btr::kSegAlternateCollating | btr::kSegDuplicates);
  ASSERT_EQ(d.layout.keys[2].size(), 2u);
  EXPECT_EQ(d.layout.keys[2][0].flags, btr::kSegBinary);
  EXPECT_EQ(d.layout.keys[2][1].length, 4);
  EXPECT_EQ(d.layout.collatingName, "NOCASE");
  // Letters lose case and accents; other characters stay themselves.
  EXPECT_EQ(d.layout.collating['a'], 'A');
  EXPECT_EQ(d.layout.collating[0x82], 'E');  // é
  EXPECT_EQ(d.layout.collating[0xB7], 'A');  // À
  EXPECT_EQ(d.layout.collating['_'], '_');
  EXPECT_EQ(d.layout.collating['1'], '1');
}

TEST(RecordDescription, MistakesAreNamedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each text must be refused; for example, a field at 9 of length 4 ends at byte 12, past a
  // 10-byte record.
  for (const Case& c : {
           Case{"field A 1 2\n", "no record length"},
           Case{"record 0\n", "line 1: record wants a length of 1 to 4096"},
           Case{"record 10\nfield A 1\n", "line 2: field wants"},
           Case{"record 10\nfield A 1 3 binary\n", "line 2: a binary field is 1, 2, 4 or 8"},
           Case{"record 10\nfield A 1 2\nfield A 3 2\n", "line 3: field A twice"},
           Case{"record 10\nfield A 9 4\n", "field A ends past the record"},
           Case{"record 10\nkey B\n", "line 2: no field B"},
           Case{"record 10\nfield A 1 2\nkey A unique\n", "line 3: unknown key option unique"},
           Case{"record 10\nindex A\n", "line 2: unknown line index"},
       }) {
    SCOPED_TRACE(c.text);
    RecordDescription d;
    std::string error;
    EXPECT_FALSE(ParseRecordDescription(c.text, d, error));
    // rfind(prefix, 0) == 0 checks that the error begins with the expected text, which may go on
    // after it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

class RecordTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ParseRecordDescription(kDescription, d, error));
  }
  RecordDescription d;
};

TEST_F(RecordTextTest, FixedLinesCarryEveryByteBothWays) {
  // Fourteen bytes holding a backslash and two high bytes, then three control bytes and three
  // blanks, for 20 in all.
  std::string record = "A1\\BGal\x82 \xB7    ";
  record += std::string("\x00\x01\x7F", 3) + "   ";
  ASSERT_EQ(record.size(), 20u);
  const std::string line = FixedLineFromRecord(record);
  // The backslash doubles, the high bytes show as é and À, control bytes show as \x and two
  // uppercase hex digits, and trailing blanks are dropped.
  EXPECT_EQ(line, "A1\\\\BGalé À    \\x00\\x01\\x7F");
  std::string back;
  std::string error;
  // A final carriage return is ignored, and the dropped blanks come back as padding.
  ASSERT_TRUE(RecordFromFixedLine(line + "\r", 20, back, error)) << error;
  EXPECT_EQ(back, record);
  // Short lines are filled; long ones, bad escapes and foreign characters refused.
  ASSERT_TRUE(RecordFromFixedLine("AB", 20, back, error));
  EXPECT_EQ(back, "AB" + std::string(18, ' '));
  for (const char* bad : {"123456789012345678901", "\\q", "\\x4", "日本"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(RecordFromFixedLine(bad, 20, back, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(RecordTextTest, CsvMapsColumnsByTheHeaderAndChecksEveryValue) {
  CsvColumns columns;
  std::string error;
  ASSERT_TRUE(ReadCsvHeader("LIMIT;CODE;NAME\r", d, columns, error)) << error;
  EXPECT_EQ(columns.separator, ';');
  std::string record;
  ASSERT_TRUE(RecordFromCsvLine("258;C1;\"Mí; \"\"Jr\"\"\"", columns, 20, record, error)) << error;
  // 258 is 0x0102, stored low byte first as 0x02 0x01; í is byte 0xA1; CODE, NAME and bytes 17 to
  // 20 are filled with blanks.
  EXPECT_EQ(record, "C1  M\xA1; \"Jr\"  \x02\x01    ");
  // On the way back out, fields follow the description's order and use ',' whatever the header
  // used, with blanks trimmed and NAME quoted again.
  EXPECT_EQ(CsvLineFromRecord(record, d), "C1,\"Mí; \"\"Jr\"\"\",258");
  ASSERT_TRUE(RecordFromCsvLine(";C2;", columns, 20, record, error));
  EXPECT_EQ(record.substr(14, 2), std::string(2, '\0'));  // no number: 0
  struct Case {
    const char* line;
    const char* error;
  };
  for (const Case& c :
       {Case{"65536;C3;x", "LIMIT wants a whole number from 0 to 65535"},
        Case{"-1;C3;x", "LIMIT wants"}, Case{"1x;C3;x", "LIMIT wants"},
        Case{"1;C3;Name longer", "NAME is 10 characters long at most"},
        Case{"1;C3", "2 values for 3 columns"}, Case{"1;\"C3;x", "a quoted value is not closed"},
        Case{"1;C3;日本", "NAME holds a character that code page 850 lacks"}}) {
    SCOPED_TRACE(c.line);
    EXPECT_FALSE(RecordFromCsvLine(c.line, columns, 20, record, error));
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  // Here ',' is the separator, and a single unknown column refuses the whole header.
  EXPECT_FALSE(ReadCsvHeader("CODE,CITY", d, columns, error));
  EXPECT_EQ(error, "the header names no field CITY");
}

// The commands, as the program runs them, in a scratch folder.
class RecordToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desc = dir.Write("clients.desc", kDescription);
    file = dir.Path() + "CLI.DAT";
  }
  // Each command starts from empty streams, so out and err hold only its own output; the result is
  // the exit status, 0 when done, 1 on failure, 2 for a command line not understood.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunRecordTool(args, out, err);
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  test::TempDir dir;
  std::string desc;
  std::string file;
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(RecordToolTest, ImportMakesTheFileAndDumpListsItAlongAnyKey) {
  // The blank line is skipped, so four data lines give 4 records.
  const std::string csv = dir.Write("clients.csv",
                                    "CODE,NAME,LIMIT\n"
                                    "C3,àlex,7\n"
                                    "C1,Bea,300\n"
                                    "\n"
                                    "C2,ALEX,7\n"
                                    "C4,Álex,2\n");
  ASSERT_EQ(Run({"import", file, desc, csv}), 0) << err.str();
  EXPECT_EQ(out.str(), file + ": 4 records imported, 4 in all\n");
  // --key 1 is NAME, the second key, and --csv puts the header line first.
  ASSERT_EQ(Run({"dump", file, "--key", "1", "--csv", desc}), 0) << err.str();
  // Case and accents ignored; equal names in the order they came.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"CODE,NAME,LIMIT", "C3,àlex,7", "C2,ALEX,7",
                                               "C4,Álex,2", "C1,Bea,300"}));
  // Key 2 orders by LIMIT then CODE: C4 at 2 comes first, then C2 before C3, both at 7.
  ASSERT_EQ(Run({"dump", file, "--key", "2", "--csv", desc}), 0);
  EXPECT_EQ(Lines()[1], "C4,Álex,2");
  EXPECT_EQ(Lines()[2], "C2,ALEX,7");
  // Appending to the file, from the fixed-width lines of another's dump.
  ASSERT_EQ(Run({"dump", file}), 0);
  // Without options the dump is in CODE order as fixed lines: LIMIT 300 is 0x012C, stored as 0x2C
  // 0x01, so it shows as ',' and \x01, and the four blank bytes after it are trimmed.
  EXPECT_EQ(Lines()[0], "C1  Bea       ,\\x01");
  const std::string fixed = dir.Write("more.txt", "C5  Ona       \\x05\n");
  // The same command takes fixed-width lines; the count is of new records, while the total
  // includes the four already there.
  ASSERT_EQ(Run({"import", file, desc, fixed}), 0) << err.str();
  EXPECT_EQ(out.str(), file + ": 1 records imported, 5 in all\n");
  ASSERT_EQ(Run({"check", file}), 0) << err.str();
  EXPECT_EQ(out.str(), file + ": sound, 5 records of 20 bytes, 3 keys\n");
}

TEST_F(RecordToolTest, AFaultyLineImportsNothingAndIsNamed) {
  const std::string first = dir.Write("a.csv", "CODE;NAME\nC1;x\nC2;y\nC1;z\n");
  EXPECT_EQ(Run({"import", file, desc, first}), 1);
  EXPECT_EQ(err.str(), "zentario-records: " + first +
                           " line 4: a record with the same unique key is already there; "
                           "nothing imported\n");
  // The failed import had created the file, yet neither the file nor its -lck companion remains.
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(FileExists(file + "-lck"));
  const std::string good = dir.Write("b.csv", "CODE;NAME\nC1;x\n");
  ASSERT_EQ(Run({"import", file, desc, good}), 0);
  // Into an existing file: one transaction, taken back whole.
  const std::string second = dir.Write("c.csv", "CODE;NAME\nC2;y\nC3;toolongname\n");
  EXPECT_EQ(Run({"import", file, desc, second}), 1);
  EXPECT_EQ(err.str(), "zentario-records: " + second +
                           " line 3: NAME is 10 characters long at most; nothing imported\n");
  EXPECT_EQ(Run({"import", file, desc, first}), 1);
  EXPECT_NE(err.str().find("line 2: a record with the same unique key"), std::string::npos);
  ASSERT_EQ(Run({"dump", file}), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"C1  x"}));
  // A description that is not the file's is refused.
  const std::string other = dir.Write("other.desc", "record 20\nfield CODE 1 4\nkey CODE\n");
  EXPECT_EQ(Run({"import", file, other, good}), 1);
  EXPECT_NE(err.str().find("its records or keys are not those of"), std::string::npos);
}

TEST_F(RecordToolTest, CreateCheckAndTheCommandLine) {
  ASSERT_EQ(Run({"create", file, desc}), 0) << err.str();
  EXPECT_EQ(Run({"create", file, desc}), 1);
  EXPECT_EQ(err.str(), "zentario-records: " + file + ": the file already exists\n");
  ASSERT_EQ(Run({"dump", file}), 0);
  EXPECT_EQ(out.str(), "");
  // Keys run from 0 to 2, so key 3 is a failure with status 1, not a command-line error.
  EXPECT_EQ(Run({"dump", file, "--key", "3"}), 1);
  EXPECT_EQ(Run({"check", dir.Write("text.DAT", "not a record file")}), 1);
  EXPECT_NE(err.str().find("not a record file"), std::string::npos);
  EXPECT_EQ(Run({"dump", dir.Path() + "none.DAT"}), 1);
  EXPECT_NE(err.str().find("no such file"), std::string::npos);
  // Usage errors with status 2: no command, no file, --key without a value or with a non-number,
  // create without a description, and an unknown command.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"dump"},
                                               {"dump", file, "--key"},
                                               {"dump", file, "--key", "x"},
                                               {"create", file},
                                               {"list", file}}) {
    EXPECT_EQ(Run(args), 2);
    EXPECT_NE(err.str().find("see zentario-records --help"), std::string::npos);
  }
  ASSERT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.str().find("key NAME[+NAME...] [duplicates] [nocase]"), std::string::npos);
}

}  // namespace
}  // namespace zt
