#pragma once
// The operator's own folder for what the program keeps between runs (the calculator's
// tape when the session names no terminal folder that exists).
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace zt {

// $XDG_STATE_HOME/zentario/, or $HOME/.local/state/zentario/ when XDG_STATE_HOME is unset
// or not an absolute path. Missing folders on the way are created, readable by the
// operator only (0700). Empty when there is neither variable or the folder cannot be made.
std::string UserStateFolder(const Environment& env);

// True when path names a folder (after following links).
bool IsFolder(std::string_view path);

}  // namespace zt
