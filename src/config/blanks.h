#pragma once
// Blanks in the suite's texts: a blank is the space character only, so trimming never
// removes tabs. Every check and trim of blanks in the program goes through these.
#include <string_view>

namespace zt {

// The text without leading and trailing blanks.
std::string_view TrimBlanks(std::string_view text);
// The text without trailing blanks.
std::string_view TrimTrailingBlanks(std::string_view text);

// True when every character of text is ch (also for the empty text).
bool IsAllChar(std::string_view text, char ch);
// True when the text is empty or holds only blanks.
inline bool IsAllBlanks(std::string_view text) {
  return IsAllChar(text, ' ');
}

}  // namespace zt
