// rota_tool plan --class end to end: a class file of today's track gives
// the bytes of plan without it, a class file of another track is planned
// keeping its calendar and rules, a repair and diff print the changes, and
// a bad run writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <tuple>

#include "class_judge.h"
#include "instance.h"
#include "model/class_file.h"
#include "program_runs.h"
#include "support.h"

namespace {

const std::string source_dir = ROTA_SOURCE_DIR;

// plan --class --polish on the class file, seed 1 unless another is given,
// and the judge's reading of the CSV it wrote; `more` goes on the command
// line.
struct judged_run {
    program_result run;
    class_judgement judged;
};

judged_run plan_and_judge(const scratch_dir& dir, const std::string& class_file,
                          std::vector<std::string> more = {}, const char* seed = "1") {
    std::vector<std::string> args{"plan",   "--class", class_file, "-o", dir.path("t.csv"),
                                  "--seed", seed,      "--polish"};
    args.insert(args.end(), more.begin(), more.end());
    program_result run = run_rota_tool(args);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return {run, judge_class_csv(read_file(dir.path("t.csv")), read_class_file(class_file))};
}

// Today's track over the files of examples/ (in `folder`), written as a class
// file beside copies of them.
struct track_files {
    const char* folder;
    int weeks;
    int groups;
    const char* first_monday;
};

const track_files example_track{"", 6, 15, "2025-09-08"};
const track_files year_track{"year/", 30, 12, "2025-09-15"};

std::string track_class_text(const track_files& t) {
    return "name = \"Today\"\ngroups = " + std::to_string(t.groups) +
           "\nslots = \"creneaux.txt\"\nexaminers = \"colleurs.txt\"\n\n[calendar]\n"
           "first_monday = " +
           t.first_monday + "\nweeks = " + std::to_string(t.weeks) +
           "\n\n"
           "[[subject]]\nname = \"Maths\"\naliases = [\"M*\"]\nevery = 4\nweeks = 3\noffset = 1\n\n"
           "[[subject]]\nname = \"Physique\"\naliases = [\"P*\", \"Physics\"]\nevery = 2\n"
           "offset = 1\n\n"
           "[[subject]]\nname = \"Anglais\"\naliases = [\"E*\", \"English\"]\nevery = 2\n\n"
           "[[subject]]\nname = \"Info\"\naliases = [\"I*\"]\nhours = 2\nevery = 6\n"
           "from_week = 26\nphase = \"together\"\n";
}

// The class file of `t` and its two files in `dir`; returns the class file.
std::string write_track(const scratch_dir& dir, const track_files& t) {
    for (const char* name : {"creneaux.txt", "colleurs.txt"}) {
        std::filesystem::copy_file(source_dir + "/examples/" + t.folder + name, dir.path(name));
    }
    return dir.write("class.toml", track_class_text(t));
}

struct track_case {
    const track_files* track;
    const char* seed;
    bool polish;
    const char* jobs;
};

const track_case track_cases[] = {
    {&example_track, "1", false, "1"},
    {&example_track, "7", true, "1"},
    {&example_track, "1767225600", true, "3"},
    {&year_track, "4", false, "2"},
    {&year_track, "11", true, "2"},
};

class todays_track : public testing::TestWithParam<track_case> {};

TEST_P(todays_track, plan_with_its_class_file_writes_the_bytes_of_plan_without) {
    const track_case& c = GetParam();
    const scratch_dir dir;
    const std::string class_file = write_track(dir, *c.track);
    std::vector<std::string> common{"--seed", c.seed, "--jobs", c.jobs, "--quiet"};
    if (c.polish) common.push_back("--polish");
    std::vector<std::string> with_class{"plan", "--class", class_file, "-o", dir.path("class.csv")};
    std::vector<std::string> without{"plan",
                                     dir.path("creneaux.txt"),
                                     dir.path("colleurs.txt"),
                                     "--weeks",
                                     std::to_string(c.track->weeks),
                                     "--groups",
                                     std::to_string(c.track->groups),
                                     "-o",
                                     dir.path("plain.csv")};
    with_class.insert(with_class.end(), common.begin(), common.end());
    without.insert(without.end(), common.begin(), common.end());
    const program_result classed = run_rota_tool(with_class);
    const program_result plain = run_rota_tool(without);
    ASSERT_FALSE(classed.signaled) << classed.err;
    EXPECT_EQ(classed.status, plain.status) << classed.err << plain.err;
    EXPECT_TRUE(read_file(dir.path("class.csv")) == read_file(dir.path("plain.csv")));
}

INSTANTIATE_TEST_SUITE_P(runs, todays_track, testing::ValuesIn(track_cases));

TEST(plan_class_file, todays_track_on_a_week_without_wednesday_follows_the_calendar) {
    const scratch_dir dir;
    dir.write("creneaux.txt",
              "16 15 9 2025\n17 15 9 2025\n16 16 9 2025\n16 18 9 2025\n"
              "16 19 9 2025\n14 19 9 2025 \n");
    dir.write("colleurs.txt",
              "M. A\nMaths\n16 15 9 2025\n17 15 9 2025\n16 16 9 2025\n+\nMs B\nEnglish\n"
              "16 18 9 2025\n16 19 9 2025\n+\nM. C\nPhysique\n16 18 9 2025\n16 19 9 2025\n+\n");
    const track_files track{"", 4, 2, "2025-09-15"};
    const std::string class_file = dir.write("class.toml", track_class_text(track));
    const program_result plain =
        run_rota_tool({"plan", dir.path("creneaux.txt"), dir.path("colleurs.txt"), "--weeks", "4",
                       "--groups", "2", "-o", dir.path("plain.csv")});
    EXPECT_EQ(plain.status, 2);
    const class_judgement judged = plan_and_judge(dir, class_file).judged;
    EXPECT_TRUE(judged.broken.empty()) << testing::PrintToString(judged.broken);
    EXPECT_EQ(judged.missing, 0);
}

// Three groups over a school term with the All Saints' holidays and
// Armistice Day: maths every week, physics every two weeks, a language
// every four weeks in a free phase, and a group busy on Tuesday evenings.
// One maths examiner at three starts cannot give all of them their colle in
// the weeks where the others take his starts' slots: five colles go without.
const char* const term_class = R"(name = "PCSI 1"
groups = 3
language = "fr"

[calendar]
first_monday = 2025-09-15
weeks = 8
holidays = [[2025-10-18, 2025-11-02]]
closed = [2025-11-11]

[[subject]]
name = "Mathématiques"
every = 1

[[subject]]
name = "Physique, chimie"
every = 2

[[subject]]
name = "Allemand"
every = 4
phase = "free"

[[slot]]
day = "Mon"
hour = 17
count = 2

[[slot]]
day = "Tue"
hour = 17
room = "B 12"

[[slot]]
day = "Thu"
hour = 16
count = 2

[[examiner]]
name = "M. Bernard"
subject = "Mathématiques"
free = ["Mon 17", "Tue 17", "Thu 16"]

[[examiner]]
name = "Mme \"Lulu\" Petit"
subject = "Physique, chimie"
free = ["Mon 17", "Thu 16"]

[[examiner]]
name = "Frau Weber"
subject = "Allemand"
free = ["Mon 17", "Thu 16"]

[[busy]]
groups = [2]
day = "Tue"
from = 17
to = 19
why = "LV2"
)";

TEST(plan_class_file, the_example_of_todays_track_gives_the_bytes_of_plan) {
    const scratch_dir dir;
    for (const char* seed : {"2", "5"}) {
        const program_result classed =
            run_rota_tool({"plan", "--class", source_dir + "/examples/mp2i.toml", "-o",
                           dir.path("class.csv"), "--seed", seed, "--polish", "--quiet"});
        const program_result plain =
            run_rota_tool({"plan", source_dir + "/examples/creneaux.txt",
                           source_dir + "/examples/colleurs.txt", "--weeks", "6", "--groups", "15",
                           "-o", dir.path("plain.csv"), "--seed", seed, "--polish", "--quiet"});
        ASSERT_EQ(classed.status, 0) << classed.err;
        ASSERT_EQ(plain.status, 0) << plain.err;
        EXPECT_TRUE(read_file(dir.path("class.csv")) == read_file(dir.path("plain.csv"))) << seed;
    }
}

// A class over a whole school year with its holidays, planned with every
// rule kept, every colle placed, the most there can be; the timetable checks
// clean and exports its page and calendars.
void expect_planned_to_its_ceiling(const std::string& class_file) {
    const scratch_dir dir;
    for (const char* seed : {"1", "2", "3"}) {
        const auto [run, judged] = plan_and_judge(dir, class_file, {}, seed);
        EXPECT_TRUE(judged.broken.empty()) << seed << testing::PrintToString(judged.broken);
        EXPECT_EQ(judged.missing, 0) << seed;
        EXPECT_EQ(judged.breaches, 0) << seed;
        EXPECT_NE(run.out.find("le mieux possible"), std::string::npos) << seed << run.out;
    }
    const program_result check = run_rota_tool({"check", "--class", class_file, dir.path("t.csv")});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.err, "");
    const program_result exported =
        run_rota_tool({"export", "--class", class_file, dir.path("t.csv"), "--html",
                       dir.path("t.html"), "--ics", dir.path("calendars")});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(std::filesystem::exists(dir.path("t.html")));
    EXPECT_TRUE(std::filesystem::exists(dir.path("calendars/group-01.ics"))) << exported.out;
}

class example_class : public testing::TestWithParam<const char*> {};

TEST_P(example_class, is_planned_keeping_every_rule) {
    expect_planned_to_its_ceiling(source_dir + "/examples/" + GetParam());
}

INSTANTIATE_TEST_SUITE_P(examples, example_class,
                         testing::Values("mpsi.toml", "pcsi/pcsi.toml", "ecg.toml"));

// The same classes as they were written with [[slot]] and free, and in the
// two files, plan as they did.
class free_form_class : public testing::TestWithParam<const char*> {};

TEST_P(free_form_class, is_planned_keeping_every_rule) {
    expect_planned_to_its_ceiling(class_fixture_path(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(fixtures, free_form_class,
                         testing::Values("mpsi_free_form.toml", "pcsi_free_form/pcsi.toml"));

// The class file that the README shows first, in its "Start here".
std::string readme_class() {
    const std::string readme = read_file(source_dir + "/README.md");
    const size_t start_here = readme.find("## Start here");
    const std::string fence = "```toml\n";
    const size_t from = readme.find(fence, start_here);
    const size_t to = readme.find("```", from + fence.size());
    EXPECT_NE(start_here, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    if (to == std::string::npos) return "";
    return readme.substr(from + fence.size(), to - from - fence.size());
}

TEST(plan_class_file, the_readmes_worked_example_is_planned_keeping_every_rule) {
    const scratch_dir dir;
    expect_planned_to_its_ceiling(dir.write("psi.toml", readme_class()));
}

// Two groups over `weeks` weeks of colles from Monday 14 September 2026,
// Maths and English written with their further keys `maths` and `english`,
// and one examiner of each, A in `a_slots` and B in `b_slots`.
std::string maths_and_english(int weeks, const std::string& maths, const std::string& english,
                              const std::string& a_slots, const std::string& b_slots) {
    return "groups = 2\n[calendar]\nfirst_monday = 2026-09-14\nweeks = " + std::to_string(weeks) +
           "\n[[subject]]\nname = \"Maths\"\n" + maths + "[[subject]]\nname = \"English\"\n" +
           english + "[[examiner]]\nname = \"A\"\nsubject = \"Maths\"\nslots = " + a_slots +
           "\n[[examiner]]\nname = \"B\"\nsubject = \"English\"\nslots = " + b_slots + "\n";
}

// The bound weighs every examiner's own slot at a start: it once weighed the
// first slot of each start alone, as if all had its examiner, and put the
// bound of this class at 140, below the timetable every seed finds.
TEST(plan_class_file, the_bound_counts_every_examiners_own_slot_at_a_start) {
    const scratch_dir dir;
    const std::string class_file =
        dir.write("class.toml", maths_and_english(1, "", "", R"(["Mon 16 B1", "Tue 16 B1"])",
                                                  R"(["Mon 16 L1", "Tue 16 L1"])"));
    const auto [run, judged] = plan_and_judge(dir, class_file, {"--json"});
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["bound"], 200);
    EXPECT_EQ(doc["total"], 200);
    EXPECT_EQ(judged.missing, 0);
}

// The tests' judge counts a subject's colles up to its last week alone: it
// once asked for them to the end of the year, and found colles missing.
TEST(plan_class_file, a_subject_that_ends_before_the_year_is_judged_up_to_its_last_week) {
    const scratch_dir dir;
    const std::string class_file =
        dir.write("class.toml", maths_and_english(4, "until_week = 2\n", "last_day = 2026-09-26\n",
                                                  R"(["Mon 16-18 B1"])", R"(["Tue 16-18 L1"])"));
    const auto [run, judged] = plan_and_judge(dir, class_file);
    EXPECT_EQ(judged.broken, std::vector<std::string>{});
    EXPECT_EQ(judged.missing, 0);
}

// The local search of a long polishing stops at the time limit, within a
// fraction of a second, with a timetable that keeps every rule; it once
// looked at the clock only now and then, and ran on for seconds past it.
TEST(plan_class_file, a_long_polishing_stops_at_the_time_limit) {
    const scratch_dir dir;
    const std::string class_file = source_dir + "/examples/mpsi.toml";
    const auto [run, judged] =
        plan_and_judge(dir, class_file, {"--effort", "1000", "--time-limit", "1", "--json"});
    const nlohmann::json summary = nlohmann::json::parse(run.out);
    EXPECT_TRUE(summary["out_of_time"].get<bool>());
    EXPECT_LT(summary["seconds"].get<double>(), 1.5);
    EXPECT_TRUE(judged.broken.empty()) << testing::PrintToString(judged.broken);
}

// The time limit counts the class's preparation in, but a first timetable
// that comes within a fraction of a second past it is still written: on a
// small class a limit of nothing gives the first construction alone.
TEST(plan_class_file, a_time_limit_of_nothing_still_writes_the_first_construction) {
    const scratch_dir dir;
    const std::string class_file = source_dir + "/examples/mpsi.toml";
    const program_result cut =
        run_rota_tool({"plan", "--class", class_file, "-o", dir.path("cut.csv"), "--seed", "3",
                       "--time-limit", "0", "--json"});
    ASSERT_EQ(cut.status, 0) << cut.err;
    const nlohmann::json summary = nlohmann::json::parse(cut.out);
    EXPECT_EQ(summary["attempts_made"], 1);
    EXPECT_TRUE(summary["out_of_time"].get<bool>());
    const program_result first =
        run_rota_tool({"plan", "--class", class_file, "-o", dir.path("first.csv"), "--seed", "3",
                       "--attempts", "1", "--quiet"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(read_file(dir.path("cut.csv")), read_file(dir.path("first.csv")));
}

TEST(plan_class_file, keeps_the_calendar_and_rules_of_another_track) {
    const scratch_dir dir;
    const std::string class_file = dir.write("class.toml", term_class);
    const auto [run, judged] = plan_and_judge(
        dir, class_file, {"--html", dir.path("t.html"), "--ics", dir.path("calendars")});
    EXPECT_NE(read_file(dir.path("t.html")).find("PCSI 1"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.path("calendars/examiner-frau-weber.ics")));
    EXPECT_TRUE(judged.broken.empty()) << testing::PrintToString(judged.broken);
    EXPECT_EQ(judged.missing, 5);
    EXPECT_NE(run.out.find("Total : " + std::to_string(judged.total) + "/300"), std::string::npos)
        << run.out;
    const program_result check = run_rota_tool({"check", "--class", class_file, dir.path("t.csv")});
    EXPECT_EQ(check.status, 0) << check.out;
}

// The MPSI class written with [[slot]] and free, with 22 groups, too many for
// some weeks' slots, and its autumn holiday written to the Monday classes
// resume, in `language`.
std::string crowded_mpsi(const std::string& language) {
    std::string text = read_file(class_fixture_path("mpsi_free_form.toml"));
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("groups = 16", "groups = 22");
    replace("[2025-10-18, 2025-11-02]", "[2025-10-18, 2025-11-03]");
    replace("language = \"fr\"", "language = \"" + language + "\"");
    return text;
}

// How many lines of `text` hold `part`.
int lines_holding(const std::string& text, const std::string& part) {
    const std::vector<std::string> lines = lines_of(text);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(part) != std::string::npos;
    }));
}

// Plan, check and export print the class's warnings once a run, a line per
// subject and kind, and every one with --details; plan's summary counts the
// missing colles by subject and lists each with --details; the JSON holds
// both forms of the warnings.
TEST(plan_class_file, warnings_and_missing_colles_are_grouped_and_listed_with_details) {
    const struct {
        const char* language;
        const char* holiday;
        const char* grouped;  // Maths's short weeks, grouped
        const char* in_full;  // one of their lines in full
        const char* missing;
        const char* one_missing;
    } cases[] = {
        {"en",
         "warning: the holiday from Saturday 18/10/2025 ends on Monday 3/11/2025: that week loses "
         "its 10 Monday slots; if classes resume that Monday, end the holiday on Sunday 2/11/2025",
         "warning: Maths: 22 colles due a week for 20 to 21 one-hour slots with an examiner free, "
         "in 7 weeks (6, 7, 8, 24 and 3 more)",
         "warning: weeks 6, 7, 24, 26, 29: 22 Maths colles due, 20 one-hour slots",
         "\n  Maths: ", "\n    group "},
        {"fr",
         "attention : les vacances du samedi 18/10/2025 finissent le lundi 3/11/2025 : cette "
         "semaine perd ses 10 créneaux du lundi ; si les cours reprennent ce lundi, finissez les "
         "vacances le dimanche 2/11/2025",
         "attention : Maths : 22 colles dues par semaine pour 20 à 21 créneaux d'une heure avec "
         "un colleur libre, en 7 semaines (6, 7, 8, 24 et 3 autres)",
         "attention : semaines 6, 7, 24, 26, 29 : 22 colles de Maths dues, 20 créneaux",
         "\n  Maths : ", "\n    groupe "},
    };
    for (const auto& c : cases) {
        const scratch_dir dir;
        const std::string class_file = dir.write("class.toml", crowded_mpsi(c.language));
        const std::vector<std::string> plan{
            "plan", "--class", class_file, "-o", dir.path("t.csv"), "--seed", "1"};
        const program_result grouped = run_rota_tool(plan);
        ASSERT_LT(grouped.status, 2) << grouped.err;
        EXPECT_EQ(lines_holding(grouped.err, c.holiday), 1) << grouped.err;
        EXPECT_EQ(lines_holding(grouped.err, c.grouped), 1) << grouped.err;
        EXPECT_EQ(lines_holding(grouped.err, c.in_full), 0) << grouped.err;
        EXPECT_NE(grouped.out.find(c.missing), std::string::npos) << grouped.out;
        EXPECT_EQ(grouped.out.find(c.one_missing), std::string::npos) << grouped.out;

        std::vector<std::string> plan_in_full = plan;
        plan_in_full.push_back("--details");
        const program_result in_full = run_rota_tool(plan_in_full);
        EXPECT_EQ(lines_holding(in_full.err, c.holiday), 1) << in_full.err;
        EXPECT_EQ(lines_holding(in_full.err, c.grouped), 0) << in_full.err;
        EXPECT_EQ(lines_holding(in_full.err, c.in_full), 1) << in_full.err;
        EXPECT_NE(in_full.out.find(c.one_missing), std::string::npos) << in_full.out;

        // Each verb prints the same warnings, once.
        const std::string csv = dir.path("t.csv");
        const std::vector<std::string> others[] = {
            {"check", "--class", class_file, csv},
            {"export", "--class", class_file, csv, "--html", dir.path("t.html")},
        };
        for (std::vector<std::string> verb : others) {
            EXPECT_EQ(run_rota_tool(verb).err, grouped.err) << verb[0];
            verb.push_back("--details");
            EXPECT_EQ(run_rota_tool(verb).err, in_full.err) << verb[0];
        }

        std::vector<std::string> as_json = plan;
        as_json.push_back("--json");
        const program_result json_run = run_rota_tool(as_json);
        EXPECT_EQ(json_run.err, grouped.err);
        const nlohmann::json json = nlohmann::json::parse(json_run.out);
        EXPECT_EQ(json["warnings"].size(), static_cast<size_t>(lines_of(in_full.err).size()));
        EXPECT_EQ(json["warnings_grouped"].size(),
                  static_cast<size_t>(lines_of(grouped.err).size()));
        EXPECT_FALSE(json["check"]["skipped_by_subject"].empty());
    }
}

TEST(plan_class_file, more_effort_polishes_further_and_is_said) {
    const scratch_dir dir;
    const std::string class_file = dir.write("class.toml", term_class);
    const auto once = plan_and_judge(dir, class_file, {"--json"});
    const auto twice = plan_and_judge(dir, class_file, {"--effort", "2", "--json"});
    const nlohmann::json before = nlohmann::json::parse(once.run.out);
    const nlohmann::json after = nlohmann::json::parse(twice.run.out);
    EXPECT_EQ(before["effort"], 1);
    EXPECT_EQ(after["effort"], 2);
    EXPECT_GE(after["total"].get<int>(), before["total"].get<int>());
    EXPECT_TRUE(twice.judged.broken.empty()) << testing::PrintToString(twice.judged.broken);
    const auto said = plan_and_judge(dir, class_file, {"--effort", "2"});
    EXPECT_NE(said.run.out.find("Polissage (effort 2) : "), std::string::npos) << said.run.out;
}

// The class file that init writes of today's files, with a closed day after
// the year that makes it another track than today's: the general planner's.
std::string general_class_of(const scratch_dir& dir, const std::string& slots,
                             const std::string& examiners, const char* weeks, const char* groups) {
    const program_result init = run_rota_tool({"init", slots, examiners, "--weeks", weeks,
                                               "--groups", groups, "-o", dir.path("today.toml")});
    EXPECT_EQ(init.status, 0) << init.err;
    std::string text = read_file(dir.path("today.toml"));
    text.replace(text.find("closed = []"), 11, "closed = [2026-12-25]");
    return dir.write("class.toml", text);
}

// A class where every slot is at 18h and each examiner is free at one start
// in two beyond its own room's: the planner's walks, wandering a little below
// their own best rather than the best of all, get within a penalty of the
// ceiling from every seed; going back to the best of all, it stayed 5 to 15
// points below.
TEST(plan_class_file, gets_near_the_ceiling_of_a_class_all_at_18h) {
    const scratch_dir dir;
    instance_params params{25, 11, {8, 8, 9, 2025}, 1};
    params.evening_share = 100;
    params.availability = 50;
    params.info_hour = 18;
    const instance_files files = generate_instance(params);
    const std::string slots = dir.write("creneaux.txt", files.creneaux);
    const std::string examiners = dir.write("colleurs.txt", files.colleurs);
    const std::string class_file = general_class_of(dir, slots, examiners, "10", "14");
    for (const char* seed : {"1", "2", "3"}) {
        const program_result run =
            run_rota_tool({"plan", "--class", class_file, "-o", dir.path("t.csv"), "--seed", seed,
                           "--polish", "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json doc = nlohmann::json::parse(run.out);
        EXPECT_FALSE(doc["todays_track"].get<bool>());
        EXPECT_EQ(doc["bound"], 80);
        EXPECT_GE(doc["total"].get<int>(), 75) << "seed " << seed;
    }
}

// The lines of a CSV text after its header, each without its line end.
std::vector<std::string> body_of(const std::string& text) {
    std::vector<std::string> lines = lines_of(text);
    lines.erase(lines.begin());
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The first `n` fields of a line; the first six of a slot line are plain numbers.
std::vector<int> numbers_of(const std::string& line, int n) {
    std::vector<int> numbers;
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
        numbers.push_back(std::stoi(line.substr(at)));
        at = line.find(',', at) + 1;
    }
    return numbers;
}

// Whether a slot line of the CSV starts before the day.
bool dated_before(const std::string& line, int year, int month, int day) {
    const std::vector<int> n = numbers_of(line, 4);
    return std::tie(n[3], n[2], n[1]) < std::tie(year, month, day);
}

// "lun." for a slot line of a Monday, in the words of a French class.
std::string french_weekday(const std::string& line) {
    const std::vector<int> n = numbers_of(line, 4);
    const std::chrono::year_month_day day{std::chrono::year(n[3]),
                                          std::chrono::month(static_cast<unsigned>(n[2])),
                                          std::chrono::day(static_cast<unsigned>(n[1]))};
    const char* const names[] = {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."};
    return names[std::chrono::weekday(std::chrono::sys_days(day)).c_encoding()];
}

// M. Bernard away in the last two weeks of colles; M. Caron, at two of his
// three starts, takes his colles. What the repair may change is known from
// the old timetable: each of M. Bernard's colles of those weeks moved to
// M. Caron at one of his starts, or dropped where M. Caron's starts are too
// few or its group is not free at them; colles added in the room left;
// nothing else. diff lists the same.
TEST(plan_class_file, repair_and_diff_list_each_colle_that_the_change_moves_and_no_other) {
    const scratch_dir dir;
    const std::string class_file = dir.write("class.toml", term_class);
    ASSERT_EQ(run_rota_tool({"plan", "--class", class_file, "-o", dir.path("old.csv"), "--seed",
                             "3", "--polish", "--quiet"})
                  .status,
              0);
    std::string changed = term_class;
    changed +=
        "\n[[examiner]]\nname = \"M. Bernard\"\nabsent = [[2025-11-10, 2025-11-30]]\n"
        "\n[[examiner]]\nname = \"M. Caron\"\nsubject = \"Mathématiques\"\n"
        "free = [\"Mon 17\", \"Thu 16\"]\n";
    const std::string new_class = dir.write("new.toml", changed);
    const program_result repair =
        run_rota_tool({"plan", "--class", new_class, "--keep", dir.path("old.csv"), "--from-week",
                       "6", "-o", dir.path("new.csv"), "--seed", "1", "--polish"});
    ASSERT_EQ(repair.status, 0) << repair.out << repair.err;
    // "  groupe 2, semaine 7 : Mathématiques " and M. Bernard's day and hour, for each of his
    // colles of the weeks he is away.
    std::vector<std::pair<std::string, std::string>> bernards;
    for (const std::string& line : body_of(read_file(dir.path("old.csv")))) {
        if (line.find(",M. Bernard,") == std::string::npos || dated_before(line, 2025, 11, 10)) {
            continue;
        }
        const std::vector<int> n = numbers_of(line, 6);
        const char* week = dated_before(line, 2025, 11, 17) ? "7" : "8";
        bernards.emplace_back(
            "  groupe " + std::to_string(n[5]) + ", semaine " + week + " : Mathématiques ",
            french_weekday(line) + " " + std::to_string(n[0]) + "h");
    }
    ASSERT_FALSE(bernards.empty());
    std::vector<std::string> listed;
    for (const std::string& line : lines_of(repair.out)) {
        if (line.starts_with("  groupe ") && line.find(" semaine ") != std::string::npos) {
            listed.push_back(line);
        }
    }
    int moved = 0;
    int dropped = 0;
    for (const auto& [colle, at] : bernards) {
        const std::string move = colle + "déplacée de M. Bernard " + at + " à M. Caron ";
        const std::string drop = colle + "retirée (était M. Bernard " + at + ")";
        const auto found = std::find_if(listed.begin(), listed.end(), [&](const std::string& l) {
            return l.starts_with(move) || l == drop;
        });
        ASSERT_NE(found, listed.end()) << colle << at << "\n" << repair.out;
        if (found->starts_with(move)) {
            ++moved;
            const std::string to = found->substr(move.size());
            EXPECT_TRUE(to == "lun. 17h" || to == "jeu. 16h") << *found;
        } else {
            ++dropped;
        }
    }
    const auto added =
        static_cast<int>(std::count_if(listed.begin(), listed.end(), [](const std::string& l) {
            return l.find(" ajoutée avec ") != std::string::npos;
        }));
    EXPECT_EQ(moved + dropped + added, static_cast<int>(listed.size())) << repair.out;
    const std::string changes =
        std::to_string(listed.size()) + " colles changées\n" + joined(listed);
    EXPECT_NE(repair.out.find("avant la semaine 6\nÀ partir de la semaine 6 : "), std::string::npos)
        << repair.out;
    EXPECT_NE(repair.out.find(" colles gardées, " + std::to_string(moved) + " déplacée" +
                              (moved > 1 ? "s, " : ", ") + std::to_string(dropped) + " retirée" +
                              (dropped > 1 ? "s, " : ", ") + std::to_string(added) + " ajoutée" +
                              (added > 1 ? "s\n" : "\n") + changes + "Colloscope écrit dans "),
              std::string::npos)
        << repair.out;
    const program_result diff =
        run_rota_tool({"diff", dir.path("old.csv"), dir.path("new.csv"), "--class", new_class});
    EXPECT_EQ(diff.status, 0) << diff.err;
    EXPECT_EQ(diff.out, changes);
    const program_result json =
        run_rota_tool({"diff", dir.path("old.csv"), dir.path("new.csv"), "--json"});
    const nlohmann::json listed_json = nlohmann::json::parse(json.out);
    EXPECT_EQ(listed_json["changed"], listed.size());
    for (const nlohmann::json& change : listed_json["changes"]) {
        if (change["change"] != "moved") continue;
        EXPECT_EQ(change["from"]["examiner"], "M. Bernard") << change;
        EXPECT_EQ(change["to"]["examiner"], "M. Caron") << change;
    }
}

// A French editor may save the examiner file in Windows-1252: its names are
// read as the timetable's are, so that a plan checks clean whichever planner
// writes it.
TEST(plan_class_file, takes_an_examiner_file_in_windows_1252) {
    const scratch_dir dir;
    const std::string source = ROTA_SOURCE_DIR;
    const std::string slots = source + "/examples/creneaux.txt";
    std::string text = read_file(source + "/examples/colleurs.txt");
    text.replace(text.find("M. Bernard"), 10, "Mme Lef\xe8vre");
    const std::string examiners = dir.write("colleurs.txt", text);
    // Today's plan writes the name's bytes as the file has them.
    const program_result today =
        run_rota_tool({"plan", slots, examiners, "--weeks", "6", "--groups", "15", "--seed", "1",
                       "-o", dir.path("today.csv")});
    EXPECT_EQ(today.status, 0) << today.out << today.err;
    EXPECT_NE(read_file(dir.path("today.csv")).find(",Mme Lef\xe8vre,"), std::string::npos);
    EXPECT_EQ(run_rota_tool({"check", slots, examiners, dir.path("today.csv")}).status, 0);
    // The general planner writes it in UTF-8, as the class's own words.
    const std::string class_file = general_class_of(dir, slots, examiners, "6", "15");
    const program_result general = run_rota_tool(
        {"plan", "--class", class_file, "--seed", "1", "-o", dir.path("general.csv")});
    EXPECT_EQ(general.status, 0) << general.out << general.err;
    EXPECT_NE(read_file(dir.path("general.csv")).find(",Mme Lef\xc3\xa8vre,"), std::string::npos);
    EXPECT_EQ(run_rota_tool({"check", "--class", class_file, dir.path("general.csv")}).status, 0);
}

// The timetable kept in a repair, made of the term class's timetable
// (`full`) and of another class's of the same year, slots and subjects
// (`other`, its examiners all others).
struct kept_sources {
    std::string full;
    std::string other;
};

struct kept_case {
    const char* name;
    std::string (*old_text)(const kept_sources&);
    const char* from_week;
    const char* error;  // after the kept file's path; empty when the repair is done
};

std::string as_planned(const kept_sources& s) { return s.full; }

std::string sorted_by_group(const kept_sources& s) {
    std::vector<std::string> lines = body_of(s.full);
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return numbers_of(a, 6)[5] < numbers_of(b, 6)[5];
    });
    return lines_of(s.full).front() + "\n" + joined(lines);
}

std::string reversed(const kept_sources& s) {
    std::vector<std::string> lines = body_of(s.full);
    std::reverse(lines.begin(), lines.end());
    return lines_of(s.full).front() + "\n" + joined(lines);
}

std::string shuffled(const kept_sources& s) {
    std::vector<std::string> lines = body_of(s.full);
    std::shuffle(lines.begin(), lines.end(), std::mt19937(20270103));
    return lines_of(s.full).front() + "\n" + joined(lines);
}

// The header and the first two weeks' lines, as a copy stopped half-way leaves them.
std::string cut_short(const kept_sources& s) {
    return s.full.substr(0, s.full.find("\n17,29,9,2025,"));
}

std::string another_class(const kept_sources& s) { return s.other; }

std::string without_header(const kept_sources& s) { return joined(body_of(s.full)); }

std::string another_year(const kept_sources&) {
    return "hour,day,month,year,length,group,colleur,matiere\n"
           "17,15,9,2024,1,1,M. Bernard,Mathématiques\n"
           "17,15,9,2024,1,2,Frau Weber,Allemand\n";
}

// A million in the field; a thousand tell the same.
std::string lines_that_do_not_read(const kept_sources& s) {
    return lines_of(s.full).front() + "\n" + joined(std::vector<std::string>(1000, "x"));
}

// The repair reads the kept timetable as a set of colles, whatever the order
// of its lines, and refuses a file that is no timetable of the class, or
// that would leave a kept week empty or keep another year's lines.
const kept_case kept_cases[] = {
    {"as_planned", as_planned, "6", ""},
    {"sorted_by_group", sorted_by_group, "6", ""},
    {"reversed", reversed, "6", ""},
    {"shuffled", shuffled, "6", ""},
    {"cut_short_from_the_first_week_it_lacks", cut_short, "3", ""},
    {"cut_short", cut_short, "6",
     ": aucune ligne ne tombe en semaine 3 (à partir du 2025-09-29), que --from-week 6 garde "
     "telle que le fichier l'a : le fichier est-il coupé ? --from-week 3 planifie à nouveau à "
     "partir de là\n"},
    {"another_class", another_class, "6",
     ":2: pas un colloscope de cette classe : de ses 37 colles, 37 (la première sur cette "
     "ligne) tombent hors de tout créneau de la classe ou nomment un examinateur ou une matière "
     "qu'elle n'a pas ; un examinateur parti reste dans le fichier de classe, avec last_day la "
     "veille de son départ\n"},
    {"without_header", without_header, "6",
     ":1: une ligne de créneau à la place de la ligne d'en-tête : les lignes gardées se lisent "
     "selon les colonnes de l'en-tête, qui sont "
     "\"hour,day,month,year,length,group,colleur,matiere,salle\" (ou sans \",salle\")\n"},
    {"another_year_from_week_1", another_year, "1",
     ":2: une ligne du 2024-09-15, avant la première semaine de colles de la classe (à partir du "
     "2025-09-15), que la réparation garderait telle que le fichier l'a : le fichier est-il le "
     "colloscope d'une autre année ?\n"},
    {"another_year_from_week_3", another_year, "3",
     ":2: une ligne du 2024-09-15, avant la première semaine de colles de la classe"},
    {"lines_that_do_not_read", lines_that_do_not_read, "6",
     ":2: 1 champ là où une ligne de créneau en a 9 (et 999 autres lignes qui ne se lisent "
     "pas)\n"},
};

// The Monday of week 1, 3 or 6 of the term class.
std::tuple<int, int, int> monday_of_week(const std::string& week) {
    return week == "1"   ? std::tuple{2025, 9, 15}
           : week == "3" ? std::tuple{2025, 9, 29}
                         : std::tuple{2025, 11, 3};
}

class kept_timetable : public testing::TestWithParam<kept_case> {};

TEST_P(kept_timetable, is_kept_as_a_set_of_colles_or_refused_with_nothing_written) {
    const kept_case& c = GetParam();
    const scratch_dir dir;
    const std::string class_file = dir.write("class.toml", term_class);
    std::string other_class = term_class;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"M. Bernard", "M. Dupont"},
                                   {"Frau Weber", "Mr Smith"},
                                   {"\\\"Lulu\\\" Petit", "Roux"}}) {
        for (size_t at = other_class.find(from); at != std::string::npos;
             at = other_class.find(from, at)) {
            other_class.replace(at, from.size(), to);
        }
    }
    const std::string other_file = dir.write("other.toml", other_class);
    for (const auto& [file, csv] : {std::pair{class_file, "full.csv"}, {other_file, "other.csv"}}) {
        ASSERT_EQ(
            run_rota_tool({"plan", "--class", file, "-o", dir.path(csv), "--seed", "3", "--quiet"})
                .status,
            0);
    }
    const std::string old = dir.write(
        "old.csv", c.old_text({read_file(dir.path("full.csv")), read_file(dir.path("other.csv"))}));
    const std::string earlier = dir.write("new.csv", "an earlier timetable\n");
    const std::map<std::string, std::string> before = snapshot(dir.path());
    const program_result run =
        run_rota_tool({"plan", "--class", class_file, "--keep", old, "--from-week", c.from_week,
                       "-o", earlier, "--seed", "1"});
    if (*c.error != '\0') {
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_NE(run.err.find(old + c.error), std::string::npos) << run.err;
        EXPECT_EQ(snapshot(dir.path()), before);
        return;
    }
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Kept: the header and every old line before the week, in the old order.
    const auto [year, month, day] = monday_of_week(c.from_week);
    std::vector<std::string> kept;
    for (const std::string& line : body_of(read_file(old))) {
        if (dated_before(line, year, month, day)) kept.push_back(line);
    }
    const std::string expected = lines_of(read_file(old)).front() + "\n" + joined(kept);
    const std::string written = read_file(earlier);
    EXPECT_EQ(written.substr(0, expected.size()), expected);
    for (const std::string& line : lines_of(written.substr(expected.size()))) {
        EXPECT_FALSE(dated_before(line, year, month, day)) << line;
    }
    EXPECT_NE(run.out.find("Gardées : " + std::to_string(kept.size() + 1) + " lignes de " + old +
                           ", avant la semaine " + c.from_week + "\n"),
              std::string::npos)
        << run.out;
    const program_result check = run_rota_tool({"check", "--class", class_file, earlier});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("Conflits\naucun\n"), std::string::npos) << check.out;
}

INSTANTIATE_TEST_SUITE_P(repairs, kept_timetable, testing::ValuesIn(kept_cases),
                         [](const testing::TestParamInfo<kept_case>& info) {
                             return std::string(info.param.name);
                         });

// A colle kept as it was, that the class now refuses, is the kept weeks'
// lack, not the planner's, up to the last kept line: here the last line
// before the week, of a timetable sorted by group, names a fourth group of a
// class that has three now.
TEST(plan_class_file, a_conflict_on_the_last_kept_line_is_kept_and_sets_no_status) {
    const scratch_dir dir;
    const std::string class_file = dir.write("class.toml", term_class);
    ASSERT_EQ(run_rota_tool({"plan", "--class", class_file, "-o", dir.path("full.csv"), "--seed",
                             "3", "--quiet"})
                  .status,
              0);
    std::vector<std::string> lines =
        lines_of(sorted_by_group({read_file(dir.path("full.csv")), ""}));
    int last_kept = 0;
    for (int i = 1; i < static_cast<int>(lines.size()); ++i) {
        if (dated_before(lines[static_cast<size_t>(i)], 2025, 11, 3)) last_kept = i;
    }
    std::string& line = lines[static_cast<size_t>(last_kept)];
    const std::vector<int> fields = numbers_of(line, 6);
    ASSERT_EQ(fields[5], 3) << line;
    size_t group = 0;
    for (int i = 0; i < 5; ++i) group = line.find(',', group) + 1;
    line[group] = '4';
    const std::string old = dir.write("old.csv", joined(lines));
    const std::string written = dir.path("new.csv");
    const program_result run = run_rota_tool({"plan", "--class", class_file, "--keep", old,
                                              "--from-week", "6", "-o", written, "--seed", "1"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const int kept =
        static_cast<int>(std::count_if(lines.begin() + 1, lines.end(), [](const std::string& l) {
            return dated_before(l, 2025, 11, 3);
        }));
    EXPECT_NE(
        run.out.find(written + ":" + std::to_string(kept + 1) +
                     " : gardée telle quelle, bien que la classe la refuse désormais : groupe "
                     "4 dans une classe de 3 groupes\n"),
        std::string::npos)
        << run.out;
    EXPECT_EQ(lines_of(read_file(written))[static_cast<size_t>(kept)], line);
}

const char* const two_colles =
    "hour,day,month,year,length,group,colleur,matiere\n"
    "17,15,9,2025,1,1,M. Bernard,Mathématiques\n"
    "17,16,9,2025,1,2,M. Bernard,Mathématiques\n";

// Whatever changes in a colle, its start, its examiner or whether it is
// there at all, diff names it; a timetable the same as before has no change.
TEST(diff_file, names_each_change_of_a_colle) {
    struct change_case {
        const char* name;
        std::string after;
        const char* shown;
    };
    const std::string header = "hour,day,month,year,length,group,colleur,matiere\n";
    const std::string first = "17,15,9,2025,1,1,M. Bernard,Mathématiques\n";
    const std::string second = "17,16,9,2025,1,2,M. Bernard,Mathématiques\n";
    const std::vector<change_case> cases{
        {"the same timetable", two_colles, "No colle changed\n"},
        {"another hour of the same day",
         header + "16,15,9,2025,1,1,M. Bernard,Mathématiques\n" + second,
         "1 colle changed\n  group 1, week 1: Mathématiques moved from M. Bernard Mon 17h to "
         "M. Bernard Mon 16h\n"},
        {"another examiner", header + first + "17,16,9,2025,1,2,Mme Petit,Mathématiques\n",
         "1 colle changed\n  group 2, week 1: Mathématiques moved from M. Bernard Tue 17h to "
         "Mme Petit Tue 17h\n"},
        {"its line gone", header + first,
         "1 colle changed\n  group 2, week 1: Mathématiques removed (was M. Bernard Tue 17h)\n"},
        {"its slot left free", header + first + "17,16,9,2025,1,0,none,_\n",
         "1 colle changed\n  group 2, week 1: Mathématiques removed (was M. Bernard Tue 17h)\n"},
        {"a colle more", two_colles + std::string("17,17,9,2025,1,3,M. Bernard,Mathématiques\n"),
         "1 colle changed\n  group 3, week 1: Mathématiques added with M. Bernard Wed 17h\n"},
    };
    for (const change_case& c : cases) {
        const scratch_dir dir;
        const std::string before = dir.write("old.csv", two_colles);
        const std::string after = dir.write("new.csv", c.after);
        const program_result diff = run_rota_tool({"diff", before, after});
        EXPECT_EQ(diff.status, 0) << c.name << "\n" << diff.err;
        EXPECT_EQ(diff.out, c.shown) << c.name;
    }
}

// diff that left out a line it cannot read would claim its colle removed,
// and a file of another kind all changed: it names the line and claims nothing.
TEST(diff_file, refuses_a_timetable_with_a_line_that_does_not_read) {
    struct refused_case {
        const char* name;
        std::string after;
        const char* error;
    };
    const std::string colles = two_colles;
    const std::vector<refused_case> cases{
        {"an hour mistyped",
         "hour,day,month,year,length,group,colleur,matiere\n"
         "1x,15,9,2025,1,1,M. Bernard,Mathématiques\n",
         ":2: hour \"1x\" is not a whole number"},
        {"a broken quote", colles + "17,22,9,2025,1,1,\"M. Bernard,Mathématiques\n",
         ":4: a quoted field is not closed"},
        {"two files pasted together", colles + colles, ":4: hour \"hour\" is not a whole number"},
        {"bytes of another kind", "\x89PNG\r\n\x1a\n\x01\x02\x03\n\xff\xfe\n",
         ":1: neither the header line nor a slot line: 1 field where a slot line has 8 (and 3 "
         "other lines that do not read)"},
    };
    for (const refused_case& c : cases) {
        const scratch_dir dir;
        const std::string before = dir.write("old.csv", colles);
        const std::string after = dir.write("new.csv", c.after);
        const program_result diff = run_rota_tool({"diff", before, after});
        EXPECT_EQ(diff.status, 2) << c.name;
        EXPECT_EQ(diff.out, "") << c.name;
        EXPECT_EQ(diff.err, after + c.error + "\n") << c.name;
    }
}

// A colle outside the class's weeks of colles, after its year or in a week
// of holidays, has no week to name: diff names its date instead.
TEST(diff_file, names_the_date_of_a_colle_of_no_week) {
    struct dated_case {
        const char* line;
        const char* text;
        const char* day;
    };
    const std::vector<dated_case> cases{
        {"17,16,11,2026,1,3,M. Bernard,Mathématiques\n",
         "  groupe 3 : Mathématiques ajoutée avec M. Bernard lun. 16/11/2026 17h\n", "2026-11-16"},
        {"17,20,10,2025,1,3,M. Bernard,Mathématiques\n",
         "  groupe 3 : Mathématiques ajoutée avec M. Bernard lun. 20/10/2025 17h\n", "2025-10-20"},
    };
    for (const dated_case& c : cases) {
        const scratch_dir dir;
        const std::string class_file = dir.write("class.toml", term_class);
        const std::string before = dir.write("old.csv", two_colles);
        const std::string after = dir.write("new.csv", std::string(two_colles) + c.line);
        const program_result text = run_rota_tool({"diff", before, after, "--class", class_file});
        EXPECT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.out, std::string("1 colle changée\n") + c.text);
        const program_result json =
            run_rota_tool({"diff", before, after, "--class", class_file, "--json"});
        const nlohmann::json change = nlohmann::json::parse(json.out)["changes"][0];
        EXPECT_TRUE(change["week"].is_null()) << json.out;
        EXPECT_EQ(change["to"]["day"], c.day) << json.out;
    }
}

TEST(plan_class_file, a_bad_run_writes_nothing) {
    const scratch_dir dir;
    const std::string class_file =
        dir.write("class.toml", std::string(term_class) + "colour = 1\n");
    const program_result unknown =
        run_rota_tool({"plan", "--class", class_file, "-o", dir.path("t.csv")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find(class_file + ":"), std::string::npos) << unknown.err;
    const std::string good = dir.write("good.toml", term_class);
    const program_result onto_itself = run_rota_tool({"plan", "--class", good, "-o", good});
    EXPECT_EQ(onto_itself.status, 2);
    EXPECT_EQ(read_file(good), term_class);
    EXPECT_FALSE(std::filesystem::exists(dir.path("t.csv")));
    const program_result both =
        run_rota_tool({"plan", "--class", good, "--weeks", "3", "-o", dir.path("t.csv")});
    EXPECT_EQ(both.status, 2);
}

}  // namespace
