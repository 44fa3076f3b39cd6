// The most that any timetable of a class can total, and why a colle that a
// timetable lacks is missing: a maximum flow per week bounds the colles that
// its slots and examiners can hold.
#pragma once

#include <string>
#include <vector>

#include "planning/class_problem.h"

struct week_room {
    int due = 0;
    int most = 0;                      // colles the week can hold at most
    std::vector<int> due_by_subject;   // by subject index
    std::vector<int> most_by_subject;  // each subject alone
    bool days_off = false;             // a holiday or closed day took some of its slots
};

struct class_ceiling {
    std::vector<week_room> weeks;
    int fewest_skips = 0;
    int total = 0;  // every group at 100, only the colles that cannot be held left out
};

// Week by week: subjects, fed with their due colles, send them to their
// examiners (up to each one's weekly limit), each examiner to the starts at
// which it is free (one colle a start), and the starts to their free slots of
// the subject's length.
class_ceiling ceiling_of(const class_problem& problem);

enum class skip_cause {
    calendar,       // a holiday or a closed day took the slots it needed
    week_too_full,  // too few slots or examiners that week
    search,         // there was room: the search did not find it
};

// The cause of each skipped colle (ids into problem.colles()), in order.
std::vector<skip_cause> skip_causes(const class_problem& problem, const class_ceiling& ceiling,
                                    const std::vector<int>& skipped);
