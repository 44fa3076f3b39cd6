// The search's results pinned byte for byte: every case runs rota or
// rota_fixed with the clock fixed by faketime (so the seed is fixed), or the
// search itself in this process with a given seed, on files under
// tests/golden/, and compares the timetable CSV and the terminal output with
// the files recorded in tests/golden/expected/. The last terminal line, the
// elapsed time, is checked for its form only.
//
// Re-recording (after a change meant to alter the results):
//   ROTA_RECORD_GOLDEN=1 build/rota_tests --gtest_filter='*golden*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "algorithm.h"
#include "structure.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

struct golden_case {
    const char* name;
    const char* program;
    const char* clock;  // UTC time at the start of the run, which seeds it
    // Arguments; "{out}" stands for the CSV path.
    std::vector<std::string> args;
};

std::vector<std::string> sized(const char* dir, const char* n_creneaux, const char* n_colleurs,
                               const char* n_weeks, const char* n_groups) {
    const std::string d = std::string("tests/golden/") + dir + "/";
    return {d + "creneaux.txt", n_creneaux, d + "colleurs.txt", n_colleurs, n_weeks,
            n_groups,           "{out}"};
}

std::vector<std::string> fixed_sizes(const char* dir) {
    const std::string d = std::string("tests/golden/") + dir + "/";
    return {d + "creneaux.txt", d + "colleurs.txt", "{out}"};
}

// Instances: example and year are the classes of examples/; the others come
// from rota_generate (see tests/golden/README.md).
const golden_case golden_cases[] = {
    {"fixed_example_a", "rota_fixed", "2026-01-01 00:00:00", fixed_sizes("example")},
    {"fixed_example_b", "rota_fixed", "2025-09-08 07:30:00", fixed_sizes("example")},
    {"fixed_example_c", "rota_fixed", "2024-02-29 18:00:00", fixed_sizes("example")},
    {"example", "rota", "2026-01-01 00:00:00", sized("example", "33", "16", "6", "15")},
    {"example_no_group", "rota", "2026-01-01 00:00:00", sized("example", "33", "16", "6", "0")},
    {"year_a", "rota", "2026-01-01 00:00:00", sized("year", "26", "14", "30", "12")},
    {"year_b", "rota", "2025-06-15 12:00:00", sized("year", "26", "14", "30", "12")},
    {"small_a", "rota", "2026-01-01 00:00:00", sized("small", "12", "6", "27", "5")},
    {"small_b", "rota", "2023-03-03 03:03:03", sized("small", "12", "6", "27", "5")},
    {"medium_a", "rota", "2026-01-01 00:00:00", sized("medium", "40", "24", "10", "16")},
    {"medium_b", "rota", "2025-12-31 23:59:59", sized("medium", "40", "24", "10", "16")},
    {"large", "rota", "2026-01-01 00:00:00", sized("large", "60", "40", "30", "24")},
    {"very_large", "rota", "2026-01-01 00:00:00", sized("very_large", "120", "30", "32", "40")},
};

// Cases run through the search in this process, with fewer attempts than the
// programs make: at a start where more than 30 examiners are free, every visit
// prints a warning per examiner beyond the 30th, megabytes over 5000 attempts.
struct search_case {
    const char* name;
    const char* dir;
    int n_creneaux;
    int n_colleurs;
    int n_weeks;
    int n_groups;
    unsigned seed;
    int n_sim;
};

const search_case search_cases[] = {
    {"crowded_search", "crowded", 24, 36, 2, 3, 7, 3},
};

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Appends one quoted word to a shell command.
void add_word(std::string& command, const std::string& word) {
    command += " '";
    command += word;
    command += '\'';
}

struct run_result {
    int status;
    std::string csv;
    std::string out;
};

// Runs the case from the source tree, so that the paths in it are relative,
// under a stopped clock (faketime's -f: without it the clock starts at the
// given time and runs, and a slow start can seed from the next second). A
// sanitizer build must accept faketime's library loaded ahead of its own.
run_result run_case(const golden_case& c) {
    const scratch_dir dir;
    const std::string csv = dir.path("timetable.csv");
    const std::string out = dir.path("stdout");
    std::string command = "cd";
    add_word(command, ROTA_SOURCE_DIR);
    command +=
        " && TZ=UTC ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 faketime "
        "-f";
    add_word(command, c.clock);
    add_word(command, std::string(ROTA_BINARY_DIR) + "/" + c.program);
    for (const std::string& arg : c.args) add_word(command, arg == "{out}" ? csv : arg);
    command += " >";
    add_word(command, out);
    const int status = std::system(command.c_str());
    return {status, read_file(csv), read_file(out)};
}

run_result run_search(const search_case& c) {
    const std::string dir = std::string(ROTA_SOURCE_DIR) + "/tests/golden/" + c.dir + "/";
    const scratch_dir scratch;
    const std::string csv = scratch.path("timetable.csv");
    testing::internal::CaptureStdout();
    std::srand(c.seed);
    std::vector<creneau> edt =
        import_creneaux_oneweek((dir + "creneaux.txt").c_str(), c.n_creneaux, c.n_weeks);
    const std::vector<colleur> dudes = import_colleurs_oneweek(
        (dir + "colleurs.txt").c_str(), c.n_colleurs, c.n_weeks, c.n_creneaux);
    aux_2(edt.data(), c.n_creneaux * c.n_weeks, dudes.data(), c.n_colleurs, c.n_groups, c.n_weeks,
          c.n_sim, csv.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    return {0, read_file(csv), out};
}

// Takes off the elapsed-time line, which the clock decides.
testing::AssertionResult drop_elapsed_line(std::string& out) {
    const std::vector<std::string> lines = lines_of(out);
    const std::string last = lines.empty() ? "" : lines.back();
    const std::string head = "Took ";
    const std::string tail = "s to found";
    const bool digits_between = last.size() > head.size() + tail.size() &&
                                std::all_of(last.begin() + static_cast<long>(head.size()),
                                            last.end() - static_cast<long>(tail.size()),
                                            [](char c) { return c >= '0' && c <= '9'; });
    if (last.rfind(head, 0) != 0 || !last.ends_with(tail) || !digits_between) {
        return testing::AssertionFailure() << "no elapsed-time line at the end, but: " << last;
    }
    out.resize(out.size() - last.size() - 1);
    return testing::AssertionSuccess();
}

// The first line where two texts part, for a readable failure.
testing::AssertionResult same_bytes(const std::string& expected, const std::string& actual) {
    if (expected == actual) return testing::AssertionSuccess();
    std::istringstream e(expected);
    std::istringstream a(actual);
    std::string le;
    std::string la;
    for (int line = 1;; ++line) {
        const bool more_e = static_cast<bool>(std::getline(e, le));
        const bool more_a = static_cast<bool>(std::getline(a, la));
        if (more_e && more_a && le == la) continue;
        return testing::AssertionFailure()
               << "line " << line << " differs:\n  expected: " << (more_e ? le : "(end)")
               << "\n  actual:   " << (more_a ? la : "(end)") << "\n(sizes " << expected.size()
               << " and " << actual.size() << " bytes)";
    }
}

// Compares a run with the recorded files, or records it.
void check_against_recorded(const char* name, run_result run) {
    ASSERT_EQ(run.status, 0);
    ASSERT_TRUE(drop_elapsed_line(run.out));
    const fs::path expected = fs::path(ROTA_SOURCE_DIR) / "tests/golden/expected";
    const fs::path csv = expected / (std::string(name) + ".csv");
    const fs::path out = expected / (std::string(name) + ".out");
    if (std::getenv("ROTA_RECORD_GOLDEN") != nullptr) {
        write_file(csv, run.csv);
        write_file(out, run.out);
        return;
    }
    ASSERT_TRUE(fs::exists(csv)) << csv << " was never recorded";
    EXPECT_TRUE(same_bytes(read_file(csv), run.csv)) << "in the timetable CSV";
    EXPECT_TRUE(same_bytes(read_file(out), run.out)) << "in the terminal output";
}

void PrintTo(const golden_case& c, std::ostream* os) { *os << c.name; }
void PrintTo(const search_case& c, std::ostream* os) { *os << c.name; }

class golden : public testing::TestWithParam<golden_case> {};

TEST_P(golden, same_timetable_and_terminal_output) {
    ASSERT_EQ(std::system("command -v faketime > /dev/null"), 0)
        << "faketime (Debian package faketime) is needed to fix the seed";
    check_against_recorded(GetParam().name, run_case(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(programs, golden, testing::ValuesIn(golden_cases),
                         [](const testing::TestParamInfo<golden_case>& info) {
                             return std::string(info.param.name);
                         });

class golden_search : public testing::TestWithParam<search_case> {};

TEST_P(golden_search, same_timetable_and_terminal_output) {
    check_against_recorded(GetParam().name, run_search(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(in_process, golden_search, testing::ValuesIn(search_cases),
                         [](const testing::TestParamInfo<search_case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
