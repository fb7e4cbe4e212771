#include "app/lock_wait_box.h"

#include "locale/messages.h"
#include "platform/charset_codec.h"
#include "screen/message_box.h"
#include "screen/screen_runtime.h"
#include "screen/windows.h"

namespace zt {
namespace {

// A shorter wait is not worth a word; the box stands in the middle of the screen.
constexpr int kShowAfterMilliseconds = 500;
constexpr std::int16_t kBoxRow = 12;

}  // namespace

LockWaitListener LockWaitBox::Listener(const LockWaitListener& next) {
  LockWaitListener listener;
  listener.waiting = [this, next = next.waiting](int milliseconds) {
    Waiting(milliseconds);
    if (next) next(milliseconds);
  };
  listener.ended = [this, next = next.ended] {
    Close();
    if (next) next();
  };
  return listener;
}

void LockWaitBox::Waiting(int milliseconds) {
  if (milliseconds < kShowAfterMilliseconds) return;
  const int seconds = (milliseconds + 500) / 1000;
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  // The box with the new count takes the old one's place; only the changed cells are sent.
  if (open_) CloseWindow(rt_);
  std::string text =
      MessageText(rt_, MessageId::SavingElsewhere, {FileNameText(path_), std::to_string(seconds)});
  const std::int16_t depth = rt_.screen.WindowDepth;
  ShowMessage(rt_, kBoxRow, text);
  open_ = rt_.screen.WindowDepth > depth;  // a text too long for the screen opens nothing
  rt_.console.Flush();
}

void LockWaitBox::Close() {
  if (!open_) return;
  CloseWindow(rt_);
  rt_.console.Flush();
  open_ = false;
}

}  // namespace zt
