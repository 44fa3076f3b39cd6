// The most that any timetable of a class can total: a maximum flow per week
// bounds the colles that its slots, examiners and groups can hold.
#pragma once

#include <vector>

#include "planning/class_problem.h"

struct week_room {
    int due = 0;
    int most = 0;  // colles the week can hold at most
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

// Week by week, the most colles of `subject` alone that the week can hold,
// whatever the phases: its examiners up to their weekly limits, at the
// starts where they are free, in the slots of its length where some group
// is not busy.
std::vector<int> subject_room_by_week(const class_problem& problem, int subject);
