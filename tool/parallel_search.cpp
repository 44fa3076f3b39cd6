// Attempts are handed out in increasing order from a shared counter; each
// thread keeps its best attempt in a timetable of its own, and the bests are
// merged at the end under the rule total first, then lowest attempt number.
#include "parallel_search.h"

#include <climits>
#include <cstdlib>
#include <thread>

#include "overlap.h"

// Runs numbered placement attempts on one or more threads and returns the best one.
// parallel_search starts the threads, and each loops in run_attempts: it takes a number from the
// shared counter, fills its own timetable, scores it, keeps it if it ranks higher, then empties
// the timetable. The threads share read-only input and atomics, so no lock is needed. After the
// join, best_of merges their bests, and an attempt free of group overlaps is preferred even to a
// higher total that has some.
void attempt_random::seed_for(unsigned run_seed, int attempt) {
    std::seed_seq sequence{run_seed, static_cast<unsigned>(attempt)};
    twister_.seed(sequence);
}

int attempt_random::draw() {
    // RAND_MAX + 1 can overflow an int, hence the wider type; results run from 0 to RAND_MAX, as
    // with rand().
    return static_cast<int>(twister_() % (static_cast<unsigned long long>(RAND_MAX) + 1));
}

void raise_to(std::atomic<int>& best, int total) {
    int seen = best.load();
    // A failed exchange reloads seen, so the loop ends as soon as another thread has stored a
    // total at least as high.
    while (total > seen && !best.compare_exchange_weak(seen, total)) {
    }
}

namespace {

constexpr int skip_penalty = 30;

struct attempt_outcome {
    int total;
    int skipped;
};

// One attempt of the search: every group placed in turn, then scored.
attempt_outcome make_attempt(std::vector<creneau>& edt, const std::vector<colleur>& chads,
                             const std::vector<int>& weeks_len, int n_groups, random_source& rng,
                             std::vector<int>& scores) {
    const int len_edt = static_cast<int>(edt.size());
    const int n_weeks = static_cast<int>(weeks_len.size());
    int skipped = 0;
    for (int g = 1; g <= n_groups; ++g) {
        // The rotation follows from the group number: group 1 passes topic value 2 and offset 0,
        // group 6 topic value 3 and offset 1.
        add_colles_for_group_MP2I(
            weeks_len.data(), edt.data(), len_edt, chads.data(), static_cast<int>(chads.size()),
            n_weeks, g, static_cast<topic>((g - 1) % 2 + 2), (g - 1) % 4, -20, &skipped, rng);
    }
    int total = 0;
    for (int g = 1; g <= n_groups; ++g) {
        scores[g - 1] = score(edt.data(), len_edt, g);
        total += scores[g - 1];
    }
    // Skips weigh on the ranking: scores summing to 500 with 2 skipped colles give a total of 440.
    return attempt_outcome{total - skip_penalty * skipped, skipped};
}

// An attempt worth keeping, and the rule that ranks them.
struct kept_attempt {
    bool found = false;
    std::vector<creneau> edt;
    int total = 0;
    int skipped = 0;
    int attempt = -1;

    // Ties go to the lower number, so the winner does not depend on which thread finishes first:
    // at 480 each, attempt 3 replaces attempt 7.
    bool beaten_by(int other_total, int other_attempt) const {
        return !found || other_total > total || (other_total == total && other_attempt < attempt);
    }

    void keep(const std::vector<creneau>& other_edt, attempt_outcome outcome, int number) {
        found = true;
        edt = other_edt;
        total = outcome.total;
        skipped = outcome.skipped;
        attempt = number;
    }
};

// What one thread keeps: its best attempt free of group overlaps, and as long
// as it has none, its best attempt of all.
struct thread_bests {
    kept_attempt clean;
    kept_attempt any;
    int attempts_made = 0;
};

struct shared_search {
    const std::vector<creneau>& free_edt;
    const std::vector<colleur>& chads;
    const std::vector<int>& weeks_len;
    int n_groups;
    const search_options& options;
    int jobs;
    search_progress& progress;
    std::atomic<int> next_attempt{0};
    // Lowest attempt number that reached the perfect total: no later attempt can win.
    std::atomic<int> perfect_at{INT_MAX};
};

bool past_deadline(const search_options& options) {
    return options.deadline && plan_clock::now() >= *options.deadline;
}

void note_perfect(std::atomic<int>& perfect_at, int attempt) {
    int seen = perfect_at.load();
    while (attempt < seen && !perfect_at.compare_exchange_weak(seen, attempt)) {
    }
}

void run_attempts(shared_search& shared, thread_bests& bests) {
    std::vector<creneau> edt = shared.free_edt;
    std::vector<int> scores(static_cast<size_t>(shared.n_groups));
    attempt_random own_random;
    // The deadline is checked between attempts only; one already under way runs to its end.
    while (!past_deadline(shared.options)) {
        const int attempt = shared.next_attempt.fetch_add(1);
        // Numbers only grow, so a thread can stop at the first one past the limit or past a
        // perfect attempt, while lower numbers already handed out still finish and may win.
        if (attempt >= shared.options.attempts || attempt > shared.perfect_at.load()) break;
        // Reseeding for each attempt makes its draws depend on the run seed and its number, not on
        // the thread that took it. A single job instead continues the one sequence started by
        // srand.
        if (shared.jobs > 1) own_random.seed_for(shared.options.seed, attempt);
        random_source& rng = shared.jobs == 1 ? c_library_rand() : own_random;
        const attempt_outcome outcome =
            make_attempt(edt, shared.chads, shared.weeks_len, shared.n_groups, rng, scores);
        ++bests.attempts_made;
        shared.progress.attempts_done.fetch_add(1);
        // The overlap test runs only for attempts that could replace the clean best. Until a clean
        // one exists, beaten_by is true for every attempt, so those with overlaps still reach the
        // fallback below.
        if (bests.clean.beaten_by(outcome.total, attempt)) {
            if (!has_group_overlap(edt.data(), static_cast<int>(edt.size()))) {
                bests.clean.keep(edt, outcome, attempt);
                raise_to(shared.progress.best_total, outcome.total);
                // A perfect total has no two colles of a group on one day, hence no overlap.
                if (outcome.total == shared.n_groups * 100)
                    note_perfect(shared.perfect_at, attempt);
            } else if (!bests.clean.found && bests.any.beaten_by(outcome.total, attempt)) {
                bests.any.keep(edt, outcome, attempt);
            }
        }
        // The buffer is reused, so each row is cleared before the next attempt places its groups.
        for (int r = 0; r < static_cast<int>(edt.size()); ++r) remove_colle(edt.data(), r);
    }
}

kept_attempt best_of(std::vector<kept_attempt*> candidates) {
    kept_attempt best;
    for (kept_attempt* candidate : candidates) {
        if (candidate->found && best.beaten_by(candidate->total, candidate->attempt)) {
            // The winner is moved out, so the thread's own copy must not be read afterwards.
            best = std::move(*candidate);
        }
    }
    return best;
}

}  // namespace

search_result parallel_search(const std::vector<creneau>& edt, const std::vector<colleur>& chads,
                              const std::vector<int>& weeks_len, int n_groups,
                              const search_options& options, search_progress& progress) {
    const int jobs = options.jobs < 1 ? 1 : options.jobs;
    shared_search shared{edt, chads, weeks_len, n_groups, options, jobs, progress};
    if (jobs == 1) std::srand(options.seed);
    // Sized before any thread starts and never resized, so each thread's reference to its own
    // element stays valid.
    std::vector<thread_bests> bests(static_cast<size_t>(jobs));
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t) {
        threads.emplace_back([&shared, &bests, t] { run_attempts(shared, bests[t]); });
    }
    for (std::thread& thread : threads) thread.join();

    search_result result;
    std::vector<kept_attempt*> clean;
    std::vector<kept_attempt*> any;
    for (thread_bests& of_thread : bests) {
        result.attempts_made += of_thread.attempts_made;
        clean.push_back(&of_thread.clean);
        any.push_back(&of_thread.any);
    }
    kept_attempt best = best_of(clean);
    // Overlapping attempts count only when no thread found a clean one.
    if (!best.found) best = best_of(any);
    if (!best.found) {
        result.edt = edt;
        return result;
    }
    result.found = true;
    result.edt = std::move(best.edt);
    result.total = best.total;
    result.skipped = best.skipped;
    result.attempt = best.attempt;
    result.taken_out = take_out_overlaps(result.edt.data(), static_cast<int>(result.edt.size()));
    return result;
}
