/*
 * Checks typed number text in one pass over its characters, and rewrites the operator's decimal
 * character to "."; the two functions share no state.
 */
#include "forms/number_check.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace zt {

std::int16_t CheckNumberText(std::string_view text, std::string_view pattern) {
  // A flag that is set means the feature is no longer allowed from here on.
  bool pointDone = pattern.find('.') == std::string_view::npos;
  bool signDone = pattern.find_first_of("+-") == std::string_view::npos;
  // Digits and the point close the sign, so a sign may only lead. With pattern "-.", " -1.5" gives
  // 0 but "1-5" gives -1, and empty text gives 0.
  for (char ch : text) {
    if (ch == '+' || ch == '-') {
      if (signDone) return -1;
      signDone = true;
    } else if (ch == '.') {
      if (pointDone) return -1;
      pointDone = true;
      signDone = true;
    } else if (ch >= '0' && ch <= '9') {
      signDone = true;
    } else if (ch != ' ') {
      return -1;
    }
  }
  return 0;
}

std::string WithDecimalPoint(std::string_view text, char decimalChar) {
  std::string written(text);
  const bool partOfNumbers = (decimalChar >= '0' && decimalChar <= '9') || decimalChar == ' ' ||
                             decimalChar == '+' || decimalChar == '-' || decimalChar == '.';
  // With decimalChar ',', the text "1,5" becomes "1.5".
  if (!partOfNumbers) std::replace(written.begin(), written.end(), decimalChar, '.');
  return written;
}

}  // namespace zt
