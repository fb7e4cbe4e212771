#include "platform/file_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace zt {
namespace {

constexpr std::string_view kAccessAcl = "system.posix_acl_access";

// The names of a file's extended attributes (empty when it has none or the file system
// keeps none).
std::vector<std::string> AttributeNames(int fd) {
  std::vector<std::string> names;
  std::vector<char> list;
  for (int tries = 0; tries < 4; ++tries) {
    ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0) return names;
    list.resize(static_cast<std::size_t>(size));
    size = ::flistxattr(fd, list.data(), list.size());
    if (size >= 0) {
      list.resize(static_cast<std::size_t>(size));
      break;
    }
    if (errno != ERANGE) return names;  // ERANGE: the list grew meanwhile
    list.clear();
  }
  for (std::size_t pos = 0; pos < list.size();) {
    std::string name(list.data() + pos);
    pos += name.size() + 1;
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

void CopyAttributes(int oldFd, int newFd) {
  std::vector<std::string> names = AttributeNames(oldFd);
  bool hasAcl = false;
  std::vector<char> value;
  for (const std::string& name : names) {
    hasAcl = hasAcl || name == kAccessAcl;
    ssize_t size = ::fgetxattr(oldFd, name.c_str(), nullptr, 0);
    if (size < 0) continue;
    value.resize(static_cast<std::size_t>(size));
    size = ::fgetxattr(oldFd, name.c_str(), value.data(), value.size());
    if (size < 0) continue;
    // Attributes the system reserves (security labels, trusted ones) may be refused: the
    // new file then keeps what it was given.
    [[maybe_unused]] int ignored =
        ::fsetxattr(newFd, name.c_str(), value.data(), static_cast<std::size_t>(size), 0);
  }
  if (!hasAcl) ::fremovexattr(newFd, std::string(kAccessAcl).c_str());
}

}  // namespace

bool CopyFileIdentity(int oldFd, const struct stat& oldInfo, int newFd) {
  if (oldInfo.st_uid != ::geteuid() || oldInfo.st_gid != ::getegid()) {
    // Owner and group where allowed (only the group for an ordinary user in that group).
    if (::fchown(newFd, oldInfo.st_uid, oldInfo.st_gid) != 0) {
      [[maybe_unused]] int ignored = ::fchown(newFd, static_cast<uid_t>(-1), oldInfo.st_gid);
    }
  }
  CopyAttributes(oldFd, newFd);
  // Last: a change of owner clears set-id bits, and an access list sets the group bits.
  return ::fchmod(newFd, oldInfo.st_mode & 07777) == 0;
}

}  // namespace zt
