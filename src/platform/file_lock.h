#pragma once
// The lock every rewrite of a settings file holds from reading the file to putting the new
// one in its place, so that two programs never both rewrite from the same old contents.
// It is an flock() on the file itself, opened for reading only: every writer must be able
// to read the file, so every writer can take the same lock, whatever the folder lets it do.
// A rewrite replaces the file by a rename, so a lock counts only while the name still leads
// to the locked file: that is checked once the lock is granted, and a file replaced
// meanwhile is locked anew. A missing file is made, empty, to be locked. The lock ends
// with the process however it ends (the descriptor is not inherited by programs started
// meanwhile).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/file_problem.h"

namespace zt {

// Hears of a wait for another program's lock: waiting is called every few hundredths of a
// second while the wait lasts, with the milliseconds waited so far, and ended once when it
// is over (the lock taken or given up), if waiting was called.
struct LockWaitListener {
  std::function<void(int waitedMilliseconds)> waiting;
  std::function<void()> ended;
};

class FileRewriteLock {
 public:
  FileRewriteLock() = default;
  // Releases the lock. A file made only to hold it is removed again, unless TargetReplaced
  // was called.
  ~FileRewriteLock();
  FileRewriteLock(const FileRewriteLock&) = delete;
  FileRewriteLock& operator=(const FileRewriteLock&) = delete;

  // Locks for a rewrite of target (a path with its symbolic links already followed),
  // waiting at most waitMilliseconds for another holder. False otherwise, with the failure
  // (LockHeld, CannotLock, NotRegularFile or System) and its details in problem; its path
  // is not set.
  bool Acquire(const std::string& target, int waitMilliseconds, const LockWaitListener& listener,
               FileProblem& problem);

  // The file was missing and was made, empty, to hold the lock.
  bool CreatedTarget() const { return createdTarget_; }
  // Another file has taken the target's name (the rewrite is in place).
  void TargetReplaced() { createdTarget_ = false; }
  // The locked file's number in its file system: the same for every holder of the lock
  // until the file is replaced.
  std::uint64_t FileNumber() const { return fileNumber_; }
  // The locked file, open for reading (the lock's own descriptor; closed with the lock).
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::string target_;
  bool createdTarget_ = false;
  std::uint64_t fileNumber_ = 0;
};

}  // namespace zt
