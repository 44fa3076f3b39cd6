// Benchmark of the class file reader: a class of N subjects, or of N
// examiners, written as a class file, read and its warnings worked out, as
// every --class command does before anything else. Its time grows with the
// subjects and examiners, not with their square.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/class_file.h"
#include "model/class_warnings.h"

namespace {

// A class file of `subjects` subjects, each with an alias, and `examiners`
// examiners spread over them, all free at the class's one slot.
std::string class_text(int subjects, int examiners) {
    std::string text = "groups = 2\n[calendar]\nfirst_monday = 2025-09-15\nweeks = 4\n";
    for (int s = 0; s < subjects; ++s) {
        const std::string n = std::to_string(s);
        text += "[[subject]]\nname = \"Subject " + n + "\"\naliases = [\"S" + n + "\"]\n";
    }
    text += "[[slot]]\nday = \"Mon\"\nhour = 16\nroom = \"B 204\"\n";
    for (int e = 0; e < examiners; ++e) {
        // Written tight: a million examiners must stay within the bound of a class file.
        text += "[[examiner]]\nname=\"E" + std::to_string(e) + "\"\nsubject=\"S" +
                std::to_string(e % subjects) + "\"\nfree=[\"Mon 16\"]\n";
    }
    return text;
}

// The class file written once in the temporary folder, removed after the run.
class class_file_on_disk {
  public:
    explicit class_file_on_disk(const std::string& text)
        : path_((std::filesystem::temp_directory_path() /
                 ("rota-class-bench-" + std::to_string(std::hash<std::string>{}(text)) + ".toml"))
                    .string()) {
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~class_file_on_disk() { std::remove(path_.c_str()); }
    class_file_on_disk(const class_file_on_disk&) = delete;
    class_file_on_disk& operator=(const class_file_on_disk&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

void read_and_warn(benchmark::State& state, int subjects, int examiners) {
    const class_file_on_disk file(class_text(subjects, examiners));
    for (auto _ : state) {
        const class_model c = read_class_file(file.path());
        benchmark::DoNotOptimize(class_warnings(c, year_of(c), true));
    }
    state.SetComplexityN(state.range(0));
}

void class_file_subjects(benchmark::State& state) {
    read_and_warn(state, static_cast<int>(state.range(0)), 10);
}

void class_file_examiners(benchmark::State& state) {
    read_and_warn(state, 10, static_cast<int>(state.range(0)));
}

}  // namespace

BENCHMARK(class_file_subjects)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(class_file_examiners)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
