#pragma once
// Rewriting a file as one transaction: under the rewrite lock the file is read, the new
// contents go to a temporary file beside it (an unnamed one where the file system can make
// it, so that nothing is left if the program is killed), which is flushed, given the old
// file's owner, attributes and permissions, and renamed over the file; the folder is
// flushed too. Until the rename the old file is untouched; after it the new one is
// complete. The signals that end a program on request act at once while the lock is waited
// for (nothing is written yet), and wait from the moment it is taken until the file is in
// place.
// A symbolic link is written through to the file it leads to; a hard link is not: the
// name gets a new file, and other names of the old one keep the old contents.
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_lock.h"
#include "platform/file_problem.h"

namespace zt {

struct ReplaceOptions {
  // Stands in for rename(2) (tests use it to act between the flush and the rename).
  // Returns 0, or sets errno and returns -1.
  std::function<int(const char* from, const char* to)> rename;
  int maxAttempts = 5;  // renames tried while the target is busy
  int pauseMilliseconds = 20;
  // How long another program's rewrite lock is waited for before giving up.
  int lockWaitMilliseconds = 10000;
  // Hears of that wait, for the caller to show it.
  LockWaitListener lockWait;
};

// The new contents of a file, made from the current ones.
class FileRewrite {
 public:
  virtual ~FileRewrite() = default;
  // Sees the current contents (empty for a missing file). False: the file stays as it is.
  virtual bool Plan(std::string_view current) = 0;
  // Hands over the new contents piece by piece; false as soon as write returns false.
  virtual bool Write(const std::function<bool(std::string_view piece)>& write) = 0;
};

// Replaces the file at path (resolved without regard to case, as ResolvePath does) with
// what rewrite makes of it. A missing file is created with the usual permissions. False,
// with the reason in *problem (its path the one given), when the file cannot be read, may
// not be written, is not a regular file, stays locked by another program, or the new one
// cannot be written in full; the file is then unchanged and no temporary file is left
// behind.
bool ReplaceFile(std::string_view path, FileRewrite& rewrite, FileProblem* problem,
                 const ReplaceOptions& options = {});

// Whether ReplaceFile could replace the file at path, as far as can be told without the lock
// and without writing: the file its links lead to is missing or a regular file this user
// may read and write (not on a read-only file system, not immutable), in a folder where a
// new file can be made. Changes nothing. False with the reason in *problem, as ReplaceFile
// gives it.
bool CheckReplaceable(std::string_view path, FileProblem* problem);

// The name a temporary file for target gets while it waits to be renamed: "." + the
// target's name + "." + eight digits + ".tmp", in the target's folder. The digits come from
// the locked file's number, so the next rewrite, which locks the same file, knows the name
// and removes a file a killed program left there, even in a folder it cannot list; where
// the folder can be listed, it removes every such file. (Only when that name is held by a
// file this user may not remove are the digits random.)
bool IsTemporaryNameFor(std::string_view entryName, std::string_view targetName);

}  // namespace zt
