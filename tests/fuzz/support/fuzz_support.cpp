/*
 * Implements the helpers shared by the fuzz targets. Fail prints the broken property, removes the
 * scratch folder and aborts. ScratchDir makes one mkdtemp folder per process on its first call and
 * arranges its removal at exit. ScratchPath holds that folder's path for ScratchDir, RemoveScratch
 * and Fail; it stays empty until a folder exists.
 */
#include "support/fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zt::fuzz {

namespace {

std::string& ScratchPath() {
  static std::string path;
  return path;
}

// Uses the error_code overload, so removal never throws during exit or abort.
void RemoveScratch() {
  std::error_code ignored;
  if (!ScratchPath().empty()) std::filesystem::remove_all(ScratchPath(), ignored);
}

}  // namespace

void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "\nproperty broken: %s (%s:%d)\n", condition, file, line);
  RemoveScratch();  // abort skips the exit handlers
  std::abort();
}

namespace {

bool Writable(const std::string& folder) {
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         ::access(folder.c_str(), W_OK) == 0;
}

// ZT_FUZZ_SCRATCH when the scripts set it (they remove it whatever happens to the run),
// else /dev/shm, else TMPDIR.
std::string MakeScratchDir() {
  const char* given = std::getenv("ZT_FUZZ_SCRATCH");
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (given != nullptr && *given != '\0') ? given : "/dev/shm";
  // Falls back when the chosen folder is missing, not a folder or not writable; the TMPDIR or /tmp
  // choice is not checked, so mkdtemp may still fail and abort.
  if (!Writable(base)) base = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
  std::string pattern = base + "/zt-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  // The trailing slash lets callers append a file name directly, as in ScratchDir() + "Vorn.ini".
  return pattern + "/";
}

}  // namespace

const std::string& ScratchDir() {
  if (ScratchPath().empty()) {
    ScratchPath() = MakeScratchDir();
    // Registered once, because the path is non-empty on every later call.
    std::atexit(RemoveScratch);
  }
  return ScratchPath();
}

void WriteFile(const std::string& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  // Closing first flushes the data, so a failed write or flush shows in the stream state checked
  // here.
  if (!out) Fail("the scratch file can be written", __FILE__, __LINE__);
}

bool ReadFile(const std::string& path, std::string& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace zt::fuzz
