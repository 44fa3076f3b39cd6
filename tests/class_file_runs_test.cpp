// A bad class file stops every verb that takes it before anything is
// written: one located line on standard error, status 2, every output as it
// was.
#include <gtest/gtest.h>

#include "program_runs.h"

namespace {

// A command line in template form. The test swaps an argument only when it equals CLASS, CSV or
// OUT in full, so "--class" and the other options pass through unchanged.
struct verb_run {
    const char* verb;
    std::vector<std::string> args;  // CLASS, CSV, OUT stand for the files of the test
};

// Between them the rows put both existing files at risk: "plan" would write OUT, and "plan with
// its page" would write CSV as well.
const std::vector<verb_run> verbs{
    {"plan", {"plan", "--class", "CLASS", "-o", "OUT", "--seed", "1"}},
    {"plan with its page", {"plan", "--class", "CLASS", "-o", "CSV", "--html", "OUT"}},
    {"check", {"check", "--class", "CLASS", "CSV"}},
    {"export", {"export", "--class", "CLASS", "CSV", "--html", "OUT"}},
};

struct bad_file {
    const char* what;
    std::string toml;
    std::string place;  // after the class file's path
};

class BadClassFile : public testing::TestWithParam<bad_file> {};

TEST_P(BadClassFile, StopsEveryVerbBeforeItWrites) {
    scratch_dir dir;
    const std::string class_file = dir.write("class.toml", GetParam().toml);
    const std::string csv =
        dir.write("old.csv", "hour,day,month,year,length,group,colleur,matiere\n");
    const std::string out = dir.write("out.txt", "kept\n");
    // The files are written once, before the loop, so damage done by one verb would also show in
    // the runs after it.
    for (const verb_run& run : verbs) {
        std::vector<std::string> args;
        for (const std::string& a : run.args) {
            args.push_back(a == "CLASS" ? class_file : a == "CSV" ? csv : a == "OUT" ? out : a);
        }
        const program_result result = run_program(program_path("rota_tool"), args);
        EXPECT_EQ(result.status, 2) << run.verb;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the place.
        EXPECT_EQ(result.err.rfind(class_file + ":" + GetParam().place, 0), 0u)
            << run.verb << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(read_file(out), "kept\n") << run.verb;
        EXPECT_EQ(read_file(csv), "hour,day,month,year,length,group,colleur,matiere\n");
        // The whole folder is compared, so a new file left behind fails too.
        EXPECT_EQ(names_in(dir.path()),
                  (std::vector<std::string>{"class.toml", "old.csv", "out.txt"}))
            << run.verb;
    }
}

const std::string tail = R"([calendar]
first_monday = 2025-09-15
weeks = 4
[[subject]]
name = "Maths"
[[slot]]
day = "Mon"
hour = 16
[[examiner]]
name = "A"
subject = "Maths"
free = ["Mon 16"]
)";

INSTANTIATE_TEST_SUITE_P(
    Files, BadClassFile,
    testing::Values(
        bad_file{"syntax", "groups = [1,\n" + tail, "2:"},
        bad_file{"unknown key", "groups = 2\ngroupes = 3\n" + tail, "2:1: unknown key \"groupes\""},
        bad_file{"impossible cadence",
                 "groups = 2\n" + tail + "[[subject]]\nname = \"P\"\nevery = 2\nweeks = 3\n",
                 "17:9: \"weeks\" is 3"},
        bad_file{"an examiner's first day a year early",
                 "groups = 2\n" + tail + "first_day = 2024-09-15\n",
                 "14:13: \"first_day\" is 2024-09-15, outside the class's year"}),
    [](const testing::TestParamInfo<bad_file>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores: "unknown key" becomes
        // "unknown_key".
        for (const char* c = info.param.what; *c != 0; ++c) name += std::isalnum(*c) ? *c : '_';
        return name;
    });

}  // namespace

namespace {

// The warnings come before the work of every verb, on standard error, and
// change neither the status nor what is written.
TEST(ClassFileRuns, EveryVerbWarnsFirst) {
    scratch_dir dir;
    const std::string class_file =
        dir.write("class.toml",
                  "groups = 1\nlanguage = \"fr\"\n" + tail + "[[subject]]\nname = \"Chimie\"\n");
    const std::string csv = dir.path("t.csv");
    const std::string page = dir.path("t.html");
    // The order matters: plan writes the timetable that check and export then read.
    const std::vector<std::vector<std::string>> runs{
        {"plan", "--class", class_file, "-o", csv, "--seed", "1", "--quiet"},
        {"check", "--class", class_file, csv},
        {"export", "--class", class_file, csv, "--html", page},
    };
    for (const std::vector<std::string>& run : runs) {
        const program_result result = run_program(program_path("rota_tool"), run);
        EXPECT_EQ(result.status, 0) << run[0] << ": " << result.err;
        EXPECT_EQ(result.err.rfind(class_file + ":15: attention : Chimie : aucun colleur\n", 0), 0u)
            << run[0] << ": " << result.err;
    }
    EXPECT_TRUE(std::filesystem::exists(page));
}

}  // namespace
