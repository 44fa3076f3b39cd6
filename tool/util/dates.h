// Calendar helpers of rota_tool: weekdays, the day before, and the texts
// that name days and starts in reports, pages and calendars.
#pragma once

#include <string>
#include <tuple>

#include "structure.h"

// Keys that order dates by day, and by day and hour.
inline std::tuple<int, int, int> day_key(date d) { return {d.year, d.month, d.day}; }
inline std::tuple<int, int, int, int> start_key(date d) { return {d.year, d.month, d.day, d.hour}; }

// Day of the week, 0 for Monday to 6 for Sunday; for years from 1900 on.
int weekday(date d);

// Whether the day exists in the calendar (30 February does not).
bool is_real_day(date d);

date day_before(date d);

// The Monday on or before the day of `d`, same hour.
date monday_of(date d);

// "Monday", "Tuesday", ... and "Mon", "Tue", ...
const char* weekday_name(date d);
const char* weekday_name(int day_of_week);
const char* weekday_short_name(date d);
const char* weekday_short_name(int day_of_week);

// "8/9/2025"
std::string day_text(date d);
// "16h"
std::string hour_text(date d);
// "Mon 8/9/2025 16h"
std::string start_text(date d);
// "2025-09-08"
std::string iso_day(date d);
