// Subjects for some groups: the class file's `groups` of a subject, the
// phases counted by the place of each group in it, and a class of two
// second languages planned and checked through the real program.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "model/class_file.h"
#include "model/class_warnings.h"
#include "model/year.h"
#include "program_runs.h"
#include "support.h"

namespace {

// Six groups over 6 weeks from Monday 14 September 2026, a subject "Maths"
// written with `subject` (its keys after the name), one slot a day from
// Monday to Saturday at 17h with its examiner.
std::string six_groups(const std::string& subject) {
    return "groups = 6\n[calendar]\nfirst_monday = 2026-09-14\nweeks = 6\n"
           "[[subject]]\nname = \"Maths\"\n" +
           subject +
           "\n[[examiner]]\nname = \"A\"\nsubject = \"Maths\"\n"
           "slots = [\"Mon 17\", \"Tue 17\", \"Wed 17\", \"Thu 17\", \"Fri 17\", \"Sat 17\"]\n";
}

class_model read_text(const std::string& text) {
    scratch_dir dir;
    return read_class_file(dir.write("class.toml", text));
}

struct groups_case {
    const char* what;
    std::string subject;
    std::vector<int> groups;  // as the class keeps them
    std::vector<int> phases;  // of groups 1 to 6
};

class SubjectGroups : public testing::TestWithParam<groups_case> {};

TEST_P(SubjectGroups, AreReadInTheirOrderWhichCountsThePhases) {
    const class_model c = read_text(six_groups(GetParam().subject));
    EXPECT_EQ(c.subjects[0].groups, GetParam().groups);
    EXPECT_EQ(default_phases(c)[0], GetParam().phases);
}

constexpr int none = no_phase;

INSTANTIATE_TEST_SUITE_P(
    Cases, SubjectGroups,
    testing::Values(
        groups_case{"all_by_default", "every = 3", {}, {0, 1, 2, 0, 1, 2}},
        groups_case{"all_written", "every = 3\ngroups = \"all\"", {}, {0, 1, 2, 0, 1, 2}},
        groups_case{
            "a_range", "every = 3\ngroups = \"2-4\"", {2, 3, 4}, {none, 0, 1, 2, none, none}},
        groups_case{"a_range_with_spaces",
                    "every = 2\ngroups = \"5 - 6\"",
                    {5, 6},
                    {none, none, none, none, 0, 1}},
        groups_case{"a_list_by_its_order",
                    "every = 3\ngroups = [5, 2, 6, 1]",
                    {5, 2, 6, 1},
                    {0, 1, none, none, 0, 2}},
        groups_case{"a_list_with_an_offset",
                    "every = 3\noffset = 1\ngroups = [5, 2, 6, 1]",
                    {5, 2, 6, 1},
                    {1, 2, none, none, 1, 0}},
        groups_case{"together",
                    "every = 2\nphase = \"together\"\ngroups = [6, 3]",
                    {6, 3},
                    {none, none, 0, none, none, 0}}),
    [](const testing::TestParamInfo<groups_case>& info) { return std::string(info.param.what); });

TEST(SubjectGroups, AreNeverDueToTheOtherGroups) {
    const class_model c = read_text(six_groups("groups = [2, 5]"));
    const phase_table phases = default_phases(c);
    for (int g = 1; g <= 6; ++g) {
        for (int w = 0; w < 6; ++w) {
            const bool takes = g == 2 || g == 5;
            EXPECT_EQ(due_subjects(c, phases, g, w).size(), takes ? 1u : 0u) << g << " " << w;
        }
    }
}

// One slot a week: room for the colles of one group, too little for two.
TEST(SubjectGroups, CountTheirGroupsAloneInTheWarningsOfAFullWeek) {
    const std::string one_slot =
        "groups = 2\n[calendar]\nfirst_monday = 2026-09-14\nweeks = 2\n"
        "[[subject]]\nname = \"Maths\"\n";
    const std::string examiner =
        "\n[[examiner]]\nname = \"A\"\nsubject = \"Maths\"\nslots = [\"Mon 17\"]\n";
    const auto warnings_of = [](const class_model& c) {
        return class_warnings(c, year_of(c), false);
    };
    EXPECT_EQ(warnings_of(read_text(one_slot + "groups = [2]" + examiner)),
              std::vector<std::string>{});
    EXPECT_EQ(warnings_of(read_text(one_slot + examiner)).size(), 1u);
}

// An ECG class of six groups: groups 1-3 take Spanish every week, groups 6,
// 4 and 5 German every three weeks, in that order.
const char* const two_languages = R"(name = "ECG"
groups = 6

[calendar]
first_monday = 2026-09-14
weeks = 6

[[subject]]
name = "Espagnol"
groups = "1-3"

[[subject]]
name = "Allemand"
every = 3
groups = [6, 4, 5]

[[examiner]]
name = "Garcia"
subject = "Espagnol"
slots = ["Mon 17-19 L1", "Tue 17 L1"]

[[examiner]]
name = "Muller"
subject = "Allemand"
slots = ["Wed 14 L2"]
)";

// The CSV's colles: weeks (from 1, by the Monday of the date) of each
// group in each subject.
std::map<std::pair<std::string, int>, std::vector<int>> weeks_of_colles_in(const std::string& csv) {
    const std::map<std::string, int> week_of_day{
        {"14/9", 1},  {"15/9", 1},  {"16/9", 1},  {"21/9", 2},  {"22/9", 2},  {"23/9", 2},
        {"28/9", 3},  {"29/9", 3},  {"30/9", 3},  {"5/10", 4},  {"6/10", 4},  {"7/10", 4},
        {"12/10", 5}, {"13/10", 5}, {"14/10", 5}, {"19/10", 6}, {"20/10", 6}, {"21/10", 6}};
    std::map<std::pair<std::string, int>, std::vector<int>> weeks;
    for (const std::vector<std::string>& f : csv_rows(csv)) {
        if (f[5] == "0") continue;
        weeks[{f[7], std::stoi(f[5])}].push_back(week_of_day.at(f[1] + "/" + f[2]));
    }
    return weeks;
}

TEST(SubjectGroupsRun, PlansEachSubjectForItsGroupsStaggeredInTheOrderWritten) {
    scratch_dir dir;
    const std::string class_file = dir.write("ecg.toml", two_languages);
    const std::string csv = dir.path("t.csv");
    const program_result plan =
        run_rota_tool({"plan", "--class", class_file, "-o", csv, "--seed", "2"});
    ASSERT_EQ(plan.status, 0) << plan.out << plan.err;
    const std::vector<int> every_week{1, 2, 3, 4, 5, 6};
    const std::map<std::pair<std::string, int>, std::vector<int>> expected{
        {{"Espagnol", 1}, every_week}, {{"Espagnol", 2}, every_week}, {{"Espagnol", 3}, every_week},
        {{"Allemand", 6}, {1, 4}},     {{"Allemand", 4}, {2, 5}},     {{"Allemand", 5}, {3, 6}}};
    EXPECT_EQ(weeks_of_colles_in(read_file(csv)), expected);
    const program_result check = run_rota_tool({"check", "--class", class_file, csv});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    for (const char* said : {"every colle keeps its subject's cadence", "Skipped colles\nnone\n",
                             "Allemand\n  group 4: Muller 2\n  group 5: Muller 2\n  group 6: "
                             "Muller 2\n"}) {
        EXPECT_NE(check.out.find(said), std::string::npos) << check.out;
    }
}

TEST(SubjectGroupsRun, CheckNamesAColleOfAGroupThatDoesNotTakeTheSubject) {
    scratch_dir dir;
    const std::string class_file = dir.write("ecg.toml", two_languages);
    const std::string csv = dir.path("t.csv");
    ASSERT_EQ(run_rota_tool({"plan", "--class", class_file, "-o", csv, "--seed", "2"}).status, 0);
    // Group 6's first German colle given to group 1.
    std::string text = read_file(csv);
    const size_t german = text.find(",6,Muller,Allemand");
    ASSERT_NE(german, std::string::npos);
    text.replace(german, 2, ",1");
    dir.write("t.csv", text);
    const std::string check = run_rota_tool({"check", "--class", class_file, csv}).out;
    for (const char* said : {"group 1, week 1: Allemand for a group that does not take it",
                             "Skipped colles\nAllemand: 1 missing, 0 to 1 per group (group 6)\n"}) {
        EXPECT_NE(check.find(said), std::string::npos) << check;
    }
}

}  // namespace
