#include "config/numeric_text.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace zt {

std::size_t DecimalPrefixLength(std::string_view text) {
  std::size_t i = 0;
  auto isDigit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (isDigit(i)) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (isDigit(i)) ++i, ++digits;
  }
  return digits == 0 ? 0 : i;
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

double ParsedNumber(std::string_view number) {
  const std::string text(number);
  double value = std::strtod(text.c_str(), nullptr);
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

}  // namespace

double NumericValue(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  // Nearly every number read is a whole one of a few digits, read here in one pass: at most
  // 15 digits, with no fraction or exponent, its value is exact in a double, as strtod
  // gives it.
  std::size_t i = start;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || negative)) ++i;
  const std::size_t firstDigit = i;
  std::int64_t whole = 0;
  while (i < text.size() && i - firstDigit < 15 && IsDigit(text[i])) {
    whole = whole * 10 + (text[i] - '0');
    ++i;
  }
  const bool ended =
      i == text.size() || (!IsDigit(text[i]) && text[i] != '.' && text[i] != 'e' && text[i] != 'E');
  if (i > firstDigit && ended) {
    const double magnitude = static_cast<double>(whole);
    return negative ? -magnitude : magnitude;
  }
  // Any other number: its extent by the rules, then its value from strtod.
  std::size_t length = DecimalPrefixLength(text.substr(start));
  if (length == 0) return 0.0;
  i = start + length;
  auto isDigit = [&](std::size_t k) { return k < text.size() && IsDigit(text[k]); };
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t k = i + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (isDigit(k)) {
      while (isDigit(k)) ++k;
      end = k;
    }
  }
  return ParsedNumber(text.substr(start, end - start));
}

namespace {
template <typename Int>
Int RoundToInt(double value) {
  if (std::isnan(value)) return 0;
  double rounded = std::nearbyint(value);  // default rounding mode: halves to even
  if (rounded <= static_cast<double>(std::numeric_limits<Int>::min())) {
    return std::numeric_limits<Int>::min();
  }
  if (rounded >= static_cast<double>(std::numeric_limits<Int>::max())) {
    return std::numeric_limits<Int>::max();
  }
  return static_cast<Int>(rounded);
}
}  // namespace

std::int16_t ToInt16(double value) {
  return RoundToInt<std::int16_t>(value);
}
std::int32_t ToInt32(double value) {
  return RoundToInt<std::int32_t>(value);
}

}  // namespace zt
