#pragma once
// What the screen toolkit and the pop-up tools may use of the runtime context: the locale
// slice, the console and the screen state.
#include "locale/locale_runtime.h"
#include "platform/console.h"
#include "screen/screen_state.h"

namespace zt {

struct ScreenRuntime : LocaleRuntime {
  ScreenRuntime(Console& consoleIn, const Environment& envIn)
      : LocaleRuntime(envIn), console(consoleIn) {}

  Console& console;
  ScreenState screen;
};

}  // namespace zt
