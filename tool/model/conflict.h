// The conflicts of a timetable, each with its CSV line: what the readers keep
// of a line that does not fit, and what check finds against the slots, the
// examiners or the class.
#pragma once

#include <string>

// What makes a timetable wrong, whatever its rotation or spacing.
enum class conflict_kind {
    malformed_line,        // a line that does not read as a slot
    repeated_line,         // a colle line that repeats an earlier one exactly
    not_a_slot,            // a start and length that no slot of the slot file has
    wrong_length,          // a slot of the slot file, written with another length
    missing_slot,          // a slot of the slot file with no line
    colle_incomplete,      // a colle without group, examiner or subject
    group_out_of_range,    // a group beyond the number of groups asked for
    unknown_examiner,      // a name that is not in the examiner file
    wrong_subject,         // a subject that is not the examiner's
    unavailable_examiner,  // an examiner placed at a start where they are not available
    examiner_twice,        // an examiner in two slots with the same start
    group_overlap,         // a group in two slots that overlap in time
    // Only against a class file:
    day_off,               // a line on a holiday or a closed day of the calendar
    unknown_subject,       // a subject that is none of the class's
    busy_group,            // a group's colle at a time the class file says it is busy
    absent_examiner,       // an examiner's colle on a day the class file says they are absent
    over_weekly_limit,     // an examiner's colle beyond their most_per_week
    other_examiners_slot,  // an examiner's colle in the own slot of another examiner
};

// The name of a kind in the JSON report, such as "group_overlap".
const char* conflict_kind_name(conflict_kind kind);

struct conflict {
    int line;  // CSV line; for a missing slot, the line where it belongs
    conflict_kind kind;
    std::string message;
    int other_line;  // the line it clashes with, 0 when none
};
