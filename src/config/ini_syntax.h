#pragma once
// The line rules shared by the INI reader and writer, so the two stay in step.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zt::ini {

// The data up to its first Ctrl-Z (byte 26), which ends an INI file.
std::string_view UpToEndOfFile(std::string_view data);

// The position of the first CR or LF at or after pos, or npos. Eight bytes at a time:
// lines are short, so one search per line end must be cheap.
inline std::size_t FindLineEnd(std::string_view data, std::size_t pos) {
  const char* p = data.data() + pos;
  const char* const end = data.data() + data.size();
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      std::uint64_t cr = word ^ (kOnes * '\r');
      std::uint64_t lf = word ^ (kOnes * '\n');
      // A zero byte of cr or lf is a match; the lowest flagged byte is always a true one.
      std::uint64_t hits = (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighs;
      if (hits != 0) {
        return static_cast<std::size_t>(p - data.data()) + std::countr_zero(hits) / 8;
      }
      p += 8;
    }
  }
  for (; p < end; ++p) {
    if (*p == '\r' || *p == '\n') return static_cast<std::size_t>(p - data.data());
  }
  return std::string_view::npos;
}

// Splits data into lines: a line ends at CR, at LF, or at CR LF (one line end). Byte 26
// ends the data. Calls fn(line, begin, end) where [begin, end) is the line's byte range
// including its line end; fn returns false to stop.
template <typename Fn>
void ForEachLine(std::string_view data, Fn&& fn) {
  data = UpToEndOfFile(data);
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t lineEnd = FindLineEnd(data, pos);
    std::size_t next;
    if (lineEnd == std::string_view::npos) {
      lineEnd = data.size();
      next = lineEnd;
    } else {
      next = lineEnd + 1;
      if (data[lineEnd] == '\r' && next < data.size() && data[next] == '\n') ++next;
    }
    if (!fn(data.substr(pos, lineEnd - pos), pos, next)) return;
    pos = next;
  }
}

// The line end a rewrite of data writes after every line: LF when the data's lines end
// with LF alone (it has an LF and no CR), else CR LF (also for empty data).
std::string_view LineEndStyle(std::string_view data);

// What a line is to the rules, from its first non-blank character: blank (nothing, or a
// comment), a section header ("["), or anything else. The same as looking at its clean
// form, without making it.
enum class LineKind { Blank, Header, Other };
inline LineKind KindOf(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i == line.size() || line[i] == ';') return LineKind::Blank;
  return line[i] == '[' ? LineKind::Header : LineKind::Other;
}

// The line cut at its first ";" with its leading blanks dropped.
std::string_view StripCommentAndIndent(std::string_view line);

// The line's clean form: cut at its first ";", blanks removed at both ends. A line whose
// clean form is empty counts as blank; one whose clean form starts with "[" is a header.
std::string_view CleanForm(std::string_view line);

// Compares two names ignoring the case of A-Z and blanks at both ends.
bool NamesEqual(std::string_view a, std::string_view b);
// The same for names already without blanks at their ends (TrimBlanks), for a reader that
// compares one name with many.
inline bool TrimmedNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Two bytes differing only in the case bit are the same letter when one is a-z.
    const char x = a[i];
    const char y = b[i];
    const char lower = static_cast<char>(x | 0x20);
    if (x != y && ((x ^ y) != 0x20 || lower < 'a' || lower > 'z')) return false;
  }
  return true;
}

// For a cleaned line starting with "[": the section name (up to "]" or the end, trimmed).
std::string_view SectionName(std::string_view cleanLine);

// A value that begins and ends with a double quote (two characters at least) loses them.
std::string_view Unquote(std::string_view value);

}  // namespace zt::ini
