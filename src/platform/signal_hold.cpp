/*
 * Blocks TERM, HUP, INT and QUIT from construction to destruction, then puts back the mask saved
 * in previous_, so holds can nest.
 */
#include "platform/signal_hold.h"

#include <initializer_list>

namespace zt {

SignalHold::SignalHold() {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalHold::~SignalHold() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace zt
