/*
 * Checks the pure date and layout helpers behind the calendar pop-up. It covers month lengths on
 * both sides of the 1582 switch, the choice of start date, and cursor moves by day, quarter and
 * month. It also covers weekday headers per language and the 42-cell month grid. D builds dates
 * and Packed builds packed work dates. MoveDays and JumpToMonth also take the first month of the
 * quarter on screen and return whether the date ended up outside it, which is the redraw flag.
 */
#include "tools/calendar_moves.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "locale/calendar_math.h"
#include "tools/popup_fixture.h"

namespace zt {
namespace {

CalendarDate D(int year, int month, int day) {
  return CalendarDate{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                      static_cast<std::int16_t>(day)};
}

// Four bytes, each 128 plus a number: century, year within the century, month and day. For
// example, 2024-01-15 gives 128+20, 128+24, 128+1 and 128+15.
std::string Packed(int year, int month, int day) {
  std::string packed;
  for (int n : {year / 100, year % 100, month, day}) packed += static_cast<char>(128 + n);
  return packed;
}

TEST(CalendarMoves, MonthLengthsFollowTheCalendarRule) {
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(MonthLength(m, 2023), lengths[m - 1]) << m;
  EXPECT_EQ(MonthLength(2, 2024), 29);
  // 1900 is a century year not divisible by 400, so it has 28 days; 2000 is divisible by 400, so
  // it has 29.
  EXPECT_EQ(MonthLength(2, 1900), 28);
  EXPECT_EQ(MonthLength(2, 2000), 29);
  EXPECT_EQ(MonthLength(2, 1500), 29);  // Julian before the reform: every fourth year
  EXPECT_EQ(MonthLength(2, 1600), 29);
  EXPECT_EQ(MonthLength(2, 1700), 28);
}

// The picker shows the months the date arithmetic counts, on both sides of 1582.
TEST(CalendarMoves, MonthsAgreeWithTheDateArithmetic) {
  // Each month from 1400 to 1800 is compared with DateDiff's count of days between consecutive
  // firsts, so the picker and the date arithmetic must agree across the switch.
  for (int year = 1400; year <= 1800; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const int nextYear = month == 12 ? year + 1 : year;
      const int nextMonth = month == 12 ? 1 : month + 1;
      const std::int32_t days = DateDiff(PackedCalendarDate(year, month, 1),
                                         PackedCalendarDate(nextYear, nextMonth, 1), "D");
      ASSERT_EQ(MonthLength(month, year), days) << year << "-" << month;
      // Stepping one day on from the day DateDiff counts as last proves that MoveDays neither
      // skips nor adds a day at the month's end.
      CalendarDate last = D(year, month, static_cast<int>(days));
      MoveDays(last, 1, QuarterFirstMonth(month));  // a day on from the month's last day
      EXPECT_EQ(last, D(nextYear, nextMonth, 1)) << year << "-" << month;
    }
  }
}

TEST(CalendarMoves, StartsAtTheWorkDateOrToday) {
  LocalDate today{2026, 12, 11};
  EXPECT_EQ(StartDate(Packed(2024, 1, 15), today), D(2024, 1, 15));
  EXPECT_EQ(StartDate("", today), D(2026, 12, 11));
  // Any packed date that is not a real date falls back to today: month 13 or 0, day 0, 29 February
  // in 2023, year 0, or a string that is not four packed bytes.
  EXPECT_EQ(StartDate(Packed(2024, 13, 1), today), D(2026, 12, 11));
  EXPECT_EQ(StartDate(Packed(2024, 0, 1), today), D(2026, 12, 11));
  EXPECT_EQ(StartDate(Packed(2024, 2, 0), today), D(2026, 12, 11));
  EXPECT_EQ(StartDate(Packed(2023, 2, 29), today), D(2026, 12, 11));
  EXPECT_EQ(StartDate(Packed(0, 5, 5), today), D(2026, 12, 11));
  EXPECT_EQ(StartDate("abc", today), D(2026, 12, 11));
}

TEST(CalendarMoves, CursorMovesNormaliseAcrossMonthsAndYears) {
  struct Case {
    CalendarDate from;
    int days;
    CalendarDate to;
    // True when the new date lies outside the quarter that starts at
    // QuarterFirstMonth(from.month). For example, 25 Feb 2024 plus 7 is 3 Mar, still in January to
    // March, so false; 31 Mar plus 1 is 1 Apr, so true.
    bool redraw;
  } cases[] = {
      {D(2024, 1, 1), -1, D(2023, 12, 31), true}, {D(2023, 12, 31), 1, D(2024, 1, 1), true},
      {D(2024, 2, 25), 7, D(2024, 3, 3), false},  {D(2024, 3, 3), -7, D(2024, 2, 25), false},
      {D(2023, 2, 25), 7, D(2023, 3, 4), false},  {D(2024, 3, 31), 1, D(2024, 4, 1), true},
      {D(2024, 4, 1), -1, D(2024, 3, 31), true},  {D(2024, 4, 3), -7, D(2024, 3, 27), true},
      {D(2024, 6, 28), 7, D(2024, 7, 5), true},   {D(2024, 5, 15), 1, D(2024, 5, 16), false},
      {D(2024, 5, 1), -1, D(2024, 4, 30), false}, {D(2024, 12, 28), 7, D(2025, 1, 4), true},
      {D(2024, 1, 3), -7, D(2023, 12, 27), true},
  };
  for (const Case& c : cases) {
    CalendarDate date = c.from;
    EXPECT_EQ(MoveDays(date, c.days, QuarterFirstMonth(c.from.month)), c.redraw)
        << c.from.year << "-" << c.from.month << "-" << c.from.day << " " << c.days;
    EXPECT_EQ(date, c.to) << c.from.year << "-" << c.from.month << "-" << c.from.day;
  }
}

TEST(CalendarMoves, MovesStopAtTheEdgesOfTheYearRange) {
  CalendarDate date = D(1, 1, 1);
  // A move past year 1 or year 9999 is refused: it returns false and leaves the date as it was.
  EXPECT_FALSE(MoveDays(date, -1, 1));
  EXPECT_EQ(date, D(1, 1, 1));
  date = D(9999, 12, 31);
  EXPECT_FALSE(MoveDays(date, 7, 10));
  EXPECT_EQ(date, D(9999, 12, 31));
  date = D(9999, 11, 5);
  // A quarter on from November 9999 would land in year 10000, so the jump is refused too.
  EXPECT_FALSE(JumpQuarter(date, 3));
  EXPECT_EQ(date, D(9999, 11, 5));
}

TEST(CalendarMoves, QuarterJumpsClampTheDay) {
  struct Case {
    CalendarDate from;
    int months;
    CalendarDate to;
  } cases[] = {
      {D(2023, 11, 30), 3, D(2024, 2, 29)}, {D(2024, 11, 30), 3, D(2025, 2, 28)},
      {D(2024, 5, 31), -3, D(2024, 2, 29)}, {D(2024, 2, 15), -3, D(2023, 11, 15)},
      {D(2024, 8, 31), 3, D(2024, 11, 30)}, {D(2024, 10, 31), 3, D(2025, 1, 31)},
  };
  for (const Case& c : cases) {
    CalendarDate date = c.from;
    // The day is clamped to the target month. From 30 Nov 2023 plus 3 months, February 2024 has 29
    // days, so the result is the 29th; the same jump from 2024 gives the 28th in 2025.
    EXPECT_TRUE(JumpQuarter(date, c.months));
    EXPECT_EQ(date, c.to) << c.from.year << "-" << c.from.month << "-" << c.from.day;
  }
}

TEST(CalendarMoves, HomeAndEndKeepTheDay) {
  CalendarDate date = D(2024, 10, 31);
  // Only the month changes. The return value says whether the new month lies outside the quarter
  // starting at the last argument: January seen from the October quarter redraws, January seen
  // from the January quarter does not.
  EXPECT_TRUE(JumpToMonth(date, 1, 10));
  EXPECT_EQ(date, D(2024, 1, 31));
  date = D(2024, 2, 20);
  EXPECT_FALSE(JumpToMonth(date, 1, 1));
  EXPECT_EQ(date, D(2024, 1, 20));
  EXPECT_TRUE(JumpToMonth(date, 12, 1));
  EXPECT_EQ(date, D(2024, 12, 20));
  date = D(2024, 11, 30);
  EXPECT_FALSE(JumpToMonth(date, 12, 10));
  EXPECT_EQ(date, D(2024, 12, 30));
}

TEST(CalendarMoves, WeekdayHeaderPerLanguage) {
  EXPECT_EQ(WeekdayHeader("SPA"), " L  M  X  J  V  S  D");
  EXPECT_EQ(WeekdayHeader("GLG"), " L  M  X  J  V  S  D");
  // OCI differs from CAT only in the fifth column; any other code, including "EN " and an empty
  // one, gets the CAT header.
  EXPECT_EQ(WeekdayHeader("OCI"), "DL DT DC DJ DD DS DG");
  EXPECT_EQ(WeekdayHeader("CAT"), "DL DT DC DJ DV DS DG");
  EXPECT_EQ(WeekdayHeader("EN "), "DL DT DC DJ DV DS DG");
  EXPECT_EQ(WeekdayHeader(""), "DL DT DC DJ DV DS DG");
}

TEST(CalendarMoves, GridMatchesAnIndependentMonthLayout) {
  using namespace std::chrono;
  const std::pair<int, int> months[] = {{2024, 1}, {2024, 2},  {2023, 2}, {2024, 9},  {2021, 2},
                                        {2015, 2}, {2000, 2},  {1900, 2}, {2026, 12}, {1999, 8},
                                        {2010, 5}, {2032, 10}, {1600, 3}, {2024, 6}};
  for (auto [year, month] : months) {
    MonthWeekdays weekdays{};
    for (int d = 1; d <= 31; ++d) {
      // Days past the month's end run on into the next month.
      sys_days day =
          sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / 1} +
          days{d - 1};
      // Stores ISO weekdays, Monday 1 to Sunday 7, for days 1 to 31.
      weekdays[d - 1] = static_cast<std::int16_t>(weekday{day}.iso_encoding());
    }
    // Title row 9 puts the six week rows on rows 10 to 15, which the bounds checks below enforce.
    int titleRow = 9;
    std::vector<GridCell> cells = MonthGrid(titleRow, weekdays, MonthLength(month, year));
    ASSERT_EQ(cells.size(), 42u) << year << "-" << month;
    std::vector<std::string> rows(6, std::string(20, ' '));
    std::map<std::pair<int, int>, int> painted;
    for (const GridCell& cell : cells) {
      ASSERT_GE(cell.row, titleRow + 1);
      ASSERT_LE(cell.row, titleRow + 6);
      ASSERT_GE(cell.column, 1);
      ASSERT_LE(cell.column, 19);
      // Each cell's text covers two characters starting at its column, so columns 1, 4, ... 19
      // fill a 20-character row.
      rows[cell.row - titleRow - 1].replace(cell.column - 1, 2, cell.text);
      ++painted[{cell.row, cell.column}];
    }
    // The map counts distinct positions, so 42 entries means no two of the 42 cells, blanks
    // included, share a place.
    EXPECT_EQ(painted.size(), 42u) << "every cell painted once: " << year << "-" << month;
    EXPECT_EQ(rows, test::ReferenceMonthRows(year, month)) << year << "-" << month;
  }
}

TEST(CalendarMoves, TitleRowsOfTheQuarter) {
  // The quarter's first month has its title on window row 2, and each later month is 7 rows
  // further down (a title plus six weeks), so May in the April quarter is on row 9 and June on row
  // 16.
  EXPECT_EQ(MonthTitleRow(4, 4), 2);
  EXPECT_EQ(MonthTitleRow(5, 4), 9);
  EXPECT_EQ(MonthTitleRow(6, 4), 16);
}

}  // namespace
}  // namespace zt
