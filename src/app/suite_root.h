#pragma once
// The suite's folder (KYBROOT) checked for the program's form before the form is loaded,
// so that a root without it is said in an administrator's terms.
#include <string>

#include "app/runtime.h"

namespace zt {

// True when the form file is there, readable or not (the load then says why it cannot be
// read). Otherwise false, with a message in the session's language that names KYBROOT (or
// says it is unset), the folder looked in and the missing file. Called after the program
// has moved to the suite's folder.
bool FindSuiteForm(const Runtime& rt, std::string& errorMessage);

}  // namespace zt
