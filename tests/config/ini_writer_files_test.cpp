// The writer's file handling: atomic replace, kept permissions, links, and the ways a write
// can fail (target unchanged, no temporary file left, false with a message naming the file).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <regex>
#include <vector>

#include "config/ini_writer.h"
#include "support/child_process.h"
#include "support/file_problem_print.h"
#include "support/temp_dir.h"

namespace zt {
namespace {

using test::FolderEntries;

// This is the original content that ExpectUntouched compares against after every failed write.
const char kSettings[] = "[Iva0]\r\nNom=IVA\r\nLocals=21\r\n";

// lstat describes a link itself rather than its target, which is what lets
// WritesThroughASymbolicLink check that the link survives.
struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// A write that must fail: 0 when it returned false naming the file.
int ExpectFailedWrite(const std::string& path) {
  // The distinct return codes become the child's exit status, so a parent sees 1 when the write
  // wrongly succeeded and 2 when the problem names a different file.
  FileProblem error;
  if (WriteIniValue(path, "Iva0", "Nom", "IGIC", &error)) return 1;
  return error.path == path ? 0 : 2;
}

class WriterFiles : public ::testing::Test {
 protected:
  // A 0666 file in a 0777 folder lets the unprivileged child read and replace it, until a test
  // narrows one of the two modes.
  void SetUp() override {
    // Reachable by the unprivileged child.
    ::chmod(dir.Path().c_str(), 0777);
    path = dir.Write("Vorn.ini", kSettings);
    ::chmod(path.c_str(), 0666);
  }
  // This also checks that no temporary file was left beside the target.
  void ExpectUntouched() {
    EXPECT_EQ(dir.Read("Vorn.ini"), kSettings);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
  }
  test::TempDir dir;
  std::string path;
};

// The rename hook sees the temporary name. It must be a dot, the target's name, a dot, eight
// digits and .tmp, in the target's own folder, and it must be renamed over the target exactly
// once.
TEST_F(WriterFiles, ReplacesThroughATemporaryFileBesideTheTarget) {
  std::vector<std::string> renames;
  IniWriteOptions options;
  options.rename = [&](const char* from, const char* to) {
    renames.push_back(from);
    EXPECT_EQ(std::string(to), path);
    return ::rename(from, to);
  };
  FileProblem error;
  ASSERT_TRUE(WriteIniValue(path, "Iva0", "Nom", "IGIC", &error, options)) << error;
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(renames[0], std::regex(dir.Path() + "\\.Vorn\\.ini\\.[0-9]{8}\\.tmp")))
      << renames[0];
  EXPECT_EQ(dir.Read("Vorn.ini"), "[Iva0]\r\nNom=IGIC\r\nLocals=21\r\n");
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
}

// The group is changed only when running as root, because ordinary users cannot give a file away.
TEST_F(WriterFiles, KeepsPermissionBitsAndGroup) {
  ::chmod(path.c_str(), 0640);
  bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(path.c_str(), 0, 65534), 0);
  }
  ASSERT_TRUE(WriteIniValue(path, "Iva0", "Nom", "IGIC"));
  struct stat info = StatOf(path);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_gid, 65534u);
  }
}

// Under umask 022, a new file gets 0666 & ~022 = 0644.
TEST_F(WriterFiles, NewFileGetsTheUsualPermissions) {
  mode_t old = ::umask(022);
  ASSERT_TRUE(WriteIniValue(dir.Path() + "New.ini", "A", "k", "v"));
  ::umask(old);
  EXPECT_EQ(StatOf(dir.Path() + "New.ini").st_mode & 07777, 0644u);
}

// The link stays a link, the file it points to gets the new content, and the folder holding that
// file ends with no leftover.
TEST_F(WriterFiles, WritesThroughASymbolicLink) {
  ASSERT_EQ(::mkdir((dir.Path() + "shared").c_str(), 0777), 0);
  std::string real = dir.Write("shared/Vorn.ini", kSettings);
  std::string link = dir.Path() + "link.ini";
  ASSERT_EQ(::symlink("shared/Vorn.ini", link.c_str()), 0);
  FileProblem error;
  ASSERT_TRUE(WriteIniValue(link, "Iva0", "Nom", "IGIC", &error)) << error;
  EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));
  EXPECT_EQ(dir.Read("shared/Vorn.ini"), "[Iva0]\r\nNom=IGIC\r\nLocals=21\r\n");
  EXPECT_EQ(FolderEntries(dir.Path() + "shared"), std::vector<std::string>{"Vorn.ini"});
}

// The child runs as an unprivileged user because root would ignore the folder's 0555 mode.
TEST_F(WriterFiles, ReadOnlyFolder) {
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  EXPECT_EQ(test::RunInChild(true, [&] { return ExpectFailedWrite(path); }), 0);
  ::chmod(dir.Path().c_str(), 0777);
  ExpectUntouched();
}

// A write-only target must make the write fail rather than be rebuilt from empty content.
TEST_F(WriterFiles, UnreadableTargetIsNotCopiedAsEmpty) {
  ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
  EXPECT_EQ(test::RunInChild(true, [&] { return ExpectFailedWrite(path); }), 0);
  ::chmod(path.c_str(), 0666);
  ExpectUntouched();
}

// In a sticky folder an unprivileged user cannot rename over a file owned by someone else, even a
// 0666 one.
TEST_F(WriterFiles, TargetOwnedByAnotherUserInAStickyFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a second user to own the target";
  // Anyone may create files here, but only the owner may replace this one.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 01777), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  EXPECT_EQ(test::RunInChild(true, [&] { return ExpectFailedWrite(path); }), 0);
  ::chmod(dir.Path().c_str(), 0777);
  ExpectUntouched();
}

// With maxAttempts 3, rename is called exactly three times, and the problem keeps EBUSY from the
// last attempt.
TEST_F(WriterFiles, BusyTargetIsRetriedABoundedNumberOfTimes) {
  int calls = 0;
  IniWriteOptions options;
  options.maxAttempts = 3;
  options.pauseMilliseconds = 1;
  options.rename = [&](const char*, const char*) {
    ++calls;
    errno = EBUSY;
    return -1;
  };
  FileProblem error;
  EXPECT_FALSE(WriteIniValue(path, "Iva0", "Nom", "IGIC", &error, options));
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(error.path, path) << error;
  EXPECT_EQ(error.errorNumber, EBUSY) << error;
  ExpectUntouched();
}

// The first call fails with EBUSY and the second renames, giving 2 calls. Passing nullptr for the
// problem is accepted.
TEST_F(WriterFiles, BusyTargetThatFreesUpIsWritten) {
  int calls = 0;
  IniWriteOptions options;
  options.pauseMilliseconds = 1;
  options.rename = [&](const char* from, const char* to) {
    if (++calls < 2) {
      errno = EBUSY;
      return -1;
    }
    return ::rename(from, to);
  };
  ASSERT_TRUE(WriteIniValue(path, "Iva0", "Nom", "IGIC", nullptr, options));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(dir.Read("Vorn.ini"), "[Iva0]\r\nNom=IGIC\r\nLocals=21\r\n");
}

// EACCES ends the write after a single attempt.
TEST_F(WriterFiles, PermanentReplaceFailureIsNotRetried) {
  int calls = 0;
  IniWriteOptions options;
  options.rename = [&](const char*, const char*) {
    ++calls;
    errno = EACCES;
    return -1;
  };
  EXPECT_FALSE(WriteIniValue(path, "Iva0", "Nom", "IGIC", nullptr, options));
  EXPECT_EQ(calls, 1);
  ExpectUntouched();
}

TEST_F(WriterFiles, DiskFull) {
  // A file-size limit smaller than the new contents stands in for a full disk.
  std::string big = std::string(kSettings) + std::string(3000, ';') + "\r\n";
  dir.Write("Vorn.ini", big);
  int status = test::RunInChild(false, [&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = 1024;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 91;
    return ExpectFailedWrite(path);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.Read("Vorn.ini"), big);
  EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Vorn.ini"});
}

TEST_F(WriterFiles, TargetThatIsAFolder) {
  ASSERT_EQ(::mkdir((dir.Path() + "Dir.ini").c_str(), 0777), 0);
  EXPECT_EQ(ExpectFailedWrite(dir.Path() + "Dir.ini"), 0);
  auto entries = FolderEntries(dir.Path());
  // The count of 2 means only Vorn.ini and Dir.ini remain, so no temporary file was left.
  EXPECT_EQ(entries.size(), 2u);
}

}  // namespace
}  // namespace zt
