// The rewrite lock on its own: the file it makes to lock a missing one, and a name it can
// neither open nor make.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace zt {
namespace {

// A missing file is made, empty, to be locked, and goes again with the lock, unless a file
// took its place (put there by the rewrite or by another program); the number is the
// locked file's.
TEST(FileRewriteLock, AMissingFileIsMadeToBeLockedAndRemovedUnlessReplaced) {
  enum class Then { Nothing, RewriteReplaced, OtherReplaced };
  test::TempDir dir;
  const std::string path = dir.Path() + "Vorn.ini";
  for (Then then : {Then::Nothing, Then::RewriteReplaced, Then::OtherReplaced}) {
    SCOPED_TRACE(static_cast<int>(then));
    ::unlink(path.c_str());
    {
      FileRewriteLock lock;
      FileProblem problem;
      ASSERT_TRUE(lock.Acquire(path, 1000, {}, problem));
      EXPECT_TRUE(lock.CreatedTarget());
      struct stat info {};
      ASSERT_EQ(::stat(path.c_str(), &info), 0);
      EXPECT_EQ(info.st_size, 0);
      EXPECT_EQ(lock.FileNumber(), info.st_ino);
      if (then != Then::Nothing) {
        dir.Write("New.ini", "[Iva0]\r\n");
        ASSERT_EQ(::rename((dir.Path() + "New.ini").c_str(), path.c_str()), 0);
      }
      if (then == Then::RewriteReplaced) lock.TargetReplaced();
    }
    EXPECT_EQ(test::FolderEntries(dir.Path()), then == Then::Nothing
                                                   ? std::vector<std::string>{}
                                                   : std::vector<std::string>{"Vorn.ini"});
  }
}

// A symbolic link to nothing can be neither opened nor made: the lock says so and does not
// keep trying.
TEST(FileRewriteLock, ALinkToNothingIsRefused) {
  test::TempDir dir;
  const std::string path = dir.Path() + "Vorn.ini";
  ASSERT_EQ(::symlink((dir.Path() + "gone.ini").c_str(), path.c_str()), 0);
  FileRewriteLock lock;
  FileProblem problem;
  EXPECT_FALSE(lock.Acquire(path, 1000, {}, problem));
  EXPECT_EQ(problem.failure, FileFailure::System);
  EXPECT_EQ(problem.errorNumber, EEXIST);
}

}  // namespace
}  // namespace zt
