#pragma once
// Running a piece of a test in a child process: for work that ends the process (signals,
// kills), for a second program working on the same files, and for permissions, which only
// apply to an ordinary user.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace zt::test {

// Runs body in a forked child and returns its exit status, or 100 + the signal that ended
// it. With asNobody the child first becomes the unprivileged user 65534 when the tests run
// as root, so that permission bits apply to it.
int RunInChild(bool asNobody, const std::function<int()>& body);

// Starts body in a forked child without waiting; WaitForChild gives its status as above.
pid_t StartChild(bool asNobody, const std::function<int()>& body);
int WaitForChild(pid_t pid);

// Another program holding a file's rewrite lock (an flock() on the file, as the writers take
// it), from construction until Release() or the end of the object. With asNobody it runs as
// the unprivileged user, as RunInChild does.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path, bool asNobody = false);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Whether the lock was taken.
  bool Holding() const { return holding_; }
  // Lets the lock go; the holder's exit status (0 when all went well).
  int Release();

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool holding_ = false;
  int status_ = -1;
};

// How many times a test that hunts a race tries: usual, or the number the environment
// variable gives (for longer runs by hand).
int RepeatCount(const char* variable, int usual);

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> FolderEntries(const std::string& folder);

}  // namespace zt::test
