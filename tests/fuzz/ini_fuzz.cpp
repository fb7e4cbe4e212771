// INI reader and writer. Input: section, key and value (FuzzedDataProvider strings: a
// backslash followed by another byte ends one; two backslashes are one), then the file's
// bytes. Properties, read back through the reader:
//   - the written key reads back as the reader sees what was written: the value itself,
//     or without its enclosing double quotes; nothing when the value was empty (removed);
//     after a whole section is removed (empty key) none of its keys reads any more, when
//     the file names the section once (a header that directly follows the section's own
//     lines only ends it, so a second, adjacent occurrence stays);
//   - every other key of the file reads exactly as before;
//   - the file written by WriteIniValue holds exactly what RewriteIniText gives;
//   - from that file, in pieces of any size, many keys read in one pass and keys looked up in
//     their sections taken whole read as each key read alone.
// The reader cannot see every value: a ";" starts a comment, a CR or an LF ends the line and byte
// 26 ends the file, so the read-back property is checked only for values without them,
// and for keys and sections that the reader can find again: no "=" in a key, no "]" in a
// section, neither starting with "[" once indented, none of the three bytes above.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "config/blanks.h"
#include "config/ini_reader.h"
#include "config/ini_rewrite.h"
#include "config/ini_syntax.h"
#include "config/ini_writer.h"
#include "support/fuzz_support.h"

namespace {

using zt::ReadIniValueFromText;

bool HasAny(std::string_view text, std::string_view bytes) {
  return text.find_first_of(bytes) != std::string_view::npos;
}

// A name the reader can find again after it is written as "[name]" or "name=".
bool Findable(std::string_view name, std::string_view forbidden) {
  if (name.empty() || HasAny(name, forbidden)) return false;
  const std::size_t first = name.find_first_not_of(' ');
  return first == std::string_view::npos || name[first] != '[';
}

// What the reader gives for a value line written with this value.
std::string AsRead(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    return std::string(value.substr(1, value.size() - 2));
  return std::string(value);
}

// Every (section, key) that the file's key lines name, as the reader would look for them.
std::vector<std::pair<std::string, std::string>> NamedKeys(std::string_view data) {
  std::vector<std::pair<std::string, std::string>> names;
  std::string section;
  zt::ini::ForEachLine(data, [&](std::string_view raw, std::size_t, std::size_t) {
    std::string_view line = zt::ini::StripCommentAndIndent(raw);
    if (zt::IsAllBlanks(line)) return true;
    if (line[0] == '[') {
      section.assign(zt::ini::SectionName(line));
      return true;
    }
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos && names.size() < 64)
      names.emplace_back(section, std::string(line.substr(0, equals)));
    return true;
  });
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string section = in.ConsumeRandomLengthString(32);
  const std::string key = in.ConsumeRandomLengthString(32);
  const std::string value = in.ConsumeRandomLengthString(64);
  const std::string file = in.ConsumeRemainingBytesAsString();

  const std::string written = zt::RewriteIniText(file, section, key, value);

  const std::string_view unreadable("\r\n;\x1a", 4);
  const bool sectionFindable = Findable(section, std::string(unreadable) + "]");
  std::vector<std::pair<std::string, std::string>> others = NamedKeys(file);
  others.emplace_back(section, key);
  int headers = 0;  // header lines naming the section
  zt::ini::ForEachLine(file, [&](std::string_view raw, std::size_t, std::size_t) {
    std::string_view line = zt::ini::StripCommentAndIndent(raw);
    if (!zt::IsAllBlanks(line) && line[0] == '[' &&
        zt::ini::NamesEqual(zt::ini::SectionName(line), section))
      ++headers;
    return true;
  });

  if (sectionFindable && (key.empty() || Findable(key, std::string(unreadable) + "=")) &&
      !HasAny(value, unreadable)) {
    // The written key, or every key of a removed section.
    for (const auto& [s, k] : others) {
      if (!zt::ini::NamesEqual(s, section)) continue;
      if (key.empty()) {
        if (headers == 1) FUZZ_CHECK(ReadIniValueFromText(written, s, k).empty());
      } else if (zt::ini::NamesEqual(k, key)) {
        FUZZ_CHECK(ReadIniValueFromText(written, s, k) == AsRead(value));
      }
    }
    // Every other key.
    for (const auto& [s, k] : others) {
      if (zt::ini::NamesEqual(s, section) && (key.empty() || zt::ini::NamesEqual(k, key))) continue;
      FUZZ_CHECK(ReadIniValueFromText(written, s, k) == ReadIniValueFromText(file, s, k));
    }
  }
  if (section.empty()) {
    // Everything but blank and comment lines is gone.
    for (const auto& [s, k] : others) FUZZ_CHECK(ReadIniValueFromText(written, s, k).empty());
  }

  // The same rewrite through the file: the new file holds exactly the rewritten text.
  const std::string path = zt::fuzz::ScratchDir() + "Vorn.ini";
  zt::fuzz::WriteFile(path, file);
  FUZZ_CHECK(zt::WriteIniValue(path, section, key, value));
  std::string onDisk;
  FUZZ_CHECK(zt::fuzz::ReadFile(path, onDisk));
  FUZZ_CHECK(onDisk == written);
  FUZZ_CHECK(zt::ReadIniValue(path, section, key) == ReadIniValueFromText(written, section, key));

  std::vector<zt::IniKey> keys;
  std::vector<std::string_view> sections;
  for (const auto& [s, k] : others) {
    keys.push_back({s, k});
    sections.push_back(s);
  }
  const std::size_t piece = 1 + written.size() % 61;
  const std::vector<std::string> many = zt::ReadIniValues(path, keys, piece);
  const std::vector<std::string> whole = zt::ReadIniSections(path, sections, piece);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string alone = ReadIniValueFromText(written, keys[i].section, keys[i].key);
    FUZZ_CHECK(many[i] == alone);
    FUZZ_CHECK(ReadIniValueFromText(whole[i], keys[i].section, keys[i].key) == alone);
  }
  return 0;
}
