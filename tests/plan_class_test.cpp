// The general planner on classes made in the tests: every cadence, holiday
// and closed day kept, no group or examiner in two places, the most there
// can be reached where it is known, and the same timetable for the same seed.
#include "plan/plan_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "class_builders.h"
#include "class_judge.h"
#include "diff/diff.h"
#include "plan/class_ceiling.h"
#include "plan/class_cost.h"
#include "plan/class_placement.h"
#include "plan/class_repair.h"
#include "plan/class_search.h"
#include "plan/free_phases.h"
#include "support.h"

namespace {

// Eight groups from Monday 15 September 2025 over ten weeks of colles, with
// the All Saints' week off and Armistice Day closed: four subjects of
// different cadences, one of two-hour colles, and room enough for all.
class_model roomy_class() {
    class_model c = class_from_september("Roomy", 8, 10);
    c.calendar.holidays = {{{2025, 10, 18}, {2025, 11, 2}}};
    c.calendar.closed = {{2025, 11, 11}};
    for (int day = 0; day < 5; ++day) {
        for (int hour : {16, 17, 18}) {
            c.slots.push_back(slot(day, hour));
            c.slots.push_back(slot(day, hour));
        }
        c.slots.push_back(slot(day, 14, 2));
        c.slots.push_back(slot(day, 14, 2));
    }
    c.subjects = {subject("Maths", {1, 1, 1, phase_kind::staggered, 0}),
                  subject("Physique", {2, 1, 1, phase_kind::staggered, 0}),
                  subject("Chimie", {3, 2, 2, phase_kind::staggered, 1}),
                  subject("TIPE", {4, 1, 3, phase_kind::together, 0}, 2)};
    c.examiners = {examiner_of(c, "M. Bernard", 0), examiner_of(c, "Mme Petit", 0),
                   examiner_of(c, "M. Durand", 1),  examiner_of(c, "Mme Roux", 2),
                   examiner_of(c, "M. Faure", 3),   examiner_of(c, "Mme Blanc", 3)};
    return c;
}

// Eight groups and eight two-hour slots a week: one subject every group
// takes in the even weeks, and one whose phase is free, which fits only in
// the odd weeks.
class_model free_phase_class() {
    class_model c = class_from_september("Free", 8, 6);
    for (int day = 0; day < 4; ++day) {
        c.slots.push_back(slot(day, 14, 2));
        c.slots.push_back(slot(day, 14, 2));
    }
    c.subjects = {subject("Anglais", {2, 1, 1, phase_kind::together, 0}, 2),
                  subject("Allemand", {2, 1, 1, phase_kind::free, 0}, 2)};
    c.examiners = {examiner_of(c, "Ms Smith", 0), examiner_of(c, "Mr Jones", 0),
                   examiner_of(c, "Frau Weber", 1), examiner_of(c, "Herr Koch", 1)};
    return c;
}

// Four groups and eight one-hour slots a week: maths for every group in the
// even weeks, and info, whose phase is free, with one examiner free at
// `info_starts` of the week's four starts. The slots of the odd weeks are
// empty, but the info examiner takes at most `info_starts` colles a week.
class_model examiner_bound_class(int info_starts) {
    class_model c = class_from_september("Bound", 4, 6);
    for (int day : {0, 1}) {
        for (int hour : {16, 17}) {
            c.slots.push_back(slot(day, hour));
            c.slots.push_back(slot(day, hour));
        }
    }
    c.subjects = {subject("Maths", {2, 1, 1, phase_kind::together, 0}),
                  subject("Info", {2, 1, 1, phase_kind::free, 0})};
    class_examiner info;
    info.name = "M. Turing";
    info.subject = 1;
    for (int day = 0; day < info_starts; ++day) info.free.push_back({day, 16, 0});
    c.examiners = {examiner_of(c, "M. Bernard", 0), examiner_of(c, "Mme Petit", 0), info};
    return c;
}

// Two groups due maths every week with two slots on Monday and one on
// Tuesday; the second week's Monday is closed, which leaves one slot.
class_model calendar_short_class() {
    class_model c = class_from_september("Short", 2, 3);
    c.calendar.closed = {{2025, 9, 22}};
    c.slots = {slot(0, 16), slot(0, 17), slot(1, 16)};
    c.subjects = {subject("Maths", {1, 1, 1, phase_kind::staggered, 0})};
    c.examiners = {examiner_of(c, "M. Bernard", 0)};
    c.examiners[0].free = {{0, 16, 0}, {0, 17, 0}};
    c.examiners.push_back(examiner_of(c, "Mme Petit", 0));
    c.examiners[1].free = {{1, 16, 0}};
    return c;
}

// Two parallel slots at a single start for one week: one group due two subjects, or two
// groups due one subject with one examiner, can take only one of them.
class_model one_start_class(int groups, int subjects) {
    class_model c = class_from_september("One start", groups, 1);
    c.slots = {slot(0, 16), slot(0, 16)};
    for (int s = 0; s < subjects; ++s) {
        c.subjects.push_back(subject(numbered("S", s), {1, 1, 1, phase_kind::staggered, 0}));
        c.examiners.push_back(examiner_of(c, numbered("E", s), s));
    }
    return c;
}

class_model one_group_two_subjects() { return one_start_class(1, 2); }

// Maths every week over these weekly slots, with one examiner free at every start.
class_model maths_only(const std::string& name, int groups, int weeks,
                       std::vector<class_slot> slots) {
    class_model c = class_from_september(name, groups, weeks);
    c.slots = std::move(slots);
    c.subjects = {subject("Maths", {1, 1, 1, phase_kind::staggered, 0})};
    c.examiners = {examiner_of(c, "M. Bernard", 0)};
    return c;
}

// Maths every week and physics as `physics` says, over these weekly slots,
// with one examiner of each free at every start.
class_model maths_and_physics(const std::string& name, int groups, int weeks,
                              std::vector<class_slot> slots, cadence physics) {
    class_model c = maths_only(name, groups, weeks, std::move(slots));
    c.subjects.push_back(subject("Physique", physics));
    c.examiners.push_back(examiner_of(c, "M. Durand", 1));
    return c;
}

// One group due two subjects in a single week whose only slots are at 18h on
// Monday and Wednesday: its two colles cost two evenings within four days
// wherever they sit, and the most there can be is 90.
class_model evenings_class() {
    return maths_and_physics("Evenings", 1, 1, {slot(0, 18), slot(2, 18)},
                             {1, 1, 1, phase_kind::staggered, 0});
}
class_model two_groups_one_examiner() { return one_start_class(2, 1); }

// Two groups and one maths start a week, Monday 18h: one maths colle goes
// without each week. The group due physics that week (Monday 16h, each group
// every other week) would have two colles on Monday, so its maths colle is
// the one to leave out, whichever the construction placed.
class_model one_maths_start() {
    class_model c = maths_and_physics("One maths start", 2, 6, {slot(0, 16), slot(0, 18)},
                                      {2, 1, 1, phase_kind::staggered, 0});
    c.examiners[0].free = {{0, 18, 0}};
    c.examiners[1].free = {{0, 16, 0}};
    return c;
}

// The roomy class with groups 1 to 4 busy on Tuesday from 16h to 19h in
// the first five weeks, and all of them on Thursday at 17h.
class_model busy_class() {
    class_model c = roomy_class();
    busy_time language;
    language.groups = {1, 2, 3, 4};
    language.weekday = 1;
    language.from = 16;
    language.to = 19;
    language.last_week = 5;
    busy_time sport;
    sport.weekday = 3;
    sport.from = 17;
    sport.to = 18;
    c.busy = {language, sport};
    return c;
}

// The only physics examiner away in the second week: the four groups due
// physics then go without.
class_model absent_class() {
    class_model c = roomy_class();
    c.examiners[2].absent = {{{2025, 9, 22}, {2025, 9, 26}}};
    return c;
}

// Two groups due maths every week at Monday and Wednesday 16h: a holiday of
// one day takes the second Monday, and one from the third Monday that ends
// on its Wednesday takes that week whole.
class_model holiday_ends_class() {
    class_model c =
        maths_only("Holiday ends", 2, 3, {slot(0, 16), slot(0, 16), slot(2, 16), slot(2, 16)});
    c.examiners.push_back(examiner_of(c, "Mme Petit", 0));
    c.calendar.holidays = {{{2025, 9, 22}, {2025, 9, 22}}, {{2025, 9, 29}, {2025, 10, 1}}};
    return c;
}

// Two groups busy on Monday from 14h to 16h: the slots of 14h are theirs no
// more, those that start at 16h, as the busy time ends, still are.
class_model busy_until_the_slot_class() {
    class_model c =
        maths_only("Busy until 16h", 2, 1, {slot(0, 14), slot(0, 14), slot(0, 16), slot(0, 16)});
    c.examiners.push_back(examiner_of(c, "Mme Petit", 0));
    busy_time lesson;
    lesson.weekday = 0;
    lesson.from = 14;
    lesson.to = 16;
    c.busy = {lesson};
    return c;
}

// The only chemistry examiner takes three colles a week: of the 5, 5 and 6
// due in turn over nine weeks, 21 go without.
class_model weekly_limit_class() {
    class_model c = roomy_class();
    c.examiners[3].most_per_week = 3;
    return c;
}

// Two examiners in every subject, whom each group meets in turn.
class_model alternating_class() {
    class_model c = roomy_class();
    c.examiners.push_back(examiner_of(c, "Mme Morel", 1));
    c.examiners.push_back(examiner_of(c, "M. Caron", 2));
    c.rules.same_examiner_within = 2;
    return c;
}

// One examiner for one group every week: the rule cannot be kept, and no
// colle is skipped for it.
class_model one_examiner_rule() {
    class_model c = class_from_september("One examiner", 1, 3);
    c.slots = {slot(0, 16), slot(1, 16)};
    c.subjects = {subject("Maths", {1, 1, 1, phase_kind::staggered, 0})};
    c.examiners = {examiner_of(c, "M. Bernard", 0)};
    c.rules.same_examiner_within = 2;
    return c;
}

// One group, two colles a week and one Thursday slot: with today's weights
// two colles on one day (-4) beat Thursday 18h twice (-5); with the class's,
// Thursday twice costs nothing and one day 50.
class_model weighted_class() {
    class_model c = class_from_september("Weights", 1, 2);
    c.slots = {slot(0, 16), slot(0, 17), slot(3, 18)};
    c.subjects = {subject("Maths", {1, 1, 1, phase_kind::staggered, 0}),
                  subject("Physique", {1, 1, 1, phase_kind::staggered, 0})};
    c.examiners = {examiner_of(c, "M. Bernard", 0), examiner_of(c, "Mme Petit", 1)};
    c.rules.same_day = -50;
    c.rules.same_hour_next_week = 0;
    return c;
}

struct planned {
    class_plan_result result;
    std::string csv;
};

planned plan_in(const scratch_dir& dir, const class_model& c, unsigned seed, bool polish,
                int jobs = 1, const std::optional<repair_request>& repair = std::nullopt,
                const std::string& name = "out.csv") {
    plan_options run;
    run.output = dir.path(name);
    run.seed = seed;
    run.polish = polish;
    run.jobs = jobs;
    plan_progress progress;
    class_plan_result result = plan_class(c, year_of(c), run, progress, repair);
    return planned{std::move(result), read_file(run.output)};
}

// The first `n` lines of a text.
std::string first_lines(const std::string& text, int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at);
}

// The roomy class planned, then changed and repaired from `from_week`.
struct repaired_class {
    class_model after;
    planned old;
    planned repaired;
};

repaired_class repair_roomy(const scratch_dir& dir, void (*change)(class_model&), int from_week,
                            bool polish) {
    const class_model before = roomy_class();
    planned old = plan_in(dir, before, 5, polish, 1, std::nullopt, "old.csv");
    class_model after = before;
    change(after);
    planned repaired =
        plan_in(dir, after, 9, polish, 1, repair_request{dir.path("old.csv"), from_week});
    EXPECT_GT(repaired.result.kept_lines, 1);
    EXPECT_EQ(first_lines(repaired.csv, repaired.result.kept_lines),
              first_lines(old.csv, repaired.result.kept_lines));
    return repaired_class{after, std::move(old), std::move(repaired)};
}

// The spacing points kept for each colle follow its neighbours as colles
// come and go, over a class of evenings and two-hour slots where most pairs cost.
TEST(class_placement, the_points_kept_for_each_colle_follow_every_move) {
    const class_model model = roomy_class();
    const class_year year = year_of(model);
    const class_problem problem(model, year, *choose_phases(model, year));
    class_placement p(problem);
    std::mt19937 rng(7);
    const int n = static_cast<int>(problem.colles().size());
    for (int step = 0; step < 3000; ++step) {
        const int c = static_cast<int>(rng() % static_cast<unsigned>(n));
        if (p.is_placed(c)) {
            p.unplace(c);
        } else {
            const std::vector<int>& rows = problem.candidates(c);
            if (rows.empty()) continue;
            const int row = rows[rng() % rows.size()];
            if (p.colle_at(row) >= 0 || !p.group_free(c, row)) continue;
            for (int e : problem.examiners_at(row, problem.colles()[c].subject)) {
                if (!p.examiner_free(e, row)) continue;
                p.place(c, row, e);
                break;
            }
        }
        int twice = 0;
        for (int d = 0; d < n; ++d) {
            ASSERT_EQ(p.penalty(d), p.is_placed(d) ? p.penalty_at(d, p.row_of(d)) : 0)
                << "colle " << d << " after step " << step;
            twice += p.penalty(d);
        }
        ASSERT_EQ(twice, 2 * p.penalties());
    }
}

// A construction of a large class can take longer than the whole time
// limit: it looks at the deadline before each colle, and a deadline that
// it does not reach changes nothing it does.
TEST(class_placement, a_construction_stops_at_the_deadline_and_only_there) {
    const class_model model = roomy_class();
    const class_year year = year_of(model);
    const class_problem problem(model, year, *choose_phases(model, year));
    const int n = static_cast<int>(problem.colles().size());
    class_placement cut(problem);
    EXPECT_FALSE(construct(cut, 7, 0, plan_clock::now()));
    for (int c = 0; c < n; ++c) EXPECT_FALSE(cut.is_placed(c)) << "colle " << c;

    class_placement whole(problem);
    class_placement in_time(problem);
    EXPECT_TRUE(construct(whole, 7));
    EXPECT_TRUE(construct(in_time, 7, 0, plan_clock::now() + std::chrono::hours(1)));
    EXPECT_GT(whole.total(), 0);
    for (int c = 0; c < n; ++c) {
        EXPECT_EQ(in_time.row_of(c), whole.row_of(c)) << "colle " << c;
        EXPECT_EQ(in_time.examiner_of(c), whole.examiner_of(c)) << "colle " << c;
    }
}

// The preparation of a large class can take longer than the whole time
// limit: choosing the phases, building the year and bounding it each stop at
// a deadline passed, and one that they do not reach changes nothing.
TEST(class_preparation, stops_at_the_deadline_and_only_there) {
    const plan_clock::time_point passed = plan_clock::now();
    const plan_clock::time_point far = passed + std::chrono::hours(1);
    for (const class_model& model : {roomy_class(), free_phase_class()}) {
        const class_year year = year_of(model);
        const phase_table phases = *choose_phases(model, year);
        EXPECT_EQ(choose_phases(model, year, passed).has_value(), !has_free_phase(model))
            << model.name;
        EXPECT_EQ(*choose_phases(model, year, far), phases) << model.name;

        EXPECT_FALSE(class_problem::built_before(model, year, phases, passed)) << model.name;
        const class_problem whole(model, year, phases);
        const std::optional<class_problem> in_time =
            class_problem::built_before(model, year, phases, far);
        ASSERT_TRUE(in_time) << model.name;
        ASSERT_EQ(in_time->colles().size(), whole.colles().size()) << model.name;
        for (size_t c = 0; c < whole.colles().size(); ++c) {
            const int colle = static_cast<int>(c);
            EXPECT_EQ(in_time->candidates(colle), whole.candidates(colle)) << model.name;
            EXPECT_TRUE(std::ranges::equal(in_time->neighbours(colle), whole.neighbours(colle)))
                << model.name;
        }

        EXPECT_FALSE(ceiling_of(whole, passed)) << model.name;
        EXPECT_EQ(ceiling_of(whole, far)->total, ceiling_of(whole)->total) << model.name;
    }
}

// The memory estimate counts the slots of the year as the problem has them,
// holidays and closed days left out, and the colles due a little above the
// real ones: a period cut by the end of the year at most once per group and
// subject.
TEST(class_preparation, the_memory_estimate_counts_the_year_as_it_is_built) {
    for (const class_model& model : {roomy_class(), free_phase_class()}) {
        const class_year year = year_of(model);
        const class_problem problem(model, year, *choose_phases(model, year));
        const class_cost cost = class_cost_of(model, true, false);
        EXPECT_EQ(cost.rows, static_cast<double>(problem.rows().size())) << model.name;
        const double colles = static_cast<double>(problem.colles().size());
        int cut_periods = 0;
        for (const class_subject& s : model.subjects) cut_periods += s.when.weeks;
        EXPECT_GE(cost.colles, colles) << model.name;
        EXPECT_LE(cost.colles, colles + model.groups * cut_periods) << model.name;
        EXPECT_GT(cost.shared_bytes, 0);
        EXPECT_GT(cost.thread_bytes, class_cost_of(model, false, false).thread_bytes);
    }
}

TEST(repair, keeps_the_weeks_before_it_and_moves_only_what_the_change_forces) {
    const scratch_dir dir;
    // M. Bernard leaves after the fourth week of colles (the holidays fall after the fifth).
    const repaired_class r = repair_roomy(
        dir,
        [](class_model& c) {
            c.examiners[0].absent = {{{2025, 10, 13}, {2026, 7, 1}}};
        },
        5, true);
    const class_judgement judged = judge_class_csv(r.repaired.csv, r.after);
    EXPECT_TRUE(judged.broken.empty()) << testing::PrintToString(judged.broken);
    EXPECT_EQ(judged.missing, 0);
    const std::vector<colle_change>& changes = r.repaired.result.changes;
    const int forced =
        static_cast<int>(std::count_if(changes.begin(), changes.end(), [](const colle_change& c) {
            return c.before && c.before->examiner == "M. Bernard";
        }));
    EXPECT_GT(forced, 0);
    EXPECT_EQ(changes.size(), static_cast<size_t>(forced));
    for (const colle_change& c : changes) EXPECT_GE(c.week, 4);
    const planned scratch = plan_in(dir, r.after, 9, true, 1, std::nullopt, "scratch.csv");
    const std::vector<civil_day> mondays = year_of(r.after).mondays;
    const std::vector<colle_change> from_scratch =
        colle_changes(colles_of_csv(r.old.csv, mondays), colles_of_csv(scratch.csv, mondays));
    EXPECT_LE(changes.size(), from_scratch.size());
    const std::string summary = class_plan_summary(r.repaired.result, false);
    EXPECT_NE(summary.find(": Maths moved from M. Bernard "), std::string::npos) << summary;
}

TEST(repair, a_kept_colle_that_the_class_now_refuses_is_reported_not_changed) {
    const scratch_dir dir;
    // The physics examiner away all year, another one in his place.
    const repaired_class r = repair_roomy(
        dir,
        [](class_model& c) {
            c.examiners[2].absent = {{{2025, 9, 15}, {2026, 7, 1}}};
            c.examiners.push_back(examiner_of(c, "Mme Morel", 1));
        },
        3, false);
    EXPECT_FALSE(r.repaired.result.check.conflicts.empty());
    EXPECT_EQ(planned_conflicts(r.repaired.result), 0);
    EXPECT_NE(class_plan_summary(r.repaired.result, false).find("kept as it was"),
              std::string::npos);
}

// A slot the class adds after the last of the week has no line in the kept
// weeks: the check puts it down after the last kept line, which is the first
// planned one, and it is the kept weeks' still.
TEST(repair, a_slot_added_at_the_end_of_the_week_is_the_kept_weeks_lack) {
    const scratch_dir dir;
    const repaired_class r = repair_roomy(
        dir, [](class_model& c) { c.slots.push_back(slot(4, 19)); }, 3, false);
    const auto at_the_boundary = [&](const conflict& c) {
        return c.kind == conflict_kind::missing_slot && c.line == r.repaired.result.kept_lines + 1;
    };
    EXPECT_TRUE(std::any_of(r.repaired.result.check.conflicts.begin(),
                            r.repaired.result.check.conflicts.end(), at_the_boundary));
    EXPECT_EQ(planned_conflicts(r.repaired.result), 0);
}

TEST(repair, a_week_beyond_the_class_is_refused) {
    const scratch_dir dir;
    plan_in(dir, roomy_class(), 5, false, 1, std::nullopt, "old.csv");
    EXPECT_THROW(plan_in(dir, roomy_class(), 5, false, 1, repair_request{dir.path("old.csv"), 11}),
                 input_error);
}

// Without its header's columns every kept line would be misread, and kept so.
TEST(repair, a_kept_file_with_a_mistyped_header_is_refused) {
    const scratch_dir dir;
    std::string old = plan_in(dir, roomy_class(), 5, false, 1, std::nullopt, "old.csv").csv;
    old.replace(old.find("matiere"), 7, "mati]re");
    dir.write("old.csv", old);
    EXPECT_THROW(plan_in(dir, roomy_class(), 5, false, 1, repair_request{dir.path("old.csv"), 3}),
                 input_error);
}

// The lines a repair adds go in the form its old CSV was saved in, so that
// the file stays in one form: a French spreadsheet's `;`, Windows-1252 and
// CRLF included.
struct splice_case {
    const char* what;
    std::string old_text;  // its second line is the week kept, its third the week planned again
    std::string examiner;  // of the line planned again
    std::string expected;
    bool rooms = true;   // the class has rooms: the planner writes the salle column
    int kept_lines = 2;  // of the old CSV, the header included
};

const std::string header = "hour,day,month,year,length,group,colleur,matiere,salle\n";
const std::string french_header = "hour;day;month;year;length;group;colleur;matiere;salle\r\n";

const splice_case splice_cases[] = {
    {"as the planner writes it",
     header + "17,15,9,2025,1,1,Mme Andr\xc3\xa9,\"Physique, chimie\",B 1\n"
              "17,22,9,2025,1,2,Mme Andr\xc3\xa9,\"Physique, chimie\",B 1\n",
     "M. No\xc3\xabl",
     header + "17,15,9,2025,1,1,Mme Andr\xc3\xa9,\"Physique, chimie\",B 1\n"
              "17,22,9,2025,1,3,M. No\xc3\xabl,\"Physique, chimie\",B 1\n"},
    {"as a French spreadsheet saves it",
     french_header + "17;15;9;2025;1;1;Mme Andr\xe9;Physique, chimie;B 1\r\n"
                     "17;22;9;2025;1;2;Mme Andr\xe9;Physique, chimie;B 1\r\n",
     "M. \"Jo\" No\xc3\xabl; fils",
     french_header + "17;15;9;2025;1;1;Mme Andr\xe9;Physique, chimie;B 1\r\n"
                     "17;22;9;2025;1;3;\"M. \"\"Jo\"\" No\xebl; fils\";Physique, chimie;B 1\r\n"},
    {"in Windows-1252, with a new name of plain letters",
     french_header + "17;15;9;2025;1;1;Mme Andr\xe9;Physique, chimie;B 1\r\n", "M. B",
     french_header + "17;15;9;2025;1;1;Mme Andr\xe9;Physique, chimie;B 1\r\n"
                     "17;22;9;2025;1;3;M. B;Physique, chimie;B 1\r\n"},
    {"in Windows-1252, with a new name it lacks",
     french_header + "17;15;9;2025;1;1;Mme Andr\xe9;Physique, chimie;B 1\r\n", "M. \xc5\x81ukasz",
     "hour;day;month;year;length;group;colleur;matiere;salle\r\n"
     "17;15;9;2025;1;1;Mme Andr\xc3\xa9;Physique, chimie;B 1\r\n"
     "17;22;9;2025;1;3;M. \xc5\x81ukasz;Physique, chimie;B 1\r\n"},
    {"without the salle column of a class that has rooms now",
     "hour,day,month,year,length,group,colleur,matiere\n17,15,9,2025,1,1,Mme A,Maths\n", "M. B",
     "hour,day,month,year,length,group,colleur,matiere\n17,15,9,2025,1,1,Mme A,Maths\n"
     "17,22,9,2025,1,3,M. B,\"Physique, chimie\"\n"},
    {"sorted by group, the week planned again first",
     header + "17,22,9,2025,1,1,Mme A,Maths,B 1\n17,15,9,2025,1,2,Mme A,Maths,B 1\n", "M. B",
     header + "17,15,9,2025,1,2,Mme A,Maths,B 1\n17,22,9,2025,1,3,M. B,\"Physique, chimie\",B 1\n"},
    {"a kept quoted name over two lines, the file's last without its line end",
     header + "17,22,9,2025,1,1,Mme A,Maths,B 1\n17,15,9,2025,1,2,\"Mme\nA\",Maths,B 1", "M. B",
     header +
         "17,15,9,2025,1,2,\"Mme\nA\",Maths,B 1\n17,22,9,2025,1,3,M. B,\"Physique, chimie\",B 1\n",
     true, 3},
    {"with the salle column of a class that has no room now",
     header + "17,15,9,2025,1,1,Mme A,Maths,B 1\n", "M. B",
     header + "17,15,9,2025,1,1,Mme A,Maths,B 1\n17,22,9,2025,1,3,M. B,\"Physique, chimie\",\n",
     false},
};

class splice_in : public testing::TestWithParam<splice_case> {};

TEST_P(splice_in, keeps_the_old_lines_and_writes_the_new_ones_in_their_form) {
    const splice_case& c = GetParam();
    const std::string room = c.rooms ? ",B 1" : "";
    const std::string planned =
        "hour,day,month,year,length,group,colleur,matiere" + std::string(c.rooms ? ",salle" : "") +
        "\n" + "17,15,9,2025,1,1,Mme Andr\xc3\xa9,\"Physique, chimie\"" + room +
        "\n17,22,9,2025,1,3," + csv_field(c.examiner) + ",\"Physique, chimie\"" + room + "\n";
    int kept = 0;
    EXPECT_EQ(spliced_csv(c.old_text, planned, {2025, 9, 22}, 1, kept), c.expected);
    EXPECT_EQ(kept, c.kept_lines);
}

INSTANTIATE_TEST_SUITE_P(forms, splice_in, testing::ValuesIn(splice_cases),
                         [](const testing::TestParamInfo<splice_case>& info) {
                             return std::to_string(info.index);
                         });

struct class_case {
    const char* name;
    class_model (*make)();
    int skipped;  // the fewest there can be
    int breaches = 0;
};

const class_case class_cases[] = {
    {"roomy", roomy_class, 0},
    {"free_phase", free_phase_class, 0},
    {"calendar_short", calendar_short_class, 1},
    {"one_group_two_subjects", one_group_two_subjects, 1},
    {"evenings", evenings_class, 0},
    {"two_groups_one_examiner", two_groups_one_examiner, 1},
    {"one_maths_start", one_maths_start, 6},
    {"busy", busy_class, 0},
    {"absent", absent_class, 4},
    {"holiday_ends", holiday_ends_class, 0},
    {"busy_until_the_slot", busy_until_the_slot_class, 0},
    {"weekly_limit", weekly_limit_class, 21},
    {"alternating", alternating_class, 0},
    {"one_examiner_rule", one_examiner_rule, 0, 2},
    {"weighted", weighted_class, 0},
};

class planner_on : public testing::TestWithParam<class_case> {};

TEST_P(planner_on, keeps_every_rule_and_reaches_the_most_there_can_be) {
    const scratch_dir dir;
    const class_model c = GetParam().make();
    for (unsigned seed : {1u, 2u, 3u}) {
        const planned p = plan_in(dir, c, seed, true);
        const class_judgement judged = judge_class_csv(p.csv, c);
        EXPECT_TRUE(judged.broken.empty()) << testing::PrintToString(judged.broken);
        EXPECT_EQ(judged.missing, GetParam().skipped) << "seed " << seed;
        EXPECT_EQ(judged.breaches, GetParam().breaches) << "seed " << seed;
        EXPECT_EQ(judged.total, p.result.total) << "seed " << seed;
        EXPECT_EQ(p.result.ceiling, p.result.total) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(classes, planner_on, testing::ValuesIn(class_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(plan_class, the_most_there_can_be_counts_the_pairs_that_no_placement_avoids) {
    const scratch_dir dir;
    const planned p = plan_in(dir, evenings_class(), 1, true);
    EXPECT_EQ(p.result.ceiling, 90);
    EXPECT_NE(class_plan_summary(p.result, false).find("Total: 90/100, the most there can be\n"),
              std::string::npos)
        << class_plan_summary(p.result, false);
}

TEST(plan_class, a_free_phase_goes_to_the_weeks_with_room) {
    const class_model c = free_phase_class();
    const phase_table phases = *choose_phases(c, year_of(c));
    for (int g = 1; g <= c.groups; ++g) EXPECT_EQ(phases[1][static_cast<size_t>(g - 1)], 1);
}

TEST(plan_class, a_free_phase_fits_what_the_examiners_can_take) {
    const scratch_dir dir;
    const planned p = plan_in(dir, examiner_bound_class(2), 1, true);
    EXPECT_TRUE(p.result.check.skipped.empty());
    EXPECT_EQ(p.result.total, 400);
    const std::string summary = class_plan_summary(p.result, false);
    EXPECT_NE(summary.find("Total: 400/400, the most there can be\n"), std::string::npos)
        << summary;
}

TEST(plan_class, a_bound_over_chosen_phases_claims_no_more_than_it_knows) {
    const scratch_dir dir;
    const planned p = plan_in(dir, examiner_bound_class(1), 1, true);
    ASSERT_LT(p.result.ceiling, 400);
    EXPECT_NE(class_plan_summary(p.result, false).find(" for these phases"), std::string::npos)
        << class_plan_summary(p.result, false);
    EXPECT_FALSE(class_plan_json(p.result)["proven_optimal"].get<bool>());
}

TEST(plan_class, a_skip_forced_by_a_closed_day_is_put_down_to_the_calendar) {
    const scratch_dir dir;
    const planned p = plan_in(dir, calendar_short_class(), 1, true);
    ASSERT_EQ(p.result.check.skipped.size(), 1u);
    EXPECT_EQ(p.result.check.skipped[0].week, 1);
    EXPECT_EQ(p.result.check.skipped[0].cause, skip_cause::calendar);
    const std::string summary = class_plan_summary(p.result, true);
    EXPECT_NE(summary.find("Skipped colles: 1\n  Maths: 1 missing, 0 to 1 per group (group 1)\n"
                           "    group 1, week 2: Maths: the calendar"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("Total: 170/200, the most there can be"), std::string::npos) << summary;
}

TEST(plan_class, a_skip_forced_by_the_week_as_a_whole_is_put_down_to_the_week_in_json_too) {
    // One group, two subjects, one start: each subject alone has room, the
    // group cannot sit both.
    const scratch_dir dir;
    const planned p = plan_in(dir, one_group_two_subjects(), 1, true);
    ASSERT_EQ(p.result.check.skipped.size(), 1u);
    EXPECT_EQ(p.result.check.skipped[0].cause, skip_cause::too_few);
    const std::string because = "too few slots, examiners or free groups that week";
    EXPECT_NE(class_plan_summary(p.result, true).find(because), std::string::npos)
        << class_plan_summary(p.result, true);
    const nlohmann::ordered_json skipped = class_plan_json(p.result)["check"]["skipped"][0];
    EXPECT_EQ(skipped["cause"], skip_cause_name(skip_cause::too_few));
    EXPECT_NE(skipped["message"].get<std::string>().find(because), std::string::npos) << skipped;
}

TEST(plan_class, the_summary_speaks_the_class_language) {
    const scratch_dir dir;
    class_model c = calendar_short_class();
    c.language = "fr";
    const class_plan_result planned = plan_in(dir, c, 1, false).result;
    const std::string summary = class_plan_summary(planned, true);
    EXPECT_NE(summary.find("Colles manquantes : 1\n  Maths : 1 manquante, 0 à 1 par groupe "
                           "(groupe 1)\n    groupe 1, semaine 2 : Maths : le calendrier"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("\nLe moins de colles en tout : groupe 1, 2 colles (1 manquante)\n"
                           "Colles manquantes réparties au mieux : dans chaque matière, les "
                           "groupes qui ont colle les mêmes semaines en manquent autant, à une "
                           "près\n"
                           "Groupe le plus bas : 1, 70/100 avec 1 colle manquante\n"),
              std::string::npos)
        << summary;
}

// The summary counts the missing colles by subject and group, and the
// lowest group's score counts its missing colle; --details lists each of
// them, which the summary alone does not.
TEST(plan_class, the_summary_counts_the_missing_colles_and_details_list_them) {
    const scratch_dir dir;
    const class_plan_result planned = plan_in(dir, calendar_short_class(), 1, false).result;
    const std::string summary = class_plan_summary(planned, false);
    EXPECT_NE(summary.find("Skipped colles: 1\n  Maths: 1 missing, 0 to 1 per group (group 1)\n"
                           "Fewest colles in all: group 1, 2 colles (1 missing)\n"
                           "Missing colles spread as evenly as they can be: in each subject, "
                           "the groups due colles in the same weeks miss as many, give or take "
                           "one\n"
                           "Lowest group: 1, 70/100 with 1 missing colle\n"),
              std::string::npos)
        << summary;
    EXPECT_EQ(summary.find("week 2"), std::string::npos) << summary;
    EXPECT_NE(class_plan_summary(planned, true).find("    group 1, week 2: Maths: the calendar"),
              std::string::npos);
}

// One group due maths in two weeks with its only slot on Monday at 16h:
// the colles a week apart at the same hour cost 5 points, which the bound,
// taking each week alone, does not count.
TEST(plan_class, the_gap_to_the_most_there_can_be_is_told) {
    const struct {
        const char* language;
        const char* total;
    } cases[] = {
        {"en", "Total: 95/100; no timetable can total more than 100 (5 below it)\n"},
        {"fr", "Total : 95/100 ; aucun colloscope ne peut d\u00e9passer 100 (5 de moins)\n"},
    };
    for (const auto& one : cases) {
        class_model c = maths_only("Two weeks", 1, 2, {slot(0, 16)});
        c.language = one.language;
        const scratch_dir dir;
        const planned p = plan_in(dir, c, 1, true);
        EXPECT_EQ(p.result.total, 95);
        EXPECT_EQ(p.result.ceiling, 100);
        const std::string summary = class_plan_summary(p.result, false);
        EXPECT_NE(summary.find(one.total), std::string::npos) << summary;
    }
}

TEST(plan_class, a_rule_that_cannot_be_kept_is_told_with_its_lines) {
    const scratch_dir dir;
    const planned p = plan_in(dir, one_examiner_rule(), 1, true);
    EXPECT_EQ(p.result.check.deviations.size(), 2u);
    EXPECT_TRUE(p.result.check.skipped.empty());
    const std::string summary = class_plan_summary(p.result, false);
    EXPECT_NE(summary.find(": group 1, week 2: group 1 meets M. Bernard again"), std::string::npos)
        << summary;
}

// Two groups due maths in each of six weeks at Monday 16h or Thursday 16h,
// with two examiners free at both: each group meets each examiner three
// times, and four times and twice when the second one is away for four weeks.
TEST(plan_class, spread_examiners_evens_out_the_meetings_as_the_slots_allow) {
    const struct {
        std::vector<day_range> away;        // of the second examiner
        std::vector<std::vector<int>> met;  // met[group - 1][examiner]
    } cases[] = {{{}, {{3, 3}, {3, 3}}}, {{{{2025, 9, 15}, {2025, 10, 12}}}, {{4, 2}, {4, 2}}}};
    for (const auto& one : cases) {
        class_model c = maths_only("Spread", 2, 6, {slot(0, 16), slot(3, 16)});
        c.examiners.push_back(examiner_of(c, "Mme Petit", 0));
        c.examiners[1].absent = one.away;
        c.rules.spread_examiners = true;
        const scratch_dir dir;
        for (unsigned seed : {1u, 2u, 3u}) {
            const planned p = plan_in(dir, c, seed, true);
            ASSERT_EQ(p.result.check.meetings.size(), 1u);
            EXPECT_EQ(p.result.check.meetings[0].met, one.met)
                << one.away.size() << " absences, seed " << seed;
        }
    }
}

TEST(plan_class, the_bound_of_a_free_subject_follows_the_phases_check_counts) {
    // A free subject without examiner: its colles go without in any phase.
    // The planner gives it the phase of weeks 1 and 3, whose slots have room;
    // check counts it in week 2's, one colle missing instead of two.
    class_model c = class_from_september("Free, no examiner", 1, 3);
    c.calendar.closed = {{2025, 9, 22}};
    c.slots = {slot(0, 16), slot(2, 16)};
    c.subjects = {subject("Maths", {1, 1, 1, phase_kind::staggered, 0}),
                  subject("Chimie", {2, 1, 1, phase_kind::free, 0})};
    c.examiners = {examiner_of(c, "M. Bernard", 0)};
    const scratch_dir dir;
    const planned p = plan_in(dir, c, 1, true);
    EXPECT_EQ(p.result.check.skipped.size(), 1u);
    EXPECT_EQ(p.result.total, p.result.ceiling);
}

TEST(plan_class, the_same_seed_gives_the_same_timetable) {
    const scratch_dir dir;
    const class_model c = roomy_class();
    const std::string one_job = plan_in(dir, c, 7, false, 1).csv;
    EXPECT_EQ(plan_in(dir, c, 7, false, 3).csv, one_job) << "constructions do not hang on jobs";
    EXPECT_EQ(plan_in(dir, c, 7, true, 2).csv, plan_in(dir, c, 7, true, 2).csv);
}

TEST(plan_class, rooms_go_to_a_ninth_column) {
    const scratch_dir dir;
    class_model c = calendar_short_class();
    c.slots[0].room = "B, 12";
    const planned p = plan_in(dir, c, 1, false);
    EXPECT_EQ(p.csv.substr(0, p.csv.find('\n')),
              "hour,day,month,year,length,group,colleur,matiere,salle");
    EXPECT_NE(p.csv.find(",\"B, 12\"\n"), std::string::npos) << p.csv;
    EXPECT_TRUE(judge_class_csv(p.csv, c).broken.empty());
}

}  // namespace
