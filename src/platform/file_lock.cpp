#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/clock.h"

namespace zt {
namespace {

using Clock = std::chrono::steady_clock;

enum class Outcome { Locked, TimedOut, NeedsWriteAccess, Unsupported };

// Tells the listener how long the wait has lasted, and that it is over.
class WaitReport {
 public:
  explicit WaitReport(const LockWaitListener& listener)
      : listener_(listener), start_(Clock::now()) {}
  ~WaitReport() {
    if (told_ && listener_.ended) listener_.ended();
  }
  WaitReport(const WaitReport&) = delete;
  WaitReport& operator=(const WaitReport&) = delete;

  void Waiting() {
    if (!listener_.waiting) return;
    told_ = true;
    listener_.waiting(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count()));
  }

 private:
  const LockWaitListener& listener_;
  Clock::time_point start_;
  bool told_ = false;
};

// Tries the lock until the deadline, pausing between tries (a few milliseconds at first,
// then up to 50).
Outcome LockUntil(int fd, Clock::time_point deadline, WaitReport& report) {
  int pause = 1;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Outcome::Locked;
    if (errno == EINTR) continue;
    if (errno == EBADF) return Outcome::NeedsWriteAccess;
    if (errno != EWOULDBLOCK) return Outcome::Unsupported;
    if (Clock::now() >= deadline) return Outcome::TimedOut;
    report.Waiting();
    SleepMilliseconds(pause);
    pause = pause < 50 ? pause * 2 : 50;
  }
}

// A file made here gets the usual permissions of a new file.
int OpenToLock(const std::string& path, int flags) {
  return ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
}

// Locks the file open as fd. Network file systems that lock through byte ranges lock only
// a file open for writing: there the file is opened again for writing.
Outcome LockFile(int& fd, const std::string& path, Clock::time_point deadline, WaitReport& report) {
  Outcome outcome = LockUntil(fd, deadline, report);
  if (outcome != Outcome::NeedsWriteAccess) return outcome;
  const int writable = OpenToLock(path, O_RDWR);
  if (writable < 0) return Outcome::Unsupported;
  ::close(fd);
  fd = writable;
  outcome = LockUntil(fd, deadline, report);
  return outcome == Outcome::NeedsWriteAccess ? Outcome::Unsupported : outcome;
}

// Whether path leads to the file open as fd; its number in number.
bool Names(const std::string& path, int fd, std::uint64_t* number = nullptr) {
  struct stat held {
  }, named{};
  if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  if (number != nullptr) *number = held.st_ino;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

FileRewriteLock::~FileRewriteLock() {
  if (fd_ < 0) return;
  // Removed only while it is still the file at that name.
  if (createdTarget_ && Names(target_, fd_)) ::unlink(target_.c_str());
  ::close(fd_);  // closing the last descriptor releases the lock
}

bool FileRewriteLock::Acquire(const std::string& target, int waitMilliseconds,
                              const LockWaitListener& listener, FileProblem& problem) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(waitMilliseconds > 0 ? waitMilliseconds : 0);
  WaitReport report(listener);
  auto timedOut = [&] {
    problem.failure = FileFailure::LockHeld;
    problem.seconds = (waitMilliseconds + 999) / 1000;
    return false;
  };
  int raced = 0;
  for (;;) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      problem.failure = FileFailure::NotRegularFile;  // never opened: it may be a device
      return false;
    }
    int fd = OpenToLock(target, O_RDONLY);
    bool created = false;
    if (fd < 0 && errno == ENOENT) {
      fd = OpenToLock(target, O_RDONLY | O_CREAT | O_EXCL);
      // Made by another program meanwhile: lock that one (a name that keeps being there and
      // not, as a dangling link is, ends the tries).
      if (fd < 0 && errno == EEXIST && ++raced < 100) continue;
      created = fd >= 0;
    }
    if (fd < 0) {
      problem.failure = FileFailure::System;
      problem.errorNumber = errno;
      return false;
    }
    const Outcome outcome = LockFile(fd, target, deadline, report);
    if (outcome == Outcome::Locked) {
      std::uint64_t number = 0;
      if (Names(target, fd, &number)) {
        fd_ = fd;
        target_ = target;
        createdTarget_ = created;
        fileNumber_ = number;
        return true;
      }
      // Replaced or removed while we waited: the file now at the name is the one to lock.
      ::close(fd);
      if (Clock::now() >= deadline) return timedOut();
      continue;
    }
    const int error = errno;
    if (created && Names(target, fd)) ::unlink(target.c_str());
    ::close(fd);
    if (outcome == Outcome::TimedOut) return timedOut();
    problem.failure = FileFailure::CannotLock;
    problem.errorNumber = error;
    return false;
  }
}

}  // namespace zt
