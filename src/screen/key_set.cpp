/*
 * Keeps the field editor's key filter as two parallel byte strings in the screen state. SetKeySet
 * parses a comma list into admitted/delivered pairs, then appends them, deletes them, saves the
 * set or restores it, and it also switches hidden input. LookUpKeySet finds a key among the
 * admitted codes and returns the code at the same offset of the delivered string. Each code takes
 * two bytes, so pair n sits at offset 2n in both strings.
 */
#include "screen/key_set.h"

#include <cctype>

#include "screen/screen_runtime.h"

namespace zt {

namespace {

// One list item: the code a key must have to pass, and the code handed on in its place; both are
// equal when the item has no "=".
struct KeyItem {
  std::uint16_t admitted = 0;
  std::uint16_t delivered = 0;
};

// Hexadecimal digits at the start of text (leading blanks skipped); 0 when there are
// none. Only the low 16 bits count, so "8500" is the code of F11.
std::uint16_t HexValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::uint32_t value = 0;
  for (; i < text.size(); ++i) {
    int c = std::tolower(static_cast<unsigned char>(text[i]));
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) break;
    value = ((value << 4) | static_cast<std::uint32_t>(digit)) & 0xFFFF;
  }
  return static_cast<std::uint16_t>(value);
}

std::vector<KeyItem> ParseList(std::string_view list) {
  std::vector<KeyItem> items;
  // An empty list gives no items, but a trailing comma, as in "1c0d,", adds an item for the empty
  // text after it, which parses as code 0.
  if (list.empty()) return items;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = list.find(',', start);
    std::string_view item = list.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    KeyItem parsed;
    std::size_t equals = item.find('=');
    // With no "=" the whole item is the admitted code and is also delivered; "41=61" lets key 0x41
    // through as 0x61.
    parsed.admitted = HexValue(item.substr(0, equals));
    parsed.delivered =
        equals == std::string_view::npos ? parsed.admitted : HexValue(item.substr(equals + 1));
    items.push_back(parsed);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return items;
}

void AppendCode(std::string& text, std::uint16_t code) {
  text += static_cast<char>(code & 0xFF);
  text += static_cast<char>(code >> 8);
}

std::uint16_t CodeAt(const std::string& text, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(text[offset]) |
                                    (static_cast<std::uint8_t>(text[offset + 1]) << 8));
}

// Offset of the first whole entry holding code, or npos.
std::size_t FindCode(const std::string& text, std::uint16_t code) {
  // Stepping by two means a match always starts on an entry boundary and never straddles two
  // codes; a trailing odd byte is never examined.
  for (std::size_t offset = 0; offset + 1 < text.size(); offset += 2) {
    if (CodeAt(text, offset) == code) return offset;
  }
  return std::string::npos;
}

}  // namespace

void SetKeySet(ScreenRuntime& rt, std::string_view commands, std::string_view list) {
  ScreenState& state = rt.screen;
  for (char command : commands) {
    switch (std::toupper(static_cast<unsigned char>(command))) {
      case '+':
        // The pair is built from copies, so later edits leave the saved set as it was.
        state.savedKeySets.emplace_back(state.activeKeys, state.deliveredKeys);
        break;
      case '-':
        if (!state.savedKeySets.empty()) {
          state.activeKeys = std::move(state.savedKeySets.back().first);
          state.deliveredKeys = std::move(state.savedKeySets.back().second);
          state.savedKeySets.pop_back();
        }
        break;
      case 'E':
        state.activeKeys.clear();
        state.deliveredKeys.clear();
        break;
      case 'A':
        // Duplicates are not checked: FindCode returns the first match, so an earlier pair for the
        // same admitted code wins over a later one.
        for (const KeyItem& item : ParseList(list)) {
          AppendCode(state.activeKeys, item.admitted);
          AppendCode(state.deliveredKeys, item.delivered);
        }
        break;
      case 'D':
        for (const KeyItem& item : ParseList(list)) {
          std::size_t offset = FindCode(state.activeKeys, item.admitted);
          if (offset == std::string::npos) continue;
          state.activeKeys.erase(offset, 2);
          // The delivered string is cut at the same offset so the pairs after it stay aligned.
          if (offset + 1 < state.deliveredKeys.size()) state.deliveredKeys.erase(offset, 2);
        }
        break;
      case 'H':
        state.HiddenInputChar = 88;
        break;
      case 'V':
        state.HiddenInputChar = 0;
        break;
      default:
        break;
    }
  }
}

bool KeySetActive(ScreenRuntime& rt) {
  return !rt.screen.activeKeys.empty();
}

bool LookUpKeySet(ScreenRuntime& rt, std::int16_t key, std::int16_t& delivered) {
  const ScreenState& state = rt.screen;
  std::size_t offset = FindCode(state.activeKeys, static_cast<std::uint16_t>(key));
  // An unknown key, or one with no delivered code at its offset, is reported as not admitted, and
  // delivered is left untouched.
  if (offset == std::string::npos || offset + 1 >= state.deliveredKeys.size()) return false;
  delivered = static_cast<std::int16_t>(CodeAt(state.deliveredKeys, offset));
  return true;
}

}  // namespace zt
