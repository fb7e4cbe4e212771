#pragma once
// Writes INI files. Every write is one transaction on the whole file (see ReplaceFile): it
// runs under the rewrite lock, so that two programs never rewrite from the same old
// contents, reads the file afresh, and puts the complete new file in place with one rename,
// keeping the old file's permissions, owner, group and extended attributes. A symbolic link
// is written through to its file. The line work is that of RewriteIniText.
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/ini_batch_rewrite.h"
#include "platform/file_replace.h"

namespace zt {

using IniWriteOptions = ReplaceOptions;

// Sets, replaces or removes one key or section (see RewriteIniText for what the empty
// texts mean). A missing file is created. Returns false, with the reason in *problem, when
// the file cannot be read or replaced; the target is then unchanged and no temporary file
// is left behind.
bool WriteIniValue(std::string_view path, std::string_view section, std::string_view key,
                   std::string_view value, FileProblem* problem = nullptr);

bool WriteIniValue(std::string_view path, std::string_view section, std::string_view key,
                   std::string_view value, FileProblem* problem, const IniWriteOptions& options);

// Decides, from the file's contents as they are when the lock is held, which edits to make.
using IniEditPlan = std::function<std::vector<IniEdit>(std::string_view current)>;

// Many keys in one transaction: plan sees the current contents under the lock, and the
// file is replaced once with exactly the bytes that one WriteIniValue per edit, in order,
// would have left. No edits: the file is not touched. Failures as for WriteIniValue.
bool UpdateIniFile(std::string_view path, const IniEditPlan& plan, FileProblem* problem,
                   const IniWriteOptions& options = {});

}  // namespace zt
