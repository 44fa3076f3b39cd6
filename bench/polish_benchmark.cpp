// How far the polishing is from one seed to the next: on adversarial classes
// (every slot at 18h, where every two colles of a group within four days cost
// points; examiners free one start in two; 44 groups in five weeks; an info
// week with two two-hour slots at 18h), each kind made by the generator from
// seeds 1 to 5, and on the example and a large class, the polishing of 100
// attempts of the search from seeds 1 to 10 on one thread, with its exact
// repairs and without them. Counters: the lowest and the highest total, the
// seeds that reach the highest, the bound, and the time of one run. Then the
// time of the polishing alone, of the timetable of the search from seed 1 on
// one thread, on one class of each kind.
#include <benchmark/benchmark.h>

#include <climits>
#include <vector>

#include "algorithm.h"
#include "bench_classes.h"
#include "plan/parallel_search.h"
#include "plan/polish.h"

namespace {

constexpr unsigned seeds = 10;

// Class 0 is the example class, 1 the large generated class, then the
// adversarial classes in their order.
constexpr int adversarial_index(int kind, int generator_seed) {
    return 2 + kind * adversarial_seeds + generator_seed - 1;
}

loaded_class class_at(int index) {
    if (index == 0) return example_class();
    if (index == 1) return generated_class({60, 40, 30, 24});
    const adversarial_class c = adversarial_at(index - 2);
    return generated_class(c.params, c.n_weeks, c.n_groups);
}

// The timetable of 100 attempts of the search from `seed`.
std::vector<creneau> searched(const loaded_class& c, unsigned seed) {
    search_options searching;
    searching.seed = seed;
    searching.attempts = 100;
    search_progress progress;
    return parallel_search(c.edt, c.dudes, c.sizes.n_weeks, c.sizes.n_groups, searching, progress)
        .edt;
}

polish_outcome polish_from(const loaded_class& c, const std::vector<int>& weeks_len, unsigned seed,
                           bool exact_repair) {
    std::vector<creneau> edt = searched(c, seed);
    polish_options polishing;
    polishing.seed = seed;
    polishing.exact_repair = exact_repair;
    return polish(edt, c.dudes, weeks_len, c.sizes.n_groups, polishing);
}

void BM_polish_spread(benchmark::State& state) {
    const loaded_class c = class_at(static_cast<int>(state.range(0)));
    const bool exact_repair = state.range(1) != 0;
    const std::vector<int> weeks_len =
        split_weeks(c.edt.data(), static_cast<int>(c.edt.size()), c.sizes.n_weeks);
    std::vector<int> totals;
    int bound = 0;
    for (auto _ : state) {
        totals.clear();
        const quiet_stdout quiet;
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            const polish_outcome outcome = polish_from(c, weeks_len, seed, exact_repair);
            totals.push_back(outcome.total_after);
            bound = outcome.ceiling;
        }
    }
    count_spread(state, totals, bound);
}

void spread_points(benchmark::internal::Benchmark* b) {
    b->ArgNames({"class", "repair"});
    const auto n_classes = 2 + static_cast<int64_t>(adversarial_count());
    for (int64_t index = 0; index < n_classes; ++index) {
        for (int64_t repair : {0, 1}) b->Args({index, repair});
    }
}

BENCHMARK(BM_polish_spread)
    ->Apply(spread_points)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_polish_time(benchmark::State& state) {
    const loaded_class c = class_at(static_cast<int>(state.range(0)));
    const std::vector<int> weeks_len =
        split_weeks(c.edt.data(), static_cast<int>(c.edt.size()), c.sizes.n_weeks);
    std::vector<creneau> start;
    {
        const quiet_stdout quiet;
        start = searched(c, 1);
    }
    polish_options polishing;
    polishing.seed = 1;
    polishing.jobs = 1;
    for (auto _ : state) {
        std::vector<creneau> edt = start;
        benchmark::DoNotOptimize(
            polish(edt, c.dudes, weeks_len, c.sizes.n_groups, polishing).total_after);
    }
}

// Classes numbered as for BM_polish_spread: one of each kind.
BENCHMARK(BM_polish_time)
    ->ArgName("class")
    ->Arg(adversarial_index(0, 2))
    ->Arg(adversarial_index(1, 2))
    ->Arg(adversarial_index(2, 4))
    ->Arg(adversarial_index(3, 1))
    ->Arg(adversarial_index(4, 3))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
