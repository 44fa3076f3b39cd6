// What plan --class reaches on the large example class, against the time it
// takes: examples/pcsi/pcsi.toml, 42 groups over a school year of 30 weeks
// of colles with its holidays and bank holidays, five subjects of cadences
// from one to four weeks, busy groups. The constructions alone, and followed
// by the local search, on 1 thread and on 4; each run reports its total, the
// bound and the gap. Then how far the local search is from one seed to the
// next on the adversarial classes written as class files (as init writes
// them, with a closed day after the year, so that the general planner takes
// them): seeds 1 to 5 on one thread; the lowest and the highest total, the
// seeds at the highest, the bound, and the time of one run. Last, what the
// planner does before its search on large generated classes, and its memory
// estimate alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "bench_classes.h"
#include "model/class_file.h"
#include "model/init.h"
#include "plan/class_ceiling.h"
#include "plan/class_cost.h"
#include "plan/free_phases.h"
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

// A large class read from its file: `groups` groups over 30 weeks, 3000
// slots a week at 30 starts, three weekly subjects of 30 examiners each,
// free at every start.
class_model large_class_of(int groups) {
    const std::filesystem::path dir = scratch_dir();
    const std::filesystem::path file = dir / "large.toml";
    std::ofstream(file) << large_class_text({groups, 30, 30, 100, 3, 30, "en"});
    class_model c = read_class_file(file.string());
    std::filesystem::remove_all(dir);
    return c;
}

// What plan --class does before its search on a large class: the memory
// estimate, the phases, the year's problem and its bound; the time grows with
// the colles times the slots open to each.
void BM_class_preparation(benchmark::State& state) {
    const class_model c = large_class_of(static_cast<int>(state.range(0)));
    size_t candidates = 0;
    for (auto _ : state) {
        const class_cost cost = class_cost_of(c, false, false);
        benchmark::DoNotOptimize(cost);
        const class_year year = year_of(c);
        const class_problem problem(c, year, *choose_phases(c, year));
        benchmark::DoNotOptimize(ceiling_of(problem));
        candidates = 0;
        for (size_t k = 0; k < problem.colles().size(); ++k) {
            candidates += problem.candidates(static_cast<int>(k)).size();
        }
        state.counters["rows"] = static_cast<double>(problem.rows().size());
        state.counters["colles"] = static_cast<double>(problem.colles().size());
        state.counters["estimate_MiB"] = cost.shared_bytes / (1 << 20);
    }
    state.counters["candidates"] = static_cast<double>(candidates);
}

BENCHMARK(BM_class_preparation)
    ->ArgName("groups")
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The memory estimate alone, which every run makes before building anything.
void BM_class_cost(benchmark::State& state) {
    const class_model c = large_class_of(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(class_cost_of(c, true, false));
}

BENCHMARK(BM_class_cost)->ArgName("groups")->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
