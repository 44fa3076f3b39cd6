// Benchmarks of rota_tool edit's drop verdicts: the judgement of every slot
// as the target of one colle, as the page asks for it when a drag starts. On
// the recorded timetables of the slot and examiner files, and on the class
// files of the examples planned from seed 1, over a set of drags (a colle
// of every subject, in weeks across the year): each must answer well within
// a drag's start, 50 ms for the 42 groups of examples/pcsi/pcsi.toml.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "check/check.h"
#include "edit/class_draft.h"
#include "edit/draft.h"
#include "model/class_file.h"
#include "plan/plan_class.h"
#include "plan/progress_bar.h"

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

BENCHMARK(drop_verdicts_of_one_colle)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

const char* const class_files[] = {"examples/pcsi/pcsi.toml", "examples/mpsi.toml",
                                   "examples/ecg.toml"};

// The drags: the first colle of each subject in each of eight weeks spread
// over the year.
std::vector<int> drags_of(const class_model& c, const class_csv& draft, int weeks) {
    std::vector<int> lines;
    for (int k = 0; k < 8; ++k) {
        const int week = k * (weeks - 1) / 7;
        for (size_t s = 0; s < c.subjects.size(); ++s) {
            for (size_t i = 0; i < draft.timetable.colles.size(); ++i) {
                const class_colle& colle = draft.timetable.colles[i];
                if (draft.timetable.slots[i].week == week && colle.group > 0 &&
                    colle.subject == static_cast<int>(s)) {
                    lines.push_back(colle.line);
                    break;
                }
            }
        }
    }
    return lines;
}

// One iteration judges every target of one drag, the drags in turn.
void class_drop_verdicts_of_one_drag(benchmark::State& state) {
    const char* file = class_files[state.range(0)];
    const class_model c = read_class_file(std::string(ROTA_SOURCE_DIR) + "/" + file);
    const class_year year = year_of(c);
    plan_options run;
    run.output = "rota.csv";
    run.seed = 1;
    run.time_limit = 0;
    plan_progress progress;
    const class_plan_result planned = checked_class_plan(c, year, run, progress);
    const class_csv draft = read_class_draft(c, year, class_draft_text(c, planned.csv), "rota.csv");
    const std::vector<int> drags = drags_of(c, draft, year.n_weeks());
    const std::string text = class_draft_text(c, draft);
    size_t next = 0;
    // As the page asks: the draft's text read, every target judged.
    for (auto _ : state) {
        benchmark::DoNotOptimize(class_text_drop_verdicts(c, year, text, "rota.csv", drags[next]));
        next = (next + 1) % drags.size();
    }
    state.SetLabel(std::string(file) + ", " + std::to_string(c.groups) + " groups, " +
                   std::to_string(draft.timetable.slots.size()) + " slots, " +
                   std::to_string(drags.size()) + " drags");
}

}  // namespace

BENCHMARK(class_drop_verdicts_of_one_drag)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
