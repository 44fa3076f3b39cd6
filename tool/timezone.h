// Time zones for calendars: the rule of a zone of the system's zone database,
// written as the VTIMEZONE component of an iCalendar file.
#pragma once

#include <string>
#include <vector>

// The lines of the VTIMEZONE component of `zone` (such as "Europe/Paris"),
// from its current rule. Throws input_error when the zone is unknown or its
// rule has a form that the component cannot say (a rule by day of the year).
std::vector<std::string> vtimezone_lines(const std::string& zone);
