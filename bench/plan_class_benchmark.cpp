// What plan --class reaches on the large example class, against the time it
// takes: examples/pcsi/pcsi.toml, 42 groups over a school year of 30 weeks
// of colles with its holidays and bank holidays, five subjects of cadences
// from one to four weeks, busy groups. The constructions alone, and followed
// by the local search, on 1 thread and on 4; each run reports its total, the
// bound and the gap.
#include <benchmark/benchmark.h>

#include "model/class_file.h"
#include "plan_class.h"

namespace {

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
        result = plan_class(c, run, progress);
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

}  // namespace

BENCHMARK_MAIN();
