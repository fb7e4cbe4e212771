// The record file layer against the in-memory record manager.
#include "records/record_file.h"

#include <gtest/gtest.h>

#include "app/runtime.h"
#include "records/record_fixture.h"
#include "records/record_operation.h"
#include "support/screen_reader.h"

namespace zt::test {
namespace {

// Every test starts with CLI.DAT open under kHandle with a 12-byte record area, and with the
// recorder's log emptied so that only the test's own calls show up in it.
class RecordFileTest : public RecordFixture {
 protected:
  void SetUp() override {
    RecordFixture::SetUp();
    ASSERT_EQ(OpenRecordFile(rt, kHandle, "CLI.DAT", 12, 0), 0);
    recorder->ops.clear();
  }
  // FindRecordFile gives a 1-based slot for an open handle, so one is taken off to index the files
  // table; both helpers assume kHandle is open.
  std::int16_t Mode() { return rt.records.files[FindRecordFile(rt, kHandle) - 1].LockMode; }
  std::string KeyText() { return rt.records.files[FindRecordFile(rt, kHandle) - 1].KeyText; }
};

// FindRecordFile returns the slot of an open handle, the negative of the free slot an open would
// take, or 0 when no slot is free. Slots fill from 40 down: kHandle has 40, and handles 100 to 138
// take 39 to 1, so handle h sits in slot 139 - h.
TEST_F(RecordFileTest, TableHoldsFortyFilesAndTheFortyFirstFindsNoSlot) {
  EXPECT_EQ(FindRecordFile(rt, kHandle), 40);  // the highest free slot is taken first
  EXPECT_EQ(FindRecordFile(rt, 8), -39);
  EXPECT_EQ(FindRecordFile(rt, 0), -39);  // 0 marks free slots; it is never "open"
  for (std::int16_t h = 100; h < 139; ++h) ASSERT_EQ(OpenRecordFile(rt, h, "CLI.DAT", 12, 0), 0);
  EXPECT_EQ(FindRecordFile(rt, 500), 0);
  EXPECT_EQ(OpenRecordFile(rt, 500, "CLI.DAT", 12, 0), btr::kFileTableFull);
  EXPECT_EQ(FindRecordFile(rt, 138), 1);
  EXPECT_EQ(OpenRecordFile(rt, 138, "CLI.DAT", 12, 0), btr::kInvalidOperation);  // already open
  // Handle 120 held slot 139 - 120 = 19; closing it frees that slot, so both 120 and the unopened
  // 500 now see -19.
  ASSERT_EQ(CloseRecordFile(rt, 120), 0);
  EXPECT_EQ(FindRecordFile(rt, 120), -19);
  EXPECT_EQ(FindRecordFile(rt, 500), -19);
  EXPECT_EQ(CloseRecordFile(rt, 120), btr::kFileNotOpen);
  // With a slot free again, these opens fail on their own checks: an unknown file name, then a
  // record length of 0.
  EXPECT_EQ(OpenRecordFile(rt, 500, "NONE.DAT", 12, 0), btr::kFileNotFound);
  EXPECT_EQ(OpenRecordFile(rt, 500, "CLI.DAT", 0, 0), btr::kInvalidRecordLength);
}

// SetLockMode reads its text one character at a time: A or a sets 1, B or b sets 2, D or d sets 0,
// "+" saves the current mode on a shared stack and "-" takes back this file's latest saved mode.
// Traced: "a" gives 1; "+D" saves 1 and sets 0; "+b?x" saves 0 and sets 2; the two "-" restore 0,
// then 1; "B-" sets 2 and finds nothing to restore.
TEST_F(RecordFileTest, LockModesAndTheirStack) {
  std::int16_t status = -1;
  SetLockMode(rt, kHandle, "a", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Mode(), 1);
  SetLockMode(rt, kHandle, "+D", status);
  EXPECT_EQ(Mode(), 0);
  SetLockMode(rt, kHandle, "+b?x", status);  // unknown characters are ignored
  EXPECT_EQ(Mode(), 2);
  SetLockMode(rt, kHandle, "-", status);
  EXPECT_EQ(Mode(), 0);
  SetLockMode(rt, kHandle, "-", status);
  EXPECT_EQ(Mode(), 1);
  SetLockMode(rt, kHandle, "B-", status);  // nothing saved: the mode stays
  EXPECT_EQ(Mode(), 2);
  EXPECT_TRUE(rt.records.LockModeStack.empty());

  // Entries of another file are not taken by this one's "-".
  ASSERT_EQ(OpenRecordFile(rt, 8, "CLI.DAT", 12, 0), 0);
  // File 8 saves 1 on the shared stack; kHandle's "-" must skip that entry, so kHandle keeps its
  // 0, and file 8's "d-" later restores its own 1.
  SetLockMode(rt, 8, "A+", status);
  SetLockMode(rt, kHandle, "D-", status);
  EXPECT_EQ(Mode(), 0);
  SetLockMode(rt, 8, "d-", status);
  EXPECT_EQ(rt.records.files[FindRecordFile(rt, 8) - 1].LockMode, 1);

  // An unopened handle changes nothing and reports kFileNotOpen through status.
  SetLockMode(rt, 99, "A", status);
  EXPECT_EQ(status, btr::kFileNotOpen);
}

// Closing discards the file's saved modes, so handle 9, reopening into the freed slot 40, starts
// at mode 0 and its "-" has nothing to restore.
TEST_F(RecordFileTest, ClosingDropsTheFilesSavedModes) {
  std::int16_t status = 0;
  SetLockMode(rt, kHandle, "A+", status);
  ASSERT_EQ(CloseRecordFile(rt, kHandle), 0);
  EXPECT_TRUE(rt.records.LockModeStack.empty());
  ASSERT_EQ(OpenRecordFile(rt, 9, "CLI.DAT", 12, 0), 0);  // same slot, fresh state
  SetLockMode(rt, 9, "-", status);
  EXPECT_EQ(rt.records.files[FindRecordFile(rt, 9) - 1].LockMode, 0);
}

// SeekByKey pads the value with zero bytes to the key's length and cuts it there before searching;
// direction 1 finds the first key not below it, 0 an equal key and -1 the last key not above it.
// Key 0 is the 4-byte code, so "B" becomes "B" plus three zeros, which no code equals.
TEST_F(RecordFileTest, SeekPadsWithZerosAndCutsToTheKeyLength) {
  struct Case {
    std::string value;
    std::int16_t direction;
    std::int16_t status;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"B", 1, 0, "B002"},        // "B\0\0\0": first key not below it
      {"B002XYZ", 0, 0, "B002"},  // cut to 4
      {"B", 0, btr::kKeyNotFound, ""},
      {"C", -1, 0, "B002"},  // last key not above "C\0\0\0"
      {"F", 1, btr::kEndOfFile, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::int16_t status = -1;
    SeekByKey(rt, kHandle, 0, c.value, c.direction, status);
    EXPECT_EQ(status, c.status);
    if (c.status == 0) {
      // A found record is read into the record area and its key is kept as the file's KeyText.
      EXPECT_EQ(Code(), c.code);
      EXPECT_EQ(KeyText(), c.code);
    }
  }
  // Key number 9 does not exist in this file, and an unopened handle is reported as not open;
  // status is overwritten in both cases.
  std::int16_t status = 0;
  SeekByKey(rt, kHandle, 9, "A", 1, status);
  EXPECT_EQ(status, kStatusUndefinedKey);
  SeekByKey(rt, 99, 0, "A", 1, status);
  EXPECT_EQ(status, btr::kFileNotOpen);
}

// Handle 8 opens with a 6-byte area although records are 12 bytes long; the read still counts as
// success and the area holds only the first 6 bytes.
TEST_F(RecordFileTest, ShortRecordAreaTakesThePrefixAndCountsAsSuccess) {
  ASSERT_EQ(OpenRecordFile(rt, 8, "CLI.DAT", 6, 0), 0);
  std::int16_t status = -1;
  SeekByKey(rt, 8, 0, "C003", 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Area(8), TestRecord("C003", 256, "bob").substr(0, 6));
}

// StepRecords(n) makes n - 1 plain moves with operation 6 and only the last move with the current
// mode's lock, seen here as 206 under mode 2. From A001, 3 steps reach D004; -1 is a single 207
// back to C003; 0 calls nothing.
TEST_F(RecordFileTest, StepRecordsMakesPlainMovesThenOneFullOperation) {
  std::int16_t status = -1;
  SetLockMode(rt, kHandle, "B", status);
  SeekByKey(rt, kHandle, 0, "A001", 0, status);
  ASSERT_EQ(status, 0);
  recorder->ops.clear();
  StepRecords(rt, kHandle, 3, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Code(), "D004");
  EXPECT_EQ(KeyText(), "D004");
  EXPECT_EQ(recorder->ops, (std::vector<std::int16_t>{6, 6, 206}));

  recorder->ops.clear();
  StepRecords(rt, kHandle, -1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Code(), "C003");
  EXPECT_EQ(recorder->ops, (std::vector<std::int16_t>{207}));

  recorder->ops.clear();
  StepRecords(rt, kHandle, 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(recorder->ops.empty());
  EXPECT_EQ(Code(), "C003");

  // Running off the end: the plain move fails, the record stays where it was.
  StepRecords(rt, kHandle, 5, status);
  EXPECT_EQ(status, btr::kEndOfFile);
  EXPECT_EQ(Code(), "C003");
  StepRecords(rt, 99, 1, status);
  EXPECT_EQ(status, btr::kFileNotOpen);
}

// With position 0, RecordPosition returns the current record's position, which is 0 before any
// read; with any other value it reads the record at that position and returns the status.
TEST_F(RecordFileTest, RecordPositionQueriesAndReadsByPosition) {
  EXPECT_EQ(RecordPosition(rt, kHandle, 0), 0);  // nothing read yet
  std::int16_t status = -1;
  SeekByKey(rt, kHandle, 0, "D004", 0, status);
  const std::int32_t position = RecordPosition(rt, kHandle, 0);
  EXPECT_NE(position, 0);
  SeekByKey(rt, kHandle, 0, "A001", 0, status);
  // Reading at D004's position restores both the record area and KeyText; the bad position 999
  // leaves them as they were.
  EXPECT_EQ(RecordPosition(rt, kHandle, position), 0);
  EXPECT_EQ(Code(), "D004");
  EXPECT_EQ(KeyText(), "D004");
  EXPECT_EQ(RecordPosition(rt, kHandle, 999), btr::kInvalidRecordAddress);
  EXPECT_EQ(Code(), "D004");
  // For an unopened handle a query gives 0, the same as for a file with nothing read yet, while a
  // read by position gives kFileNotOpen.
  EXPECT_EQ(RecordPosition(rt, 99, 0), 0);
  EXPECT_EQ(RecordPosition(rt, 99, position), btr::kFileNotOpen);  // not a success
}

// The key length is the sum of the key's segment lengths, 4, 2, 3 and 7 for keys 0 to 3; a key
// number past the last or below 0 gives 0, and the 12-byte record length comes back in every case.
// An unopened file sets keyLength to 0.
TEST_F(RecordFileTest, KeyInfoAddsUpTheSegmentsOfTheKey) {
  struct Case {
    std::int16_t key;
    std::int16_t length;
  };
  for (const Case& c : {Case{0, 4}, Case{1, 2}, Case{2, 3}, Case{3, 7}, Case{4, 0}, Case{-1, 0}}) {
    std::int16_t keyLength = -1;
    std::int32_t recordLength = -1;
    KeyInfo(rt, kHandle, c.key, keyLength, recordLength);
    EXPECT_EQ(keyLength, c.length) << "key " << c.key;
    EXPECT_EQ(recordLength, 12);
  }
  std::int16_t keyLength = -1;
  std::int32_t recordLength = 0;
  KeyInfo(rt, 99, 0, keyLength, recordLength);
  EXPECT_EQ(keyLength, 0);
}

// Key 1 is a 2-byte binary key whose bytes ComparableKey reverses, so "\x01\x02" finds E005, made
// with number 0x0201, and a 1-byte value is first padded to 2 bytes. Key 2 compares case-free, so
// only the bytes given are upper-cased.
TEST_F(RecordFileTest, ComparableKeyReversesBinaryAndAppliesCollating) {
  std::int16_t status = 0;
  SeekByKey(rt, kHandle, 1, std::string("\x01\x02", 2), 0, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Code(), "E005");
  EXPECT_EQ(ComparableKey(rt, std::string("\x01\x02", 2), kHandle), std::string("\x02\x01", 2));
  EXPECT_EQ(ComparableKey(rt, "\x01", kHandle), std::string("\x00\x01", 2));  // lengthened
  EXPECT_EQ(CurrentKey(rt, kHandle), std::string("\x02\x01", 2));

  SeekByKey(rt, kHandle, 2, "BOB", 0, status);
  ASSERT_EQ(status, 0);  // case-free key finds "bob"
  EXPECT_EQ(Code(), "C003");
  EXPECT_EQ(CurrentKey(rt, kHandle), "BOB");
  EXPECT_EQ(ComparableKey(rt, "ab", kHandle), "AB");  // only the bytes present

  // Key 3 is 7 bytes, the name followed by the code; its plain segments pass through unchanged.
  SeekByKey(rt, kHandle, 3, "bob", 1, status);
  EXPECT_EQ(CurrentKey(rt, kHandle), "bobC003");  // plain segments stay as they are

  // For an unopened handle the value comes back as given and CurrentKey is empty.
  EXPECT_EQ(ComparableKey(rt, "x\x01", 99), "x\x01");
  EXPECT_EQ(CurrentKey(rt, 99), "");
}

// Under mode 1 the read operations go out with 200 added, while 15 and 27 go out unchanged.
TEST_F(RecordFileTest, LockBiasGoesOnReadsOnlyAndPaddingFollowsTheOperation) {
  std::int16_t status = -1;
  SetLockMode(rt, kHandle, "A", status);
  const std::int16_t slot = FindRecordFile(rt, kHandle);
  struct Case {
    std::int16_t op;
    std::int16_t sent;
  };
  for (const Case& c : {Case{12, 212}, Case{13, 213}, Case{15, 15}, Case{22, 222}, Case{33, 233},
                        Case{24, 224}, Case{35, 235}, Case{34, 234}, Case{27, 27}}) {
    recorder->ops.clear();
    RecordOperation(rt, slot, c.op, status);
    ASSERT_EQ(recorder->ops.size(), 1u);
    EXPECT_EQ(recorder->ops[0], c.sent) << "operation " << c.op;
  }
  // A key shorter than the key: Get Less or Equal pads with 255 even when locked, so "B"
  // reaches the last B record, not the last one below "B   ".
  rt.records.files[static_cast<std::size_t>(slot - 1)].KeyText = "B";
  RecordOperation(rt, slot, btr::kGetLessOrEqual, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Code(), "B002");
  rt.records.files[static_cast<std::size_t>(slot - 1)].KeyText = "C";
  RecordOperation(rt, slot, btr::kGetGreater, status);
  EXPECT_EQ(Code(), "C003");  // "C" + zeros: C003 is greater
  // RecordOperation takes a slot, not a handle; 41 lies past the 40-slot table.
  RecordOperation(rt, 41, btr::kGetFirst, status);
  EXPECT_EQ(status, btr::kFileNotOpen);
  RecordOperation(rt, 1, btr::kGetFirst, status);  // a free slot
  EXPECT_EQ(status, btr::kFileNotOpen);
}

// A record held by another program: lock mode 1 waits and retries with the message up.
class LockRetryTest : public RecordFileTest {
 protected:
  // Before each test this program sits on A001 and the other program holds B002, so the next
  // locked read of B002 meets that lock. records.sleep is called for each pause between tries;
  // this one notes the pause, row 22, the flush count and the window depth at that moment, and
  // unlocks B002 after releaseAfter pauses.
  void SetUp() override {
    RecordFileTest::SetUp();
    rt.console.SetAttribute(0x07);
    rt.console.Clear();
    std::int16_t status = 0;
    SeekByKey(rt, kHandle, 0, "A001", 0, status);
    ASSERT_EQ(other.Lock("B002"), 0);
    rt.records.sleep = [this](int ms) {
      waits.push_back(ms);
      screenAtWait.push_back(Row(22));
      flushesAtWait.push_back(t.console.Flushes());
      depthAtWait.push_back(rt.screen.WindowDepth);
      if (waits.size() == releaseAfter) other.Unlock();
    };
  }
  std::string Row(int row) { return ScreenText(rt.console, row, 1, 80); }

  // Pauses before the other program lets go; 2 means the third try succeeds.
  std::size_t releaseAfter = 2;
  std::vector<int> waits;
  std::vector<std::string> screenAtWait;
  std::vector<int> flushesAtWait;
  std::vector<int> depthAtWait;
};

// Each pause must be between 1 and 10001 ms. The window depth stays 1 across both pauses, so the
// box is drawn once, and after success it is removed and row 22 is blank again.
TEST_F(LockRetryTest, WaitsUntilTheHolderLetsGoWithTheMessageShownOnce) {
  std::int16_t status = -1;
  SetLockMode(rt, kHandle, "A", status);
  const int flushesBefore = t.console.Flushes();
  recorder->ops.clear();
  StepRecords(rt, kHandle, 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Code(), "B002");
  ASSERT_EQ(waits.size(), 2u);
  for (int ms : waits) {
    EXPECT_GE(ms, 1);
    EXPECT_LE(ms, 10001);
  }
  // Drawn and flushed before the first pause, and one box only.
  EXPECT_NE(screenAtWait[0].find("FITXER BLOQUEJAT. ESPEREU UN MOMENT."), std::string::npos);
  EXPECT_EQ(screenAtWait[0].find("FITXER"), 22u);  // row 22, column 23
  EXPECT_GT(flushesAtWait[0], flushesBefore);
  EXPECT_EQ(depthAtWait, (std::vector<int>{1, 1}));
  // Gone afterwards.
  EXPECT_EQ(rt.screen.WindowDepth, 0);
  EXPECT_EQ(Row(22), std::string(80, ' '));
  // Three tries of the same locked read, the last one successful.
  EXPECT_EQ(recorder->ops, (std::vector<std::int16_t>{206, 206, 206}));
  // We now hold the record: the other program cannot lock it.
  EXPECT_EQ(other.Lock("B002"), btr::kRecordInUse);
}

// Each round lets go of B002, which the last round's successful locked read left held, has the
// other program lock it again and unlocks after one pause, so one message is captured per
// language; ENG gets the CAT text.
TEST_F(LockRetryTest, MessageFollowsTheSessionLanguage) {
  struct Case {
    const char* language;
    const char* message;
  };
  std::int16_t status = -1;
  SetLockMode(rt, kHandle, "A", status);
  const std::int16_t slot = FindRecordFile(rt, kHandle);
  for (const Case& c : {Case{"SPA", "FICHERO BLOQUEADO. ESPERE UN MOMENTO."},
                        Case{"GLG", "FICHEIRO BLOQUEADO. ESPERE UM MOMENTO."},
                        Case{"OCI", "FICH\xD4R BLOQUEJAT. ESPERATZ UN MOMENT."},
                        Case{"CAT", "FITXER BLOQUEJAT. ESPEREU UN MOMENT."},
                        Case{"ENG", "FITXER BLOQUEJAT. ESPEREU UN MOMENT."}}) {
    SCOPED_TRACE(c.language);
    rt.session.Language = c.language;
    RecordOperation(rt, slot, btr::kUnlock, status);  // let go of what the last round took
    ASSERT_EQ(other.Lock("B002"), 0);
    waits.clear();
    screenAtWait.clear();
    releaseAfter = 1;
    SeekByKey(rt, kHandle, 0, "B002", 0, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_NE(screenAtWait[0].find(c.message), std::string::npos);
  }
}

// Mode 2 fails at once with kRecordInUse and leaves A001 in the area; mode 0 reads past the lock.
// Neither pauses nor flushes the console.
TEST_F(LockRetryTest, OtherModesDoNotWait) {
  std::int16_t status = -1;
  SetLockMode(rt, kHandle, "B", status);
  StepRecords(rt, kHandle, 1, status);
  EXPECT_EQ(status, btr::kRecordInUse);
  EXPECT_EQ(Code(), "A001");
  SetLockMode(rt, kHandle, "D", status);
  StepRecords(rt, kHandle, 1, status);
  EXPECT_EQ(status, 0);  // reading without a lock passes the other's lock
  EXPECT_EQ(Code(), "B002");
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(t.console.Flushes(), 0);
}

// The other program adds F006 inside an open transaction; a locked read of it pauses just as for a
// held record, and the transaction ends at the second pause, so the third try finds F006
// committed.
TEST_F(LockRetryTest, FileLockedByAnotherTransactionIsWaitedForToo) {
  ASSERT_EQ(other.Unlock(), 0);
  ASSERT_EQ(other.Call(btr::kBeginTransaction), 0);
  ASSERT_EQ(other.Insert(TestRecord("F006", 6, "fay")), 0);
  rt.records.sleep = [this](int ms) {
    waits.push_back(ms);
    if (waits.size() == 2) other.Call(btr::kEndTransaction);
  };
  std::int16_t status = -1;
  SetLockMode(rt, kHandle, "A", status);
  SeekByKey(rt, kHandle, 0, "F006", 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Code(), "F006");
  EXPECT_EQ(waits.size(), 2u);
  EXPECT_EQ(rt.screen.WindowDepth, 0);
}

}  // namespace
}  // namespace zt::test
