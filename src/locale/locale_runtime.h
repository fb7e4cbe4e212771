#pragma once
// What the localisation and formatting code may use of the runtime context: the
// environment, the session record and its own state. The layers above extend it (screen,
// forms, records) and the application's Runtime is the last of them, so a Runtime is
// passed wherever a LocaleRuntime is asked for.
#include "locale/locale_state.h"
#include "locale/session_context.h"
#include "platform/environment.h"

namespace zt {

struct LocaleRuntime {
  explicit LocaleRuntime(const Environment& envIn) : env(envIn) {}
  LocaleRuntime(const LocaleRuntime&) = delete;
  LocaleRuntime& operator=(const LocaleRuntime&) = delete;

  const Environment& env;
  SessionContext session;
  LocaleState locale;
};

}  // namespace zt
