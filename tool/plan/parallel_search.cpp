// Each thread makes its share of the attempts in increasing order and keeps
// its best attempt in a timetable of its own; the bests are merged at the end
// under the rule total first, then lowest attempt number.
#include "plan/parallel_search.h"

#include <climits>
#include <memory>
#include <random>

#include "plan/overlap.h"
#include "util/threads.h"

// Mixes the run's seed with the thread number through std::seed_seq, so the same pair gives the
// same seed on each run and a search can be repeated.
unsigned thread_seed(unsigned run_seed, int thread) {
    std::seed_seq sequence{run_seed, static_cast<unsigned>(thread)};
    unsigned seed = 0;
    sequence.generate(&seed, &seed + 1);
    return seed;
}

// A failed exchange reloads `seen`, so the loop tests again against the value another thread has
// just stored and stops once that is at least `total`.
void raise_to(std::atomic<int>& best, int total) {
    int seen = best.load();
    while (total > seen && !best.compare_exchange_weak(seen, total)) {
    }
}

namespace {

struct attempt_outcome {
    int total;
    int skipped;
};

// Sums the groups' scores and takes off skip_penalty for each skipped colle.
attempt_outcome outcome_of(const attempt_state& state) {
    int total = 0;
    for (int s : state.group_temp) total += s;
    return attempt_outcome{total - skip_penalty * state.skipped, state.skipped};
}

// An attempt worth keeping, and the rule that ranks them.
struct kept_attempt {
    bool found = false;
    std::vector<creneau> edt;
    int total = 0;
    int skipped = 0;
    int attempt = -1;

    // On equal totals the lower attempt number wins, which makes the choice the same whatever
    // order the threads finish in.
    bool beaten_by(int other_total, int other_attempt) const {
        return !found || other_total > total || (other_total == total && other_attempt < attempt);
    }

    // The timetable is copied because run_attempts erases the attempt from its own one right
    // afterwards.
    void keep(const std::vector<creneau>& other_edt, attempt_outcome outcome, int number) {
        found = true;
        edt = other_edt;
        total = outcome.total;
        skipped = outcome.skipped;
        attempt = number;
    }
};

// What one thread keeps: its best attempt free of clashes, and as long
// as it has none, its best attempt of all.
struct thread_bests {
    // Once this one is found, `any` is no longer updated, and parallel_search reads `any` only
    // when no thread has a clean attempt.
    kept_attempt clean;
    kept_attempt any;
    int attempts_made = 0;
};

struct shared_search {
    const search_instance& instance;
    const std::vector<creneau>& free_edt;
    const search_options& options;
    int jobs;
    search_progress& progress;
    // Lowest attempt number that reached the perfect total: no later attempt can win.
    std::atomic<int> perfect_at{INT_MAX};
};

bool past_deadline(const search_options& options) {
    return options.deadline && plan_clock::now() >= *options.deadline;
}

// The mirror of raise_to: it lowers the value to the smallest attempt number seen.
void note_perfect(std::atomic<int>& perfect_at, int attempt) {
    int seen = perfect_at.load();
    while (attempt < seen && !perfect_at.compare_exchange_weak(seen, attempt)) {
    }
}

// The attempts of thread `thread`, drawing from `rng`.
void run_attempts(shared_search& shared, int thread, random_source& rng, thread_bests& bests) {
    const search_instance& instance = shared.instance;
    attempt_state state = make_attempt_state(instance);
    std::vector<creneau> edt = shared.free_edt;
    // Attempts are dealt out in strides: with 3 jobs, thread 1 makes attempts 1, 4, 7 and so on,
    // so no two threads make the same one.
    for (int attempt = thread; attempt < shared.options.attempts; attempt += shared.jobs) {
        // Only attempts numbered above the perfect one are dropped. A thread still at lower
        // numbers goes on, since a perfect total there would win the tie. The deadline is looked
        // at between attempts, so one under way is finished.
        if (attempt > shared.perfect_at.load() || past_deadline(shared.options)) break;
        run_attempt(instance, rng, state);
        const attempt_outcome outcome = outcome_of(state);
        ++bests.attempts_made;
        shared.progress.attempts_done.fetch_add(1);
        // The total is compared first, so the timetable is written and tested for clashes only
        // when the attempt could win. Until a clean attempt is found this is true for each
        // attempt, which lets `any` see them all.
        if (bests.clean.beaten_by(outcome.total, attempt)) {
            write_attempt(instance, state, edt.data());
            if (!has_clash(edt.data(), static_cast<int>(edt.size()))) {
                bests.clean.keep(edt, outcome, attempt);
                raise_to(shared.progress.best_total, outcome.total);
                // No later attempt can beat a perfect one.
                if (outcome.total == instance.n_groups * 100) {
                    note_perfect(shared.perfect_at, attempt);
                }
            } else if (!bests.clean.found && bests.any.beaten_by(outcome.total, attempt)) {
                bests.any.keep(edt, outcome, attempt);
            }
            // The timetable must be free again before the next attempt is written into it. The
            // state is cleared below in either case, as it is filled even when nothing was
            // written.
            erase_attempt(state, edt.data());
        }
        clear_attempt(instance, state);
    }
}

// The winner is moved out of its candidate, so the thread's bests must not be read again after
// this.
kept_attempt best_of(std::vector<kept_attempt*> candidates) {
    kept_attempt best;
    for (kept_attempt* candidate : candidates) {
        if (candidate->found && best.beaten_by(candidate->total, candidate->attempt)) {
            best = std::move(*candidate);
        }
    }
    return best;
}

}  // namespace

search_result parallel_search(const std::vector<creneau>& edt, const std::vector<colleur>& chads,
                              int n_weeks, int n_groups, const search_options& options,
                              search_progress& progress) {
    const int jobs = options.jobs < 1 ? 1 : options.jobs;
    const search_instance instance =
        prepare_search(edt.data(), static_cast<int>(edt.size()), chads.data(),
                       static_cast<int>(chads.size()), n_groups, n_weeks);
    shared_search shared{instance, edt, options, jobs, progress};
    std::vector<std::unique_ptr<random_source>> generators;
    for (int t = 0; t < jobs; ++t) {
        generators.push_back(jobs == 1 ? seed_c_library_rand(options.seed)
                                       : make_rand_replica(thread_seed(options.seed, t)));
    }
    std::vector<thread_bests> bests(static_cast<size_t>(jobs));
    // Each thread writes only its own entry of `bests` and draws from its own generator; what they
    // share for writing is atomic. The merge below takes no lock, so it needs all the threads to
    // have finished.
    run_on_threads(jobs, [&shared, &generators, &bests](int t) {
        run_attempts(shared, t, *generators[t], bests[t]);
    });

    search_result result;
    std::vector<kept_attempt*> clean;
    std::vector<kept_attempt*> any;
    for (thread_bests& of_thread : bests) {
        result.attempts_made += of_thread.attempts_made;
        clean.push_back(&of_thread.clean);
        any.push_back(&of_thread.any);
    }
    // A clean attempt wins over a clashing one even with a lower total.
    kept_attempt best = best_of(clean);
    if (!best.found) best = best_of(any);
    // No attempt was made, for instance because the deadline had already passed: the caller gets
    // the free timetable back, with the total left at no_total.
    if (!best.found) {
        result.edt = edt;
        return result;
    }
    result.found = true;
    result.edt = std::move(best.edt);
    result.total = best.total;
    result.skipped = best.skipped;
    result.attempt = best.attempt;
    // This frees nothing in a clean attempt. In a clashing one the total above stays as the search
    // counted it, before the slots were freed.
    result.taken_out = take_out_clashes(result.edt.data(), static_cast<int>(result.edt.size()));
    return result;
}
