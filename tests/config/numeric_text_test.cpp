/*
 * Tests that NumericValue reads the number at the start of a text, with sign, bare fraction,
 * exponent and overflow, and that whole numbers and short digit strings, which take shorter paths,
 * give the same values as the general reading. It also checks that ToInt16 rounds halves to even,
 * saturates at the 16-bit limits and turns NaN into 0.
 */
#include "config/numeric_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace zt {
namespace {

TEST(NumericValue, ReadsTheNumberAtTheStart) {
  // A leading tab reads as 0 while leading spaces are skipped, a comma ends the number, and an
  // overflowing exponent gives the largest finite double.
  const std::pair<const char*, double> cases[] = {
      {"", 0},       {"abc", 0},
      {"  42", 42},  {"16.5 %", 16.5},
      {"-3", -3},    {"+7x", 7},
      {".5", 0.5},   {"5.", 5},
      {"1e3", 1000}, {"2e", 2},
      {"-", 0},      {"\t5", 0},
      {"1,5", 1},    {"1e999", std::numeric_limits<double>::max()},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(NumericValue(text), expected) << text;
}

TEST(NumericValue, WholeNumbersAsStrtodGivesThem) {
  // Whole numbers take a shorter way than the others; the value must not tell.
  const char* const cases[] = {
      "0",
      "-0",
      "+0",
      "007",
      "-32768",
      "999999999999999",
      "-999999999999999",
      "9999999999999999",
      "12345678901234567890",
      "9007199254740993",
      "12.0",
      "12e2",
      "-5x",
      "+15 %",
  };
  for (const char* text : cases) {
    const double expected = std::strtod(text, nullptr);
    const double value = NumericValue(text);
    EXPECT_EQ(value, expected) << text;
    // "-0" must keep its sign, which EXPECT_EQ alone cannot see because -0 compares equal to 0.
    EXPECT_EQ(std::signbit(value), std::signbit(expected)) << text;
  }
}

TEST(ToInt16, RoundsHalvesToEvenAndSaturates) {
  const std::pair<double, int> cases[] = {
      {2.5, 2},          {3.5, 4},          {-2.5, -2},       {2.6, 3},
      {70000, 32767},    {-70000, -32768},  {1e300, 32767},   {-1e300, -32768},
      {std::nan(""), 0}, {INFINITY, 32767}, {32767.4, 32767},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(ToInt16(value), expected) << value;
  EXPECT_EQ(ToInt32(1e10), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Int16Value(" 70000"), 32767);
}

TEST(Int16Value, ShortDigitStringsReadAsEveryNumberIs) {
  // Up to four digits take a shorter way than the others; the value must not tell.
  const char* const cases[] = {"",    "0",   "7",  "0042", "9999",  "12345", "70000",
                               "-5",  "+5",  " 5", "5 ",   "1.5",   "2.5",   "12a",
                               "\t5", "1e3", "-",  ".",    "-0042", "999."};
  for (const char* text : cases) EXPECT_EQ(Int16Value(text), ToInt16(NumericValue(text))) << text;
}

}  // namespace
}  // namespace zt
