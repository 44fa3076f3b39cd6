// The best total that rota_tool plan reaches against the time it takes: the
// plain search on 1, 2 and all cores for growing numbers of attempts, and a
// short search followed by the polishing, on the example class and on the
// large generated classes. Each run reports its best total as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "algorithm.h"
#include "bench_classes.h"
#include "plan/parallel_search.h"
#include "plan/polish.h"

namespace {

// The fifth argument: a number of threads, 0 for all cores.
int jobs_of(const benchmark::State& state) {
    if (state.range(4) > 0) return static_cast<int>(state.range(4));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

search_result search(const loaded_class& c, int attempts, int jobs) {
    search_options options;
    options.seed = 1;
    options.attempts = attempts;
    options.jobs = jobs;
    search_progress progress;
    return parallel_search(c.edt, c.dudes, c.sizes.n_weeks, c.sizes.n_groups, options, progress);
}

void BM_plain_search(benchmark::State& state) {
    const loaded_class c = class_of(state);
    const int jobs = jobs_of(state);
    const int attempts = static_cast<int>(state.range(5));
    int total = 0;
    for (auto _ : state) total = search(c, attempts, jobs).total;
    state.counters["jobs"] = jobs;
    state.counters["total"] = total;
    state.counters["perfect"] = 100 * c.sizes.n_groups;
}

void BM_search_and_polish(benchmark::State& state) {
    const loaded_class c = class_of(state);
    const std::vector<int> weeks_len =
        split_weeks(c.edt.data(), static_cast<int>(c.edt.size()), c.sizes.n_weeks);
    const int jobs = jobs_of(state);
    const int attempts = static_cast<int>(state.range(5));
    polish_outcome outcome;
    for (auto _ : state) {
        search_result found = search(c, attempts, jobs);
        polish_options options;
        options.seed = 1;
        options.jobs = jobs;
        outcome = polish(found.edt, c.dudes, weeks_len, c.sizes.n_groups, options);
    }
    state.counters["jobs"] = jobs;
    state.counters["before"] = outcome.total_before;
    state.counters["total"] = outcome.total_after;
    state.counters["ceiling"] = outcome.ceiling;
}

const std::vector<std::string> arg_names{"slots",  "examiners", "weeks",
                                         "groups", "jobs",      "attempts"};

void plain_points(benchmark::internal::Benchmark* b) {
    b->ArgNames(arg_names);
    for (int64_t jobs : {1, 2, 0}) {
        for (int64_t attempts : {50, 500, 5000}) named_sizes(b, {jobs, attempts});
    }
}

void polish_points(benchmark::internal::Benchmark* b) {
    b->ArgNames(arg_names);
    for (int64_t jobs : {1, 0}) {
        for (int64_t attempts : {1, 100}) named_sizes(b, {jobs, attempts});
    }
}

BENCHMARK(BM_plain_search)->Apply(plain_points)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_search_and_polish)->Apply(polish_points)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
