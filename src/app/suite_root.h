#pragma once
// The suite's folder (KYBROOT) looked at when the program's form could not be loaded, so
// that a root without it is said in an administrator's terms. Only on that failure: a run
// whose form loads pays nothing for it.
#include <string>

#include "app/runtime.h"

namespace zt {

// True when the form file is there, readable or not (the load's message, which says why it
// cannot be read, is left as it is). Otherwise false, with a message in the session's
// language that names KYBROOT (or says it is unset), the folder looked in and the missing
// file. Called after the program has moved to the suite's folder.
bool FindSuiteForm(const Runtime& rt, std::string& errorMessage);

}  // namespace zt
