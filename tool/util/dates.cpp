// Calendar helpers of rota_tool, built on the system's own date arithmetic.
#include "util/dates.h"

#include <cstdio>

namespace {

// 1 January 1900 was a Monday.
constexpr date reference_monday{0, 1, 1, 1900};

const char* const weekday_names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                     "Friday", "Saturday", "Sunday"};
const char* const weekday_short_names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

}  // namespace

int weekday(date d) {
    // The distance counts from a Monday, so its remainder by 7 is the weekday itself: 9 days on
    // gives 2, Wednesday. A negative distance gives 0, which keeps the result a valid index into
    // the name tables.
    const int days = date_dist(reference_monday, d);
    return days < 0 ? 0 : days % 7;
}

bool is_real_day(date d) {
    if (d.month < 1 || d.month > 12 || d.day < 1) return false;
    // Day 1 exists in every month, and returning here keeps day 0 out of increment_date.
    if (d.day == 1) return true;
    // Stepping from the day before lands on this day number only when the month has it.
    return increment_date(date{d.hour, d.day - 1, d.month, d.year}, 1).day == d.day;
}

date day_before(date d) {
    if (d.day > 1) return date{d.hour, d.day - 1, d.month, d.year};
    // Starts from day 31 of the previous month and steps down to a real day: 1 May tries 31 April,
    // then returns 30 April.
    date last =
        d.month == 1 ? date{d.hour, 31, 12, d.year - 1} : date{d.hour, 31, d.month - 1, d.year};
    while (!is_real_day(last)) --last.day;
    return last;
}

date monday_of(date d) {
    // Going through day_before carries the walk across month ends: Thursday 1 May 2025 takes three
    // steps to Monday 28 April.
    for (int back = weekday(d); back > 0; --back) d = day_before(d);
    return d;
}

const char* weekday_name(date d) { return weekday_names[weekday(d)]; }
// The index is not checked: callers must pass 0 to 6.
const char* weekday_name(int day_of_week) { return weekday_names[day_of_week]; }
const char* weekday_short_name(date d) { return weekday_short_names[weekday(d)]; }
const char* weekday_short_name(int day_of_week) { return weekday_short_names[day_of_week]; }

std::string day_text(date d) {
    return std::to_string(d.day) + "/" + std::to_string(d.month) + "/" + std::to_string(d.year);
}

std::string hour_text(date d) { return std::to_string(d.hour) + "h"; }

std::string start_text(date d) {
    return std::string(weekday_short_name(d)) + " " + day_text(d) + " " + hour_text(d);
}

std::string iso_day(date d) {
    // Holds three ints at their full width of 11 characters, two dashes and the terminator.
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}
