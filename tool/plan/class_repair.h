// Repair of a timetable after a change of its class: the colles of the weeks
// before the repair kept as they were, the later ones kept where the class
// still allows them, and the lines of the old CSV dated before the repair
// copied byte for byte into the new one.
#pragma once

#include <string>
#include <string_view>

#include "plan/class_placement.h"

// The old timetable as the repair starts from it: every colle of the weeks
// before `first_week` (from 0) where it was, whatever the class now says;
// the later ones where they were when the class's hard rules still allow
// it, and that place as the target of each (a colle it lacked is best left
// out: adding it is a change too).
class_placement repair_start(const class_problem& problem, const class_timetable& old,
                             int first_week);

// The old CSV's header and every one of its lines whose slot starts before
// `monday`, in its own order and bytes, whatever the order of its lines;
// then the new CSV's lines from its slot `first_row` (from 0) on.
// `kept_lines` is set to the number of lines of the result that are old
// ones, the header included: they come first.
std::string spliced_csv(std::string_view old_text, std::string_view new_text, civil_day monday,
                        int first_row, int& kept_lines);
