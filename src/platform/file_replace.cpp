#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/file_attributes.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/signal_hold.h"

namespace zt {
namespace {

// Hands the problem to the caller with the file's name as the caller gave it.
bool Fail(FileProblem* problem, std::string_view path, FileProblem found) {
  if (problem != nullptr) {
    *problem = std::move(found);
    problem->path = std::string(path);
  }
  return false;
}

bool Fail(FileProblem* problem, std::string_view path, FileFailure failure, int errorNumber = 0) {
  FileProblem found;
  found.failure = failure;
  found.errorNumber = errorNumber;
  return Fail(problem, path, std::move(found));
}

FileProblem SystemProblem(int errorNumber) {
  FileProblem found;
  found.failure = FileFailure::System;
  found.errorNumber = errorNumber;
  return found;
}

// The file a chain of symbolic links ends at (the path itself when it is no link), so the
// replace writes through the link instead of replacing the link with a plain file. A link
// that leads nowhere is refused: the file it names may be on a folder that is not there
// just now, and a new file in its place would hide the real one.
bool FollowLinks(std::string path, std::string& target, FileProblem& problem) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT && hop > 0) {
        problem.failure = FileFailure::LinkToNothing;
        problem.other = path;
        return false;
      }
      target = path;  // a missing file is created; other errors show when it is opened
      return true;
    }
    if (!S_ISLNK(info.st_mode)) {
      target = path;
      return true;
    }
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (length < 0 || static_cast<std::size_t>(length) >= buffer.size()) {
      problem = SystemProblem(length < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    std::string link(buffer.data(), static_cast<std::size_t>(length));
    if (!link.empty() && link[0] != '/') link = FolderOf(path) + link;
    path = std::move(link);
  }
  problem = SystemProblem(ELOOP);
  return false;
}

// "." + the target's name + "." + the eight digits + ".tmp", in the target's folder.
std::string TemporaryName(const std::string& folder, std::string_view targetName,
                          std::uint64_t digits) {
  char tail[16];
  std::snprintf(tail, sizeof tail, ".%08llu.tmp",
                static_cast<unsigned long long>(digits % 100000000u));
  return folder + "." + std::string(targetName) + tail;
}

// Removes the temporary files of target that a killed program left in folder: the one of
// the computed name, and, where the folder can be listed, any other. Only the holder of
// the rewrite lock calls this, so none of them is still being written.
void RemoveLeftovers(const std::string& folder, std::string_view targetName,
                     const std::string& computedName) {
  ::unlink(computedName.c_str());
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;  // a folder that cannot be listed keeps what it has
  while (dirent* entry = ::readdir(dir)) {
    if (IsTemporaryNameFor(entry->d_name, targetName)) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

// The new contents' file. Unnamed (O_TMPFILE) where the file system can make one, so it
// vanishes with the process; it gets its temporary name only just before the rename.
// Elsewhere it is named from the start. A name not handed over to the target is removed.
class TempFile {
 public:
  TempFile(std::string folder, std::string_view targetName, std::string computedName)
      : folder_(std::move(folder)),
        targetName_(targetName),
        computedName_(std::move(computedName)) {}
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // False with the system's error number in error.
  bool Create(mode_t mode, int& error) {
    fd_ = ::open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0) return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = errno;
      return false;
    }
    return WithFreeName(error, [&](const std::string& name) {
      fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      return fd_ >= 0 ? 0 : errno;
    });
  }

  int Fd() const { return fd_; }

  // Gives an unnamed file its temporary name; a named one has it already.
  bool GiveName(int& error) {
    if (!name_.empty()) return true;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
    return WithFreeName(error, [&](const std::string& name) {
      if (::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
      if (errno != ENOENT) return errno;
      // No /proc: the same through the descriptor (needs the right to do so).
      return ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    });
  }

  const std::string& Name() const { return name_; }
  // The name now belongs to the target.
  void HandedOver() { name_.clear(); }

 private:
  // Tries names until make(name) returns 0 (name_ is then set) or an error other than
  // "exists": the computed name, then (a leftover this user may not remove holds it) fresh
  // random ones.
  template <typename Make>
  bool WithFreeName(int& error, Make&& make) {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    Random random(static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(::getpid()) << 32));
    std::string name = computedName_;
    for (int tries = 0; tries < 100; ++tries) {
      if (tries > 0) name = TemporaryName(folder_, targetName_, random.Below(100000000));
      int result = make(name);
      if (result == 0) {
        name_ = std::move(name);
        return true;
      }
      if (result != EEXIST) {
        error = result;
        return false;
      }
    }
    error = EEXIST;
    return false;
  }

  std::string folder_;
  std::string targetName_;
  std::string computedName_;
  int fd_ = -1;
  std::string name_;
};

// Collects small pieces into large writes; remembers the first error.
class BufferedWriter {
 public:
  explicit BufferedWriter(int fd) : fd_(fd) { buffer_.reserve(kSize); }

  bool Write(std::string_view piece) {
    if (error_ != 0) return false;
    if (buffer_.size() + piece.size() > kSize) {
      if (!Flush()) return false;
      if (piece.size() >= kSize) return WriteAll(piece);
    }
    buffer_.append(piece);
    return true;
  }
  bool Flush() {
    bool ok = WriteAll(buffer_);
    buffer_.clear();
    return ok;
  }
  int Error() const { return error_; }

 private:
  static constexpr std::size_t kSize = 65536;

  bool WriteAll(std::string_view data) {
    while (!data.empty() && error_ == 0) {
      ssize_t put = ::write(fd_, data.data(), data.size());
      if (put < 0) {
        if (errno != EINTR) error_ = errno;
      } else {
        data.remove_prefix(static_cast<std::size_t>(put));
      }
    }
    return error_ == 0;
  }

  int fd_;
  int error_ = 0;
  std::string buffer_;
};

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // some file systems cannot sync folders; the rename itself has happened
  ::close(fd);
}

bool IsTransient(int error) {
  return error == EBUSY || error == ETXTBSY || error == EAGAIN || error == EINTR;
}

}  // namespace

bool IsTemporaryNameFor(std::string_view entryName, std::string_view targetName) {
  // "." + name + "." + 8 digits + ".tmp"
  if (entryName.size() != targetName.size() + 14 || entryName[0] != '.') return false;
  if (entryName.substr(1, targetName.size()) != targetName) return false;
  std::string_view tail = entryName.substr(1 + targetName.size());
  if (tail[0] != '.' || tail.substr(9) != ".tmp") return false;
  for (char c : tail.substr(1, 8)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool ReplaceFile(std::string_view path, FileRewrite& rewrite, FileProblem* problem,
                 const ReplaceOptions& options) {
  std::string target;
  FileProblem found;
  if (!FollowLinks(ResolvePath(path), target, found)) return Fail(problem, path, std::move(found));
  const std::string folder = FolderOf(target);
  const std::string targetName = target.substr(folder.size());

  // Nothing is written while the lock is waited for, so the signals that end a program act
  // at once meanwhile; from the lock until the file is in place (or the lock's empty file
  // is gone again) they wait.
  std::optional<SignalHold> hold;
  FileRewriteLock lock;
  if (!lock.Acquire(target, options.lockWaitMilliseconds, options.lockWait, found)) {
    return Fail(problem, path, std::move(found));
  }
  hold.emplace();
  const std::string computedName = TemporaryName(folder, targetName, lock.FileNumber());
  RemoveLeftovers(folder, targetName, computedName);

  std::string current;
  struct stat info {};
  // The old file is the locked one, read through the lock's descriptor. A file made only to
  // hold the lock is new: there is nothing of it to read or keep.
  const int old = lock.Fd();
  const bool exists = !lock.CreatedTarget();
  if (exists) {
    if (::fstat(old, &info) != 0) return Fail(problem, path, FileFailure::System, errno);
    if (!S_ISREG(info.st_mode)) return Fail(problem, path, FileFailure::NotRegularFile);
    // Copying an unreadable file as if it were empty would lose every other setting.
    if (!ReadToEnd(old, current)) return Fail(problem, path, FileFailure::System, errno);
    // The administrator's protection holds: a file this user may not write is not replaced,
    // although the folder would let a new file take its name.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return Fail(problem, path, FileFailure::System, errno);
    }
  }

  if (!rewrite.Plan(current)) return true;

  TempFile temp(folder, targetName, computedName);
  int error = 0;
  // A new file gets the usual permissions; an existing one's are copied below, so the
  // temporary file starts private.
  if (!temp.Create(exists ? 0600 : 0666, error)) {
    return Fail(problem, path, FileFailure::System, error);
  }
  BufferedWriter out(temp.Fd());
  bool written = rewrite.Write([&out](std::string_view piece) { return out.Write(piece); });
  if (!written || !out.Flush()) {
    return Fail(problem, path, FileFailure::System, out.Error() != 0 ? out.Error() : EIO);
  }
  if (exists && !CopyFileIdentity(old, info, temp.Fd())) {
    return Fail(problem, path, FileFailure::System, errno);
  }
  if (::fsync(temp.Fd()) != 0) return Fail(problem, path, FileFailure::System, errno);
  if (!temp.GiveName(error)) return Fail(problem, path, FileFailure::System, error);

  const int attempts = options.maxAttempts > 0 ? options.maxAttempts : 1;
  for (int attempt = 1;; ++attempt) {
    const char* from = temp.Name().c_str();
    int renamed =
        options.rename ? options.rename(from, target.c_str()) : ::rename(from, target.c_str());
    if (renamed == 0) break;
    int saved = errno;
    if (!IsTransient(saved) || attempt >= attempts) {
      return Fail(problem, path, FileFailure::System, saved);
    }
    SleepMilliseconds(options.pauseMilliseconds);
  }
  temp.HandedOver();
  lock.TargetReplaced();
  SyncFolder(folder);
  return true;
}

bool CheckReplaceable(std::string_view path, FileProblem* problem) {
  std::string target;
  FileProblem found;
  if (!FollowLinks(ResolvePath(path), target, found)) return Fail(problem, path, std::move(found));
  // The checks of ReplaceFile, in its order: the file is read, then must be writable by this
  // user (access() also answers for a read-only file system and an immutable file).
  struct stat info {};
  if (::stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return Fail(problem, path, FileFailure::NotRegularFile);
    if (::faccessat(AT_FDCWD, target.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
      return Fail(problem, path, FileFailure::System, errno);
    }
  } else if (errno != ENOENT) {
    return Fail(problem, path, FileFailure::System, errno);
  }
  // The new file is made in the folder and renamed there.
  const std::string folder = FolderOf(target);
  if (::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return Fail(problem, path, FileFailure::System, errno);
  }
  return true;
}

}  // namespace zt
