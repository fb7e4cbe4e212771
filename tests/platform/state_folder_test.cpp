/*
 * Checks how UserStateFolder picks and creates a folder from an environment map: an absolute
 * XDG_STATE_HOME, else an absolute HOME plus .local/state, and the empty string when neither gives
 * a usable place. Each folder it returns ends in a slash and exists afterwards. The second test
 * reads back the permission bits of every folder it made.
 */
#include "platform/state_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/temp_dir.h"

namespace zt {
namespace {

// Only the permission bits (07777), or -1 when stat fails, so a missing folder can never equal an
// expected mode.
int Mode(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

TEST(StateFolder, XdgStateHomeOrTheHomeFolder) {
  test::TempDir dir;
  const std::string root = dir.Path();
  dir.Write("afile", "x");
  struct Case {
    const char* name;
    std::string xdg;  // empty: unset
    std::string home;
    std::string folder;
  };
  // The last three cases expect "": no absolute HOME, or an XDG path that is a plain file, leaves
  // no folder to make.
  const Case cases[] = {
      {"XDG_STATE_HOME", root + "xdg", root + "h1", root + "xdg/zentario/"},
      {"HOME", "", root + "h2", root + "h2/.local/state/zentario/"},
      {"relative XDG_STATE_HOME is ignored", "state", root + "h3",
       root + "h3/.local/state/zentario/"},
      {"neither", "", "", ""},
      {"relative HOME", "", "home", ""},
      {"a file in the way", root + "afile", "", ""},
  };
  for (const Case& c : cases) {
    MapEnvironment env;
    if (!c.xdg.empty()) env.Set("XDG_STATE_HOME", c.xdg);
    if (!c.home.empty()) env.Set("HOME", c.home);
    EXPECT_EQ(UserStateFolder(env), c.folder) << c.name;
    if (!c.folder.empty()) {
      EXPECT_TRUE(IsFolder(c.folder)) << c.name;
    }
  }
  EXPECT_FALSE(IsFolder(root + "afile"));
  EXPECT_FALSE(IsFolder(root + "missing"));
}

// The folders it makes are the operator's alone; folders that were there keep their mode.
TEST(StateFolder, MadeForTheOperatorOnly) {
  test::TempDir dir;
  // Under umask 022, mkdir with 0755 gives 0755, as home shows; so the 0700 expected below is set
  // by UserStateFolder, not by the mask.
  const mode_t oldMask = ::umask(022);
  ASSERT_EQ(::mkdir((dir.Path() + "home").c_str(), 0755), 0);
  MapEnvironment env;
  env.Set("HOME", dir.Path() + "home");
  const std::string folder = UserStateFolder(env);
  ::umask(oldMask);
  ASSERT_EQ(folder, dir.Path() + "home/.local/state/zentario/");
  EXPECT_EQ(Mode(dir.Path() + "home"), 0755);
  for (const char* made : {"home/.local", "home/.local/state", "home/.local/state/zentario"})
    EXPECT_EQ(Mode(dir.Path() + made), 0700) << made;
  // A second call finds it as it is.
  EXPECT_EQ(UserStateFolder(env), folder);
}

}  // namespace
}  // namespace zt
