#pragma once
// What the screen toolkit and the pop-up tools may use of the runtime context: the locale
// slice, the console and the screen state.
#include <functional>
#include <string>

#include "locale/locale_runtime.h"
#include "platform/console.h"
#include "screen/screen_state.h"

namespace zt {

struct ScreenRuntime;

// The calls the screen toolkit makes into the layers above it, connected by the application
// (app/layer_hooks.cpp): the pop-ups that ReadKey opens on their hot keys. Each returns the
// text to hand out as typed keys; one that is not connected hands out nothing.
struct ScreenHooks {
  std::function<std::string(ScreenRuntime&)> runCalculator;
  std::function<std::string(ScreenRuntime&)> runCalendar;
};

struct ScreenRuntime : LocaleRuntime {
  ScreenRuntime(Console& consoleIn, const Environment& envIn)
      : LocaleRuntime(envIn), console(consoleIn) {}

  Console& console;
  ScreenState screen;
  ScreenHooks screenHooks;
};

}  // namespace zt
