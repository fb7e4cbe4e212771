/*
 * Edits a fixed-width field text in place. An insert drops a trailing blank and a delete appends
 * one, so the length never changes. It also computes word-move cursor positions and cleans
 * clipboard text before it is written over the field.
 */
#include "forms/edit_text_ops.h"

#include <algorithm>

#include "config/blanks.h"

namespace zt::edit {

namespace {

bool IsSeparator(char ch) {
  constexpr std::string_view kSeparators = " ,.;:";
  return kSeparators.find(ch) != std::string_view::npos;
}

}  // namespace

bool InsertChar(std::string& text, int position, char ch) {
  const int length = static_cast<int>(text.size());
  // Inserting needs a blank at the end so that no visible character is pushed off: "ab " with x at
  // 1 gives "xab".
  if (length == 0 || text.back() != ' ' || position < 1 || position > length) return false;
  text.pop_back();
  text.insert(text.begin() + (position - 1), ch);
  return true;
}

bool DeleteChar(std::string& text, int position) {
  const int length = static_cast<int>(text.size());
  if (position < 1 || position > length) return false;
  text.erase(text.begin() + (position - 1));
  text.push_back(' ');
  return true;
}

int WordLeft(std::string_view text, int cursor) {
  const int length = static_cast<int>(text.size());
  bool passedWord = false;
  // The walk starts at the character before the cursor and goes left. It stops at the first
  // separator after a word character and returns the place after it: "ab cd" from cursor 6 passes
  // d and c, meets the blank at 3, and returns 4.
  for (int i = std::min(cursor - 1, length); i >= 1; --i) {
    if (IsSeparator(text[i - 1])) {
      if (passedWord) return i + 1;
    } else {
      passedWord = true;
    }
  }
  return 1;
}

int WordRight(std::string_view text, int cursor) {
  const int length = static_cast<int>(text.size());
  bool passedSeparator = false;
  // The walk starts at the cursor and returns the first non-separator after a separator: "ab cd"
  // from 1 returns 4. With none it returns length + 1.
  for (int i = std::max(cursor, 1); i <= length; ++i) {
    if (IsSeparator(text[i - 1])) {
      passedSeparator = true;
    } else if (passedSeparator) {
      return i;
    }
  }
  return length + 1;
}

std::string CleanPastedText(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    // Byte 255 is dropped along with the control characters.
    if (code < 32 || code == 127 || code == 255) continue;
    kept.push_back(ch);
  }
  return std::string(TrimBlanks(kept));
}

void WriteOver(std::string& text, int position, std::string_view pasted) {
  const int length = static_cast<int>(text.size());
  for (std::size_t i = 0; i < pasted.size(); ++i) {
    const int at = position + static_cast<int>(i);
    // Places before 1 are skipped; the first place past the text ends the copy.
    if (at < 1) continue;
    if (at > length) break;
    text[at - 1] = pasted[i];
  }
}

}  // namespace zt::edit
