// The search driver: the week split, the attempt loop with its early stop,
// the progress line, the summary and the keeping of the best attempt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "algorithm.h"
#include "structure.h"
#include "support.h"

namespace {

const std::string erase = "\033[1F\033[2K";

std::string progress(int percent, int max_score, int perfect) {
    return erase + std::to_string(percent) + "% Completed (current max is " +
           std::to_string(max_score) + "/" + std::to_string(perfect) + ")";
}

struct search_output {
    std::vector<std::string> lines;  // standard output but the closing time line
    std::string csv;
};

// Runs the search with the C library's generator seeded with `seed`.
search_output run_search(std::vector<creneau>& edt, const std::vector<colleur>& chads, int n_groups,
                         int n_weeks, int n_sim, unsigned seed = 1) {
    scratch_dir dir;
    const std::string csv = dir.path("out.csv");
    std::srand(seed);
    testing::internal::CaptureStdout();
    aux_2(edt.data(), static_cast<int>(edt.size()), chads.data(), static_cast<int>(chads.size()),
          n_groups, n_weeks, n_sim, csv.c_str());
    search_output out{lines_of(testing::internal::GetCapturedStdout()), read_file(csv)};
    EXPECT_FALSE(out.lines.empty());
    if (!out.lines.empty()) {
        const std::string took = out.lines.back();
        EXPECT_EQ(took.rfind("Took ", 0), 0u) << took;
        EXPECT_TRUE(took.ends_with("s to found")) << took;
        out.lines.pop_back();
    }
    EXPECT_TRUE(std::all_of(edt.begin(), edt.end(), is_free)) << "slots left taken";
    return out;
}

std::vector<std::string> opening(int n_sim) {
    return {"Testing " + std::to_string(n_sim) + " combinations...", ""};
}

struct split_case {
    const char* what;
    std::vector<creneau> edt;
    int n_weeks;
    std::vector<int> weeks_len;  // empty: refused
};

TEST(split_weeks, cuts_where_consecutive_slots_lie_two_days_apart) {
    const std::vector<creneau> monday_to_friday = {slot_at(at(8, 11)), slot_at(at(9, 11)),
                                                   slot_at(at(8, 12)), slot_at(at(8, 13)),
                                                   slot_at(at(8, 14)), slot_at(at(8, 15))};
    const std::vector<creneau> monday_wednesday_friday = {slot_at(at(8, 11)), slot_at(at(8, 13)),
                                                          slot_at(at(8, 15))};
    std::vector<creneau> seven_days;
    for (int day = 11; day <= 17; ++day) seven_days.push_back(slot_at(at(8, day)));

    const split_case cases[] = {
        {"Monday to Friday, three weeks", repeat_weekly(monday_to_friday, 3), 3, {6, 6, 6}},
        {"a single slot", {slot_at(at(8, 11))}, 1, {1}},
        {"one day", {slot_at(at(8, 11)), slot_at(at(8, 11))}, 1, {2}},
        {"a gap before the last slot",
         {slot_at(at(8, 11)), slot_at(at(8, 12)), slot_at(at(8, 15))},
         1,
         {3}},
        {"uneven weeks", {slot_at(at(8, 11)), slot_at(at(8, 18)), slot_at(at(9, 18))}, 2, {1, 2}},
        {"Monday, Wednesday and Friday", repeat_weekly(monday_wednesday_friday, 2), 2, {}},
        {"weeks of seven days merge", repeat_weekly(seven_days, 2), 2, {}},
        {"more weeks asked for than there are", repeat_weekly(monday_to_friday, 2), 3, {}},
        {"no slot", {}, 1, {}},
    };
    for (const split_case& c : cases) {
        const int len = static_cast<int>(c.edt.size());
        if (c.weeks_len.empty()) {
            EXPECT_THROW(split_weeks(c.edt.data(), len, c.n_weeks), week_split_error) << c.what;
        } else {
            EXPECT_EQ(split_weeks(c.edt.data(), len, c.n_weeks), c.weeks_len) << c.what;
        }
    }
}

TEST(aux_2, refuses_a_timetable_that_does_not_split_into_the_weeks_asked_for) {
    std::vector<creneau> edt = repeat_weekly({slot_at(at(8, 11)), slot_at(at(8, 13))}, 2);
    scratch_dir dir;
    const std::string csv = dir.path("out.csv");
    testing::internal::CaptureStdout();
    EXPECT_THROW(aux_2(edt.data(), 4, nullptr, 0, 1, 2, 10, csv.c_str()), week_split_error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the search must not start";
    EXPECT_FALSE(std::filesystem::exists(csv));
}

TEST(aux_2, with_no_group_the_first_attempt_is_perfect_and_writes_free_slots) {
    std::vector<creneau> edt = {slot_at(at(8, 11)), slot_at(at(14, 12), 2)};
    const std::vector<colleur> chads = {examiner("M", MATH, starts_of(edt))};
    const search_output out = run_search(edt, chads, 0, 1, 50);
    const std::vector<std::string> expected = {
        "Testing 50 combinations...", "", progress(0, -900000, 0),
        erase + "Interrupting early due to a perfect score achieved"};
    EXPECT_EQ(out.lines, expected);
    EXPECT_EQ(out.csv,
              "hour,day,month,year,length,group,colleur,matiere\n"
              "8,11,9,2023,1,0,none,_\n"
              "14,12,9,2023,2,0,none,_\n");
}

TEST(aux_2, stops_right_after_the_attempt_that_reaches_the_perfect_total) {
    // Group 1 has no maths in week 0 and one English colle: 100 with nothing skipped.
    for (int n_sim : {1, 150}) {
        std::vector<creneau> edt = {slot_at(at(8, 11))};
        const std::vector<colleur> chads = {examiner("Ms. Smith", ENGLISH, {at(8, 11)})};
        const search_output out = run_search(edt, chads, 1, 1, n_sim);
        std::vector<std::string> expected = opening(n_sim);
        expected.push_back(progress(0, -900000, 100));
        expected.push_back(erase + "Interrupting early due to a perfect score achieved");
        EXPECT_EQ(out.lines, expected) << n_sim << " attempts";
        EXPECT_EQ(out.csv,
                  "hour,day,month,year,length,group,colleur,matiere\n"
                  "8,11,9,2023,1,1,Ms. Smith,Anglais\n");
    }
}

// One group over two weeks: its English colle of week 0 always finds its
// examiner, its maths and physics colles of week 1 never do. Every attempt
// scores 100 and skips 2, a total of 40.
struct two_skips {
    std::vector<creneau> edt = {slot_at(at(8, 11)), slot_at(at(8, 18)), slot_at(at(9, 18))};
    std::vector<colleur> chads = {examiner("A", ENGLISH, {at(8, 11)})};
};

std::vector<std::string> two_skips_summary() {
    return {erase +
                "100% Completed, best score is 100/100 (without skip penalty) with 2 skipped "
                "colle(s)",
            "Most screwed group is 1 with a score of 100/100",
            "Stats for all groups are :", "Group 1 : 100/100"};
}

TEST(aux_2, below_a_hundred_attempts_redraws_the_progress_line_before_each_at_0_percent) {
    for (int n_sim : {7, 99}) {
        two_skips run;
        const search_output out = run_search(run.edt, run.chads, 1, 2, n_sim);
        std::vector<std::string> expected = opening(n_sim);
        // Below 100 attempts the step is 0: a line before every attempt, always at 0%.
        for (int k = 0; k < n_sim; ++k) expected.push_back(progress(0, k == 0 ? -900000 : 40, 100));
        for (const std::string& line : two_skips_summary()) expected.push_back(line);
        EXPECT_EQ(out.lines, expected) << n_sim << " attempts";
    }
}

TEST(aux_2, shows_a_hundred_and_fifty_attempts_from_0_to_99_percent) {
    two_skips run;
    const std::vector<std::string> lines = run_search(run.edt, run.chads, 1, 2, 150).lines;
    // A line before every attempt k, at k * 100 / 150 percent.
    ASSERT_EQ(lines.size(), 2u + 150u + 4u);
    EXPECT_EQ(lines[2], progress(0, -900000, 100));
    EXPECT_EQ(lines[3], progress(0, 40, 100));
    EXPECT_EQ(lines[4], progress(1, 40, 100));
    EXPECT_EQ(lines[5], progress(2, 40, 100));
    EXPECT_EQ(lines[77], progress(50, 40, 100));
    EXPECT_EQ(lines[151], progress(99, 40, 100));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 152, lines.end()), two_skips_summary());
}

TEST(aux_2, the_summary_adds_the_skip_penalty_back_and_names_group_1_when_none_fell) {
    two_skips run;
    const search_output out = run_search(run.edt, run.chads, 1, 2, 3);
    std::vector<std::string> expected = opening(3);
    expected.push_back(progress(0, -900000, 100));
    expected.push_back(progress(0, 40, 100));
    expected.push_back(progress(0, 40, 100));
    for (const std::string& line : two_skips_summary()) expected.push_back(line);
    EXPECT_EQ(out.lines, expected);
}

TEST(aux_2, a_tie_for_the_lowest_score_names_the_lower_group) {
    // One Monday, two slots at each of five hours; one examiner per subject free
    // throughout. Group 1 gets one colle (100); groups 2 and 3 get maths and a
    // rotation colle on the one day (96 each), and nothing is ever skipped.
    std::vector<creneau> edt;
    for (int hour = 8; hour <= 12; ++hour) {
        edt.push_back(slot_at(at(hour, 11)));
        edt.push_back(slot_at(at(hour, 11)));
    }
    const std::vector<colleur> chads = {examiner("M", MATH, starts_of(edt)),
                                        examiner("P", PHYSICS, starts_of(edt)),
                                        examiner("E", ENGLISH, starts_of(edt))};
    const search_output out = run_search(edt, chads, 3, 1, 3);
    std::vector<std::string> expected = opening(3);
    expected.push_back(progress(0, -900000, 300));
    expected.push_back(progress(0, 292, 300));
    expected.push_back(progress(0, 292, 300));
    const std::vector<std::string> summary = {
        erase +
            "100% Completed, best score is 292/300 (without skip penalty) with 0 skipped "
            "colle(s)",
        "Most screwed group is 2 with a score of 96/100",
        "Stats for all groups are :",
        "Group 1 : 100/100",
        "Group 2 : 96/100",
        "Group 3 : 96/100"};
    for (const std::string& line : summary) expected.push_back(line);
    EXPECT_EQ(out.lines, expected);
}

// Two groups over two weeks. In week 0 group 1 takes one English colle (100)
// and group 2 a maths and a physics colle, on one day (96) or on two (100) as
// the draws fall; week 1 has no examiner, so every attempt skips 3 colles.
struct carried_group {
    std::vector<creneau> edt = {slot_at(at(8, 11)), slot_at(at(9, 11)), slot_at(at(8, 12)),
                                slot_at(at(9, 12)), slot_at(at(8, 18)), slot_at(at(9, 18))};
    std::vector<colleur> chads = {examiner("M", MATH, {at(8, 11), at(8, 12)}),
                                  examiner("E", ENGLISH, {at(9, 11), at(9, 12)}),
                                  examiner("P", PHYSICS, {at(9, 11), at(9, 12)})};
};

TEST(aux_2, a_best_attempt_with_no_group_below_100_names_the_group_last_found_below) {
    bool carried_seen = false;
    bool first_seen = false;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        carried_group run;
        const std::vector<std::string> lines = run_search(run.edt, run.chads, 2, 2, 20, seed).lines;
        ASSERT_GE(lines.size(), 5u);
        if (lines[lines.size() - 5].find("best score is 200/200") == std::string::npos) continue;
        // The progress line before attempt 1 shows the total of attempt 0: 106
        // when group 2 fell to 96 there. The best attempt, where no group falls,
        // keeps that group; when the first attempt fell nowhere it names group 1.
        const bool first_fell = lines[3] == progress(0, 106, 200);
        const std::string named = first_fell ? "2" : "1";
        EXPECT_EQ(lines[lines.size() - 4],
                  "Most screwed group is " + named + " with a score of 100/100")
            << "seed " << seed;
        (first_fell ? carried_seen : first_seen) = true;
    }
    EXPECT_TRUE(carried_seen) << "no seed had group 2 fall first; try more seeds";
    EXPECT_TRUE(first_seen) << "no seed had a perfect first week; try more seeds";
}

// The examiner that the placement gives to group 1 in week 0 of each attempt,
// drawing as the search does.
std::vector<std::string> week_0_examiners(two_skips run, int n_sim, unsigned seed) {
    const std::vector<int> weeks_len = split_weeks(run.edt.data(), 3, 2);
    std::vector<std::string> names;
    std::srand(seed);
    for (int k = 0; k < n_sim; ++k) {
        int skipped = 0;
        add_colles_for_group_MP2I(weeks_len.data(), run.edt.data(), 3, run.chads.data(),
                                  static_cast<int>(run.chads.size()), 2, 1, PHYSICS, 0, -20,
                                  &skipped);
        names.emplace_back(run.edt[0].name);
        for (int r = 0; r < 3; ++r) remove_colle(run.edt.data(), r);
    }
    return names;
}

TEST(aux_2, an_equal_total_keeps_the_earlier_attempt) {
    two_skips run;
    run.chads.push_back(examiner("B", ENGLISH, {at(8, 11)}));
    const unsigned seed = 7;
    const int n_sim = 20;
    const std::vector<std::string> names = week_0_examiners(run, n_sim, seed);
    ASSERT_NE(std::count(names.begin(), names.end(), names[0]), n_sim)
        << "every attempt chose the same examiner; pick another seed";

    const search_output out = run_search(run.edt, run.chads, 1, 2, n_sim, seed);
    EXPECT_EQ(lines_of(out.csv).at(1), "8,11,9,2023,1,1," + names[0] + ",Anglais");
}

}  // namespace
