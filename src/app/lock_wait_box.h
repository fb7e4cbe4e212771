#pragma once
// What the operator sees while a save waits for another program's lock on the file: after
// half a second a box saying, in the session language, that another program is saving the
// file and how many seconds the wait has lasted, kept up to date, and gone when the wait is
// over.
#include <string>

#include "platform/file_lock.h"

namespace zt {

struct ScreenRuntime;

class LockWaitBox {
 public:
  // path: the file as the operator knows it (the system's bytes).
  LockWaitBox(ScreenRuntime& rt, std::string path) : rt_(rt), path_(std::move(path)) {}
  ~LockWaitBox() { Close(); }
  LockWaitBox(const LockWaitBox&) = delete;
  LockWaitBox& operator=(const LockWaitBox&) = delete;

  // A listener that shows the box, then passes the news on to next.
  LockWaitListener Listener(const LockWaitListener& next = {});

 private:
  void Waiting(int milliseconds);
  void Close();

  ScreenRuntime& rt_;
  std::string path_;
  bool open_ = false;
  int shownSeconds_ = -1;
};

}  // namespace zt
