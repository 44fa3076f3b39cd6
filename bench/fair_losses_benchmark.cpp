// What spreading the missing colles fairly over the groups costs the general
// planner: a class of 20 groups over 24 weeks short of a fifth of its
// examiner hours in every subject (16 maths starts a week for 20 colles
// due, 8 physics and 8 English starts for 10 each), planned by the
// constructions alone and with the local search, with the fair spread and
// without it. Each run reports its missing colles, and per subject the most
// that a group misses and the gap between the groups that miss most and
// fewest, summed over the subjects, beside the time: the fair plan should
// take at most twice the time of the other.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_classes.h"
#include "model/class_file.h"
#include "model/year.h"
#include "plan/class_search.h"
#include "plan/free_phases.h"

namespace {

const char* const short_class = R"(name = "Short"
groups = 20

[calendar]
first_monday = 2026-09-14
weeks = 24

[[subject]]
name = "Maths"

[[subject]]
name = "Physique"
every = 2

[[subject]]
name = "Anglais"
every = 2
offset = 1

)";

// Each examiner's subject and four one-hour starts.
struct examiner_hours {
    const char* name;
    const char* subject;
    const char* day;
    int first_hour;
};

const examiner_hours examiners[] = {
    {"A", "Maths", "Mon", 16},   {"B", "Maths", "Tue", 16},    {"C", "Maths", "Wed", 14},
    {"D", "Maths", "Thu", 16},   {"P", "Physique", "Fri", 16}, {"Q", "Physique", "Wed", 16},
    {"E", "Anglais", "Tue", 12}, {"F", "Anglais", "Mon", 12},
};

class_model short_class_model() {
    std::string text = short_class;
    for (const examiner_hours& e : examiners) {
        text += std::string("\n[[examiner]]\nname = \"") + e.name + "\"\nsubject = \"" + e.subject +
                "\"\nslots = [";
        for (int h = e.first_hour; h < e.first_hour + 4; ++h) {
            text += std::string(h > e.first_hour ? ", " : "") + "\"" + e.day + " " +
                    std::to_string(h) + "\"";
        }
        text += "]\n";
    }
    const std::filesystem::path path = scratch_dir() / "short.toml";
    std::ofstream(path) << text;
    const quiet_stdout quiet;
    return read_class_file(path.string());
}

void BM_fair_losses(benchmark::State& state) {
    const class_model c = short_class_model();
    const class_year year = year_of(c);
    const class_problem problem(c, year, *choose_phases(c, year));
    class_search_options options;
    options.seed = 1;
    options.fair_losses = state.range(0) != 0;
    options.polish = state.range(1) != 0;
    options.attempts = options.polish ? 20 : 50;
    class_placement best(problem);
    for (auto _ : state) {
        plan_progress progress;
        best = search_class(problem, options, progress).best;
    }
    // The spread's counts are weighed whether the goals count them or not.
    best.weigh_losses(true);
    const plan_goals goals = best.goals();
    state.counters["missing"] = goals.missing;
    state.counters["worst"] = goals.losses.worst;
    state.counters["gap"] = goals.losses.gap;
    state.counters["total"] = best.total();
}

BENCHMARK(BM_fair_losses)
    ->ArgNames({"fair", "polish"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
