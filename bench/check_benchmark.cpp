// What rota_tool check and export (the page and the calendars, and the
// workbook) cost against the lines of the CSV, from 10 000 to a million, on timetables of the large generated class (60 slots,
// 40 examiners, 24 groups): its 30 weeks repeated over the years, the same
// 30 weeks pasted again and again, and every colle given a group of its own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "algorithm.h"
#include "bench_classes.h"
#include "check/check.h"
#include "export/export.h"
#include "export/export_xlsx.h"
#include "instance.h"
#include "plan/parallel_search.h"

namespace {

namespace fs = std::filesystem;

constexpr int n_creneaux = 60;
constexpr int n_colleurs = 40;
constexpr int n_weeks = 30;
constexpr int n_groups = 24;

enum class shape { weeks, pasted, groups };

struct class_files {
    std::string creneaux;
    std::string colleurs;
    std::vector<creneau> timetable;  // one attempt of the search over the 30 weeks
};

const class_files& large_class() {
    static const class_files files = [] {
        const fs::path dir = scratch_dir();
        class_files made{(dir / "creneaux.txt").string(), (dir / "colleurs.txt").string(), {}};
        write_instance(generate_instance({n_creneaux, n_colleurs, {8, 1, 9, 2025}, 1}),
                       made.creneaux, made.colleurs);
        const quiet_stdout quiet;
        const std::vector<creneau> edt =
            import_creneaux_oneweek(made.creneaux.c_str(), n_creneaux, n_weeks);
        const std::vector<colleur> dudes =
            import_colleurs_oneweek(made.colleurs.c_str(), n_colleurs, n_weeks, n_creneaux);
        search_options options;
        options.seed = 1;
        options.attempts = 1;
        search_progress progress;
        made.timetable = parallel_search(edt, dudes, n_weeks, n_groups, options, progress).edt;
        return made;
    }();
    return files;
}

// A CSV of `lines` lines of that shape, written by the library's writer.
std::string timetable_of(shape kind, int lines) {
    const std::vector<creneau>& block = large_class().timetable;
    std::vector<creneau> edt;
    for (int i = 0; i < lines; ++i) {
        const size_t k = static_cast<size_t>(i) % block.size();
        creneau slot = kind == shape::weeks && i >= static_cast<int>(block.size())
                           ? edt[static_cast<size_t>(i) - block.size()]
                           : block[k];
        if (kind == shape::weeks && i >= static_cast<int>(block.size())) {
            slot.date = increment_date(slot.date, 7 * n_weeks);
        }
        if (kind == shape::groups && slot.group > 0) slot.group = i + 1;
        edt.push_back(slot);
    }
    const std::string path =
        (scratch_dir() / ("timetable-" + std::to_string(static_cast<int>(kind)) + ".csv")).string();
    write_to_file(path.c_str(), edt.data(), lines);
    return path;
}

void BM_check(benchmark::State& state) {
    const std::string csv = timetable_of(static_cast<shape>(state.range(0)), state.range(1));
    const class_files& files = large_class();
    size_t conflicts = 0;
    for (auto _ : state) {
        const check_report report = run_check({files.creneaux, files.colleurs, csv, 0});
        conflicts = report.conflicts.size();
    }
    state.counters["lines"] = static_cast<double>(state.range(1));
    state.counters["conflicts"] = static_cast<double>(conflicts);
}

void BM_export(benchmark::State& state) {
    const std::string csv = timetable_of(static_cast<shape>(state.range(0)), state.range(1));
    const fs::path out = scratch_dir() / "export";
    for (auto _ : state) {
        fs::create_directories(out);
        const timetable_csv parsed = read_timetable_csv(csv);
        write_html(parsed, timetable_conflicts(parsed), (out / "page.html").string());
        write_ics(parsed, (out / "ics").string(), "Europe/Paris");
        fs::remove_all(out);
    }
    state.counters["lines"] = static_cast<double>(state.range(1));
}

void BM_workbook(benchmark::State& state) {
    const std::string csv = timetable_of(static_cast<shape>(state.range(0)), state.range(1));
    const std::string path = (scratch_dir() / "timetable.xlsx").string();
    for (auto _ : state) {
        const timetable_csv parsed = read_timetable_csv(csv);
        write_xlsx(shown_of(parsed), timetable_conflicts(parsed), path);
    }
    state.counters["lines"] = static_cast<double>(state.range(1));
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}

// Up to a million lines; but the export of a timetable whose every colle has
// a group of its own writes a calendar per colle, and a million files measure
// the file system more than the program.
void shapes_and_lines(benchmark::internal::Benchmark* b, bool with_a_million_groups) {
    for (int kind : {0, 1, 2}) {
        for (int lines : {10'000, 100'000, 1'000'000}) {
            if (with_a_million_groups || kind != 2 || lines < 1'000'000) b->Args({kind, lines});
        }
    }
    b->ArgNames({"shape", "lines"})->Unit(benchmark::kMillisecond)->Iterations(1);
}

}  // namespace

BENCHMARK(BM_check)->Apply([](benchmark::internal::Benchmark* b) { shapes_and_lines(b, true); });
BENCHMARK(BM_export)->Apply([](benchmark::internal::Benchmark* b) { shapes_and_lines(b, false); });
BENCHMARK(BM_workbook)->Apply([](benchmark::internal::Benchmark* b) { shapes_and_lines(b, false); });

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fs::remove_all(scratch_dir());
    benchmark::Shutdown();
}
