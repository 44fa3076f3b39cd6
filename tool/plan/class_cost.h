// What planning a class holds in memory, estimated from the class alone
// before any of its year is built, so that a class too large for the memory
// is refused at once rather than after minutes of filling it.
#pragma once

#include <vector>

#include "model/class_model.h"

// One part of the memory: how many of what, and what they take.
struct cost_part {
    enum class kind { rows, candidates, colles, search };
    kind what;
    double count = 0;
    double bytes = 0;
};

struct class_cost {
    double rows = 0;    // slots of the year
    double colles = 0;  // colles due
    // Held once, whatever the threads: the problem, its bound, the
    // timetable and its check.
    double shared_bytes = 0;
    // Held by each thread of the search: its copies of the timetable and,
    // when polishing, the state of its local search.
    double thread_bytes = 0;
    std::vector<cost_part> parts;  // of the shared bytes, and the threads' at one thread
};

// The estimate for a run that polishes or not, and that repairs a timetable
// or plans the whole year; with counts a little above the real ones rather
// than below.
class_cost class_cost_of(const class_model& c, bool polish, bool repair);

// The threads that hold copies of the timetable in a run of `jobs` jobs
// making `attempts` constructions.
int threads_holding_copies(int jobs, int attempts, bool polish);

// What the run holds with that many such threads.
double bytes_with_threads(const class_cost& cost, int threads);

// The part that takes the most with that many threads.
cost_part largest_part(const class_cost& cost, int threads);
