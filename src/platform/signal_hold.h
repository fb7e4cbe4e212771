#pragma once
// Holds back the signals that end a program on request (TERM, HUP, INT, QUIT) while work
// that must not be cut in half runs, such as replacing a file. Signals that arrive meanwhile
// act as soon as the hold ends.
#include <signal.h>

namespace zt {

class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace zt
