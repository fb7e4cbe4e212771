#pragma once
// What the form engine may use of the runtime context: the screen slice and the form state.
#include "forms/form_state.h"
#include "screen/screen_runtime.h"

namespace zt {

struct FormsRuntime : ScreenRuntime {
  using ScreenRuntime::ScreenRuntime;

  FormState forms;
};

}  // namespace zt
