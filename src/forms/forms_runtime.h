#pragma once
// What the form engine may use of the runtime context: the screen slice and the form state.
#include <cstdint>
#include <functional>

#include "forms/form_state.h"
#include "screen/screen_runtime.h"

namespace zt {

struct FormsRuntime;

// The calls the form engine makes into the layers above it, connected by the application
// (app/layer_hooks.cpp): the browse list that F4 opens, RunBrowse(browse number,
// cancelled). Not connected: every browse reports cancelled.
struct FormHooks {
  std::function<void(FormsRuntime&, std::int16_t& browseNumber, std::int16_t& cancelled)> runBrowse;
};

struct FormsRuntime : ScreenRuntime {
  using ScreenRuntime::ScreenRuntime;

  FormState forms;
  FormHooks formHooks;
};

}  // namespace zt
