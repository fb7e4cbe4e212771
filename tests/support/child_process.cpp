/*
 * Forks child processes for tests. StartChild and WaitForChild split up what RunInChild does in a
 * single call. LockHolder uses StartChild to keep a child holding an flock on a file until the
 * parent writes a byte to a release pipe. Two small helpers read a repeat count from the
 * environment and list a folder's entries.
 */
#include "support/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace zt::test {

pid_t StartChild(bool asNobody, const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (asNobody && ::geteuid() == 0) {
      // Groups are dropped first, then the group id, then the user id, because once setuid has run
      // the process can no longer change the other two. Any failure ends the child with status 90
      // instead of running body as root.
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        ::_exit(90);
      }
    }
    ::_exit(body());
  }
  return pid;
}

int WaitForChild(pid_t pid) {
  int status = 0;
  // waitpid is tried again while it fails, as when a signal interrupts it.
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

int RunInChild(bool asNobody, const std::function<int()>& body) {
  return WaitForChild(StartChild(asNobody, body));
}

LockHolder::LockHolder(const std::string& path, bool asNobody) {
  int held[2];
  if (::pipe(held) != 0) return;
  // The held pipe tells the parent that the lock is taken, and the release pipe tells the child
  // when to let it go.
  if (::pipe(release_) == 0) {
    pid_ = StartChild(asNobody, [&] {
      int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(held[1], "x", 1) != 1) return 1;
      char c;
      return ::read(release_[0], &c, 1) == 1 ? 0 : 2;
    });
    ::close(held[1]);
    char c;
    // The parent's write end of held is closed first. A child that exits before writing then gives
    // end of file here, so Holding() is false instead of the read blocking.
    holding_ = ::read(held[0], &c, 1) == 1;
  }
  ::close(held[0]);
}

LockHolder::~LockHolder() {
  Release();
  for (int fd : release_) {
    if (fd >= 0) ::close(fd);
  }
}

int LockHolder::Release() {
  if (pid_ > 0) {
    // If the byte cannot be written, the child is killed so that the wait below still ends.
    if (::write(release_[1], "x", 1) != 1) ::kill(pid_, SIGKILL);
    status_ = WaitForChild(pid_);
    pid_ = -1;
  }
  return status_;
}

int RepeatCount(const char* variable, int usual) {
  const char* given = std::getenv(variable);
  // atoi gives 0 for text that is not a number, so such a value falls back to usual just as an
  // unset variable does.
  const int count = given != nullptr ? std::atoi(given) : 0;
  return count > 0 ? count : usual;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zt::test
