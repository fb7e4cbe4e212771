/*
 * Holds one descriptor on a record file's lock file and takes single-byte, non-blocking
 * open-file-description locks on it. Open falls back to read-only access when the file can't be
 * opened for writing, and a read-only descriptor then gets shared locks only. HeldByOther probes a
 * byte without taking it.
 */
#include "engine/record_lock_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/record_engine.h"

namespace zt {

namespace {

struct flock Range(short type, std::uint64_t byte) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(byte);
  range.l_len = 1;
  range.l_pid = 0;  // required by open-file-description locks
  return range;
}

int Control(int fd, int command, struct flock& range) {
  int result;
  // The call is retried when a signal interrupts it.
  do {
    result = ::fcntl(fd, command, &range);
  } while (result < 0 && errno == EINTR);
  return result;
}

}  // namespace

RecordLockFile::~RecordLockFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string RecordLockFile::PathFor(const std::string& recordFile) {
  return recordFile + "-lck";
}

bool RecordLockFile::Open(const std::string& path) {
  // First try an existing file for read and write. If it is missing, create it exclusively. If
  // another process creates it first (EEXIST), open that one. made_ is true only when this call
  // created the file.
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0 && errno == ENOENT) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    made_ = fd_ >= 0;
    if (fd_ < 0 && errno == EEXIST) fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  }
  writable_ = fd_ >= 0;
  // Last resort is read-only, with writable_ left false, so Lock refuses exclusive locks.
  if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  return fd_ >= 0;
}

std::int16_t RecordLockFile::Lock(std::uint64_t byte, bool exclusive, std::int16_t held) {
  if (fd_ < 0) return btr::kIoError;
  if (exclusive && !writable_) return btr::kAccessDenied;
  struct flock range = Range(exclusive ? F_WRLCK : F_RDLCK, byte);
  if (Control(fd_, F_OFD_SETLK, range) == 0) return btr::kOk;
  // EAGAIN or EACCES means another description holds a conflicting lock; the caller chooses which
  // status that gives.
  return errno == EAGAIN || errno == EACCES ? held : btr::kIoError;
}

void RecordLockFile::Unlock(std::uint64_t byte) {
  if (fd_ < 0) return;
  struct flock range = Range(F_UNLCK, byte);
  Control(fd_, F_OFD_SETLK, range);
}

bool RecordLockFile::HeldByOther(std::uint64_t byte) {
  if (fd_ < 0) return false;
  // Probing as a write lock finds any lock another description holds, shared or exclusive. This
  // descriptor's own locks never conflict with it.
  struct flock range = Range(F_WRLCK, byte);
  if (Control(fd_, F_OFD_GETLK, range) != 0) return false;
  return range.l_type != F_UNLCK;
}

}  // namespace zt
