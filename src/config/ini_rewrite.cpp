#include "config/ini_rewrite.h"

#include <vector>

#include "config/ini_syntax.h"

namespace zt {

std::string RewriteIniText(std::string_view data, std::string_view section, std::string_view key,
                           std::string_view value) {
  const std::string_view eol = ini::LineEndStyle(data);
  std::string out;
  out.reserve(data.size() + section.size() + key.size() + value.size() + 8);
  bool inSection = false;
  bool written = false;
  // Blank and comment-only lines read since the last non-blank line. They are written just
  // before the next non-blank line, after anything added at that point, so a key added to a
  // section lands before the blank lines that separate it from the next one.
  std::vector<std::string_view> blankRun;

  auto writeLine = [&](std::string_view line) {
    out.append(line);
    out.append(eol);
  };
  auto addIfMissing = [&] {
    if (!written && !section.empty() && !key.empty() && !value.empty()) {
      if (!inSection) {
        out.append("[").append(section).append("]").append(eol);
      }
      out.append(key).append("=").append(value).append(eol);
    }
    written = true;
  };
  auto flushBlankLines = [&] {
    for (std::string_view line : blankRun) writeLine(line);
    blankRun.clear();
  };

  ini::ForEachLine(data, [&](std::string_view line, std::size_t, std::size_t) {
    std::string_view clean = ini::CleanForm(line);
    if (clean.empty()) {
      blankRun.push_back(line);
      return true;
    }
    bool drop = section.empty();
    std::string replaced;
    bool isReplaced = false;
    if (!inSection) {
      if (clean[0] == '[' && ini::NamesEqual(ini::SectionName(clean), section)) {
        inSection = true;
        drop = key.empty() || section.empty();
      }
    } else if (clean[0] == '[') {
      // The section ends here; this header is not compared, so it cannot reopen it.
      addIfMissing();
      inSection = false;
    } else {
      std::size_t equals = clean.find('=');
      if (equals != std::string_view::npos &&
          (key.empty() || ini::NamesEqual(clean.substr(0, equals), key))) {
        replaced.assign(line.substr(0, line.find('=') + 1));
        replaced.append(value);
        isReplaced = true;
        drop = key.empty() || section.empty() || value.empty();
        written = true;
      }
    }
    flushBlankLines();
    if (!drop) writeLine(isReplaced ? std::string_view(replaced) : line);
    return true;
  });
  addIfMissing();
  flushBlankLines();
  return out;
}

}  // namespace zt
