// Calendar arithmetic: day counts, moving a date by days, exact equality.
#include <gtest/gtest.h>

#include "algorithm.h"
#include "structure.h"
#include "support.h"

namespace {

// Writes a date for the failure messages, hour first: 8h 11/9/2023.
std::string text(date d) {
    return std::to_string(d.hour) + "h " + std::to_string(d.day) + "/" + std::to_string(d.month) +
           "/" + std::to_string(d.year);
}

struct distance_case {
    date from;
    date to;
    int days;
};

// Hours do not count: from 18h to 8h of the same day is 0, not -1. An earlier day gives -1 however
// far back it lies, so the result is no signed distance. From 28 February to 1 March is 2 days in
// 2024 and 2000 but 1 in 2023 and 2100, as a century year is a leap year only when 400 divides it.
TEST(date_dist, counts_whole_days_and_marks_earlier_days) {
    const distance_case cases[] = {
        {at(8, 11, 9, 2023), at(8, 15, 9, 2023), 4},   {at(18, 11, 9, 2023), at(8, 11, 9, 2023), 0},
        {at(8, 11, 9, 2023), at(18, 11, 9, 2023), 0},  {at(8, 15, 9, 2023), at(8, 11, 9, 2023), -1},
        {at(8, 12, 9, 2023), at(8, 11, 9, 2023), -1},  {at(8, 28, 2, 2023), at(8, 1, 3, 2023), 1},
        {at(8, 28, 2, 2024), at(8, 1, 3, 2024), 2},    {at(8, 28, 2, 2000), at(8, 1, 3, 2000), 2},
        {at(8, 28, 2, 2100), at(8, 1, 3, 2100), 1},    {at(8, 31, 1, 2024), at(8, 1, 3, 2024), 30},
        {at(8, 31, 12, 2023), at(8, 1, 1, 2024), 1},   {at(8, 22, 12, 2023), at(8, 8, 1, 2024), 17},
        {at(8, 11, 9, 2023), at(10, 8, 1, 2024), 119}, {at(8, 10, 1, 2023), at(8, 5, 1, 2024), 360},
        {at(8, 11, 9, 2023), at(8, 18, 9, 2023), 7},   {at(8, 5, 1, 2024), at(8, 1, 3, 2023), -1},
        {at(8, 28, 2, 2024), at(8, 13, 12, 2023), -1}, {at(8, 1, 1, 2024), at(8, 31, 12, 2023), -1},
    };
    for (const distance_case& c : cases) {
        EXPECT_EQ(date_dist(c.from, c.to), c.days) << text(c.from) << " to " << text(c.to);
    }
}

// The readers check no date, so a count on impossible dates must still come back.
TEST(date_dist, returns_for_dates_outside_the_calendar) {
    // The results are dropped because coming back is the whole test: a count that steps through
    // real days until it meets 31 February would never end.
    date_dist(at(8, 40, 13, 2023), at(8, 1, 14, 2023));
    date_dist(at(8, 0, 0, 2023), at(8, 31, 2, 2023));
}

struct increment_case {
    date from;
    int days;
    date expected;
};

// A count of 0 or below leaves the date as it is, so -3 does not move back. From 29 February 2024,
// 7 days are one to reach 1 March and six more to 7 March. A day past the end of its month, 30
// February, rolls over to 1 March.
TEST(increment_date, moves_day_by_day_across_months_and_years) {
    const increment_case cases[] = {
        {at(8, 28, 2, 2023), 1, at(8, 1, 3, 2023)},
        {at(8, 28, 2, 2024), 1, at(8, 29, 2, 2024)},
        {at(8, 28, 2, 2000), 1, at(8, 29, 2, 2000)},
        {at(8, 28, 2, 2100), 1, at(8, 1, 3, 2100)},
        {at(8, 29, 2, 2024), 7, at(8, 7, 3, 2024)},
        {at(8, 31, 12, 2023), 1, at(8, 1, 1, 2024)},
        {at(8, 25, 12, 2023), 14, at(8, 8, 1, 2024)},
        {at(14, 11, 9, 2023), 35, at(14, 16, 10, 2023)},
        {at(8, 30, 4, 2023), 1, at(8, 1, 5, 2023)},
        {at(8, 30, 2, 2023), 1, at(8, 1, 3, 2023)},
        {at(8, 15, 9, 2023), 0, at(8, 15, 9, 2023)},
        {at(8, 15, 9, 2023), -3, at(8, 15, 9, 2023)},
    };
    for (const increment_case& c : cases) {
        // The hour is compared too, so a move that changed it would fail.
        const date moved = increment_date(c.from, c.days);
        EXPECT_TRUE(is_equal_date(moved, c.expected))
            << text(c.from) << " + " << c.days << " gave " << text(moved) << ", not "
            << text(c.expected);
    }
}

// Each unequal case changes a single field, so a comparison that forgot one field fails on exactly
// that line.
TEST(is_equal_date, needs_all_four_fields_equal) {
    const date d = at(8, 11, 9, 2023);
    EXPECT_TRUE(is_equal_date(d, at(8, 11, 9, 2023)));
    EXPECT_FALSE(is_equal_date(d, at(10, 11, 9, 2023)));
    EXPECT_FALSE(is_equal_date(d, at(8, 12, 9, 2023)));
    EXPECT_FALSE(is_equal_date(d, at(8, 11, 10, 2023)));
    EXPECT_FALSE(is_equal_date(d, at(8, 11, 9, 2024)));
}

}  // namespace
