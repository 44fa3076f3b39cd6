// What plan --class --polish --jobs 1 reaches on the generated real classes:
// per class its ceiling, then for each seed its total, its time and its
// breaches of same_examiner_within, and whether every seed reached the
// ceiling within a second with as few breaches as the best of them. The
// last line counts the classes that did.
// With --doubling, the same for one class of each track whose groups, then
// weeks, double: 12, 24 and 48 groups over 30 weeks, then 24 groups over 15,
// 30 and 60 weeks.
//   real_classes_benchmark [--seeds N] [--class K] [--effort N] [--jobs N] [--doubling]
#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_classes.h"
#include "model/class_file.h"
#include "plan/plan_class.h"
#include "real_class.h"

namespace {

struct bench_options {
    int seeds = 5;
    int only = -1;  // one class, by its number from 0; every class otherwise
    int effort = 1;
    int jobs = 1;
    bool doubling = false;
};

bench_options options_of(int argc, char** argv) {
    bench_options o;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--doubling") {
            o.doubling = true;
            continue;
        }
        if (i + 1 == argc) break;
        const int value = std::atoi(argv[++i]);
        if (key == "--seeds") o.seeds = value;
        if (key == "--class") o.only = value;
        if (key == "--effort") o.effort = value;
        if (key == "--jobs") o.jobs = value;
    }
    return o;
}

class_model written_and_read(const real_class_params& p, const std::filesystem::path& dir) {
    const std::filesystem::path file = dir / "class.toml";
    std::ofstream(file) << real_class_text(p);
    return read_class_file(file.string());
}

// Runs every seed of the class; true when each reached the ceiling within a second.
bool run_class(int index, const real_class_params& p, const bench_options& o,
               const std::filesystem::path& dir) {
    const class_model c = written_and_read(p, dir);
    const class_year year = year_of(c);
    plan_options run;
    run.output = (dir / "out.csv").string();
    run.polish = true;
    run.jobs = o.jobs;
    run.effort = o.effort;
    std::string seeds;
    int ceiling = 0;
    bool all = true;
    std::vector<int> breaches;
    for (int seed = 1; seed <= o.seeds; ++seed) {
        run.seed = static_cast<unsigned>(seed);
        plan_progress progress;
        class_plan_result r;
        {
            const quiet_stdout quiet;
            r = checked_class_plan(c, year, run, progress);
        }
        ceiling = r.ceiling;
        all = all && r.total >= r.ceiling && r.seconds <= 1.0;
        breaches.push_back(examiner_breaches(r.check));
        char cell[96];
        std::snprintf(cell, sizeof cell, "  %5d %5.2fs %2db", r.total, r.seconds,
                      examiner_breaches(r.check));
        seeds += cell;
    }
    // The fewest breaches known are those of the best seed.
    all = all && std::adjacent_find(breaches.begin(), breaches.end(), std::not_equal_to<>()) ==
                     breaches.end();
    std::printf("%2d %-6s %2d groups %2d weeks%s%s ceiling %5d |%s  %s\n", index,
                track_name(p.kind), p.groups, p.weeks, p.busy ? " busy" : "     ", p.rules ? " rules" : "      ", ceiling,
                seeds.c_str(), all ? "ok" : "SHORT");
    std::fflush(stdout);
    return all;
}

}  // namespace

// One class of each track, its groups doubling, then its weeks.
std::vector<real_class_params> doubling_classes() {
    std::vector<real_class_params> classes;
    for (track t : {track::mpsi, track::pcsi, track::psi, track::ecg, track::bcpst}) {
        for (const auto& [groups, weeks] : {std::pair{12, 30}, {24, 30}, {48, 30}, {24, 15},
                                            {24, 60}}) {
            real_class_params p;
            p.kind = t;
            p.groups = groups;
            p.weeks = weeks;
            classes.push_back(p);
        }
    }
    return classes;
}

int main(int argc, char** argv) {
    const bench_options o = options_of(argc, argv);
    const std::filesystem::path dir = scratch_dir();
    const std::vector<real_class_params> classes =
        o.doubling ? doubling_classes() : benchmark_classes();
    int reached = 0;
    int ran = 0;
    for (int i = 0; i < static_cast<int>(classes.size()); ++i) {
        if (o.only >= 0 && i != o.only) continue;
        ++ran;
        reached += run_class(i, classes[static_cast<size_t>(i)], o, dir);
    }
    std::printf("every seed at the ceiling within 1 s, with the fewest breaches: %d of %d classes\n",
                reached, ran);
    std::filesystem::remove_all(dir);
    return 0;
}
