// The classes the benchmarks run on: the example class, and generated classes
// of any size read back through the readers, with the readers' messages kept
// off the terminal.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "instance.h"
#include "structure.h"

// Sends standard output to /dev/null while it lives: the readers and the
// search print.
class quiet_stdout {
  public:
    quiet_stdout();
    ~quiet_stdout();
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

// A folder of the process's own under the system's temporary folder.
std::filesystem::path scratch_dir();

loaded_class example_class();

// The class that the generator makes with seed 1 for these sizes.
loaded_class generated_class(class_sizes sizes);
// The class that the generator makes of `params` over these weeks and groups.
loaded_class generated_class(const instance_params& params, int n_weeks, int n_groups);

// A kind of class that leaves the search little choice: every slot at 18h,
// where every two colles of a group within four days cost points.
struct adversarial_class {
    instance_params params;
    int n_weeks;
    int n_groups;
};

// Each kind (examiners free one start in two; two sizes of classes all at
// 18h; 44 groups in five weeks; an info week with two two-hour slots at
// 18h), made by the generator from seeds 1 to adversarial_seeds: class i
// is kind i / adversarial_seeds from seed 1 + i % adversarial_seeds.
inline constexpr int adversarial_seeds = 10;
int adversarial_count();
adversarial_class adversarial_at(int index);

// The counters of a benchmark of the totals that runs from several seeds
// reach, each run's total in `totals`: the lowest and the highest, the runs
// at the highest, the bound, and the time of one run.
void count_spread(benchmark::State& state, const std::vector<int>& totals, int bound);

// The example class when the benchmark's first four arguments are 0, else the
// generated class of those sizes (slots, examiners, weeks, groups).
loaded_class class_of(const benchmark::State& state);

// The example class, then the large and the very large generated classes, as
// the first four arguments of a benchmark followed by `more`.
void named_sizes(benchmark::internal::Benchmark* b, const std::vector<int64_t>& more = {});
