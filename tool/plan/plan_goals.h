// The order in which the general planner ranks two timetables of a class:
// one struct of goals, most important first, compared member by member.
// Fewer is better in every member, so that `a < b` reads "a ranks above b".
#pragma once

#include <compare>

// How evenly the missing colles fall on the groups: for each subject, the
// most that any of its groups misses, then the gap between its groups that
// miss most and least, each summed over the subjects; then the sum of the
// squares of the misses of each group in each subject, which only an even
// spread makes least and which drops at every move of one loss from a group
// that misses more to one that misses fewer; then, over all subjects, how
// far beyond the gap allowed (class_placement::most_gap_in_all) the group
// that misses most misses more than the one that misses fewest.
struct loss_spread {
    int worst = 0;
    int gap = 0;
    long long squares = 0;
    int uneven_in_all = 0;

    auto operator<=>(const loss_spread&) const = default;
};

struct plan_goals {
    int missing = 0;  // colles due without a slot
    // A repair's colles whose old place the class still allows, left
    // without a slot, then all its colles of the old timetable left without
    // one: a colle is taken from its group only where that lowers the
    // missing colles, never to give it to another, and one whose place the
    // class refuses keeps its group where it can.
    int dropped_kept = 0;
    int dropped = 0;
    loss_spread losses;
    // A repair's colles that are not where the old timetable had them, then
    // those of them at another time.
    int changed = 0;
    int retimed = 0;
    // The examiner rules' costs and the spacing points, weighed together.
    long long weighed = 0;

    auto operator<=>(const plan_goals&) const = default;
};

// Whether `goals` ranks above `best`, or differs from it only by at most
// `slack` more weighed points.
inline bool within_slack(const plan_goals& goals, plan_goals best, long long slack) {
    best.weighed += slack;
    return goals <= best;
}
