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

// The example class when the benchmark's first four arguments are 0, else the
// generated class of those sizes (slots, examiners, weeks, groups).
loaded_class class_of(const benchmark::State& state);

// The example class, then the large and the very large generated classes, as
// the first four arguments of a benchmark followed by `more`.
void named_sizes(benchmark::internal::Benchmark* b, const std::vector<int64_t>& more = {});
