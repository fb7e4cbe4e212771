/*
 * Maps the suite's backslash paths to native ones and finds a missing component by spelling
 * without regard to case, by listing its folder. ResolvePath drives NativePath, FileExists and
 * MatchEntry; the readers and ChangeDirectory pass their paths through it first. ReadToEnd sizes
 * its buffer from fstat, so a settings file is usually read without regrowing.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zt {

std::string NativePath(std::string_view path) {
  std::string native(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

bool FileExists(std::string_view path) {
  struct stat info {};
  return ::stat(std::string(path).c_str(), &info) == 0;
}

bool PathMissing(std::string_view path) {
  struct stat info {};
  // ENOTDIR means a folder on the way is a file; other errors, such as EACCES, count as something
  // being there.
  return ::stat(std::string(path).c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

namespace {

// The entry of folder whose name equals name without regard to case, or name itself.
std::string MatchEntry(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return name;
  std::string found = name;
  while (dirent* entry = ::readdir(dir)) {
    // When several entries differ only in case, the first one readdir returns wins.
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string FolderWithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/' && folder.back() != ':') {
    folder += '\\';
  }
  return folder;
}

std::string ResolvePath(std::string_view path) {
  std::string native = NativePath(path);
  // An exact spelling that exists skips every folder listing.
  if (native.empty() || FileExists(native)) return native;
  std::string resolved;
  std::size_t pos = 0;
  if (native[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  while (pos <= native.size()) {
    std::size_t slash = native.find('/', pos);
    std::string part =
        native.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    // Empty parts (from "//"), "." and ".." are kept as written, unmatched.
    if (!part.empty() && part != "." && part != "..") {
      std::string candidate = resolved + part;
      if (!FileExists(candidate)) {
        std::string folder = resolved;
        // Trims "/srv/" to "/srv" for opendir but leaves the root "/" whole. Example:
        // "/srv/Suite/x" with only "/srv/suite" there: "Suite" is missing, so MatchEntry("/srv",
        // "Suite") gives "suite".
        if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        part = MatchEntry(folder, part);
      }
    }
    resolved += part;
    if (slash == std::string::npos) break;
    resolved += '/';
    pos = slash + 1;
  }
  return resolved;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ReadToEnd(int fd, std::string& contents) {
  // Plain read(2): settings files are read many times at start-up, and streams cost more
  // than the reading itself.
  contents.clear();
  struct stat info {};
  std::size_t expected = 0;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    expected = static_cast<std::size_t>(info.st_size);
  }
  // One byte more than the length, so that the end is seen without growing the text.
  contents.resize(expected + 1);
  std::size_t filled = 0;
  for (;;) {
    // Only reached when the file is larger than fstat said, or was sized 0: the buffer of 1 then
    // grows to 1 + 0 + 8192 = 8193 bytes.
    if (filled == contents.size()) contents.resize(contents.size() + contents.size() / 2 + 8192);
    ssize_t got = ::read(fd, contents.data() + filled, contents.size() - filled);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      contents.resize(filled);
      return false;
    }
  }
  contents.resize(filled);
  return true;
}

bool ReadWholeFile(std::string_view path, std::string& contents) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe.
  int fd = ::open(ResolvePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  // True here even after a read error, with the partial contents.
  ReadToEnd(fd, contents);  // what could be read before an error counts
  ::close(fd);
  return true;
}

bool ChangeDirectory(std::string_view path) {
  return ::chdir(ResolvePath(path).c_str()) == 0;
}

std::string CurrentDirectory() {
  std::string folder(256, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    // Doubles from 256 bytes until the path fits.
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  return folder;
}

}  // namespace zt
