// Benchmark of rota_tool edit's drop verdicts: the judgement of every slot of
// a recorded timetable as the target of one colle, as the page asks for it
// when a drag starts, on the example class, the year class and a large one.
#include <benchmark/benchmark.h>

#include <string>

#include "check/check.h"
#include "edit/draft.h"

namespace {

struct recorded {
    const char* folder;  // of tests/golden
    const char* csv;     // of tests/golden/expected
};

const recorded classes[] = {{"example", "example.csv"},
                            {"year", "year_a.csv"},
                            {"large", "large.csv"},
                            {"very_large", "very_large.csv"}};

std::string golden(const std::string& name) {
    return std::string(ROTA_SOURCE_DIR) + "/tests/golden/" + name;
}

void drop_verdicts_of_one_colle(benchmark::State& state) {
    const recorded& which = classes[state.range(0)];
    const timetable_csv draft =
        read_draft(read_whole_file(golden(std::string("expected/") + which.csv).c_str(),
                                   "a timetable CSV", max_csv_bytes),
                   which.csv);
    const check_class cls =
        read_check_class(golden(std::string(which.folder) + "/creneaux.txt"),
                         golden(std::string(which.folder) + "/colleurs.txt"), draft);
    int from = 0;
    for (const csv_slot& row : draft.slots) {
        if (is_taken(row.slot)) {
            from = row.line;
            break;
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(drop_verdicts(draft, cls, from));
    state.SetLabel(std::string(which.folder) + ", " + std::to_string(draft.slots.size()) +
                   " lines");
}

}  // namespace

BENCHMARK(drop_verdicts_of_one_colle)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
