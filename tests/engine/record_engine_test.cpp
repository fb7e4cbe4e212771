// The record managers through their single entry point: one table of cases, run against
// the memory engine and the file engine alike, so that the memory engine stays a faithful
// stand-in for the file engine in the tests of the layers above.
#include "engine/record_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/record_file_layout.h"
#include "support/record_engines.h"
#include "support/record_layout.h"

namespace zt {
namespace {

using test::EngineKind;
using test::TestRecord;
using test::TestRecordLayout;

// One program with one open file, named as the engine under test names it.
struct Client : test::RecordProgram {
  explicit Client(EngineKind& k) : RecordProgram(k.Connect()), kind(k) {}
  std::int16_t Open(const std::string& file, std::int8_t mode = btr::kOpenNormal) {
    return RecordProgram::Open(kind.Name(file), mode);
  }
  std::string Code() const { return std::string(reinterpret_cast<const char*>(data.data()), 4); }

  EngineKind& kind;
};

class RecordEngineTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_EQ(kind->CreateFile("CLI.DAT", TestRecordLayout()), 0);
    ASSERT_EQ(me.Open("CLI.DAT"), 0);
    for (const auto& r : {TestRecord("C003", 256, "bob"), TestRecord("A001", 2, "Amy"),
                          TestRecord("B002", 1, "abe"), TestRecord("D004", 2, "Cal")})
      ASSERT_EQ(me.Insert(r), 0);
    ASSERT_EQ(other.Open("CLI.DAT"), 0);
  }

  // The codes met walking a key from its first record (forward) or its last.
  std::vector<std::string> Walk(Client& c, std::int16_t keyNumber, bool forward) {
    std::vector<std::string> codes;
    std::int16_t st = c.Get(forward ? btr::kGetFirst : btr::kGetLast, keyNumber);
    while (st == 0) {
      codes.push_back(c.Code());
      st = c.Get(forward ? btr::kGetNext : btr::kGetPrevious, keyNumber);
    }
    EXPECT_EQ(st, btr::kEndOfFile);
    return codes;
  }
  std::vector<std::string> Walk(std::int16_t keyNumber, bool forward) {
    return Walk(me, keyNumber, forward);
  }

  std::unique_ptr<EngineKind> kind = test::MakeEngineKind(GetParam());
  Client me{*kind};
  Client other{*kind};
};

INSTANTIATE_TEST_SUITE_P(Engines, RecordEngineTest, ::testing::Values("memory", "file"),
                         [](const auto& info) { return std::string(info.param); });

using V = std::vector<std::string>;

TEST_P(RecordEngineTest, KeysOrderStringBinaryAndCollatingSegments) {
  EXPECT_EQ(Walk(0, true), (V{"A001", "B002", "C003", "D004"}));
  EXPECT_EQ(Walk(0, false), (V{"D004", "C003", "B002", "A001"}));
  // Binary: 1, 2, 2, 256 (not byte order, where 256 = 00 01 would come first).
  EXPECT_EQ(Walk(1, true), (V{"B002", "A001", "D004", "C003"}));
  // Case-free: abe, Amy, bob, Cal (plain bytes would put the capitals first).
  EXPECT_EQ(Walk(2, true), (V{"B002", "A001", "C003", "D004"}));
  // Two segments: name as stored, then code.
  EXPECT_EQ(Walk(3, true), (V{"A001", "D004", "B002", "C003"}));
}

TEST_P(RecordEngineTest, DuplicatesKeepTheOrderOfInsertion) {
  // Number 2 already has A001 then D004; more come after them, whatever their codes.
  for (const auto& r : {TestRecord("0009", 2, "zoe"), TestRecord("E005", 2, "eve")})
    ASSERT_EQ(me.Insert(r), 0);
  EXPECT_EQ(Walk(1, true), (V{"B002", "A001", "D004", "0009", "E005", "C003"}));
  EXPECT_EQ(Walk(1, false), (V{"C003", "E005", "0009", "D004", "A001", "B002"}));
  // Equal finds the first of them, Less or Equal the last, Greater the first beyond.
  const std::string two("\x02\x00", 2);
  ASSERT_EQ(me.Get(btr::kGetEqual, 1, two), 0);
  EXPECT_EQ(me.Code(), "A001");
  ASSERT_EQ(me.Get(btr::kGetLessOrEqual, 1, two), 0);
  EXPECT_EQ(me.Code(), "E005");
  ASSERT_EQ(me.Get(btr::kGetGreater, 1, two), 0);
  EXPECT_EQ(me.Code(), "C003");
  ASSERT_EQ(me.Get(btr::kGetLess, 1, two), 0);
  EXPECT_EQ(me.Code(), "B002");
  // The order is that of the records' positions, so it stays as the records were first
  // inserted even when an update moves a record into the group.
  ASSERT_EQ(me.Get(btr::kGetEqual, 0, "A001"), 0);
  ASSERT_EQ(me.Update(TestRecord("A001", 2, "ann")), 0);
  ASSERT_EQ(me.Get(btr::kGetEqual, 0, "C003"), 0);
  ASSERT_EQ(me.Update(TestRecord("C003", 2, "bob")), 0);
  EXPECT_EQ(Walk(1, true), (V{"B002", "C003", "A001", "D004", "0009", "E005"}));
}

TEST_P(RecordEngineTest, KeyedGetsFindTheRightRecordOrReportTheEnd) {
  struct Case {
    std::int16_t op;
    std::string value;
    std::int16_t status;
    std::string code;
  };
  const std::vector<Case> cases = {
      {btr::kGetEqual, "B002", 0, "B002"},
      {btr::kGetEqual, "B003", 4, ""},
      {btr::kGetGreater, "B002", 0, "C003"},
      {btr::kGetGreaterOrEqual, "B002", 0, "B002"},
      {btr::kGetGreaterOrEqual, "B", 0, "B002"},
      {btr::kGetGreater, "D004", 9, ""},
      {btr::kGetLess, "B002", 0, "A001"},
      {btr::kGetLessOrEqual, "B002", 0, "B002"},
      {btr::kGetLessOrEqual, "B\xFF", 0, "B002"},
      {btr::kGetLess, "A001", 9, ""},
      {btr::kGetEqual, "E", 4, ""},
      {btr::kGetGreaterOrEqual, "E", 9, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value + " op " + std::to_string(c.op));
    me.data.fill('?');
    EXPECT_EQ(me.Get(c.op, 0, c.value), c.status);
    if (c.status == 0) {
      EXPECT_EQ(me.Code(), c.code);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(me.key.data()), 4), c.code);
    }
  }
  EXPECT_EQ(me.Get(btr::kGetFirst, 7), btr::kInvalidKeyNumber);
  EXPECT_EQ(me.Get(btr::kGetFirst, -1), btr::kInvalidKeyNumber);
  // Next and Previous need a current record.
  Client third(*kind);
  ASSERT_EQ(third.Open("CLI.DAT"), 0);
  EXPECT_EQ(third.Get(btr::kGetNext, 0), btr::kInvalidPositioning);
  EXPECT_EQ(third.Call(btr::kStepNext), btr::kInvalidPositioning);
  EXPECT_EQ(third.Call(btr::kGetPosition), btr::kInvalidPositioning);
  EXPECT_EQ(third.Call(btr::kDelete), btr::kInvalidPositioning);
}

TEST_P(RecordEngineTest, ShortDataBufferCutsTheRecordWithStatus22) {
  ASSERT_EQ(me.Get(btr::kGetEqual, 0, "C003"), 0);
  EXPECT_EQ(me.Call(btr::kGetEqual, 0, 6), btr::kDataBufferTooShort);
  EXPECT_EQ(me.dataLength, 6u);
  EXPECT_EQ(me.Data(), TestRecord("C003", 256, "bob").substr(0, 6));
}

TEST_P(RecordEngineTest, PositionsLeadBackToTheirRecords) {
  ASSERT_EQ(me.Get(btr::kGetEqual, 0, "C003"), 0);
  const std::uint32_t position = me.Position();
  ASSERT_NE(position, 0u);
  ASSERT_EQ(me.dataLength, 4u);
  ASSERT_EQ(me.Get(btr::kGetFirst, 0), 0);
  ASSERT_EQ(me.Direct(position), 0);
  me.key.fill(0);
  std::memcpy(me.data.data(), &position, 4);
  ASSERT_EQ(me.Call(btr::kGetDirect, 2), 0);
  EXPECT_EQ(me.Code(), "C003");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(me.key.data()), 3), "bob");
  // Currency now follows key 2: the next name after bob is Cal.
  ASSERT_EQ(me.Get(btr::kGetNext, 2), 0);
  EXPECT_EQ(me.Code(), "D004");
  EXPECT_EQ(me.Direct(0x7F7F7F7F), btr::kInvalidRecordAddress);
  EXPECT_EQ(me.Call(btr::kGetPosition, 0, 3), btr::kDataBufferTooShort);
  // A position is never given to another record, even after its own is deleted.
  ASSERT_EQ(me.Get(btr::kGetLast, 0), 0);
  const std::uint32_t last = me.Position();
  ASSERT_EQ(me.Call(btr::kDelete), 0);
  ASSERT_EQ(me.Insert(TestRecord("F006", 6, "fay")), 0);
  ASSERT_EQ(me.Get(btr::kGetEqual, 0, "F006"), 0);
  EXPECT_GT(me.Position(), last);
  EXPECT_EQ(me.Direct(last), btr::kInvalidRecordAddress);
}

TEST_P(RecordEngineTest, StepsFollowInsertionOrder) {
  ASSERT_EQ(me.Call(btr::kStepFirst), 0);
  EXPECT_EQ(me.Code(), "C003");
  ASSERT_EQ(me.Call(btr::kStepNext), 0);
  EXPECT_EQ(me.Code(), "A001");
  ASSERT_EQ(me.Call(btr::kStepLast), 0);
  EXPECT_EQ(me.Code(), "D004");
  ASSERT_EQ(me.Call(btr::kStepPrevious), 0);
  EXPECT_EQ(me.Code(), "B002");
  ASSERT_EQ(me.Call(btr::kStepLast), 0);
  EXPECT_EQ(me.Call(btr::kStepNext), btr::kEndOfFile);
  ASSERT_EQ(me.Call(btr::kStepFirst), 0);
  EXPECT_EQ(me.Call(btr::kStepPrevious), btr::kEndOfFile);
  // A step keeps the key of the currency: Next goes on along key 0 from A001.
  ASSERT_EQ(me.Get(btr::kGetFirst, 0), 0);
  ASSERT_EQ(me.Call(btr::kStepLast), 0);
  ASSERT_EQ(me.Call(btr::kStepPrevious), 0);
  ASSERT_EQ(me.Get(btr::kGetNext, 0), 0);
  EXPECT_EQ(me.Code(), "C003");
}

TEST_P(RecordEngineTest, StatDescribesRecordKeysAndCollatingTable) {
  ASSERT_EQ(me.Call(btr::kStat, 0, 1536), 0);
  const auto at16 = [&](std::size_t at) { return me.data[at] | (me.data[at + 1] << 8); };
  EXPECT_EQ(at16(0), 12);
  EXPECT_EQ(at16(2), 1024);
  EXPECT_EQ(at16(4), 4);
  EXPECT_EQ(at16(6), 4);  // records
  EXPECT_EQ(at16(8), 0);
  // Segments: key 0, key 1 (binary), key 2 (collating), key 3 (two segments).
  EXPECT_EQ(at16(16), 1);
  EXPECT_EQ(at16(16 + 2), 4);
  EXPECT_EQ(at16(16 + 4), 0);
  EXPECT_EQ(at16(32), 5);
  EXPECT_EQ(at16(32 + 4), btr::kSegBinary | btr::kSegDuplicates);
  EXPECT_EQ(at16(48 + 4), btr::kSegAlternateCollating | btr::kSegDuplicates);
  EXPECT_EQ(at16(64 + 4), btr::kSegDuplicates | btr::kSegAnotherFollows);
  EXPECT_EQ(at16(80), 1);
  EXPECT_EQ(at16(80 + 4), 0);
  const std::size_t acs = 96;
  EXPECT_EQ(me.data[acs], 0xAC);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(me.data.data()) + acs + 1, 8), "UPPER   ");
  EXPECT_EQ(me.data[acs + 9 + 'a'], 'A');
  EXPECT_EQ(me.data[acs + 9 + '{'], '{');
  EXPECT_EQ(me.dataLength, acs + 9 + 256);
  EXPECT_EQ(me.Call(btr::kStat, 0, 20), btr::kDataBufferTooShort);
  EXPECT_EQ(me.dataLength, 20u);
  // The count follows every change, the other program's too.
  ASSERT_EQ(other.Insert(TestRecord("E005", 5, "eve")), 0);
  EXPECT_EQ(me.Records(), 5u);
}

TEST_P(RecordEngineTest, UniqueKeysRefuseDuplicatesAndLengthsMustMatch) {
  EXPECT_EQ(me.Insert(TestRecord("A001", 9, "zed")), btr::kDuplicateKey);
  EXPECT_EQ(me.Insert(TestRecord("E005", 2, "Amy")), 0);  // duplicates allowed there
  EXPECT_EQ(me.Insert("short"), btr::kInvalidRecordLength);
  EXPECT_EQ(me.Records(), 5u);
  ASSERT_EQ(me.Get(btr::kGetEqual, 0, "E005"), 0);
  EXPECT_EQ(me.Update(TestRecord("B002", 2, "Amy")), btr::kDuplicateKey);
  EXPECT_EQ(me.Update("short"), btr::kInvalidRecordLength);
  ASSERT_EQ(me.Get(btr::kGetEqual, 0, "E005"), 0);  // the refused update changed nothing
  EXPECT_EQ(me.Data().substr(0, 12), TestRecord("E005", 2, "Amy"));
}

TEST_P(RecordEngineTest, UpdateReindexesAndDeleteKeepsThePlace) {
  ASSERT_EQ(me.Get(btr::kGetEqual, 0, "B002"), 0);
  ASSERT_EQ(me.Insert(TestRecord("B002", 1, "abe")), btr::kDuplicateKey);
  ASSERT_EQ(me.Get(btr::kGetEqual, 0, "B002"), 0);
  ASSERT_EQ(me.Update(TestRecord("B002", 1, "zzz")), 0);
  EXPECT_EQ(Walk(2, true), (V{"A001", "C003", "D004", "B002"}));
  ASSERT_EQ(me.Get(btr::kGetEqual, 0, "B002"), 0);
  ASSERT_EQ(me.Call(btr::kDelete), 0);
  EXPECT_EQ(me.Call(btr::kGetPosition), btr::kInvalidPositioning);
  EXPECT_EQ(me.Call(btr::kDelete), btr::kInvalidPositioning);
  ASSERT_EQ(me.Get(btr::kGetNext, 0), 0);
  EXPECT_EQ(me.Code(), "C003");
  EXPECT_EQ(me.Call(btr::kGetPosition), 0);  // currency moved to C003
  EXPECT_EQ(me.Records(), 3u);
  // Another program deletes the current record: Previous still goes on from its place.
  ASSERT_EQ(other.Get(btr::kGetEqual, 0, "C003"), 0);
  ASSERT_EQ(other.Call(btr::kDelete), 0);
  ASSERT_EQ(me.Get(btr::kGetPrevious, 0), 0);
  EXPECT_EQ(me.Code(), "A001");
  // A record given the deleted current record's unique key comes after it (a later position).
  ASSERT_EQ(me.Get(btr::kGetEqual, 0, "D004"), 0);
  ASSERT_EQ(me.Delete(), 0);
  ASSERT_EQ(other.Insert(TestRecord("D004", 4, "dan")), 0);
  ASSERT_EQ(me.Get(btr::kGetNext, 0), 0);
  EXPECT_EQ(me.Data().substr(0, 9), TestRecord("D004", 4, "dan").substr(0, 9));
  ASSERT_EQ(me.Get(btr::kGetPrevious, 0), 0);
  EXPECT_EQ(me.Code(), "A001");
}

TEST_P(RecordEngineTest, EachCallSeesWhatOthersCommittedBeforeIt) {
  ASSERT_EQ(me.Get(btr::kGetFirst, 0), 0);
  ASSERT_EQ(other.Insert(TestRecord("A002", 7, "ari")), 0);
  ASSERT_EQ(me.Get(btr::kGetNext, 0), 0);
  EXPECT_EQ(me.Code(), "A002");
  ASSERT_EQ(other.Get(btr::kGetEqual, 0, "B002"), 0);
  ASSERT_EQ(other.Update(TestRecord("B002", 8, "bea")), 0);
  ASSERT_EQ(me.Get(btr::kGetNext, 0), 0);
  EXPECT_EQ(me.Data().substr(0, 12), TestRecord("B002", 8, "bea"));
}

TEST_P(RecordEngineTest, RecordLockAnswers84ToOthersUntilReleased) {
  ASSERT_EQ(other.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "B002"), 0);
  ASSERT_EQ(me.Get(btr::kGetFirst, 0), 0);
  EXPECT_EQ(me.Get(btr::kGetNext + btr::kSingleNoWaitLock, 0), btr::kRecordInUse);
  // The refused read did not move: the next try meets the same record.
  EXPECT_EQ(me.Get(btr::kGetNext + btr::kSingleNoWaitLock, 0), btr::kRecordInUse);
  EXPECT_EQ(me.Get(btr::kGetNext + 100, 0), btr::kRecordInUse);  // the waiting kind too
  EXPECT_EQ(me.Get(btr::kGetEqual, 0, "B002"), 0);               // reading without a lock is fine
  EXPECT_EQ(me.Call(btr::kDelete), btr::kRecordInUse);
  EXPECT_EQ(me.Update(TestRecord("B002", 1, "abc")), btr::kRecordInUse);
  EXPECT_EQ(me.Call(btr::kStepFirst + btr::kSingleNoWaitLock), 0);  // C003 is free
  // A single lock moves with the holder's next locked read.
  ASSERT_EQ(other.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "D004"), 0);
  EXPECT_EQ(me.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "B002"), 0);
  EXPECT_EQ(me.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "D004"), btr::kRecordInUse);
  ASSERT_EQ(other.Call(btr::kUnlock, -1), 0);
  EXPECT_EQ(me.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "D004"), 0);
  // The holder's update and delete let go of the lock; Get Direct and Step lock too.
  EXPECT_EQ(other.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "D004"), btr::kRecordInUse);
  ASSERT_EQ(me.Update(TestRecord("D004", 2, "Cal")), 0);
  ASSERT_EQ(other.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "D004"), 0);
  const std::uint32_t d004 = other.Position();
  EXPECT_EQ(me.Direct(d004, 0, btr::kGetDirect + btr::kSingleNoWaitLock), btr::kRecordInUse);
  ASSERT_EQ(other.Call(btr::kDelete), 0);
  EXPECT_EQ(me.Get(btr::kGetLast + btr::kSingleNoWaitLock, 0), 0);
  EXPECT_EQ(me.Code(), "C003");
}

TEST_P(RecordEngineTest, MultipleLocksAddUpUntilUnlockOrClose) {
  ASSERT_EQ(other.Get(btr::kGetEqual + 400, 0, "A001"), 0);
  ASSERT_EQ(other.Get(btr::kGetEqual + 300, 0, "B002"), 0);
  ASSERT_EQ(other.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "C003"), 0);
  ASSERT_EQ(other.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "D004"), 0);
  for (const char* code : {"A001", "B002", "D004"})
    EXPECT_EQ(me.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, code), btr::kRecordInUse) << code;
  EXPECT_EQ(me.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "C003"), 0);  // single moved on
  ASSERT_EQ(me.Call(btr::kUnlock), 0);
  ASSERT_EQ(other.Call(btr::kClose), 0);  // closing lets go of the file's locks
  for (const char* code : {"A001", "B002", "D004"})
    EXPECT_EQ(me.Get(btr::kGetEqual + 400, 0, code), 0) << code;
  Client third(*kind);
  ASSERT_EQ(third.Open("CLI.DAT"), 0);
  EXPECT_EQ(third.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "B002"), btr::kRecordInUse);
  ASSERT_EQ(me.Call(btr::kReset), 0);  // closes my files, drops my locks
  EXPECT_EQ(me.Get(btr::kGetFirst, 0), btr::kFileNotOpen);
  EXPECT_EQ(third.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "B002"), 0);
}

TEST_P(RecordEngineTest, TransactionKeepsOthersFromChangingButNotFromReading) {
  ASSERT_EQ(other.Call(btr::kBeginTransaction), 0);
  EXPECT_EQ(other.Call(btr::kBeginTransaction), btr::kInvalidOperation);
  ASSERT_EQ(other.Insert(TestRecord("E005", 5, "eve")), 0);
  ASSERT_EQ(other.Get(btr::kGetEqual, 0, "A001"), 0);
  ASSERT_EQ(other.Call(btr::kDelete), 0);
  // The owner sees its changes; others read the file as it was, and may open it.
  EXPECT_EQ(Walk(other, 0, true), (V{"B002", "C003", "D004", "E005"}));
  EXPECT_EQ(Walk(0, true), (V{"A001", "B002", "C003", "D004"}));
  EXPECT_EQ(me.Records(), 4u);
  Client third(*kind);
  EXPECT_EQ(third.Open("CLI.DAT"), 0);
  // Changes and locked reads wait for the end of the transaction.
  EXPECT_EQ(me.Insert(TestRecord("F006", 6, "fay")), btr::kFileInUse);
  ASSERT_EQ(me.Get(btr::kGetEqual, 0, "B002"), 0);
  EXPECT_EQ(me.Update(TestRecord("B002", 1, "bea")), btr::kFileInUse);
  EXPECT_EQ(me.Call(btr::kDelete), btr::kFileInUse);
  EXPECT_EQ(me.Get(btr::kGetFirst + btr::kSingleNoWaitLock, 0), btr::kFileInUse);
  ASSERT_EQ(other.Call(btr::kAbortTransaction), 0);
  EXPECT_EQ(me.Get(btr::kGetEqual, 0, "E005"), btr::kKeyNotFound);
  EXPECT_EQ(me.Records(), 4u);
  EXPECT_EQ(other.Call(btr::kEndTransaction), btr::kInvalidOperation);

  ASSERT_EQ(other.Call(btr::kBeginTransaction), 0);
  ASSERT_EQ(other.Insert(TestRecord("E005", 5, "eve")), 0);
  ASSERT_EQ(other.Insert(TestRecord("F006", 6, "fay")), 0);
  EXPECT_EQ(me.Get(btr::kGetEqual, 0, "E005"), btr::kKeyNotFound);
  ASSERT_EQ(other.Call(btr::kEndTransaction), 0);
  EXPECT_EQ(me.Get(btr::kGetEqual, 0, "E005"), 0);
  EXPECT_EQ(me.Records(), 6u);
  EXPECT_EQ(me.Get(btr::kGetFirst + btr::kSingleNoWaitLock, 0), 0);
}

TEST_P(RecordEngineTest, RefusedChangeInsideATransactionLeavesTheFileFree) {
  ASSERT_EQ(other.Call(btr::kBeginTransaction), 0);
  ASSERT_EQ(other.Insert(TestRecord("A001", 5, "dup")), btr::kDuplicateKey);
  EXPECT_EQ(me.Insert(TestRecord("E005", 5, "eve")), 0);
  EXPECT_EQ(other.Insert(TestRecord("E005", 5, "eve")), btr::kDuplicateKey);
  ASSERT_EQ(other.Insert(TestRecord("F006", 6, "fay")), 0);
  ASSERT_EQ(other.Call(btr::kEndTransaction), 0);
  EXPECT_EQ(me.Records(), 6u);
  // A program's reset abandons its transaction.
  ASSERT_EQ(other.Call(btr::kBeginTransaction), 0);
  ASSERT_EQ(other.Insert(TestRecord("G007", 7, "gus")), 0);
  ASSERT_EQ(other.Call(btr::kReset), 0);
  EXPECT_EQ(me.Get(btr::kGetEqual, 0, "G007"), btr::kKeyNotFound);
  EXPECT_EQ(me.Insert(TestRecord("G007", 7, "gus")), 0);
}

TEST_P(RecordEngineTest, ExclusiveAndReadOnlyOpensAndClosedBlocks) {
  Client third(*kind);
  EXPECT_EQ(third.Open("CLI.DAT", btr::kOpenExclusive), btr::kFileInUse);  // others have it
  EXPECT_EQ(third.Open("NONE.DAT"), btr::kFileNotFound);
  ASSERT_EQ(me.Call(btr::kClose), 0);
  EXPECT_EQ(me.Get(btr::kGetFirst, 0), btr::kFileNotOpen);
  EXPECT_EQ(me.Call(btr::kStat, 0, 1536), btr::kFileNotOpen);
  // Another program's position block is not ours to use.
  me.pb = other.pb;
  EXPECT_EQ(me.Get(btr::kGetFirst, 0), btr::kFileNotOpen);
  ASSERT_EQ(other.Call(btr::kClose), 0);
  // Alone, a program may open it exclusively, and then nobody else may open it.
  ASSERT_EQ(third.Open("CLI.DAT", btr::kOpenExclusive), 0);
  EXPECT_EQ(me.Open("CLI.DAT"), btr::kFileInUse);
  EXPECT_EQ(kind->CreateFile("CLI.DAT", TestRecordLayout()), btr::kFileInUse);
  ASSERT_EQ(third.Call(btr::kClose), 0);
  // Read-only: reads and locks, never a change.
  ASSERT_EQ(me.Open("CLI.DAT", btr::kOpenReadOnly), 0);
  ASSERT_EQ(me.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "A001"), 0);
  EXPECT_EQ(me.Insert(TestRecord("E005", 5, "eve")), btr::kAccessDenied);
  EXPECT_EQ(me.Update(TestRecord("A001", 5, "eve")), btr::kAccessDenied);
  EXPECT_EQ(me.Call(btr::kDelete), btr::kAccessDenied);
  EXPECT_EQ(me.Records(), 4u);
}

TEST_P(RecordEngineTest, CreateFromStatLayoutGivesTheSameFile) {
  ASSERT_EQ(me.Call(btr::kStat, 0, 1536), 0);
  std::string stat = me.Data();
  stat.replace(6, 4, std::string(4, '\0'));  // an empty file
  RecordFileLayout layout;
  ASSERT_EQ(recengine::ParseLayout(reinterpret_cast<const std::uint8_t*>(stat.data()),
                                   static_cast<std::uint32_t>(stat.size()), layout),
            0);
  ASSERT_EQ(kind->CreateFile("B.DAT", layout, btr::kCreateNoReplace), 0);
  Client b(*kind);
  ASSERT_EQ(b.Open("B.DAT"), 0);
  ASSERT_EQ(b.Call(btr::kStat, 0, 1536), 0);
  EXPECT_EQ(b.Data(), stat);
  ASSERT_EQ(b.Insert(TestRecord("A001", 1, "abe")), 0);
  // Creating over an existing file: refused with "no replace", refused while it is open,
  // else a new empty file.
  EXPECT_EQ(kind->CreateFile("B.DAT", layout, btr::kCreateNoReplace), btr::kFileExists);
  EXPECT_EQ(kind->CreateFile("B.DAT", layout), btr::kFileInUse);
  ASSERT_EQ(b.Call(btr::kClose), 0);
  ASSERT_EQ(kind->CreateFile("B.DAT", layout), 0);
  ASSERT_EQ(b.Open("B.DAT"), 0);
  EXPECT_EQ(b.Records(), 0u);
  RecordFileLayout bad = TestRecordLayout();
  bad.keys.push_back({{11, 5, 0}});  // past the record's end
  EXPECT_EQ(kind->CreateFile("C.DAT", bad), btr::kInvalidKeyLength);
  bad.keys.pop_back();
  bad.recordLength = 0;
  EXPECT_EQ(kind->CreateFile("C.DAT", bad), btr::kInvalidRecordLength);
  EXPECT_EQ(b.Open("C.DAT"), btr::kFileNotFound);
}

TEST_P(RecordEngineTest, FileWithoutKeysCanBeSteppedThrough) {
  RecordFileLayout layout;
  layout.recordLength = 4;
  ASSERT_EQ(kind->CreateFile("K.DAT", layout), 0);
  Client c(*kind);
  ASSERT_EQ(c.Open("K.DAT"), 0);
  ASSERT_EQ(c.Insert("abcd"), 0);
  ASSERT_EQ(c.Insert("efgh"), 0);
  ASSERT_EQ(c.Call(btr::kStepFirst), 0);
  ASSERT_EQ(c.Call(btr::kStepNext), 0);
  EXPECT_EQ(c.Data(), "efgh");
  EXPECT_EQ(c.Get(btr::kGetFirst, 0), btr::kInvalidKeyNumber);
  EXPECT_EQ(c.Update("wxyz"), 0);
  ASSERT_EQ(c.Call(btr::kStepLast), 0);
  EXPECT_EQ(c.Data(), "wxyz");
}

}  // namespace
}  // namespace zt
