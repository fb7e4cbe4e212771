#pragma once
// Problems with files worded in the operator's language. File names appear as the system
// spells them (its bytes read as UTF-8, else Latin-1, then made code page 850).
#include <string>

#include "locale/messages.h"
#include "platform/file_problem.h"

namespace zt {

// What the system refused: the program's own words for the usual refusals (permission, a
// read-only file system, a full disk, ...), the C library's text for the rest.
std::string SystemErrorText(MessageLanguage language, int errorNumber);

// Why the file cannot be written, as the second part of a message ("permís denegat").
std::string FileProblemReason(MessageLanguage language, const FileProblem& problem);

// The whole message of a write that failed: the file named, then the reason.
std::string FileNotWrittenText(MessageLanguage language, const FileProblem& problem);

}  // namespace zt
