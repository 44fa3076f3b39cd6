// The search of rota spread over threads: each thread makes its share of the
// attempts, drawing from a generator of its own, and the best attempt does not
// depend on timing.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

#include "algorithm.h"
#include "structure.h"

using plan_clock = std::chrono::steady_clock;

// The seed of the generator of thread `thread` of a search on several
// threads, from the run's seed.
unsigned thread_seed(unsigned run_seed, int thread);

struct search_options {
    unsigned seed = 0;
    int attempts = 5000;
    // With one job the attempts draw from the C library's rand() seeded with
    // `seed`, as rota does. With N jobs, thread t makes attempts t, t + N, ...
    // drawing from a replica of rand() seeded with thread_seed(seed, t).
    int jobs = 1;
    std::optional<plan_clock::time_point> deadline;
};

// Raises `best` to `total` when it is higher, whichever thread got there first.
void raise_to(std::atomic<int>& best, int total);

// What a progress display reads while the search runs.
struct search_progress {
    std::atomic<int> attempts_done{0};
    std::atomic<int> best_total{no_total};
    static constexpr int no_total = -900000;
};

struct search_result {
    bool found = false;                     // false when no attempt was made
    std::vector<creneau> edt;               // the best attempt; every slot free when none was made
    int total = search_progress::no_total;  // as the search counts it, before any slot is freed
    int skipped = 0;
    int attempt = -1;  // number of the best attempt, from 0
    int attempts_made = 0;
    // Slots freed in the best attempt because it put a group in two
    // overlapping slots: 0 unless every attempt did.
    int taken_out = 0;
};

// Runs up to `options.attempts` attempts on the free timetable `edt`, fewer
// when the deadline passes or an attempt reaches the perfect total. The best
// attempt is the one with the highest total, then the lowest number, among
// those that never put a group or an examiner in two overlapping slots. When
// every attempt did, the best of all is kept with the later slot of each such
// pair freed.
// Throws week_split_error when the timetable does not cut into `n_weeks` weeks.
search_result parallel_search(const std::vector<creneau>& edt, const std::vector<colleur>& chads,
                              int n_weeks, int n_groups, const search_options& options,
                              search_progress& progress);
