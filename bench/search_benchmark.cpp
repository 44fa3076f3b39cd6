// Speed of the search: attempts per second and whole runs of 5000 attempts on
// the example class and on large generated ones, how the cost of one attempt
// grows as each size doubles, and the peak memory of a run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "algorithm.h"
#include "bench_classes.h"
#include "run.h"
#include "structure.h"

namespace {

namespace fs = std::filesystem;

double mean_free_examiners(const search_instance& instance) {
    long long total = 0;
    for (const free_examiners::at_slot& at : instance.free.slot) total += at.len;
    return instance.len_edt > 0 ? static_cast<double>(total) / instance.len_edt : 0;
}

void BM_attempt(benchmark::State& state) {
    loaded_class c = class_of(state);
    const int len_edt = c.sizes.n_creneaux * c.sizes.n_weeks;
    const search_instance instance =
        prepare_search(c.edt.data(), len_edt, c.dudes.data(), c.sizes.n_colleurs, c.sizes.n_groups,
                       c.sizes.n_weeks);
    attempt_state attempt = make_attempt_state(instance);
    const std::unique_ptr<random_source> rng = seed_c_library_rand(1);
    for (auto _ : state) {
        run_attempt(instance, *rng, attempt);
        benchmark::DoNotOptimize(attempt.group_temp.data());
        clear_attempt(instance, attempt);
    }
    state.counters["attempts/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["free/slot"] = mean_free_examiners(instance);
}

// Peak resident memory of the process so far, in kB.
double peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

// Bytes of the timetable and the examiners as the readers leave them.
double input_bytes(const loaded_class& c) {
    double bytes = static_cast<double>(c.edt.size() * sizeof(creneau));
    for (const colleur& guy : c.dudes) bytes += sizeof(colleur) + guy.disp.size() * sizeof(date);
    return bytes;
}

void BM_whole_run(benchmark::State& state) {
    loaded_class c = class_of(state);
    const int len_edt = c.sizes.n_creneaux * c.sizes.n_weeks;
    const std::string out = (scratch_dir() / "timetable.csv").string();
    for (auto _ : state) {
        const std::unique_ptr<random_source> rng = seed_c_library_rand(1);
        const quiet_stdout quiet;
        aux_2(c.edt.data(), len_edt, c.dudes.data(), c.sizes.n_colleurs, c.sizes.n_groups,
              c.sizes.n_weeks, attempts_per_run, out.c_str(), *rng);
    }
    fs::remove_all(scratch_dir());
    state.counters["peak_rss_kB"] = peak_rss_kb();
    state.counters["input_kB"] = input_bytes(c) / 1024;
}

// Example class, large class, very large class.
void class_sizes_only(benchmark::internal::Benchmark* b) {
    b->ArgNames({"slots", "examiners", "weeks", "groups"});
    named_sizes(b);
}

// One size doubled at a time, then all four.
void doubling_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"slots", "examiners", "weeks", "groups"});
    const class_sizes base{30, 20, 8, 12};
    b->Args({base.n_creneaux, base.n_colleurs, base.n_weeks, base.n_groups});
    b->Args({2 * base.n_creneaux, base.n_colleurs, base.n_weeks, base.n_groups});
    b->Args({base.n_creneaux, 2 * base.n_colleurs, base.n_weeks, base.n_groups});
    b->Args({base.n_creneaux, base.n_colleurs, 2 * base.n_weeks, base.n_groups});
    b->Args({base.n_creneaux, base.n_colleurs, base.n_weeks, 2 * base.n_groups});
    b->Args({2 * base.n_creneaux, 2 * base.n_colleurs, 2 * base.n_weeks, 2 * base.n_groups});
}

BENCHMARK(BM_attempt)->Apply(class_sizes_only)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_attempt)
    ->Name("BM_attempt_doubling")
    ->Apply(doubling_sizes)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_whole_run)->Apply(class_sizes_only)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
