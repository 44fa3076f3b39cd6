// Each input file of a run opened once: the real rota_tool followed by strace
// through plan, repair, check, export and diff of the example classes, every
// later step working on the bytes that the first reading kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "program_runs.h"
#include "support.h"

namespace {

testing::AssertionResult strace_is_installed() {
    if (std::system("command -v strace >/dev/null 2>&1") == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the strace program is needed (Debian package strace)";
}

// How many times the trace shows `path` opened, by any thread of the run.
int opens_of(const std::string& trace, const std::string& path) {
    std::istringstream lines(trace);
    int opens = 0;
    for (std::string line; std::getline(lines, line);) {
        const bool an_open = line.find(" open") != std::string::npos;
        const bool failed = line.find(") = -1") != std::string::npos;
        if (an_open && !failed && line.find("\"" + path + "\"") != std::string::npos) ++opens;
    }
    return opens;
}

struct traced_run {
    program_result run;
    std::string trace;
};

traced_run traced_rota_tool(const scratch_dir& scratch, std::vector<std::string> args) {
    const std::string trace = scratch.path("trace.txt");
    args.insert(args.begin(),
                {"-f", "-qq", "-e", "trace=%file", "-o", trace, program_path("rota_tool")});
    program_result run = run_bounded("120", "strace", args);
    return {run, read_file(trace)};
}

}  // namespace

TEST(InputReads, EachInputFileOfARunIsOpenedOnce) {
    ASSERT_TRUE(strace_is_installed());
    const scratch_dir scratch;
    // A class of the general planner whose slots and examiners are in two files.
    const std::string pcsi = class_fixture_path("pcsi_free_form/pcsi.toml");
    const std::string mp2i = example_path("mp2i.toml");
    const std::string pcsi_files[] = {pcsi, class_fixture_path("pcsi_free_form/creneaux.txt"),
                                      class_fixture_path("pcsi_free_form/colleurs.txt")};
    // mp2i is today's track, whose files today's search reads too.
    const std::string mp2i_files[] = {mp2i, example_path("creneaux.txt"),
                                      example_path("colleurs.txt")};
    const std::string first = scratch.path("first.csv");
    const std::string second = scratch.path("second.csv");
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> inputs;
    } runs[] = {
        {"plan of a general class",
         {"plan", "--class", pcsi, "--seed", "1", "-o", first},
         {pcsi_files[0], pcsi_files[1], pcsi_files[2]}},
        {"plan of today's track",
         {"plan", "--class", mp2i, "--seed", "1", "-o", first},
         {mp2i_files[0], mp2i_files[1], mp2i_files[2]}},
        {"repair",
         {"plan", "--class", mp2i, "--keep", first, "--from-week", "5", "--seed", "2", "-o",
          second},
         {mp2i_files[0], mp2i_files[1], mp2i_files[2], first}},
        {"check",
         {"check", "--class", mp2i, first, "--details", "--json"},
         {mp2i_files[0], mp2i_files[1], mp2i_files[2], first}},
        {"export",
         {"export", "--class", mp2i, first, "--html", scratch.path("page.html")},
         {mp2i_files[0], mp2i_files[1], mp2i_files[2], first}},
        {"diff",
         {"diff", "--class", mp2i, first, second},
         {mp2i_files[0], mp2i_files[1], mp2i_files[2], first, second}},
    };
    for (const auto& one : runs) {
        const traced_run traced = traced_rota_tool(scratch, one.args);
        EXPECT_FALSE(traced.run.signaled) << one.what << "\n" << traced.run.err;
        EXPECT_LE(traced.run.status, 1) << one.what << "\n" << traced.run.err;
        for (const std::string& input : one.inputs) {
            EXPECT_EQ(opens_of(traced.trace, input), 1) << one.what << ": " << input;
        }
    }
}
