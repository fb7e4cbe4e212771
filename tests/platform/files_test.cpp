#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/temp_dir.h"

namespace zt {
namespace {

TEST(Files, BackslashesBecomeSlashes) {
  EXPECT_EQ(NativePath("FORMS\\ZENTARIO.QFM"), "FORMS/ZENTARIO.QFM");
  EXPECT_EQ(NativePath("/a/b"), "/a/b");
}

TEST(Files, ResolvesComponentsWithoutRegardToCase) {
  test::TempDir dir;
  dir.Write("Forms/Zentario.qfm", "x");
  EXPECT_EQ(ResolvePath(dir.Path() + "FORMS\\ZENTARIO.QFM"), dir.Path() + "Forms/Zentario.qfm");
  // A file still to be created keeps its own name but finds its folder.
  EXPECT_EQ(ResolvePath(dir.Path() + "FORMS\\new.tmp"), dir.Path() + "Forms/new.tmp");
  // Exact spellings win; nothing matching leaves the path as written.
  EXPECT_EQ(ResolvePath(dir.Path() + "Forms/Zentario.qfm"), dir.Path() + "Forms/Zentario.qfm");
  EXPECT_EQ(ResolvePath(dir.Path() + "NONE/x"), dir.Path() + "NONE/x");
  std::string contents;
  EXPECT_TRUE(ReadWholeFile(dir.Path() + "forms\\zentario.QFM", contents));
  EXPECT_EQ(contents, "x");
  EXPECT_FALSE(ReadWholeFile(dir.Path() + "missing", contents));
}

TEST(Files, ReadToEndFollowsAFileThatChangesSizeWhileItIsRead) {
  test::TempDir dir;
  const std::string path = dir.Write("grows.ini", std::string(1000, 'a'));
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // Longer than its length when it was opened: read to the new end.
  std::ofstream(path, std::ios::app) << std::string(300000, 'b');
  std::string contents;
  ASSERT_TRUE(ReadToEnd(fd, contents));
  EXPECT_EQ(contents, std::string(1000, 'a') + std::string(300000, 'b'));
  // Cut short: what is left.
  ASSERT_EQ(::truncate(path.c_str(), 10), 0);
  ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
  ASSERT_TRUE(ReadToEnd(fd, contents));
  EXPECT_EQ(contents, std::string(10, 'a'));
  ::close(fd);
  // No length at all: a pipe filled by another process.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  pid_t writer = ::fork();
  if (writer == 0) {
    ::close(ends[0]);
    std::string data(200000, 'p');
    for (std::string_view rest = data; !rest.empty();) {
      ssize_t put = ::write(ends[1], rest.data(), rest.size());
      if (put <= 0) ::_exit(1);
      rest.remove_prefix(static_cast<std::size_t>(put));
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  ASSERT_TRUE(ReadToEnd(ends[0], contents));
  EXPECT_EQ(contents, std::string(200000, 'p'));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace zt
