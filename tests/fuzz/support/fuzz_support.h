#pragma once
// What the fuzz targets share: a check that stops the run when a property breaks (a broken
// property is a finding, like a crash), and a scratch folder for targets that need files.
#include <string>
#include <string_view>

namespace zt::fuzz {

[[noreturn]] void Fail(const char* condition, const char* file, int line);

// The per-process scratch folder, ending in "/": made with mkdtemp on first use, removed at
// exit. On a memory file system when there is one, so writes and flushes cost no disk.
const std::string& ScratchDir();

void WriteFile(const std::string& path, std::string_view data);
// False when the file cannot be read (a missing file among others).
bool ReadFile(const std::string& path, std::string& data);
bool Exists(const std::string& path);

}  // namespace zt::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::zt::fuzz::Fail(#condition, __FILE__, __LINE__))
