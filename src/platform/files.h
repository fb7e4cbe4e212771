#pragma once
// File paths as the suite writes them ("FORMS\ZENTARIO.QFM") mapped onto Linux: "\" becomes
// "/", and an existing file whose exact spelling is missing is found case-insensitively,
// component by component (suites copied from Windows often differ in case).
#include <string>
#include <string_view>

namespace zt {

// "\" -> "/"; nothing else changes.
std::string NativePath(std::string_view path);

// A folder as the suite's variables name it, ready to have a file name appended: with a
// separator ("\") after it unless it is empty or already ends in "\", "/" or ":" (a
// Windows drive), so that "/srv/suite" and "/srv/suite/" name the same files.
std::string FolderWithSeparator(std::string folder);

// The native path of an existing file or folder, matching each missing component without
// regard to case. When nothing matches, the native path itself; a path to a file that
// does not exist yet keeps its last component as written but has its folders resolved.
std::string ResolvePath(std::string_view path);

bool FileExists(std::string_view path);

// True when nothing is at path (or a folder on the way is missing or is a file); false when
// something is there, even if it cannot be reached for lack of permission.
bool PathMissing(std::string_view path);

// The folder part of a native path: up to and including its last "/" (empty: the current
// folder).
std::string FolderOf(const std::string& path);

// Reads a whole file (resolved as above). False when it cannot be opened.
bool ReadWholeFile(std::string_view path, std::string& contents);

// Reads from fd to its end into contents, which is sized from the file's length first, so
// that a large file takes its own size in memory and no more. A file that grows meanwhile
// is read to its new end. False, with errno set, on a read error.
bool ReadToEnd(int fd, std::string& contents);

// Changes the process's current directory. False when that fails.
bool ChangeDirectory(std::string_view path);

// The process's current directory, or an empty text when it cannot be known.
std::string CurrentDirectory();

}  // namespace zt
