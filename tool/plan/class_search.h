// The general planner: constructions of a class's timetable, week by week,
// each colle where it costs its group the fewest points, then a local search
// that moves, swaps and places colles, and trades runs of weeks between
// groups due the same subjects, to raise the total.
#pragma once

#include <climits>
#include <optional>

#include "plan/class_placement.h"
#include "plan/parallel_search.h"
#include "plan/progress_bar.h"

struct class_search_options {
    unsigned seed = 0;
    int attempts = 1;  // constructions, each from a generator of its own
    int jobs = 1;      // threads of the constructions and of the local search
    bool polish = false;
    // Moves weighed per colle of the year, by each thread of the local search,
    // and the share of them that the search may still spend once the total
    // has reached the ceiling, only to even out the examiners then.
    int effort = 96000;
    int effort_at_ceiling = 6000;
    // Rounds of kicks in a row that find no better timetable before the
    // local search gives up.
    int patience = 6000;
    // No timetable totals more: the search stops on reaching it.
    int ceiling = INT_MAX;
    // When the constructions other than the first and the local search stop,
    // and when the first does, if ever: a timetable is only written once the
    // first is finished.
    std::optional<plan_clock::time_point> deadline;
    std::optional<plan_clock::time_point> first_deadline;
    // A repair: the placement each construction starts from, and the first
    // week of colles (from 0) that the search may change.
    const class_placement* start = nullptr;
    int first_week = 0;
    // Whether the missing colles are spread fairly over the groups; off only
    // to measure what that costs.
    bool fair_losses = true;
};

struct class_search_result {
    class_placement best;
    int attempts_made = 0;      // 0 when the first construction met its deadline
    int attempt = -1;           // the best construction, from 0
    int constructed_total = 0;  // its total, before the local search
    bool polished = false;
};

// The best construction of `options.attempts` (the highest total, then the
// lowest number), improved by the local search when asked; the same seed
// gives the same timetable for any number of jobs without polishing, and
// for the same number of jobs with it.
class_search_result search_class(const class_problem& problem, const class_search_options& options,
                                 plan_progress& progress);

// One construction: week by week from `first_week`, the colles not placed
// yet with the fewest rows first, each at the free row and examiner that
// cost least. False when the deadline came first: the placement is then left
// half built.
bool construct(class_placement& placement, unsigned seed, int first_week = 0,
               const std::optional<plan_clock::time_point>& deadline = std::nullopt);
