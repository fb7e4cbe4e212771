// What only the file engine does: files kept on disk, locks between processes, nothing lost
// when a program is killed or the disk is full, files it may only read.
#include "engine/file_record_engine.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/record_engines.h"
#include "support/record_layout.h"
#include "support/temp_dir.h"

namespace zt {
namespace {

using test::TestRecord;
using test::TestRecordLayout;

// A program's connection with one open file.
struct Program : test::RecordProgram {
  Program() : RecordProgram(std::make_unique<FileRecordEngine>()) {}
};

// One byte at a time between the test and a child process.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  // This process only reads (or only writes) from here on, so that the other end's death
  // ends a read instead of leaving it waiting for ever.
  void OnlyRead() { Close(1); }
  void OnlyWrite() { Close(0); }
  void Close(int end) {
    ::close(fds[end]);
    fds[end] = -1;
  }
  void Send(char c) { EXPECT_EQ(::write(fds[1], &c, 1), 1); }
  char Receive() {
    char c = 0;
    return ::read(fds[0], &c, 1) == 1 ? c : '\0';
  }
  int fds[2] = {-1, -1};
};

class FileEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(kind.CreateFile("CLI.DAT", TestRecordLayout()), 0); }
  void Fill(Program& p) {
    ASSERT_EQ(p.Open(path), 0);
    for (const auto& r : {TestRecord("C003", 256, "bob"), TestRecord("A001", 2, "Amy"),
                          TestRecord("B002", 1, "abe"), TestRecord("D004", 2, "Cal")})
      ASSERT_EQ(p.Write(btr::kInsert, r), 0);
  }
  std::vector<std::string> Problems(const std::string& file = {}) {
    std::vector<std::string> problems;
    CheckRecordFile(file.empty() ? path : file, problems);
    return problems;
  }

  test::FileEngineKind kind;
  std::string path = kind.Name("CLI.DAT");
};

TEST_F(FileEngineTest, RecordsAreKeptOnDiskWithTheirPositions) {
  std::uint32_t position = 0;
  {
    Program p;
    Fill(p);
    ASSERT_EQ(p.Get(btr::kGetEqual, 0, "B002"), 0);
    ASSERT_EQ(p.Call(btr::kGetPosition), 0);
    std::memcpy(&position, p.data.data(), 4);
  }
  Program again;
  ASSERT_EQ(again.Open(path), 0);
  EXPECT_EQ(again.Records(), 4u);
  std::memcpy(again.data.data(), &position, 4);
  ASSERT_EQ(again.Call(btr::kGetDirect, 1), 0);
  EXPECT_EQ(again.Record(12), TestRecord("B002", 1, "abe"));
  EXPECT_EQ(Problems(), std::vector<std::string>{});
  // The file, its lock file and, while it is open, the database's log; nothing else.
  std::vector<std::string> names = test::FolderEntries(kind.dir.Path());
  EXPECT_EQ(names.front(), "CLI.DAT");
  EXPECT_EQ(names[1], "CLI.DAT-lck");
  for (const std::string& name : names)
    EXPECT_TRUE(name == "CLI.DAT" || name == "CLI.DAT-lck" || name == "CLI.DAT-wal" ||
                name == "CLI.DAT-shm")
        << name;
}

TEST_F(FileEngineTest, PositionsStayWithinFourBytes) {
  {
    Program p;
    Fill(p);
  }
  // As if four thousand million records had come and gone.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db, "UPDATE sqlite_sequence SET seq = 4294967294", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  Program p;
  ASSERT_EQ(p.Open(path), 0);
  ASSERT_EQ(p.Insert(TestRecord("E005", 5, "eve")), 0);
  EXPECT_EQ(p.Position(), 4294967295u);
  EXPECT_EQ(p.Insert(TestRecord("F006", 6, "fay")), btr::kIoError);
  EXPECT_EQ(p.Records(), 5u);
  EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(FileEngineTest, WhatIsNoRecordFileIsRefused) {
  Program p;
  const std::string text = kind.dir.Write("TEXT.DAT", std::string(5000, 'x'));
  EXPECT_EQ(p.Open(text), btr::kNotRecordFile);
  EXPECT_EQ(p.Open(kind.dir.Path()), btr::kNotRecordFile);
  EXPECT_EQ(p.Open(kind.Name("NONE.DAT")), btr::kFileNotFound);
  EXPECT_EQ(p.Open(kind.Name("NONE/CLI.DAT")), btr::kFileNotFound);
  EXPECT_EQ(kind.CreateFile("NONE/CLI.DAT", TestRecordLayout()), btr::kFileNotFound);
}

TEST_F(FileEngineTest, DamageIsFoundByTheCheck) {
  {
    Program p;
    Fill(p);
    ASSERT_EQ(p.Call(btr::kBeginTransaction), 0);
    for (int i = 0; i < 200; ++i) {
      const std::string code = "Z" + std::to_string(100 + i);
      ASSERT_EQ(p.Write(btr::kInsert, TestRecord(code, 9, "zed")), 0);
    }
    ASSERT_EQ(p.Call(btr::kEndTransaction), 0);
  }
  EXPECT_EQ(Problems(), std::vector<std::string>{});
  // Spoil a page of the table in the middle of the file.
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  ASSERT_GT(info.st_size, 3 * 4096);
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 2 * 4096 + 100, SEEK_SET);
  const std::string junk(3000, '\x5A');
  std::fwrite(junk.data(), 1, junk.size(), f);
  std::fclose(f);
  EXPECT_FALSE(Problems().empty());
}

// A second process holds a record, then runs a transaction, then is killed holding a lock.
TEST_F(FileEngineTest, LocksHoldBetweenProcessesAndDieWithTheirHolder) {
  {
    Program p;
    Fill(p);
  }
  Pipe toChild, fromChild;
  const pid_t child = test::StartChild(false, [&] {
    Program holder;
    if (holder.Open(path) != 0) return 1;
    if (holder.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "B002") != 0) return 2;
    fromChild.Send('L');
    if (toChild.Receive() != 'T') return 3;
    if (holder.Call(btr::kBeginTransaction) != 0) return 4;
    if (holder.Write(btr::kInsert, TestRecord("F006", 6, "fay")) != 0) return 5;
    fromChild.Send('T');
    if (toChild.Receive() != 'E') return 6;
    if (holder.Call(btr::kEndTransaction) != 0) return 7;
    if (holder.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "B002") != 0) return 8;
    fromChild.Send('E');
    for (;;) ::pause();  // until killed, holding B002
  });
  fromChild.OnlyRead();
  toChild.OnlyWrite();
  ASSERT_EQ(fromChild.Receive(), 'L');
  Program me;
  ASSERT_EQ(me.Open(path), 0);
  EXPECT_EQ(me.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "B002"), btr::kRecordInUse);
  EXPECT_EQ(me.Get(btr::kGetEqual, 0, "B002"), 0);
  EXPECT_EQ(me.Delete(), btr::kRecordInUse);
  EXPECT_EQ(me.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "C003"), 0);
  EXPECT_EQ(me.Open(path, btr::kOpenExclusive), btr::kFileInUse);

  toChild.Send('T');
  ASSERT_EQ(fromChild.Receive(), 'T');
  EXPECT_EQ(me.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "A001"), btr::kFileInUse);
  EXPECT_EQ(me.Write(btr::kInsert, TestRecord("G007", 7, "gus")), btr::kFileInUse);
  EXPECT_EQ(me.Get(btr::kGetEqual, 0, "F006"), btr::kKeyNotFound);  // not yet committed
  EXPECT_EQ(me.Get(btr::kGetFirst, 0), 0);                          // reading goes on

  toChild.Send('E');
  ASSERT_EQ(fromChild.Receive(), 'E');
  EXPECT_EQ(me.Get(btr::kGetEqual, 0, "F006"), 0);
  EXPECT_EQ(me.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "B002"), btr::kRecordInUse);
  ::kill(child, SIGKILL);
  EXPECT_EQ(test::WaitForChild(child), 100 + SIGKILL);
  // Free at once: the next try gets it.
  EXPECT_EQ(me.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "B002"), 0);
  EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// The kill test's file: an 8-byte code (unique), a 4-byte batch number (binary, duplicates)
// and 4 bytes of payload.
RecordFileLayout BatchLayout() {
  RecordFileLayout layout;
  layout.recordLength = 16;
  layout.keys = {{{1, 8, 0}}, {{9, 4, btr::kSegBinary | btr::kSegDuplicates}}};
  return layout;
}

// A code as the file keeps it: eight bytes, blank-filled.
std::string Code(const std::string& text) {
  return (text + "        ").substr(0, 8);
}

std::string BatchRecord(const std::string& code, std::uint32_t batch, std::uint32_t payload) {
  std::string r(16, ' ');
  r.replace(0, 8, Code(code));
  std::memcpy(r.data() + 8, &batch, 4);
  std::memcpy(r.data() + 12, &payload, 4);
  return r;
}

std::uint32_t Field(const std::string& record, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, record.data() + at, 4);
  return v;
}

// Killed at random moments of its inserts, updates, deletes and transactions, a writer
// leaves the file as it was before or after each of them.
TEST_F(FileEngineTest, KillingAWriterAtAnyMomentNeverDamagesTheFile) {
  const std::string batches = kind.Name("BATCH.DAT");
  ASSERT_EQ(kind.CreateFile("BATCH.DAT", BatchLayout()), 0);
  {
    Program p;
    ASSERT_EQ(p.Open(batches), 0);
    ASSERT_EQ(p.Write(btr::kInsert, BatchRecord("COUNTER", 0, 0)), 0);
  }
  std::mt19937 random(20);
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t writer = test::StartChild(false, [&] {
      Program p;
      if (p.Open(batches) != 0) return 1;
      if (p.Get(btr::kGetEqual, 0, Code("COUNTER")) != 0) return 2;
      std::uint32_t batch = Field(p.Record(16), 12);
      for (;;) {
        ++batch;
        // A transaction: three records of the batch and the counter.
        if (p.Call(btr::kBeginTransaction) != 0) return 3;
        for (int i = 0; i < 3; ++i) {
          const std::string code = "B" + std::to_string(batch * 10 + i);
          if (p.Write(btr::kInsert, BatchRecord(code, batch, 0)) != 0) return 4;
        }
        if (p.Get(btr::kGetEqual, 0, Code("COUNTER")) != 0) return 5;
        if (p.Write(btr::kUpdate, BatchRecord("COUNTER", 0, batch)) != 0) return 6;
        if (p.Call(btr::kEndTransaction) != 0) return 7;
        // Single changes: a scratch record made, changed and deleted.
        if (p.Write(btr::kInsert, BatchRecord("SCRATCH", 0, batch)) != 0) return 8;
        if (p.Write(btr::kUpdate, BatchRecord("SCRATCH", 0, batch + 1)) != 0) return 9;
        if (p.Delete() != 0) return 10;
        // And an update of an earlier batch's record, which changes its payload only.
        if (p.Get(btr::kGetEqual, 0, Code("B" + std::to_string(batch * 10))) != 0) return 11;
        if (p.Write(btr::kUpdate, BatchRecord("B" + std::to_string(batch * 10), batch, 1)) != 0)
          return 12;
      }
    });
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(2000, 40000)(random)));
    ::kill(writer, SIGKILL);
    ASSERT_EQ(test::WaitForChild(writer), 100 + SIGKILL);

    ASSERT_EQ(Problems(batches), std::vector<std::string>{});
    Program p;
    ASSERT_EQ(p.Open(batches), 0);
    ASSERT_EQ(p.Get(btr::kGetEqual, 0, Code("COUNTER")), 0);
    const std::uint32_t done = Field(p.Record(16), 12);
    // Every batch up to the counter has its three records, none beyond it.
    std::vector<int> perBatch(done + 2, 0);
    int scratch = 0;
    std::int16_t st = p.Call(btr::kStepFirst, 0);
    for (; st == 0; st = p.Call(btr::kStepNext, 0)) {
      const std::string r = p.Record(16);
      if (r.compare(0, 7, "SCRATCH") == 0) {
        ++scratch;
        continue;
      }
      const std::uint32_t batch = Field(r, 8);
      ASSERT_LE(batch, done);
      ++perBatch[batch];
    }
    EXPECT_EQ(st, btr::kEndOfFile);
    for (std::uint32_t b = 1; b <= done; ++b) EXPECT_EQ(perBatch[b], 3) << "batch " << b;
    EXPECT_LE(scratch, 1);
    EXPECT_EQ(p.Records(), 1 + 3 * done + static_cast<std::uint32_t>(scratch));
    if (scratch == 1) {
      ASSERT_EQ(p.Get(btr::kGetEqual, 0, Code("SCRATCH")), 0);
      ASSERT_EQ(p.Delete(), 0);
    }
  }
}

// Inserts until the file system refuses; returns the refusal's status and how many went
// in before it (through the pipe).
int InsertUntilRefused(const std::string& path, Pipe& inserted) {
  Program p;
  if (p.Open(path) != 0) return 1;
  for (std::uint32_t i = 0; i < 1000000; ++i) {
    const std::string code(reinterpret_cast<const char*>(&i), 4);
    const std::int16_t st = p.Write(btr::kInsert, TestRecord(code, 3, "new"));
    if (st != 0) {
      const std::string count = std::to_string(i) + "\n";
      EXPECT_EQ(::write(inserted.fds[1], count.data(), count.size()),
                static_cast<ssize_t>(count.size()));
      return static_cast<int>(st);
    }
  }
  return 0;
}

// The file holds exactly the records inserted before the refusal, and takes more.
void ExpectWhole(const std::string& path, std::uint32_t inserted) {
  std::vector<std::string> problems;
  EXPECT_EQ(CheckRecordFile(path, problems), 0);
  EXPECT_EQ(problems, std::vector<std::string>{});
  Program p;
  ASSERT_EQ(p.Open(path), 0);
  EXPECT_EQ(p.Records(), inserted);
  std::uint32_t stepped = 0;
  for (std::int16_t st = p.Call(btr::kStepFirst); st == 0; st = p.Call(btr::kStepNext)) ++stepped;
  EXPECT_EQ(stepped, inserted);
}

std::uint32_t ReadCount(Pipe& pipe) {
  std::string text;
  for (char c = pipe.Receive(); c != '\n' && c != '\0'; c = pipe.Receive()) text += c;
  return static_cast<std::uint32_t>(std::stoul("0" + text));
}

// Mounts a file system of 256 KiB on folder, seen by this process only: in a mount
// namespace of its own as root, or inside a user namespace as an ordinary user. False where
// neither is allowed.
bool MountSmallFileSystem(const std::string& folder) {
  const unsigned uid = ::geteuid();
  const unsigned gid = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    const auto write = [](const char* file, const std::string& text) {
      std::FILE* f = std::fopen(file, "w");
      if (f == nullptr) return false;
      const bool ok = std::fputs(text.c_str(), f) >= 0;
      return std::fclose(f) == 0 && ok;
    };
    write("/proc/self/setgroups", "deny");
    if (!write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return false;
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") == 0;
}

TEST_F(FileEngineTest, FullDiskGivesStatus18AndLeavesTheFileAsItWas) {
  ASSERT_EQ(::mkdir((kind.dir.Path() + "small").c_str(), 0777), 0);
  const std::string small = kind.Name("small/CLI.DAT");
  Pipe inserted;
  // All in the child, the only process that sees the small file system.
  const int status = test::RunInChild(false, [&] {
    if (!MountSmallFileSystem(kind.dir.Path() + "small")) return 77;
    if (kind.CreateFile("small/CLI.DAT", TestRecordLayout()) != 0) return 1;
    const int refusal = InsertUntilRefused(small, inserted);
    if (refusal != btr::kDiskFull) return 100 + refusal;
    std::vector<std::string> problems;
    if (CheckRecordFile(small, problems) != 0) return 2;
    const std::uint32_t count = ReadCount(inserted);
    Program p;
    if (p.Open(small) != 0 || count == 0) return 3;
    std::uint32_t stepped = 0;
    for (std::int16_t st = p.Call(btr::kStepFirst); st == 0; st = p.Call(btr::kStepNext)) ++stepped;
    return p.Records() == count && stepped == count ? 0 : 4;
  });
  if (status == 77) GTEST_SKIP() << "no small file system can be mounted here";
  EXPECT_EQ(status, 0);
}

TEST_F(FileEngineTest, WriteOverTheFileSizeLimitGivesStatus2AndLeavesTheFileAsItWas) {
  {
    Program p;
    Fill(p);
  }
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  Pipe inserted;
  const int status = test::RunInChild(false, [&] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Room for a few more pages in any file, then no more.
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(info.st_size + 6 * 4096);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return InsertUntilRefused(path, inserted);
  });
  inserted.OnlyRead();
  EXPECT_EQ(status, btr::kIoError);
  const std::uint32_t count = ReadCount(inserted);
  EXPECT_GT(count, 0u);
  ExpectWhole(path, 4 + count);
}

TEST_F(FileEngineTest, FileThatMayOnlyBeReadOpensForReading) {
  {
    Program p;
    Fill(p);
  }
  // Root may write any file; permissions are for ordinary users.
  ASSERT_EQ(::chmod(kind.dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(::chmod((path + "-lck").c_str(), 0644), 0);
  const int status = test::RunInChild(true, [&] {
    Program p;
    if (const std::int16_t st = p.Open(path); st != 0) return 10 + st;
    if (p.Get(btr::kGetEqual, 0, "B002") != 0) return 2;
    if (p.Write(btr::kInsert, TestRecord("E005", 5, "eve")) != btr::kAccessDenied) return 3;
    if (p.Delete() != btr::kAccessDenied) return 4;
    if (p.Get(btr::kGetEqual + btr::kSingleNoWaitLock, 0, "B002") != btr::kAccessDenied) return 5;
    return p.Records() == 4 ? 0 : 6;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace zt
