// The most that any timetable of a class can total: a maximum flow per week
// bounds the colles that its slots, examiners and groups can hold, and the
// pairs of a group's colles within a week that cost points wherever they sit
// are counted against it.
#pragma once

#include <optional>
#include <vector>

#include "plan/class_problem.h"

struct week_room {
    int due = 0;
    int most = 0;  // colles the week can hold at most
};

struct class_ceiling {
    std::vector<week_room> weeks;
    int fewest_skips = 0;
    // Every group at 100, less in each week the colles that cannot be held
    // and the pairs that cost points wherever the colles sit, with the colles
    // left out spread so as to spare the most.
    int total = 0;
};

// Week by week: subjects, fed with their due colles, send them to their
// examiners (up to each one's weekly limit), each examiner to the starts at
// which it is free (one colle a start), and the starts to their free slots of
// the subject's length. Nothing when the deadline comes first.
std::optional<class_ceiling> ceiling_of(
    const class_problem& problem,
    const std::optional<plan_clock::time_point>& deadline = std::nullopt);

// Week by week, the most colles of `subject` alone that the week can hold,
// whatever the phases: its examiners up to their weekly limits, at the
// starts where they are free, in the slots of its length where some group
// is not busy. Nothing when the deadline comes first.
std::optional<std::vector<int>> subject_room_by_week(
    const class_problem& problem, int subject,
    const std::optional<plan_clock::time_point>& deadline = std::nullopt);
