// Benchmark of check --class: a timetable of a class of G groups over a
// school year of 30 weeks of colles, read over the class and checked. Its
// time grows with the lines, not with their square.
#include <benchmark/benchmark.h>

#include "check/check_class.h"
#include "model/class_csv_writer.h"
#include "model/year.h"

namespace {

// G groups, each with one Maths colle a week: a one-hour slot per group,
// spread over the week's days and hours, and an examiner per four slots.
class_model class_of(int groups) {
    class_model c;
    c.name = "bench";
    c.groups = groups;
    c.subjects = {{"Maths", {}, 1, cadence{}, {}}};
    for (int i = 0; i < groups; ++i) {
        const int weekday = i % 5;
        const int hour = 8 + (i / 5) % 11;
        c.slots.push_back({weekday, hour, 1, "", {}});
        if (i % 4 == 0) {
            std::string name = "E";
            name += std::to_string(i / 4);  // GCC 12 warns wrongly of "E" + std::to_string
            c.examiners.push_back({name, 0, {}, {}, 4, {}});
        }
        c.examiners.back().free.push_back({weekday, hour, 0});
    }
    std::stable_sort(c.slots.begin(), c.slots.end(), [](const class_slot& a, const class_slot& b) {
        return std::pair(a.weekday, a.hour) < std::pair(b.weekday, b.hour);
    });
    c.calendar = {{2025, 9, 15}, 30, {{{2025, 10, 18}, {2025, 11, 2}}}, {{2025, 11, 11}}, {}};
    return c;
}

// Every slot of the year holds a colle of the group that rotates through it.
std::string timetable_of(const class_model& c) {
    class_timetable t{year_of(c).slots, {}};
    for (const dated_slot& slot : t.slots) {
        const class_slot& s = c.slots[static_cast<size_t>(slot.slot)];
        int examiner = 0;
        for (size_t e = 0; e < c.examiners.size(); ++e) {
            for (const weekly_start& free : c.examiners[e].free) {
                if (free.weekday == s.weekday && free.hour == s.hour)
                    examiner = static_cast<int>(e);
            }
        }
        t.colles.push_back({1 + (slot.slot + slot.week) % c.groups, examiner, 0, 0});
    }
    return class_timetable_csv(c, t);
}

void check_class_csv(benchmark::State& state) {
    const class_model c = class_of(static_cast<int>(state.range(0)));
    const std::string csv = timetable_of(c);
    // A run of check --class: the year built, the CSV read over it and checked.
    for (auto _ : state) {
        const class_year year = year_of(c);
        const class_check_report report =
            check_class_timetable(c, year, parse_class_csv(c, year, csv, "t.csv"));
        benchmark::DoNotOptimize(report);
    }
    const auto lines = static_cast<int64_t>(year_of(c).slots.size());
    state.SetComplexityN(lines);
    state.counters["lines"] = static_cast<double>(lines);
}

}  // namespace

BENCHMARK(check_class_csv)->RangeMultiplier(4)->Range(16, 1024)->Complexity();

BENCHMARK_MAIN();
