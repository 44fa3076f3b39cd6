// Polishing: a local search that improves a timetable made by the search,
// moving colles within their week and placing the colles it skipped.
#pragma once

#include <atomic>
#include <optional>
#include <vector>

#include "algorithm.h"
#include "plan/parallel_search.h"
#include "structure.h"

struct polish_options {
    unsigned seed = 0;
    // Independent searches, one per thread, from the same timetable.
    int jobs = 1;
    // Kicks in a row that find no better timetable before the search gives up.
    int patience = 18000;
    // Moves weighed per colle of the timetable, by each thread, at most: a
    // bound on the work that grows with the class as the search's does.
    int effort = 96000;
    // Now and then a kick first tried as an exact repair of a few groups over
    // a few weeks; without, single moves and exchanges only, as the benchmark
    // compares.
    bool exact_repair = true;
    std::optional<plan_clock::time_point> deadline;
    // What the pairs of a group's colles cost; a class may choose its own.
    spacing_weights spacing = default_spacing;
};

struct polish_outcome {
    // False when the timetable holds colles that the rotation does not give
    // its groups: it is then left as it was.
    bool polished = false;
    int total_before = 0;
    int total_after = 0;
    // No timetable of these slots and examiners can total more: every group
    // at 100, less the colles that the slots and examiners cannot hold and the
    // pairs of a group's colles within a week that cost points wherever they sit.
    int ceiling = 0;
};

// The total of a timetable: the sum of the group scores less 30 for every
// colle due to a group that no slot holds.
int timetable_total(const std::vector<creneau>& edt, const std::vector<int>& weeks_len,
                    int n_groups);

// Improves `edt` in place, keeping every hard rule: examiners only at the
// starts they are available, in their own subject and in one slot at a time;
// a group never in two overlapping slots; each group's colles in their weeks.
// The total never goes down. With several jobs, the best timetable is the one
// with the highest total, then from the lowest thread: the same seed and jobs
// give the same timetable. `best_total`, when given, follows the best total
// found so far, for a progress display.
polish_outcome polish(std::vector<creneau>& edt, const std::vector<colleur>& chads,
                      const std::vector<int>& weeks_len, int n_groups,
                      const polish_options& options, std::atomic<int>* best_total = nullptr);
