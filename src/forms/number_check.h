#pragma once
// The check of a number typed into a field (percentage fields), and the number as the
// suite's files keep it.
#include <cstdint>
#include <string>
#include <string_view>

namespace zt {

// 0 when `text` is a valid number text, -1 when not. `pattern` switches features on: "."
// allows one decimal point, "+" or "-" allows a sign. Blanks are ignored.
std::int16_t CheckNumberText(std::string_view text, std::string_view pattern);

// A number typed with the operator's decimal character, written with "." as the suite's
// files keep numbers: every decimalChar becomes ".". A decimal character that is itself
// part of number text (a digit, a blank, "+", "-", ".") changes nothing.
std::string WithDecimalPoint(std::string_view text, char decimalChar);

}  // namespace zt
