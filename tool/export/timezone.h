// Time zones for calendars: the rule of a zone of the system's zone database,
// written as the VTIMEZONE component of an iCalendar file.
#pragma once

#include <string>
#include <vector>

#include "structure.h"

// The lines of the VTIMEZONE component of `zone` (such as "Europe/Paris")
// for a calendar of the days from `first` to `last`: its current yearly rule,
// or where that rule does not say those days, each change of offset over them
// as the zone file lists it. Throws input_error when the zone is unknown, or
// when neither its rule nor the changes its file lists can say those days.
std::vector<std::string> vtimezone_lines(const std::string& zone, date first, date last);

// Throws input_error as vtimezone_lines would, for a calendar of any days
// that the zone file can say: before a run, whose dates are not known yet.
void check_zone_name(const std::string& zone);
