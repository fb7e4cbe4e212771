#pragma once
// Everything the program keeps for the whole run, in one object: the console, the
// environment, the session record and each subsystem's state. A test builds a fresh one.
// Each layer sees only its slice (LocaleRuntime, ScreenRuntime, FormsRuntime,
// RecordsRuntime), the runtime of the layer below extended by its own state.
#include "records/records_runtime.h"

namespace zt {

struct Runtime : RecordsRuntime {
  using RecordsRuntime::RecordsRuntime;
};

}  // namespace zt
