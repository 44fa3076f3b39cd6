// What plan --class reaches on a large class, against the time it takes:
// 44 groups over a school year of 30 weeks of colles with its holidays,
// maths every week, physics and English every two weeks, chemistry every
// four in a free phase, each examiner free at a fifth of the week's starts.
// The constructions alone, and followed by the local search, on 1 thread
// and on 4; each run reports its total, the bound and the gap.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "plan_class.h"

namespace {

class_examiner examiner(const std::string& name, int subject, const std::vector<class_slot>& slots,
                        int shift) {
    class_examiner e;
    e.name = name;
    e.subject = subject;
    for (size_t i = 0; i < slots.size(); i += 4) {
        if ((i / 4 + static_cast<size_t>(shift)) % 5 == 0) {
            e.free.push_back({slots[i].weekday, slots[i].hour, 0});
        }
    }
    return e;
}

class_model large_class() {
    class_model c;
    c.name = "Large";
    c.groups = 44;
    c.calendar = {{2025, 9, 15},
                  30,
                  {{{2025, 10, 18}, {2025, 11, 2}},
                   {{2025, 12, 20}, {2026, 1, 4}},
                   {{2026, 2, 14}, {2026, 3, 1}},
                   {{2026, 4, 11}, {2026, 4, 26}}},
                  {{2025, 11, 11}, {2026, 4, 6}},
                  {}};
    for (int day = 0; day < 5; ++day) {
        for (int hour = 13; hour <= 18; ++hour) {
            for (int parallel = 0; parallel < 4; ++parallel)
                c.slots.push_back({day, hour, 1, "", {}});
        }
    }
    const cadence weekly{1, 1, 1, phase_kind::staggered, 0};
    const cadence every_two{2, 1, 1, phase_kind::staggered, 0};
    const cadence every_two_shifted{2, 1, 1, phase_kind::staggered, 1};
    const cadence every_four_free{4, 1, 1, phase_kind::free, 0};
    c.subjects = {{"Maths", {}, 1, weekly, {}},
                  {"Physique", {}, 1, every_two, {}},
                  {"Anglais", {}, 1, every_two_shifted, {}},
                  {"Chimie", {}, 1, every_four_free, {}}};
    const int examiners_of[] = {12, 6, 6, 4};
    for (int s = 0; s < 4; ++s) {
        for (int k = 0; k < examiners_of[s]; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "E%d-%d", s, k);
            c.examiners.push_back(examiner(name, s, c.slots, 3 * k + s));
        }
    }
    return c;
}

void BM_plan_class(benchmark::State& state) {
    const class_model c = large_class();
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
