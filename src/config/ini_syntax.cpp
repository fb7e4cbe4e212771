/*
 * Holds the out-of-line parts of the shared line rules. Data is cut at its first Ctrl-Z, the line
 * end a rewrite writes is chosen, and each line is reduced to a clean form (comment cut, indent
 * dropped, TrimBlanks) from which headers and names are read.
 */
#include "config/ini_syntax.h"

#include "config/blanks.h"

namespace zt::ini {

std::string_view UpToEndOfFile(std::string_view data) {
  std::size_t eof = data.find('\x1a');
  return eof == std::string_view::npos ? data : data.substr(0, eof);
}

std::string_view LineEndStyle(std::string_view data) {
  data = UpToEndOfFile(data);
  bool lf = data.find('\n') != std::string_view::npos;
  bool cr = data.find('\r') != std::string_view::npos;
  // Only data with an LF and no CR anywhere gets LF; CR LF data, CR-only data and data with no
  // line end all get CR LF.
  return lf && !cr ? std::string_view("\n") : std::string_view("\r\n");
}

std::string_view StripCommentAndIndent(std::string_view line) {
  std::size_t semicolon = line.find(';');
  if (semicolon != std::string_view::npos) line = line.substr(0, semicolon);
  // Only the space character is skipped here; a line of nothing but spaces gives an empty view.
  std::size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

std::string_view CleanForm(std::string_view line) {
  return TrimBlanks(StripCommentAndIndent(line));
}

bool NamesEqual(std::string_view a, std::string_view b) {
  return TrimmedNamesEqual(TrimBlanks(a), TrimBlanks(b));
}

std::string_view SectionName(std::string_view cleanLine) {
  // A header with no "]" keeps everything after its "[", so "[ Main" gives "Main".
  std::string_view inner = cleanLine.substr(1);
  std::size_t close = inner.find(']');
  if (close != std::string_view::npos) inner = inner.substr(0, close);
  return TrimBlanks(inner);
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace zt::ini
