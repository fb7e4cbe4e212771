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

// How many times a test that hunts a race tries: usual, or the number the environment
// variable gives (for longer runs by hand).
int RepeatCount(const char* variable, int usual);

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> FolderEntries(const std::string& folder);

}  // namespace zt::test
