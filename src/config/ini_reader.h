#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zt {

// One value of an INI file: the value of key in the first section named section, or the
// empty text when the file, section or key is missing. Nothing is cached: every call reads
// the file again, so changes by other programs are seen. Reading stops at the key.
std::string ReadIniValue(std::string_view path, std::string_view section, std::string_view key);

// The same over file contents already in memory.
std::string ReadIniValueFromText(std::string_view data, std::string_view section,
                                 std::string_view key);

struct IniKey {
  std::string_view section;
  std::string_view key;
};

// Many values in one pass over the file, each exactly as ReadIniValue gives it; reading
// stops once every key is settled. Each byte is read once: a file smaller than chunkBytes
// whole, into storage of its size, a larger one in pieces of chunkBytes (tests use small
// pieces), so memory does not grow with the file.
std::vector<std::string> ReadIniValues(std::string_view path, std::span<const IniKey> keys,
                                       std::size_t chunkBytes = 65536);

std::vector<std::string> ReadIniValuesFromText(std::string_view data, std::span<const IniKey> keys);

// The first section of each name, read in one pass, as a text in which ReadIniValueFromText
// finds every key of the section as ReadIniValue finds it in the file: its header and key
// lines, without comments; empty for a missing section or file. For a caller whose keys
// depend on values of the same file (or that wants a whole section), so that the file is read
// once, from one state. Memory grows with the sections, not the file.
std::vector<std::string> ReadIniSections(std::string_view path,
                                         std::span<const std::string_view> sections,
                                         std::size_t chunkBytes = 65536);

}  // namespace zt
