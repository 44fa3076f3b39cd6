// What plan --school reaches on a school of 8 classes of 15 to 45 groups
// (250 groups in all) over 30 weeks of colles, maths and physics every week
// and English every two weeks, all in the evening, a third of whose
// examiners colle in two classes at the same times of the week, against the time and
// memory it takes: on 1 thread, on 4 and on every core. Each run reports the
// school's total, its bound (every class's own bound, planned alone, added
// up: no school can total more), the gap, and the process's peak memory.
// Then the same school cut to its first 2, 4 and 6 classes, to show how the
// time grows with the classes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "bench_classes.h"
#include "plan/class_ceiling.h"
#include "school/school_plan.h"

namespace {

constexpr int class_groups[] = {15, 20, 25, 30, 35, 40, 45, 40};
constexpr int weeks = 30;

struct examiner_lines {
    std::string subject;
    std::string name;
    std::string slots;  // the TOML list's items
};

// Three colles an evening, from 17h, in the examiner's room: a group's
// evenings within four days cost points, as in most classes.
std::string evening(int weekday, const std::string& room) {
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri"};
    return std::string("\"") + days[weekday % 5] + " 17-20 " + room + "\"";
}

// Examiners of the subject just enough for `due` colles a week, three each; every
// third one shared with the next class, who gives both classes two evenings.
void add_examiners(std::vector<std::vector<examiner_lines>>& school, int k, const char* subject,
                   int due) {
    const int n = (due + 2) / 3;
    for (int e = 0; e < n; ++e) {
        const std::string name =
            std::string(subject) + " " + std::to_string(k) + "-" + std::to_string(e);
        if (e % 3 != 2) {
            school[static_cast<size_t>(k)].push_back(
                {subject, name, evening(e + k, std::string("R-") + name)});
            continue;
        }
        const std::string room = "S-" + name;
        const std::string slots = evening(e + k, room) + ", " + evening(e + k + 2, room);
        school[static_cast<size_t>(k)].push_back({subject, name, slots});
        const size_t next = static_cast<size_t>((k + 1) % static_cast<int>(school.size()));
        school[next].push_back({subject, name, slots});
    }
}

std::string class_text(int k, int groups, const std::vector<examiner_lines>& examiners) {
    std::string text =
        "name = \"Class " + std::to_string(k) + "\"\ngroups = " + std::to_string(groups) +
        "\n\n[calendar]\nfirst_monday = 2026-09-14\nweeks = " + std::to_string(weeks) +
        "\n\n[[subject]]\nname = \"Maths\"\n\n[[subject]]\nname = \"Physique\"\n"
        "\n[[subject]]\nname = \"Anglais\"\nevery = 2\n";
    for (const examiner_lines& e : examiners) {
        text += "\n[[examiner]]\nname = \"" + e.name + "\"\nsubject = \"" + e.subject +
                "\"\nslots = [" + e.slots + "]\n";
    }
    return text;
}

// The school's files in a folder of their own; the school file's path.
std::string write_school(int classes) {
    const std::filesystem::path dir = scratch_dir() / ("school-" + std::to_string(classes));
    std::filesystem::create_directories(dir);
    std::vector<std::vector<examiner_lines>> examiners(static_cast<size_t>(classes));
    for (int k = 0; k < classes; ++k) {
        const int g = class_groups[k];
        add_examiners(examiners, k, "Maths", g);
        add_examiners(examiners, k, "Physique", g);
        add_examiners(examiners, k, "Anglais", (g + 1) / 2);
    }
    std::string list;
    for (int k = 0; k < classes; ++k) {
        const std::string file = "class" + std::to_string(k) + ".toml";
        std::ofstream(dir / file) << class_text(k, class_groups[k],
                                                examiners[static_cast<size_t>(k)]);
        list += (list.empty() ? "\"" : ", \"") + file + "\"";
    }
    std::ofstream(dir / "school.toml") << "name = \"Bench\"\nclasses = [" << list << "]\n";
    return (dir / "school.toml").string();
}

// No school's total exceeds its classes' own bounds added up.
int school_bound(const school_model& school) {
    int bound = 0;
    for (const school_class& c : school.classes) {
        const class_problem problem(c.model, c.year, c.year.phases);
        bound += ceiling_of(problem)->total;
    }
    return bound;
}

double peak_mebibytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_plan_school(benchmark::State& state) {
    const school_model school = read_school_file(write_school(static_cast<int>(state.range(0))));
    school_plan_request request;
    request.run.seed = 1;
    request.run.polish = true;
    request.run.jobs = state.range(1) == 0 ? static_cast<int>(std::thread::hardware_concurrency())
                                           : static_cast<int>(state.range(1));
    request.dir = (scratch_dir() / "out").string();
    std::filesystem::create_directories(request.dir);
    school_plan_result result;
    for (auto _ : state) result = plan_school(school, request);
    int total = 0;
    for (const class_plan_result& c : result.classes) total += c.total;
    const int bound = school_bound(school);
    state.counters["total"] = total;
    state.counters["bound"] = bound;
    state.counters["gap"] = bound - total;
    state.counters["clashes"] = static_cast<double>(result.clashes.size());
    state.counters["jobs"] = request.run.jobs;
    state.counters["peak_MiB"] = peak_mebibytes();
}

// All the classes on 1 thread, 4 and every core (0), then fewer classes on
// every core.
BENCHMARK(BM_plan_school)
    ->ArgNames({"classes", "jobs"})
    ->Args({8, 1})
    ->Args({8, 4})
    ->Args({8, 0})
    ->Args({2, 0})
    ->Args({4, 0})
    ->Args({6, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
