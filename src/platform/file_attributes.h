#pragma once
// What makes a replaced file the same file to its users besides its contents.
#include <sys/stat.h>

namespace zt {

// Gives the new file newFd what the old file (open as oldFd, described by oldInfo) had:
// owner and group where the system allows it, its extended attributes where allowed
// (access control lists among them: a list the folder's default gave the new file but the
// old one lacked is removed), and last its permission bits. False only when the permission
// bits cannot be set.
bool CopyFileIdentity(int oldFd, const struct stat& oldInfo, int newFd);

}  // namespace zt
