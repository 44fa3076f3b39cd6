// The colles the search gives every group in every week, in closed form, and
// the colles that a finished timetable lacks.
#pragma once

#include <vector>

#include "structure.h"

// The subjects group `grp` is due in week `week` (counted from 0), in the
// order the placement tries them: info, maths, then the rotation subject.
std::vector<topic> subjects_due(int grp, int week);

// Hours of a colle of subject `mat`: info colles take two-hour slots.
int colle_length(topic mat);

// One colle that a group is due in a week.
struct due_colle {
    int grp;
    int week;
    topic mat;
};

// The colles due to groups 1 to `n_groups` that no slot of the week holds.
std::vector<due_colle> missing_colles(const creneau* edt, const std::vector<int>& weeks_len,
                                      int n_groups);

// Slot positions to week numbers, from the slot count of each week.
std::vector<int> week_of_slots(const std::vector<int>& weeks_len);
