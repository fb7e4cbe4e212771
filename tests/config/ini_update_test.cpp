// Many keys written as one transaction: the lock, the file's identity, and every way the
// write can fail (false with the reason and the file, the file and its folder as before).
// Where a failure can be foreseen, the check made before any edit foresees it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "config/ini_batch_rewrite.h"
#include "config/ini_writer.h"
#include "platform/file_replace.h"
#include "support/child_process.h"
#include "support/file_problem_print.h"
#include "support/temp_dir.h"

namespace zt {
namespace {

using test::FolderEntries;
using Clock = std::chrono::steady_clock;

const char kSettings[] =
    "[Usuari]\r\nIdioma=CAT\r\n\r\n[Iva0]\r\nNom=IVA\r\nLocals=21\r\n\r\n[Ret0]\r\nLocals=19\r\n";

const std::vector<IniEdit> kEdits = {
    {"Iva0", "Nom", "IGIC    "}, {"Iva0", "Serie", "A "}, {"Ret1", "Locals", "15   "}};

IniEditPlan Fixed(std::vector<IniEdit> edits) {
  return [edits](std::string_view) { return edits; };
}

std::int64_t MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

class IniUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(dir.Path().c_str(), 0777);  // reachable by the unprivileged child
    path = dir.Write("Vorn.ini", kSettings);
    ::chmod(path.c_str(), 0666);
  }
  void TearDown() override { ::chmod(dir.Path().c_str(), 0777); }
  std::string Expected() const { return RewriteIniValues(kSettings, kEdits); }
  void ExpectUntouched() {
    EXPECT_EQ(dir.Read("Vorn.ini"), kSettings);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
  }

  test::TempDir dir;
  std::string path;
};

TEST_F(IniUpdate, WritesTheBatchInOneReplaceUnderTheLock) {
  int renames = 0;
  IniWriteOptions options;
  options.rename = [&](const char* from, const char* to) {
    ++renames;
    return ::rename(from, to);
  };
  std::string seen;
  int lockedForOthers = -1;
  auto plan = [&](std::string_view current) {
    seen = current;
    // Another process cannot take the lock while the file is read and rewritten.
    lockedForOthers = test::RunInChild(false, [&] {
      int fd = ::open(path.c_str(), O_RDONLY);
      return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 1;
    });
    return kEdits;
  };
  FileProblem error;
  ASSERT_TRUE(UpdateIniFile(path, plan, &error, options)) << error;
  EXPECT_EQ(seen, kSettings);
  EXPECT_EQ(lockedForOthers, 0);
  EXPECT_EQ(renames, 1);
  EXPECT_EQ(dir.Read("Vorn.ini"), Expected());
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
}

// The problem names the file with the system's bytes, as the caller gave them (the message
// turns them into letters).
TEST_F(IniUpdate, ProblemNamesTheFileAsGiven) {
  FileProblem problem;
  const std::string missing = dir.Path() + "Gesti\xC3\xB3/Vorn.ini";  // "Gestió", no such folder
  EXPECT_FALSE(UpdateIniFile(missing, Fixed(kEdits), &problem));
  EXPECT_EQ(problem.path, missing);
  EXPECT_EQ(problem.failure, FileFailure::System);
  EXPECT_EQ(problem.errorNumber, ENOENT);
  FileProblem foreseen;
  EXPECT_FALSE(CheckReplaceable(missing, &foreseen));
  EXPECT_EQ(foreseen.path, missing);
  EXPECT_EQ(foreseen.errorNumber, ENOENT);
}

// The check before any edit changes nothing and lets a normal file, or a missing one in a
// folder the operator may write, through.
TEST_F(IniUpdate, WritableFilesPassTheCheckUntouched) {
  FileProblem problem;
  EXPECT_TRUE(CheckReplaceable(path, &problem)) << problem;
  EXPECT_TRUE(CheckReplaceable(dir.Path() + "New.ini", &problem)) << problem;
  ExpectUntouched();
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
}

TEST_F(IniUpdate, NoEditsLeaveTheFileAlone) {
  struct stat before = StatOf(path);
  FileProblem error;
  ASSERT_TRUE(UpdateIniFile(path, Fixed({}), &error)) << error;
  struct stat after = StatOf(path);
  EXPECT_EQ(after.st_ino, before.st_ino);
  ExpectUntouched();
}

TEST_F(IniUpdate, MissingFileIsCreated) {
  FileProblem error;
  ASSERT_TRUE(UpdateIniFile(dir.Path() + "New.ini", Fixed(kEdits), &error)) << error;
  EXPECT_EQ(dir.Read("New.ini"), RewriteIniValues("", kEdits));
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(StatOf(dir.Path() + "New.ini").st_mode & 07777, 0666u & ~mask);
}

TEST_F(IniUpdate, WaitsWhileAnotherProgramHoldsTheLock) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = test::StartChild(false, [&] {
    int fd = ::open(path.c_str(), O_RDONLY);
    ::flock(fd, LOCK_EX);
    char c = 'x';
    if (::write(ready[1], &c, 1) != 1) return 1;
    ::usleep(300 * 1000);
    return 0;  // the lock ends with the process
  });
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The caller hears of the wait as it goes on, and once that it is over.
  std::vector<int> waited;
  int ended = 0;
  IniWriteOptions options;
  options.lockWait.waiting = [&](int milliseconds) {
    EXPECT_EQ(ended, 0);
    waited.push_back(milliseconds);
  };
  options.lockWait.ended = [&] { ++ended; };
  Clock::time_point start = Clock::now();
  FileProblem error;
  EXPECT_TRUE(UpdateIniFile(path, Fixed(kEdits), &error, options)) << error;
  EXPECT_GE(MillisecondsSince(start), 200);
  EXPECT_EQ(test::WaitForChild(holder), 0);
  EXPECT_EQ(dir.Read("Vorn.ini"), Expected());
  ASSERT_GE(waited.size(), 5u);
  EXPECT_TRUE(std::is_sorted(waited.begin(), waited.end()));
  EXPECT_GE(waited.back(), 150);
  EXPECT_EQ(ended, 1);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(IniUpdate, ALockNeverReleasedIsWaitedForOnlySoLong) {
  test::LockHolder holder(path);  // holds on until the test is done
  ASSERT_TRUE(holder.Holding());
  IniWriteOptions options;
  options.lockWaitMilliseconds = 300;
  Clock::time_point start = Clock::now();
  FileProblem error;
  EXPECT_FALSE(UpdateIniFile(path, Fixed(kEdits), &error, options));
  std::int64_t waited = MillisecondsSince(start);
  EXPECT_GE(waited, 300);
  EXPECT_LT(waited, 3000);
  EXPECT_EQ(error.path, path) << error;
  EXPECT_EQ(error.failure, FileFailure::LockHeld) << error;
  EXPECT_EQ(error.seconds, 1);
  EXPECT_EQ(holder.Release(), 0);
  ExpectUntouched();
}

TEST_F(IniUpdate, ReadOnlyFileIsNotReplaced) {
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Root may write any file; the administrator's protection is for ordinary users.
  int status = test::RunInChild(true, [&] {
    FileProblem foreseen;
    if (CheckReplaceable(path, &foreseen) || foreseen.errorNumber != EACCES) return 3;
    FileProblem error;
    if (UpdateIniFile(path, Fixed(kEdits), &error)) return 1;
    return error.path == path && error.errorNumber == EACCES ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  ExpectUntouched();
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
}

// Failures that must leave the file and its folder as they were, with the reason and the
// file. Each runs in a child (as an ordinary user where permissions matter). The check made
// before any edit foresees those it can.
TEST_F(IniUpdate, FailuresLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    std::function<void()> arrange;  // in the test process, before the child runs
    bool asNobody;
    std::function<void()> inChild;  // in the child, before the write
    int errorNumber;                // the system's reason
    bool foreseen;                  // CheckReplaceable refuses it too
  };
  const Case cases[] = {
      {"read-only folder", [&] { ::chmod(dir.Path().c_str(), 0555); }, true, [] {}, EACCES, true},
      {"file without read permission", [&] { ::chmod(path.c_str(), 0200); }, true, [] {}, EACCES,
       true},
      {"disk full", [] {}, false,
       [] {
         ::signal(SIGXFSZ, SIG_IGN);
         struct rlimit limit {};
         limit.rlim_cur = limit.rlim_max = 64;
         ::setrlimit(RLIMIT_FSIZE, &limit);
       },
       EFBIG, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    int status = test::RunInChild(c.asNobody, [&] {
      c.inChild();
      FileProblem foreseen;
      if (CheckReplaceable(path, &foreseen) == c.foreseen) return 4;
      if (c.foreseen && foreseen.errorNumber != c.errorNumber) return 5;
      FileProblem error;
      if (UpdateIniFile(path, Fixed(kEdits), &error)) return 1;
      if (error.path != path) return 2;
      return error.failure == FileFailure::System && error.errorNumber == c.errorNumber ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    ::chmod(dir.Path().c_str(), 0777);
    ::chmod(path.c_str(), 0666);
    ExpectUntouched();
  }
}

TEST_F(IniUpdate, WhatIsNoFileIsRefused) {
  struct Case {
    const char* name;
    std::function<std::string()> make;  // returns the path to write
    FileFailure failure;
    int errorNumber;  // for FileFailure::System
  };
  const Case cases[] = {
      {"a folder",
       [&] {
         ::mkdir((dir.Path() + "Dir.ini").c_str(), 0777);
         return dir.Path() + "Dir.ini";
       },
       FileFailure::NotRegularFile, 0},
      {"a link to nowhere",
       [&] {
         ::symlink("gone/Vorn.ini", (dir.Path() + "Dangling.ini").c_str());
         return dir.Path() + "Dangling.ini";
       },
       FileFailure::LinkToNothing, 0},
      {"links in a loop",
       [&] {
         ::symlink("LoopB.ini", (dir.Path() + "LoopA.ini").c_str());
         ::symlink("LoopA.ini", (dir.Path() + "LoopB.ini").c_str());
         return dir.Path() + "LoopA.ini";
       },
       FileFailure::System, ELOOP},
      {"a pipe",
       [&] {
         ::mkfifo((dir.Path() + "Pipe.ini").c_str(), 0666);
         return dir.Path() + "Pipe.ini";
       },
       FileFailure::NotRegularFile, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string target = c.make();
    std::vector<std::string> before = FolderEntries(dir.Path());
    FileProblem error;
    EXPECT_FALSE(UpdateIniFile(target, Fixed(kEdits), &error));
    EXPECT_EQ(error.path, target);
    EXPECT_EQ(error.failure, c.failure) << error;
    EXPECT_EQ(error.errorNumber, c.errorNumber) << error;
    FileProblem foreseen;
    EXPECT_FALSE(CheckReplaceable(target, &foreseen));
    EXPECT_EQ(foreseen.failure, c.failure) << foreseen;
    EXPECT_EQ(FolderEntries(dir.Path()), before);
  }
  EXPECT_EQ(dir.Read("Vorn.ini"), kSettings);
}

// The extended attribute that holds an access control list: version 2, then entries of
// tag, permissions and id.
std::string AccessList(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
  std::string bytes;
  auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  put(2, 4);
  for (const auto& entry : entries) {
    put(entry[0], 2);
    put(entry[1], 2);
    put(entry[2], 4);
  }
  return bytes;
}
constexpr std::uint32_t kNoId = 0xffffffff;
constexpr std::uint32_t kUserObj = 1, kUser = 2, kGroupObj = 4, kMask = 0x10, kOther = 0x20;

std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

TEST_F(IniUpdate, KeepsOwnerGroupModeAttributesAndAccessList) {
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const std::string note = "kept";
  if (::setxattr(path.c_str(), "user.note", note.data(), note.size(), 0) != 0) {
    GTEST_SKIP() << "this file system keeps no extended attributes: " << std::strerror(errno);
  }
  const std::string acl = AccessList({{kUserObj, 6, kNoId},
                                      {kUser, 4, 1234},
                                      {kGroupObj, 4, kNoId},
                                      {kMask, 4, kNoId},
                                      {kOther, 0, kNoId}});
  bool hasAcl = ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  ino_t before = StatOf(path).st_ino;

  FileProblem error;
  ASSERT_TRUE(UpdateIniFile(path, Fixed(kEdits), &error)) << error;
  struct stat after = StatOf(path);
  EXPECT_NE(after.st_ino, before);  // a new file took the name
  EXPECT_EQ(dir.Read("Vorn.ini"), Expected());
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
  }
  EXPECT_EQ(Attribute(path, "user.note"), note);
  if (hasAcl) {
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
  }
}

TEST_F(IniUpdate, AFolderDefaultListDoesNotGiveTheFileOne) {
  const std::string acl = AccessList({{kUserObj, 7, kNoId},
                                      {kUser, 7, 1234},
                                      {kGroupObj, 5, kNoId},
                                      {kMask, 7, kNoId},
                                      {kOther, 5, kNoId}});
  if (::setxattr(dir.Path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
  }
  FileProblem error;
  ASSERT_TRUE(UpdateIniFile(path, Fixed(kEdits), &error)) << error;
  EXPECT_EQ(Attribute(path, "system.posix_acl_access"), "");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0666u);
}

TEST_F(IniUpdate, AHardLinkKeepsTheOldContents) {
  const std::string other = dir.Path() + "Copia.ini";
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  FileProblem error;
  ASSERT_TRUE(UpdateIniFile(path, Fixed(kEdits), &error)) << error;
  EXPECT_EQ(dir.Read("Vorn.ini"), Expected());
  EXPECT_EQ(dir.Read("Copia.ini"), kSettings);
  EXPECT_EQ(StatOf(other).st_nlink, 1u);
}

TEST_F(IniUpdate, LeftoversOfAKilledWriteAreRemovedByTheNextOne) {
  const std::vector<std::string> others = {"12345678.tmp", ".Other.ini.12345678.tmp",
                                           ".Vorn.ini.1234567.tmp", ".Vorn.ini.1234567x.tmp"};
  dir.Write(".Vorn.ini.12345678.tmp", "half");
  dir.Write(".Vorn.ini.00000000.tmp", "");
  for (const std::string& name : others) dir.Write(name, "not ours");
  FileProblem error;
  ASSERT_TRUE(UpdateIniFile(path, Fixed(kEdits), &error)) << error;
  std::vector<std::string> expected = others;
  expected.push_back("Vorn.ini");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderEntries(dir.Path()), expected);
}

// A folder this user cannot list (so no leftover can be found there by name): a write
// killed between naming its new file and the rename leaves it, and the next write, which
// knows its name, removes it; for a file that was missing too.
TEST_F(IniUpdate, ALeftoverInAFolderThatCannotBeListedGoesWithTheNextWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to write as another user who cannot list";
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "missing file" : "existing file");
    if (missing) ::unlink(path.c_str());
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0333), 0);
    int killed = test::RunInChild(true, [&] {
      IniWriteOptions options;
      options.rename = [](const char*, const char*) { return ::kill(::getpid(), SIGKILL); };
      FileProblem error;
      UpdateIniFile(path, Fixed(kEdits), &error, options);
      return 3;
    });
    EXPECT_EQ(killed, 100 + SIGKILL);
    std::vector<std::string> left = FolderEntries(dir.Path());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(IsTemporaryNameFor(left[0], "Vorn.ini")) << left[0];
    int written = test::RunInChild(true, [&] {
      FileProblem error;
      return UpdateIniFile(path, Fixed(kEdits), &error) ? 0 : 10 + error.errorNumber;
    });
    EXPECT_EQ(written, 0);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
    EXPECT_EQ(dir.Read("Vorn.ini"), RewriteIniValues(missing ? "" : kSettings, kEdits));
    ::chmod(dir.Path().c_str(), 0777);
  }
}

TEST(TemporaryNames, OnlyThoseOfTheTarget) {
  EXPECT_TRUE(IsTemporaryNameFor(".Vorn.ini.01234567.tmp", "Vorn.ini"));
  for (const char* name :
       {"Vorn.ini", ".Vorn.ini.0123456.tmp", ".Vorn.ini.012345678.tmp", ".Vorn.ini.0123456a.tmp",
        ".Vorn.ini.01234567.tmq", "xVorn.ini.01234567.tmp", ".Vorn.ini01234567.tmp.",
        ".VORN.INI.01234567.tmp", "01234567.tmp"}) {
    EXPECT_FALSE(IsTemporaryNameFor(name, "Vorn.ini")) << name;
  }
}

TEST_F(IniUpdate, LongLinesAndNulBytesComeThroughWhole) {
  std::string data = "[Iva0]\r\nNom=" + std::string(100000, 'x') + "\r\n" +
                     std::string("Nul=a\0b\r\n", 9) + "[Llarg" + std::string(100000, 'y') + "]\r\n";
  dir.Write("Vorn.ini", data);
  FileProblem error;
  ASSERT_TRUE(UpdateIniFile(path, Fixed(kEdits), &error)) << error;
  EXPECT_EQ(dir.Read("Vorn.ini"), RewriteIniValues(data, kEdits));
}

TEST_F(IniUpdate, AFolderThatCannotBeListedLocksTheFileItself) {
  // The lock is on the file, so a folder without read permission changes nothing: another
  // program's lock keeps the write out, and the write goes through once it is free.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0333), 0);
  test::LockHolder holder(path, /*asNobody=*/true);
  ASSERT_TRUE(holder.Holding());
  int blocked = test::RunInChild(true, [&] {
    IniWriteOptions options;
    options.lockWaitMilliseconds = 200;
    FileProblem error;
    if (UpdateIniFile(path, Fixed(kEdits), &error, options)) return 1;
    return error.failure == FileFailure::LockHeld ? 0 : 2;
  });
  EXPECT_EQ(blocked, 0);
  EXPECT_EQ(holder.Release(), 0);
  int written = test::RunInChild(true, [&] {
    FileProblem error;
    return UpdateIniFile(path, Fixed(kEdits), &error) ? 0 : 1;
  });
  EXPECT_EQ(written, 0);
  ::chmod(dir.Path().c_str(), 0777);
  EXPECT_EQ(dir.Read("Vorn.ini"), Expected());
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
}

}  // namespace
}  // namespace zt
