#pragma once
// Loads the program's form definition file, RootDir + "FORMS\" + ProgramName + ".QFM", into
// rt.forms.definition. Labels, option lists and browse headers are translated into the
// session language on the way in.
#include <string>
#include <string_view>

namespace zt {

struct FormsRuntime;
struct LocaleRuntime;
struct FormDefinition;

// False, with a message in the session language naming the file in error, when the file is
// missing or unusable (empty, absurd or negative counts, an unclosed quoted text); numbers
// in messages are quoted as the file writes them. On failure the definition is left empty.
// A file that ends early loads what it has: the counts are those of the forms, fields and
// browse lists read before its end.
bool LoadFormDefinition(FormsRuntime& rt, std::string& error);

// The path of the program's form file (resolved; for messages of callers too).
std::string FormDefinitionPath(const LocaleRuntime& rt);

// The same on a file's contents already read; fileName is only used in messages.
bool ParseFormDefinition(LocaleRuntime& rt, std::string_view contents, std::string_view fileName,
                         FormDefinition& def, std::string& error);

}  // namespace zt
