#include "platform/state_folder.h"

#include <sys/stat.h>

#include <cerrno>

namespace zt {

bool IsFolder(std::string_view path) {
  struct stat info {};
  return ::stat(std::string(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// Creates each missing folder of an absolute path, mode 0700. False when one cannot be
// made or something other than a folder is in the way.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return IsFolder(path);
}

}  // namespace

std::string UserStateFolder(const Environment& env) {
  std::string base = env.Get("XDG_STATE_HOME");
  if (base.empty() || base[0] != '/') {
    const std::string home = env.Get("HOME");
    if (home.empty() || home[0] != '/') return "";
    base = home + "/.local/state";
  }
  const std::string folder = base + "/zentario/";
  return MakeFolders(folder) ? folder : "";
}

}  // namespace zt
