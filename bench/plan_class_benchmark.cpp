// What plan --class reaches on the large example class, against the time it
// takes: examples/pcsi/pcsi.toml, 42 groups over a school year of 30 weeks
// of colles with its holidays and bank holidays, five subjects of cadences
// from one to four weeks, busy groups. The constructions alone, and followed
// by the local search, on 1 thread and on 4; each run reports its total, the
// bound and the gap. Then how far the local search is from one seed to the
// next on the adversarial classes written as class files (as init writes
// them, with a closed day after the year, so that the general planner takes
// them): seeds 1 to 5 on one thread; the lowest and the highest total, the
// seeds at the highest, the bound, and the time of one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench_classes.h"
#include "model/class_file.h"
#include "model/init.h"
#include "plan/plan_class.h"

namespace {

constexpr int seeds = 5;

void BM_plan_class(benchmark::State& state) {
    const class_model c = read_class_file(ROTA_SOURCE_DIR "/examples/pcsi/pcsi.toml");
    plan_options run;
    run.output = "/dev/null";
    run.seed = 1;
    run.polish = state.range(0) != 0;
    run.jobs = static_cast<int>(state.range(1));
    class_plan_result result;
    for (auto _ : state) {
        plan_progress progress;
        result = plan_class(c, year_of(c), run, progress);
    }
    state.counters["total"] = result.total;
    state.counters["bound"] = result.ceiling;
    state.counters["gap"] = result.ceiling - result.total;
    state.counters["perfect"] = 100 * c.groups;
}

BENCHMARK(BM_plan_class)
    ->ArgNames({"polish", "jobs"})
    ->Args({0, 1})
    ->Args({0, 4})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Adversarial class `index` as a class file of its own track, its files in `dir`.
class_model adversarial_class_file(int index, const std::filesystem::path& dir) {
    const adversarial_class c = adversarial_at(index);
    init_options options;
    options.slots = (dir / "creneaux.txt").string();
    options.examiners = (dir / "colleurs.txt").string();
    options.weeks = c.n_weeks;
    options.groups = c.n_groups;
    write_instance(generate_instance(c.params), options.slots, options.examiners);
    class_model model = init_class(options);
    model.calendar.closed.push_back(civil_day{2026, 12, 25});
    return model;
}

void BM_plan_class_spread(benchmark::State& state) {
    const std::filesystem::path dir = scratch_dir();
    const class_model c = adversarial_class_file(static_cast<int>(state.range(0)), dir);
    plan_options run;
    run.output = "/dev/null";
    run.polish = true;
    std::vector<int> totals;
    int bound = 0;
    for (auto _ : state) {
        totals.clear();
        for (int seed = 1; seed <= seeds; ++seed) {
            run.seed = static_cast<unsigned>(seed);
            plan_progress progress;
            const class_plan_result result = plan_class(c, year_of(c), run, progress);
            totals.push_back(result.total);
            bound = result.ceiling;
        }
    }
    std::filesystem::remove_all(dir);
    count_spread(state, totals, bound);
}

BENCHMARK(BM_plan_class_spread)
    ->ArgName("class")
    ->DenseRange(0, adversarial_count() - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
