// The least that the examiner rules cost any timetable that misses no more
// colles than a week's bound forces: the breaches of same_examiner_within
// that the examiners able to take a group's colles leave no way around, and
// the spread of spread_examiners were each group to meet them all evenly.
#pragma once

#include <vector>

#include "plan/class_problem.h"

struct examiner_floor {
    // Colles that must meet an examiner again too soon: in each group's
    // colles of a subject, all in weeks that hold every colle due, those
    // that cannot but meet the examiner of the colle before, whichever of
    // the examiners able to take each one it gets.
    int breaches = 0;
    // The sum over groups and subjects of the squares of the meetings with
    // each examiner, at their most even over the examiners who can take the
    // group's colles.
    long long spread = 0;
};

// The floor over the problem; `forced_skips` gives by week the colles that
// no timetable holds.
examiner_floor examiner_floor_of(const class_problem& problem, const std::vector<int>& forced_skips);
