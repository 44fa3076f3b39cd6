// The polishing: on every test class it keeps the hard rules, never lowers
// the total and reaches the best total there can be; it is reproducible, and
// leaves alone what it cannot model.
#include "plan/polish.h"

#include <gtest/gtest.h>

#include "class_files.h"
#include "instance.h"
#include "plan/cadence.h"
#include "plan/overlap.h"
#include "plan/parallel_search.h"
#include "plan/polish_model.h"
#include "plan/skip_bound.h"
#include "six_weeks_fixture.h"
#include "support.h"
#include "timetable_judge.h"

namespace {

// The best of a few attempts of the search, as plan hands it to the polishing.
search_result search_of(const loaded_class& c, unsigned seed, int attempts, int jobs = 2) {
    return search_class(c, seed, attempts, jobs);
}

judgement judge(const loaded_class& c, const std::vector<creneau>& edt) {
    return judge_timetable(csv_of(edt), c.edt, c.chads, c.files.n_weeks, c.files.n_groups);
}

struct polish_case {
    const class_files& (*files)();
    int attempts;
    unsigned seed;
};

class polish_on_a_class : public testing::TestWithParam<polish_case> {};

TEST_P(polish_on_a_class, keeps_the_hard_rules_and_reaches_the_ceiling) {
    const loaded_class c = load_class(GetParam().files());
    search_result found = search_of(c, GetParam().seed, GetParam().attempts);
    const judgement before = judge(c, found.edt);
    ASSERT_TRUE(before.broken.empty()) << before.broken.front();

    polish_options options;
    options.seed = GetParam().seed;
    const polish_outcome outcome =
        polish(found.edt, c.chads, c.weeks_len, c.files.n_groups, options);
    const judgement after = judge(c, found.edt);

    ASSERT_TRUE(outcome.polished);
    EXPECT_EQ(outcome.total_before, before.total);
    EXPECT_TRUE(after.broken.empty()) << after.broken.front();
    EXPECT_EQ(outcome.total_after, after.total);
    EXPECT_GE(after.total, before.total);
    EXPECT_EQ(after.total, outcome.ceiling);
}

std::string case_name(const testing::TestParamInfo<polish_case>& info) {
    return info.param.files().name + "_seed" + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(classes, polish_on_a_class,
                         testing::Values(polish_case{example_class, 50, 1},
                                         polish_case{example_class, 1, 2},
                                         polish_case{crowded_class, 20, 3},
                                         polish_case{small_class, 20, 4},
                                         polish_case{year_class, 2, 5},
                                         polish_case{info_week_class, 100, 1},
                                         polish_case{info_week_class, 100, 2},
                                         polish_case{info_week_class, 100, 3},
                                         polish_case{info_week_class, 100, 4},
                                         polish_case{info_week_class, 100, 5}),
                         case_name);

TEST(polish, gives_every_group_of_the_example_100_from_a_free_timetable) {
    const loaded_class c = load_class(example_class());
    std::vector<creneau> edt = c.edt;
    const polish_outcome outcome = polish(edt, c.chads, c.weeks_len, 15, polish_options{});
    const int due = static_cast<int>(missing_colles(c.edt.data(), c.weeks_len, 15).size());
    EXPECT_EQ(outcome.total_before, 1500 - 30 * due);
    EXPECT_EQ(outcome.total_after, 1500);
    for (int g = 1; g <= 15; ++g) EXPECT_EQ(score(edt.data(), len(edt), g), 100) << "group " << g;
    EXPECT_TRUE(missing_colles(edt.data(), c.weeks_len, 15).empty());
}

TEST(polish, the_year_class_loses_only_the_info_colles_there_is_no_room_for) {
    // Twelve info colles fall due in week 25 and three two-hour slots hold them.
    const loaded_class c = load_class(year_class());
    std::vector<creneau> edt = c.edt;
    const polish_outcome outcome = polish(edt, c.chads, c.weeks_len, 12, polish_options{});
    EXPECT_EQ(outcome.ceiling, 1200 - 9 * 30);
    EXPECT_EQ(outcome.total_after, outcome.ceiling);
    const std::vector<due_colle> missing = missing_colles(edt.data(), c.weeks_len, 12);
    ASSERT_EQ(missing.size(), 9u);
    for (const due_colle& colle : missing) EXPECT_EQ(colle.mat, INFO);
}

TEST(polish, the_same_seed_and_jobs_give_the_same_bytes_and_more_jobs_never_do_worse) {
    const loaded_class c = load_class(crowded_class());
    const search_result found = search_of(c, 7, 10);
    auto polished = [&](int jobs) {
        std::vector<creneau> edt = found.edt;
        polish_options options;
        options.seed = 7;
        options.jobs = jobs;
        const int total = polish(edt, c.chads, c.weeks_len, 18, options).total_after;
        return std::make_pair(csv_of(edt), total);
    };
    for (int jobs : {1, 3}) EXPECT_EQ(polished(jobs), polished(jobs)) << jobs << " jobs";
    // The first thread makes the search that one job makes.
    EXPECT_GE(polished(3).second, polished(1).second);
}

TEST(polish, more_budget_and_patience_carry_the_same_search_further) {
    // The budget and the patience only say when the search stops: with more of
    // both it makes the same moves first, so its total never comes out lower.
    const loaded_class c = load_class(info_week_class());
    const search_result found = search_of(c, 1, 20, 1);
    auto polished = [&](int times) {
        std::vector<creneau> edt = found.edt;
        polish_options options;
        options.seed = 1;
        options.effort = 40 * times;
        options.patience = 20 * times;
        return polish(edt, c.chads, c.weeks_len, c.files.n_groups, options).total_after;
    };
    std::vector<int> totals;
    for (int times : {1, 2, 4, 8, 16}) totals.push_back(polished(times));
    EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end())) << testing::PrintToString(totals);
    EXPECT_LT(totals.front(), totals.back()) << testing::PrintToString(totals);
}

TEST(polish, past_its_deadline_leaves_the_timetable_as_it_was) {
    const loaded_class c = load_class(example_class());
    std::vector<creneau> edt = search_of(c, 3, 5).edt;
    const std::string before = csv_of(edt);
    polish_options options;
    options.deadline = plan_clock::now() - std::chrono::seconds(1);
    const polish_outcome outcome = polish(edt, c.chads, c.weeks_len, 15, options);
    EXPECT_EQ(outcome.total_after, outcome.total_before);
    EXPECT_EQ(csv_of(edt), before);
}

TEST(polish, leaves_alone_a_timetable_the_rotation_does_not_explain) {
    const loaded_class c = load_class(example_class());
    std::vector<creneau> edt = c.edt;
    // Group 2 has no maths in week 1; slot 0 is Monday 16h, where M. Bernard is free.
    const int week_1 = c.weeks_len[0];
    int bernard = 0;
    while (!str_equal(c.chads[bernard].name, "M. Bernard")) ++bernard;
    add_colle(edt.data(), c.chads.data(), 2, week_1, bernard);
    const std::string before = csv_of(edt);
    const polish_outcome outcome = polish(edt, c.chads, c.weeks_len, 15, polish_options{});
    EXPECT_FALSE(outcome.polished);
    EXPECT_EQ(outcome.total_after, outcome.total_before);
    EXPECT_EQ(csv_of(edt), before);
}

// One week with a one-hour slot on Monday and one on Tuesday at 10h, a maths
// examiner free on Monday, an English one on Tuesday and no physics examiner:
// group 1 is due English, group 2 maths and physics.
struct two_slot_week {
    std::vector<creneau> edt{slot_at(at(10, 11)), slot_at(at(10, 12))};
    std::vector<colleur> chads{examiner("Maths", MATH, {at(10, 11)}),
                               examiner("English", ENGLISH, {at(10, 12)})};
    std::vector<int> weeks_len{2};
};

TEST(polish, places_what_it_can_when_a_subject_has_no_examiner) {
    two_slot_week week;
    const std::optional<polish_state> state =
        polish_state::build(week.edt, week.chads, week.weeks_len, 2);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(fewest_skips(*state), 1);
    const polish_outcome outcome = polish(week.edt, week.chads, week.weeks_len, 2, {});
    EXPECT_EQ(outcome.ceiling, 200 - 30);
    EXPECT_EQ(outcome.total_after, 170);
    EXPECT_EQ(week.edt[0].group, 2);
    EXPECT_EQ(week.edt[1].group, 1);
}

TEST(polish, finds_the_best_timetable_where_the_ceiling_is_out_of_reach) {
    // Slots on Monday and Tuesday only: in every odd week three groups have
    // physics on Tuesday and the one maths examiner free on Monday takes two
    // colles, so one group has two colles on one day. 380 less 13 times 4 is
    // the best there is; a search that never settles for a worse timetable
    // between kicks stays stuck at 324. The ceiling counts the same-day pairs
    // forced within a week, not the pairs across weeks.
    const scratch_dir dir;
    const instance_files generated = generate_instance({12, 6, {8, 8, 9, 2025}, 21});
    const class_files files{"two_days", dir.write("creneaux.txt", generated.creneaux),
                            12,         dir.write("colleurs.txt", generated.colleurs),
                            6,          27,
                            5};
    const loaded_class c = load_class(files);
    search_result found = search_of(c, 1, 100, 1);
    polish_options options;
    options.seed = 1;
    const polish_outcome outcome = polish(found.edt, c.chads, c.weeks_len, 5, options);
    EXPECT_EQ(outcome.ceiling, 376);
    EXPECT_EQ(outcome.total_after, 328);
}

TEST(polish, proves_the_best_when_colles_have_nowhere_else_to_go) {
    // Group 2's maths and physics colles can only be on Monday, at 10h and
    // 14h: it loses 4 points that no move can win back, which the ceiling knows.
    std::vector<creneau> edt{slot_at(at(10, 11)), slot_at(at(14, 11)), slot_at(at(16, 11))};
    const std::vector<colleur> chads{examiner("Maths", MATH, {at(10, 11)}),
                                     examiner("Physics", PHYSICS, {at(14, 11)}),
                                     examiner("English", ENGLISH, {at(16, 11)})};
    const polish_outcome outcome = polish(edt, chads, {3}, 2, {});
    EXPECT_EQ(outcome.ceiling, 196);
    EXPECT_EQ(outcome.total_after, 196);
    EXPECT_EQ(edt[0].group, 2);
    EXPECT_EQ(edt[1].group, 2);
    EXPECT_EQ(edt[2].group, 1);
}

// The same class under other spacing weights: the forced same-day pair costs
// what the class says, in the total and in the ceiling alike.
TEST(polish, counts_the_spacing_weights_it_is_given) {
    const std::vector<colleur> chads{examiner("Maths", MATH, {at(10, 11)}),
                                     examiner("Physics", PHYSICS, {at(14, 11)}),
                                     examiner("English", ENGLISH, {at(16, 11)})};
    for (const int same_day : {0, -1, -7}) {
        std::vector<creneau> edt{slot_at(at(10, 11)), slot_at(at(14, 11)), slot_at(at(16, 11))};
        polish_options options;
        options.spacing.same_day = same_day;
        const polish_outcome outcome = polish(edt, chads, {3}, 2, options);
        EXPECT_EQ(outcome.total_after, 200 + same_day) << same_day;
        EXPECT_EQ(outcome.ceiling, 200 + same_day) << same_day;
    }
}

TEST(polish, takes_an_examiner_the_search_put_in_two_slots_at_once_out_of_one_of_them) {
    const loaded_class c = load_class(one_info_examiner_class());
    std::vector<creneau> edt = c.edt;
    const int tuesday_14 = 25 * c.files.n_slots + 4;
    add_colle(edt.data(), c.chads.data(), 1, tuesday_14, 3);
    add_colle(edt.data(), c.chads.data(), 2, tuesday_14 + 1, 3);

    const polish_outcome outcome = polish(edt, c.chads, c.weeks_len, 2, polish_options{});
    ASSERT_TRUE(outcome.polished);
    const judgement after = judge(c, edt);
    EXPECT_TRUE(after.broken.empty()) << after.broken.front();
    EXPECT_LE(outcome.total_after, outcome.ceiling);
    EXPECT_NE(edt[tuesday_14].group == 0, edt[tuesday_14 + 1].group == 0);
}

}  // namespace
