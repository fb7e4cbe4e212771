#pragma once
// The lock every rewrite of a settings file holds from reading the file to putting the new
// one in its place, so that two programs never both rewrite from the same old contents.
// It is an flock() on the file's folder: the folder stays the same object when the file is
// replaced by a rename, a missing file can be locked too, and the lock ends with the
// process however it ends (the descriptor is not inherited by programs started meanwhile).
// File systems that cannot lock a folder (some network ones) get the lock on the file
// itself, checked after it is granted to still be the file at that name.
#include <string>

#include "platform/file_problem.h"

namespace zt {

class FileRewriteLock {
 public:
  FileRewriteLock() = default;
  ~FileRewriteLock();
  FileRewriteLock(const FileRewriteLock&) = delete;
  FileRewriteLock& operator=(const FileRewriteLock&) = delete;

  // Locks for a rewrite of target (a path with its symbolic links already followed),
  // waiting at most waitMilliseconds for another holder. False otherwise, with the failure
  // (LockHeld, CannotLock or System) and its details in problem; its path is not set.
  bool Acquire(const std::string& target, int waitMilliseconds, FileProblem& problem);

  // The lock had to be taken on the file, and the file was created empty to hold it.
  bool CreatedTarget() const { return createdTarget_; }

 private:
  int fd_ = -1;
  bool createdTarget_ = false;
};

}  // namespace zt
