/*
 * Trimming and checks where only the space counts as a blank.
 */
#include "config/blanks.h"

namespace zt {

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // For "  ab ": first is 2 and the last non-blank is 3, so the length is 2 and the result is
  // "ab".
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  // Empty or all-blank text gives an empty view.
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

bool IsAllChar(std::string_view text, char ch) {
  return text.find_first_not_of(ch) == std::string_view::npos;
}

}  // namespace zt
