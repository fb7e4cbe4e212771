#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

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

void TimedOut(FileProblem& problem, int waitMilliseconds) {
  problem.failure = FileFailure::LockHeld;
  problem.seconds = (waitMilliseconds + 999) / 1000;
}

}  // namespace

FileRewriteLock::~FileRewriteLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

bool FileRewriteLock::Acquire(const std::string& target, int waitMilliseconds,
                              FileProblem& problem) {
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
      TimedOut(problem, waitMilliseconds);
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
      problem.failure = FileFailure::System;
      problem.errorNumber = errno;
      return false;
    }
    Outcome outcome = LockUntil(fd, deadline);
    if (outcome != Outcome::Locked) {
      int saved = errno;
      if (created) ::unlink(target.c_str());
      ::close(fd);
      if (outcome == Outcome::TimedOut) {
        TimedOut(problem, waitMilliseconds);
      } else {
        problem.failure = FileFailure::CannotLock;
        problem.errorNumber = saved;
      }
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
