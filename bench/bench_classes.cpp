// Reading the benchmarks' classes.
#include "bench_classes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "instance.h"

namespace fs = std::filesystem;

// Supplies the classes that benchmarks run on. A generated class takes the same road as the
// example: its text goes to files in the scratch folder, and read_class imports them with standard
// output silenced. The adversarial entries are parameters only, picked by index, from which the
// caller generates the class. class_of and named_sizes share one order of arguments: slots,
// examiners, weeks, groups.
quiet_stdout::quiet_stdout() : saved_(dup(STDOUT_FILENO)) {
    // Text buffered before the switch must go out now, or it would end up in /dev/null.
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
}

quiet_stdout::~quiet_stdout() {
    // Flushed while descriptor 1 is still /dev/null; flushed after the dup2, the silenced text
    // would reach the terminal.
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
}

// The process id keeps benchmarks running at once apart. Repeated calls give the same folder, and
// one that exists is accepted.
fs::path scratch_dir() {
    const fs::path dir = fs::temp_directory_path() / ("rota_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

namespace {

loaded_class read_class(const std::string& creneaux, const std::string& colleurs,
                        class_sizes sizes) {
    // Lives until the function ends, so it covers both imports and restores the output even if one
    // throws.
    const quiet_stdout quiet;
    loaded_class c{
        sizes, import_creneaux_oneweek(creneaux.c_str(), sizes.n_creneaux, sizes.n_weeks), {}};
    c.dudes = import_colleurs_oneweek(colleurs.c_str(), sizes.n_colleurs, sizes.n_weeks,
                                      sizes.n_creneaux);
    return c;
}

}  // namespace

loaded_class example_class() {
    const std::string dir = std::string(ROTA_SOURCE_DIR) + "/examples/";
    return read_class(dir + "creneaux.txt", dir + "colleurs.txt", {33, 16, 6, 15});
}

loaded_class generated_class(class_sizes sizes) {
    return generated_class(instance_params{sizes.n_creneaux, sizes.n_colleurs, {8, 1, 9, 2025}, 1},
                           sizes.n_weeks, sizes.n_groups);
}

loaded_class generated_class(const instance_params& params, int n_weeks, int n_groups) {
    const class_sizes sizes{params.n_creneaux, params.n_colleurs, n_weeks, n_groups};
    const fs::path dir = scratch_dir();
    const std::string creneaux = (dir / "creneaux.txt").string();
    const std::string colleurs = (dir / "colleurs.txt").string();
    write_instance(generate_instance(params), creneaux, colleurs);
    loaded_class c = read_class(creneaux, colleurs, sizes);
    // Removes the whole scratch folder, including anything else this process has put there.
    fs::remove_all(dir);
    return c;
}

namespace {

// A function's own, so that benchmarks registered before main can count them.
const std::vector<adversarial_class>& adversarial_kinds() {
    static const date monday{8, 8, 9, 2025};
    // adversarial_at overwrites the seed written in each row.
    static const std::vector<adversarial_class> kinds{
        {{25, 11, monday, 1, 0, 100, 50, 18}, 10, 14},  // all 18h, examiners free one start in two
        {{20, 10, monday, 1, 0, 100, 0, 18}, 10, 12},   // all 18h
        {{25, 11, monday, 1, 0, 100, 0, 18}, 10, 14},   // all 18h
        {{75, 32, monday, 1, 0, 100, 0, 18}, 5, 44},    // 44 groups, all 18h
        {{22, 12, monday, 1, 0, 100, 0, 18}, 26, 12},   // an info week at 18h
    };
    return kinds;
}

}  // namespace

int adversarial_count() { return static_cast<int>(adversarial_kinds().size()) * adversarial_seeds; }

adversarial_class adversarial_at(int index) {
    // With 10 seeds per kind, index 23 gives kind 2 and seed 1 + 3 = 4. The index must lie from 0
    // to adversarial_count() - 1.
    adversarial_class c = adversarial_kinds()[static_cast<size_t>(index / adversarial_seeds)];
    c.params.seed = static_cast<unsigned>(1 + index % adversarial_seeds);
    return c;
}

void count_spread(benchmark::State& state, const std::vector<int>& totals, int bound) {
    // `totals` must not be empty, since the iterator found is dereferenced.
    const int highest = *std::max_element(totals.begin(), totals.end());
    state.counters["lowest"] = *std::min_element(totals.begin(), totals.end());
    state.counters["highest"] = highest;
    state.counters["at_highest"] =
        static_cast<double>(std::count(totals.begin(), totals.end(), highest));
    state.counters["bound"] = bound;
    // The rate is runs per second, and kInvert turns it into seconds per run: 8 totals in a 4 s
    // iteration give 0.5 s.
    state.counters["per_run"] = benchmark::Counter(
        static_cast<double>(totals.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

loaded_class class_of(const benchmark::State& state) {
    if (state.range(0) == 0) return example_class();
    return generated_class({static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                            static_cast<int>(state.range(2)), static_cast<int>(state.range(3))});
}

void named_sizes(benchmark::internal::Benchmark* b, const std::vector<int64_t>& more) {
    // Taken by value, so that `more` can be appended; its values start at state.range(4).
    for (std::vector<int64_t> sizes :
         {std::vector<int64_t>{0, 0, 0, 0}, {60, 40, 30, 24}, {120, 30, 32, 40}}) {
        sizes.insert(sizes.end(), more.begin(), more.end());
        b->Args(sizes);
    }
}
