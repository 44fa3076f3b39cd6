// Classes short of slots: the missing colles spread over the groups as
// evenly as the slots allow, counted per group, and a repair that changes
// only the colles it must.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "check/check_class.h"
#include "class_builders.h"
#include "plan/loss_tally.h"
#include "plan/plan_class.h"
#include "program_runs.h"
#include "support.h"

namespace {

// Four groups over six weeks of colles, every subject every week for every
// group, so that each week the same four colles of a subject compete for
// its slots.
class_model four_groups_every_week() {
    class_model c = class_from_september("Court", 4, 6);
    c.language = "en";
    for (int day = 0; day < 3; ++day) {
        for (int hour = 16; hour <= 18; ++hour) c.slots.push_back(slot(day, hour));
    }
    return c;
}

constexpr cadence weekly_together{1, 1, 1, phase_kind::together, 0};

// `c` with one more subject, whose one examiner takes the three slots of
// `day`: a colle of it missing each week.
class_model with_subject_short(class_model c, const std::string& name, int day) {
    const int s = static_cast<int>(c.subjects.size());
    c.subjects.push_back(subject(name, weekly_together));
    class_examiner e = examiner_of(c, "Colleur " + name, s);
    e.free = {{day, 16, 0}, {day, 17, 0}, {day, 18, 0}};
    c.examiners.push_back(e);
    return c;
}

// Maths on Monday, physics on Tuesday, English on Wednesday.
class_model maths_short() { return with_subject_short(four_groups_every_week(), "Maths", 0); }

class_model maths_and_physics_short() { return with_subject_short(maths_short(), "Physique", 1); }

class_model three_subjects_short() {
    return with_subject_short(maths_and_physics_short(), "Anglais", 2);
}

// Maths short, and group 1 busy on Mondays from 16h in weeks 1 to 3: it
// misses those three colles whatever the timetable.
class_model maths_short_and_group_1_busy() {
    class_model c = maths_short();
    busy_time busy;
    busy.groups = {1};
    busy.weekday = 0;
    busy.from = 16;
    busy.to = 19;
    busy.first_week = 1;
    busy.last_week = 3;
    c.busy = {busy};
    return c;
}

struct loss_case {
    const char* name;
    class_model (*make)();
    // Colles missed by groups 1 to 4, by subject; sorted when `any_groups`,
    // for it does not matter which groups miss more.
    std::vector<std::vector<int>> missed;
    bool any_groups;
    // The most that one group may miss in all subjects beyond another.
    int gap_in_all;
};

// Worked by hand. Six colles of maths missing over four groups: two groups
// miss one and two miss two; so in each subject as short. In three such
// subjects, a group that missed two in each would miss six where another
// missed three: no more than two apart. Group 1, busy in weeks 1 to 3,
// misses those weeks' colles, and the three left of weeks 4 to 6 go to the
// others, one each.
const loss_case loss_cases[] = {
    {"one_subject_short", maths_short, {{1, 1, 2, 2}}, true, 1},
    {"two_subjects_short", maths_and_physics_short, {{1, 1, 2, 2}, {1, 1, 2, 2}}, true, 2},
    {"three_subjects_short",
     three_subjects_short,
     {{1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}},
     true,
     2},
    {"losses_of_one_group_unavoidable", maths_short_and_group_1_busy, {{3, 1, 1, 1}}, false, 2},
};

class_plan_result planned_in(const scratch_dir& dir, const class_model& c, unsigned seed,
                             bool polish) {
    plan_options run;
    run.output = dir.path("out.csv");
    run.seed = seed;
    run.polish = polish;
    plan_progress progress;
    return plan_class(c, year_of(c), run, progress);
}

class fair_losses : public testing::TestWithParam<std::tuple<loss_case, bool, unsigned>> {};

TEST_P(fair_losses, fall_on_the_groups_as_evenly_as_the_slots_allow) {
    const auto& [one, polish, seed] = GetParam();
    const scratch_dir dir;
    const class_model c = one.make();
    const class_plan_result planned = planned_in(dir, c, seed, polish);
    const group_losses missing = missing_by_group(planned.check);
    for (size_t s = 0; s < one.missed.size(); ++s) {
        std::vector<int> of_subject = missing.of_subject[s];
        if (one.any_groups) std::sort(of_subject.begin(), of_subject.end());
        EXPECT_EQ(of_subject, one.missed[s]) << c.subjects[s].name;
    }
    const auto [fewest, most] = std::minmax_element(missing.in_all.begin(), missing.in_all.end());
    EXPECT_LE(*most - *fewest, one.gap_in_all) << testing::PrintToString(missing.in_all);
}

std::string loss_case_name(
    const testing::TestParamInfo<std::tuple<loss_case, bool, unsigned>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) ? "_polished" : "_constructed") + "_seed_" +
           std::to_string(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(classes, fair_losses,
                         testing::Combine(testing::ValuesIn(loss_cases), testing::Bool(),
                                          testing::Values(1u, 2u, 3u)),
                         loss_case_name);

// Three groups, physics every two weeks in turn and one slot a week: groups
// 1 and 3, due it in weeks 1, 3 and 5, miss three colles, one and two;
// group 2, alone in weeks 2, 4 and 6, none. Each cohort is even, though the
// groups miss 0 to 2.
class_model physics_short_in_odd_weeks() {
    class_model c = class_from_september("Court", 3, 6);
    c.language = "en";
    c.slots = {slot(1, 16)};
    c.subjects = {subject("Physique", cadence{2, 1, 1, phase_kind::staggered, 0})};
    c.examiners = {examiner_of(c, "Mme P", 0)};
    return c;
}

// The proof of an even spread is said only where it holds.
TEST(fair_losses_said, the_even_spread_is_said_only_when_each_cohort_is_even) {
    const scratch_dir dir;
    const struct {
        class_model (*make)();
        bool said;
    } cases[] = {{maths_short, true},
                 {maths_short_and_group_1_busy, false},
                 {physics_short_in_odd_weeks, true}};
    for (const auto& [make, said] : cases) {
        const class_model c = make();
        const class_plan_result planned = planned_in(dir, c, 1, false);
        const std::string summary = class_plan_summary(planned, false);
        EXPECT_EQ(
            summary.find("Missing colles spread as evenly as they can be") != std::string::npos,
            said)
            << summary;
        EXPECT_EQ(class_plan_json(planned)["losses_proven_even"].get<bool>(), said);
    }
}

// The cohorts of groups that share their losses, from the weeks each is due.
TEST(loss_cohorts, are_the_groups_due_the_same_weeks_when_no_two_share_a_week) {
    const struct {
        const char* name;
        std::vector<std::vector<int>> weeks_due;
        std::vector<int> cohorts;
    } cases[] = {
        {"every_week", {{0, 1, 2}, {0, 1, 2}}, {0, 0}},
        {"in_turn", {{0, 2}, {1, 3}, {0, 2}}, {0, 1, 0}},
        {"overlapping_runs", {{0, 1, 2}, {1, 2, 3}}, {0, 0}},
        {"a_group_without_the_subject", {{0, 2}, {}, {1, 3}}, {0, -1, 1}},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(loss_cohorts(one.weeks_due), one.cohorts) << one.name;
    }
}

// Four groups over eight weeks from Monday 15 September 2025: maths every
// week with M. A on Monday and M. B on Tuesday, two starts each, so that
// every group has its colle each week.
const char* const roomy_class = R"(name = "Court"
groups = 4
language = "en"

[calendar]
first_monday = 2025-09-15
weeks = 8

[[subject]]
name = "Maths"
every = 1
phase = "together"

[[examiner]]
name = "M. B"
subject = "Maths"
slots = ["Tue 16", "Tue 17"]
)";

const char* const examiner_a = R"(
[[examiner]]
name = "M. A"
subject = "Maths"
slots = ["Mon 16", "Mon 17"]
)";

struct repair_case {
    const char* name;
    std::string before;  // the class the old timetable was planned for
    std::string after;   // the class repaired from week 5
    // What becomes of the old colles of weeks 5 to 8, and the colles added.
    int kept;
    int moved;
    int dropped;
    int added;
    // The examiner whose colles move, and who takes them at their time.
    const char* from;
    const char* to;
};

// The old timetable gives M. A two colles in each of weeks 5 to 8: eight
// that leave with him, or go at their time to whoever takes his hours, and
// M. B's eight stay; a new examiner's two starts give the eight colles that
// M. B alone could not.
const repair_case repair_cases[] = {
    {"leaver_and_successor_at_the_same_hours", std::string(roomy_class) + examiner_a,
     std::string(roomy_class) + "\n[[examiner]]\nname = \"M. A\"\nsubject = \"Maths\"\n"
                                "slots = [\"Mon 16\", \"Mon 17\"]\nlast_day = 2025-10-10\n"
                                "\n[[examiner]]\nname = \"Mme S\"\nsubject = \"Maths\"\n"
                                "slots = [\"Mon 16\", \"Mon 17\"]\nfirst_day = 2025-10-11\n",
     8, 8, 0, 0, "M. A", "Mme S"},
    {"leaver_with_nobody_to_take_over", std::string(roomy_class) + examiner_a,
     std::string(roomy_class) + "\n[[examiner]]\nname = \"M. A\"\nsubject = \"Maths\"\n"
                                "slots = [\"Mon 16\", \"Mon 17\"]\nlast_day = 2025-10-10\n",
     8, 0, 8, 0, "", ""},
    {"new_examiner_added", roomy_class,
     std::string(roomy_class) + "\n[[examiner]]\nname = \"Mme N\"\nsubject = \"Maths\"\n"
                                "slots = [\"Thu 16\", \"Thu 17\"]\n",
     8, 0, 0, 8, "", ""},
};

class repair_changes : public testing::TestWithParam<std::tuple<repair_case, bool>> {};

TEST_P(repair_changes, only_the_colles_it_must) {
    const auto& [one, polish] = GetParam();
    const scratch_dir dir;
    const std::string before = dir.write("before.toml", one.before);
    const std::string after = dir.write("after.toml", one.after);
    ASSERT_EQ(run_rota_tool(
                  {"plan", "--class", before, "-o", dir.path("old.csv"), "--seed", "1", "--quiet"})
                  .status,
              0);
    std::vector<std::string> args{"plan",
                                  "--class",
                                  after,
                                  "--keep",
                                  dir.path("old.csv"),
                                  "--from-week",
                                  "5",
                                  "-o",
                                  dir.path("new.csv"),
                                  "--seed",
                                  "2",
                                  "--json"};
    if (polish) args.push_back("--polish");
    const program_result run = run_rota_tool(args);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const nlohmann::json repair = nlohmann::json::parse(run.out)["repair"];
    EXPECT_EQ(repair["moved"], one.moved) << repair;
    EXPECT_EQ(repair["dropped"], one.dropped) << repair;
    EXPECT_EQ(repair["added"], one.added) << repair;
    EXPECT_EQ(repair["kept"], one.kept) << repair;
    EXPECT_EQ(repair["changed"], one.moved + one.dropped + one.added);
    for (const nlohmann::json& change : repair["changes"]) {
        if (change["change"] != "moved") continue;
        EXPECT_EQ(change["from"]["examiner"], one.from) << change;
        EXPECT_EQ(change["to"]["examiner"], one.to) << change;
        EXPECT_EQ(change["from"]["day"], change["to"]["day"]) << change;
        EXPECT_EQ(change["from"]["hour"], change["to"]["hour"]) << change;
    }
}

std::string repair_case_name(const testing::TestParamInfo<std::tuple<repair_case, bool>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) ? "_polished" : "_constructed");
}

INSTANTIATE_TEST_SUITE_P(changes, repair_changes,
                         testing::Combine(testing::ValuesIn(repair_cases), testing::Bool()),
                         repair_case_name);

}  // namespace

namespace {

// The example ECG class as it stood before Mr Jones said he would leave on
// 12 March: without his last_day and without Mr Taylor, who takes his hours
// from the next day.
std::string ecg_before_the_change(std::string text) {
    const size_t last_day = text.find("last_day = 2027-03-12");
    EXPECT_NE(last_day, std::string::npos);
    if (last_day == std::string::npos) return text;
    text.erase(last_day, text.find('\n', last_day) + 1 - last_day);
    const size_t taylor = text.rfind("[[examiner]]", text.find("name = \"Mr Taylor\""));
    const size_t next = text.find("[[examiner]]", taylor + 1);
    EXPECT_NE(taylor, std::string::npos);
    if (taylor != std::string::npos) text.erase(taylor, next - taylor);
    return text;
}

// The repair in March moves exactly Mr Jones's colles from 15 March on to
// Mr Taylor, each at its own day and hour, and nothing else.
TEST(repair_changes_of_the_example, move_exactly_the_leavers_colles_to_his_successor) {
    const scratch_dir dir;
    const std::string after = read_file(example_path("ecg.toml"));
    const std::string before = dir.write("before.toml", ecg_before_the_change(after));
    const std::string changed = dir.write("after.toml", after);
    ASSERT_EQ(run_rota_tool(
                  {"plan", "--class", before, "-o", dir.path("old.csv"), "--seed", "1", "--quiet"})
                  .status,
              0);
    int leavers = 0;
    for (const std::string& line : lines_of(read_file(dir.path("old.csv")))) {
        if (line.find(",Mr Jones,") == std::string::npos) continue;
        // hour,day,month,year: from 15 March 2027 on.
        int hour = 0, day = 0, month = 0, year = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%d,%d", &hour, &day, &month, &year), 4) << line;
        leavers += std::tie(year, month, day) >= std::tuple(2027, 3, 15);
    }
    ASSERT_GT(leavers, 0);
    const program_result run =
        run_rota_tool({"plan", "--class", changed, "--keep", dir.path("old.csv"), "--from-week",
                       "2027-03-15", "-o", dir.path("new.csv"), "--seed", "1", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json repair = nlohmann::json::parse(run.out)["repair"];
    EXPECT_EQ(repair["moved"], leavers) << repair["changes"];
    EXPECT_EQ(repair["dropped"], 0);
    EXPECT_EQ(repair["added"], 0);
    for (const nlohmann::json& change : repair["changes"]) {
        EXPECT_EQ(change["from"]["examiner"], "Mr Jones") << change;
        EXPECT_EQ(change["to"]["examiner"], "Mr Taylor") << change;
        EXPECT_EQ(change["from"]["day"], change["to"]["day"]) << change;
        EXPECT_EQ(change["from"]["hour"], change["to"]["hour"]) << change;
    }
}

}  // namespace
