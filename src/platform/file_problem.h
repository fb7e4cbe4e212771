#pragma once
// Why a file could not be read or written, as a value. The platform keeps no message texts:
// the layer that knows the operator's language words the problem.
#include <cstdint>
#include <string>

namespace zt {

enum class FileFailure : std::uint8_t {
  None,
  System,          // errorNumber says what the system refused
  NotRegularFile,  // a folder, a pipe or a device where a file was expected
  LinkToNothing,   // a symbolic link whose file (other) does not exist
  LockHeld,        // another program kept the rewrite lock for seconds
  CannotLock,      // the rewrite lock could not be taken: errorNumber
};

struct FileProblem {
  FileFailure failure = FileFailure::None;
  std::string path;  // the file as the caller named it (the system's bytes)
  int errorNumber = 0;
  std::string other;  // LinkToNothing: the missing file the link names
  int seconds = 0;    // LockHeld
};

}  // namespace zt
