#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/clock.h"
#include "platform/files.h"

namespace zt {
namespace {

using Clock = std::chrono::steady_clock;

enum class Outcome { Locked, TimedOut, Unsupported };

// Tries the lock until the deadline, pausing between tries (a few milliseconds at first,
// then up to 50).
Outcome LockUntil(int fd, Clock::time_point deadline) {
  int pause = 1;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Outcome::Locked;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return Outcome::Unsupported;
    if (Clock::now() >= deadline) return Outcome::TimedOut;
    SleepMilliseconds(pause);
    pause = pause < 50 ? pause * 2 : 50;
  }
}

std::string TimedOutReason(int waitMilliseconds) {
  int seconds = (waitMilliseconds + 999) / 1000;
  return "another program has kept it locked for " + std::to_string(seconds) +
         (seconds == 1 ? " second" : " seconds");
}

}  // namespace

FileRewriteLock::~FileRewriteLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

bool FileRewriteLock::Acquire(const std::string& target, int waitMilliseconds,
                              std::string& reason) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(waitMilliseconds > 0 ? waitMilliseconds : 0);
  std::string folder = FolderOf(target);
  int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    Outcome outcome = LockUntil(folderFd, deadline);
    if (outcome == Outcome::Locked) {
      fd_ = folderFd;
      return true;
    }
    ::close(folderFd);
    if (outcome == Outcome::TimedOut) {
      reason = TimedOutReason(waitMilliseconds);
      return false;
    }
  }
  // The file itself: it may be replaced by another program while we wait, so the lock
  // counts only when the name still leads to the locked file.
  for (;;) {
    int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    bool created = false;
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      created = fd >= 0;
    }
    if (fd < 0) {
      reason = std::strerror(errno);
      return false;
    }
    Outcome outcome = LockUntil(fd, deadline);
    if (outcome != Outcome::Locked) {
      int saved = errno;
      if (created) ::unlink(target.c_str());
      ::close(fd);
      reason = outcome == Outcome::TimedOut
                   ? TimedOutReason(waitMilliseconds)
                   : "it cannot be locked: " + std::string(std::strerror(saved));
      return false;
    }
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && ::stat(target.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      fd_ = fd;
      createdTarget_ = created;
      return true;
    }
    ::close(fd);  // replaced meanwhile: lock the new file
  }
}

}  // namespace zt
