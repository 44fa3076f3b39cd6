// Speed of the search: attempts per second and whole runs of 5000 attempts on
// the example class and on large generated ones, how the cost of one attempt
// grows as each size doubles, and the peak memory of a run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "algorithm.h"
#include "instance.h"
#include "run.h"
#include "structure.h"

namespace {

namespace fs = std::filesystem;

// Sends standard output to /dev/null while it lives: the readers and the
// search print.
class quiet_stdout {
  public:
    quiet_stdout() : saved_(dup(STDOUT_FILENO)) {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~quiet_stdout() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    quiet_stdout(const quiet_stdout&) = delete;
    quiet_stdout& operator=(const quiet_stdout&) = delete;

  private:
    int saved_;
};

struct class_sizes {
    int n_creneaux;
    int n_colleurs;
    int n_weeks;
    int n_groups;
};

// A class read by the readers, from the example files or from a generated class.
struct loaded_class {
    class_sizes sizes;
    std::vector<creneau> edt;
    std::vector<colleur> dudes;
};

fs::path scratch_dir() {
    const fs::path dir = fs::temp_directory_path() / ("rota_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

loaded_class read_class(const std::string& creneaux, const std::string& colleurs,
                        class_sizes sizes) {
    const quiet_stdout quiet;
    loaded_class c{
        sizes, import_creneaux_oneweek(creneaux.c_str(), sizes.n_creneaux, sizes.n_weeks), {}};
    c.dudes = import_colleurs_oneweek(colleurs.c_str(), sizes.n_colleurs, sizes.n_weeks,
                                      sizes.n_creneaux);
    return c;
}

loaded_class example_class() {
    const std::string dir = std::string(ROTA_SOURCE_DIR) + "/examples/";
    return read_class(dir + "creneaux.txt", dir + "colleurs.txt", {33, 16, 6, 15});
}

loaded_class generated_class(class_sizes sizes) {
    const instance_params params{sizes.n_creneaux, sizes.n_colleurs, {8, 1, 9, 2025}, 1};
    const fs::path dir = scratch_dir();
    const std::string creneaux = (dir / "creneaux.txt").string();
    const std::string colleurs = (dir / "colleurs.txt").string();
    write_instance(generate_instance(params), creneaux, colleurs);
    loaded_class c = read_class(creneaux, colleurs, sizes);
    fs::remove_all(dir);
    return c;
}

// The example class for sizes 0, else a generated class of the sizes given.
loaded_class class_of(const benchmark::State& state) {
    if (state.range(0) == 0) return example_class();
    return generated_class({static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                            static_cast<int>(state.range(2)), static_cast<int>(state.range(3))});
}

double mean_free_examiners(const search_instance& instance) {
    long long total = 0;
    for (const free_examiners::at_slot& at : instance.free.slot) total += at.len;
    return instance.len_edt > 0 ? static_cast<double>(total) / instance.len_edt : 0;
}

void BM_attempt(benchmark::State& state) {
    loaded_class c = class_of(state);
    const int len_edt = c.sizes.n_creneaux * c.sizes.n_weeks;
    const search_instance instance =
        prepare_search(c.edt.data(), len_edt, c.dudes.data(), c.sizes.n_colleurs, c.sizes.n_groups,
                       c.sizes.n_weeks);
    attempt_state attempt = make_attempt_state(instance);
    const std::unique_ptr<random_source> rng = seed_c_library_rand(1);
    for (auto _ : state) {
        run_attempt(instance, *rng, attempt);
        benchmark::DoNotOptimize(attempt.group_temp.data());
        clear_attempt(instance, attempt);
    }
    state.counters["attempts/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["free/slot"] = mean_free_examiners(instance);
}

// Peak resident memory of the process so far, in kB.
double peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

// Bytes of the timetable and the examiners as the readers leave them.
double input_bytes(const loaded_class& c) {
    double bytes = static_cast<double>(c.edt.size() * sizeof(creneau));
    for (const colleur& guy : c.dudes) bytes += sizeof(colleur) + guy.disp.size() * sizeof(date);
    return bytes;
}

void BM_whole_run(benchmark::State& state) {
    loaded_class c = class_of(state);
    const int len_edt = c.sizes.n_creneaux * c.sizes.n_weeks;
    const std::string out = (scratch_dir() / "timetable.csv").string();
    for (auto _ : state) {
        const std::unique_ptr<random_source> rng = seed_c_library_rand(1);
        const quiet_stdout quiet;
        aux_2(c.edt.data(), len_edt, c.dudes.data(), c.sizes.n_colleurs, c.sizes.n_groups,
              c.sizes.n_weeks, attempts_per_run, out.c_str(), *rng);
    }
    fs::remove_all(scratch_dir());
    state.counters["peak_rss_kB"] = peak_rss_kb();
    state.counters["input_kB"] = input_bytes(c) / 1024;
}

// Example class, large class, very large class.
void named_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"slots", "examiners", "weeks", "groups"});
    b->Args({0, 0, 0, 0});
    b->Args({60, 40, 30, 24});
    b->Args({120, 30, 32, 40});
}

// One size doubled at a time, then all four.
void doubling_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"slots", "examiners", "weeks", "groups"});
    const class_sizes base{30, 20, 8, 12};
    b->Args({base.n_creneaux, base.n_colleurs, base.n_weeks, base.n_groups});
    b->Args({2 * base.n_creneaux, base.n_colleurs, base.n_weeks, base.n_groups});
    b->Args({base.n_creneaux, 2 * base.n_colleurs, base.n_weeks, base.n_groups});
    b->Args({base.n_creneaux, base.n_colleurs, 2 * base.n_weeks, base.n_groups});
    b->Args({base.n_creneaux, base.n_colleurs, base.n_weeks, 2 * base.n_groups});
    b->Args({2 * base.n_creneaux, 2 * base.n_colleurs, 2 * base.n_weeks, 2 * base.n_groups});
}

BENCHMARK(BM_attempt)->Apply(named_sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_attempt)
    ->Name("BM_attempt_doubling")
    ->Apply(doubling_sizes)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_whole_run)->Apply(named_sizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
