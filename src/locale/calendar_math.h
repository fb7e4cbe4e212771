#pragma once
// Arithmetic on packed dates (four bytes, each 128 + two digits: century, year, month, day),
// Julian before the reform of October 1582 and Gregorian after it.
#include <cstdint>
#include <string>
#include <string_view>

namespace zt {

// The leap year rule of the calendar: Julian before 1582 (every fourth year), Gregorian
// from 1582 on. Every place that needs a year's or a month's length takes it from here.
bool IsLeapYear(std::int32_t year);

// Days of month (1-12) of year. Any month number gives a length (13 or 0 included), as the
// arithmetic takes dates unchecked.
std::int32_t MonthLength(std::int32_t month, std::int32_t year);

// Every byte b becomes the two last decimal digits of (b AND 127), with a leading "0".
std::string UnpackDigits(std::string_view packed);

// Distance between two packed dates, never negative, in unit "D" (days), "M" (months) or
// "A" (completed years), any case; any other unit gives 0. Order of the dates is free.
std::int32_t DateDiff(std::string_view first, std::string_view second, std::string_view unit);

// Day of the week of a packed date: 1 = Monday ... 7 = Sunday.
std::int16_t Weekday(std::string_view date);

}  // namespace zt
