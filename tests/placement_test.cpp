// The weekly placement of one group: the rotation's cadence week by week, the
// room left for maths, examiner clashes, slot lengths and skipped colles.
#include <gtest/gtest.h>

#include <algorithm>

#include "algorithm.h"
#include "structure.h"
#include "support.h"

namespace {

// One week on Monday 11 September 2023: two one-hour slots at each of 8h, 9h
// and 10h, and a two-hour slot at 14h.
std::vector<creneau> roomy_week() {
    return {slot_at(at(8, 11)),  slot_at(at(8, 11)),  slot_at(at(9, 11)),    slot_at(at(9, 11)),
            slot_at(at(10, 11)), slot_at(at(10, 11)), slot_at(at(14, 11), 2)};
}
constexpr int roomy_week_len = 7;

// One examiner of each subject in `subjects`, free at every start of `edt`.
std::vector<colleur> free_everywhere(const std::vector<creneau>& edt,
                                     const std::vector<topic>& subjects) {
    std::vector<colleur> chads;
    for (topic mat : subjects) {
        chads.push_back(examiner(numbered("Dr ", mat), mat, starts_of(edt)));
    }
    return chads;
}

struct placement_call {
    topic start_rotation = PHYSICS;
    int mth = 0;
    int inf = -20;
    int grp = 1;
};

// Places the group's colles over weeks of the lengths given; returns the skips.
int place(std::vector<creneau>& edt, const std::vector<int>& weeks_len,
          const std::vector<colleur>& chads, const placement_call& call, random_source& rng,
          int skipped_before = 0) {
    int skip_count = skipped_before;
    add_colles_for_group_MP2I(weeks_len.data(), edt.data(), static_cast<int>(edt.size()),
                              chads.data(), static_cast<int>(chads.size()),
                              static_cast<int>(weeks_len.size()), call.grp, call.start_rotation,
                              call.mth, call.inf, &skip_count, rng);
    return skip_count;
}

std::vector<int> weeks_of(const std::vector<creneau>& edt, int week_len) {
    return std::vector<int>(edt.size() / static_cast<size_t>(week_len), week_len);
}

// How many colles of subject `mat` group `grp` holds in slots first .. first + len - 1.
int count_in(const std::vector<creneau>& edt, int first, int len, int grp, topic mat) {
    return static_cast<int>(
        std::count_if(edt.begin() + first, edt.begin() + first + len,
                      [&](const creneau& slot) { return slot.group == grp && slot.mat == mat; }));
}

TEST(add_colles_for_group_MP2I, rotation_alternates_from_the_week_before_the_first) {
    struct rotation_case {
        topic start_rotation;
        std::vector<topic> weeks;
    };
    const rotation_case cases[] = {
        {PHYSICS, {ENGLISH, PHYSICS, ENGLISH, PHYSICS, ENGLISH}},
        {ENGLISH, {PHYSICS, ENGLISH, PHYSICS, ENGLISH, PHYSICS}},
        {NOTHING, {ENGLISH, PHYSICS, ENGLISH, PHYSICS, ENGLISH}},
    };
    for (const rotation_case& c : cases) {
        std::vector<creneau> edt = repeat_weekly(roomy_week(), 5);
        const std::vector<colleur> chads = free_everywhere(edt, {MATH, PHYSICS, ENGLISH});
        scripted_draws rng;
        placement_call call;
        call.start_rotation = c.start_rotation;
        EXPECT_EQ(place(edt, weeks_of(edt, roomy_week_len), chads, call, rng), 0);
        for (int w = 0; w < 5; ++w) {
            const topic other = c.weeks[w] == ENGLISH ? PHYSICS : ENGLISH;
            EXPECT_EQ(count_in(edt, w * roomy_week_len, roomy_week_len, 1, c.weeks[w]), 1)
                << "week " << w;
            EXPECT_EQ(count_in(edt, w * roomy_week_len, roomy_week_len, 1, other), 0)
                << "week " << w;
        }
    }
}

class maths_week_test : public testing::TestWithParam<int> {};

TEST_P(maths_week_test, one_week_in_four_has_no_maths) {
    const int mth = GetParam();
    std::vector<creneau> edt = repeat_weekly(roomy_week(), 9);
    const std::vector<colleur> chads = free_everywhere(edt, {MATH, PHYSICS, ENGLISH});
    scripted_draws rng({}, 3);
    placement_call call;
    call.mth = mth;
    EXPECT_EQ(place(edt, weeks_of(edt, roomy_week_len), chads, call, rng), 0);
    for (int w = 0; w < 9; ++w) {
        EXPECT_EQ(count_in(edt, w * roomy_week_len, roomy_week_len, 1, MATH), w % 4 == mth ? 0 : 1)
            << "mth " << mth << ", week " << w;
    }
}

INSTANTIATE_TEST_SUITE_P(every_start, maths_week_test, testing::Values(0, 1, 2, 3));

struct info_case {
    int inf;
    int n_weeks;
    std::vector<int> info_weeks;
};

TEST(add_colles_for_group_MP2I, info_comes_when_the_counter_passes_five_then_every_sixth_week) {
    const info_case cases[] = {{5, 13, {0, 6, 12}}, {0, 13, {5, 11}}, {-20, 6, {}}};
    for (const info_case& c : cases) {
        std::vector<creneau> edt = repeat_weekly(roomy_week(), c.n_weeks);
        const std::vector<colleur> chads = free_everywhere(edt, {MATH, PHYSICS, ENGLISH, INFO});
        scripted_draws rng;
        placement_call call;
        call.inf = c.inf;
        EXPECT_EQ(place(edt, weeks_of(edt, roomy_week_len), chads, call, rng), 0)
            << "inf " << c.inf;
        for (int w = 0; w < c.n_weeks; ++w) {
            const bool due = std::count(c.info_weeks.begin(), c.info_weeks.end(), w) > 0;
            const creneau& two_hours = edt[w * roomy_week_len + 6];
            EXPECT_EQ(count_in(edt, w * roomy_week_len, roomy_week_len, 1, INFO), due ? 1 : 0)
                << "inf " << c.inf << ", week " << w;
            EXPECT_EQ(two_hours.mat, due ? INFO : NOTHING) << "inf " << c.inf << ", week " << w;
        }
    }
}

struct skip_case {
    int inf;
    int n_weeks;
    int skips;  // info, maths and rotation colles of the weeks, none of which finds an examiner
};

TEST(add_colles_for_group_MP2I, counts_every_colle_given_up_and_draws_three_starts_a_week) {
    const skip_case cases[] = {
        {5, 4, 1 + 3 + 4},
        {-20, 6, 0 + 4 + 6},
        {5, 13, 3 + 9 + 13},
    };
    for (const skip_case& c : cases) {
        std::vector<creneau> edt = repeat_weekly(roomy_week(), c.n_weeks);
        scripted_draws rng;
        placement_call call;
        call.inf = c.inf;
        EXPECT_EQ(place(edt, weeks_of(edt, roomy_week_len), {}, call, rng, 5), 5 + c.skips)
            << "inf " << c.inf << " over " << c.n_weeks << " weeks";
        EXPECT_EQ(rng.count(), 3 * c.n_weeks);
        EXPECT_TRUE(std::all_of(edt.begin(), edt.end(), is_free));
    }
}

TEST(add_colles_for_group_MP2I, walks_start_where_drawn_in_the_order_info_maths_rotation) {
    const std::vector<creneau> week = {
        slot_at(at(8, 11)),  slot_at(at(8, 11)),  slot_at(at(9, 11)),  slot_at(at(9, 11)),
        slot_at(at(10, 11)), slot_at(at(10, 11)), slot_at(at(11, 11)), slot_at(at(11, 11))};
    std::vector<creneau> edt = week;
    const std::vector<colleur> chads = free_everywhere(edt, {MATH, ENGLISH});
    // Starts: info 0, maths 2, then two draws for the order at slot 2, rotation 14 (slot 6).
    scripted_draws rng({0, 2, 0, 0, 14, 0, 0});
    placement_call call;
    call.mth = 1;
    EXPECT_EQ(place(edt, {8}, chads, call, rng), 0);
    EXPECT_EQ(edt[2].mat, MATH);
    EXPECT_EQ(edt[6].mat, ENGLISH);
    EXPECT_EQ(rng.count(), 7);
}

TEST(add_colles_for_group_MP2I, takes_the_weeks_one_after_another_by_their_lengths) {
    std::vector<creneau> edt = {slot_at(at(8, 11)), slot_at(at(8, 11)),  // week 0
                                slot_at(at(8, 18)), slot_at(at(8, 18)),  // week 1
                                slot_at(at(9, 18)), slot_at(at(9, 18)),
                                slot_at(at(8, 25)), slot_at(at(8, 25))};  // week 2
    const std::vector<colleur> chads = free_everywhere(edt, {MATH, PHYSICS, ENGLISH});
    scripted_draws rng({}, 5);
    placement_call call;
    call.mth = 1;
    EXPECT_EQ(place(edt, {2, 4, 2}, chads, call, rng), 0);
    EXPECT_EQ(count_in(edt, 0, 2, 1, MATH), 1);
    EXPECT_EQ(count_in(edt, 0, 2, 1, ENGLISH), 1);
    EXPECT_EQ(count_in(edt, 2, 4, 1, PHYSICS), 1);
    EXPECT_EQ(count_in(edt, 2, 4, 1, MATH), 0);
    EXPECT_EQ(count_in(edt, 6, 2, 1, MATH), 1);
    EXPECT_EQ(count_in(edt, 6, 2, 1, ENGLISH), 1);
}

TEST(add_colles_for_group_MP2I, a_one_slot_week_that_takes_nothing_is_visited_three_times) {
    // The only 8h slot would leave no room for the maths examiner free then.
    std::vector<creneau> edt = {slot_at(at(8, 11))};
    const std::vector<colleur> chads = {examiner("M", MATH, {at(8, 11)}),
                                        examiner("E", ENGLISH, {at(8, 11)})};
    scripted_draws rng;
    EXPECT_EQ(place(edt, {1}, chads, placement_call{}, rng), 1);
    EXPECT_TRUE(is_free(edt[0]));
    // Three starts, then two draws for the order of the two examiners at each visit.
    EXPECT_EQ(rng.count(), 3 + 3 * 2);
}

TEST(add_colles_for_group_MP2I, a_rotation_colle_leaves_as_many_slots_open_as_maths_examiners) {
    struct room_case {
        int slots_at_8;
        int maths_examiners;
        bool placed;
    };
    const room_case cases[] = {{1, 1, false}, {2, 1, true}, {2, 2, false}, {3, 2, true}};
    for (const room_case& c : cases) {
        std::vector<creneau> edt(static_cast<size_t>(c.slots_at_8), slot_at(at(8, 11)));
        std::vector<colleur> chads = {examiner("E", ENGLISH, {at(8, 11)})};
        for (int m = 0; m < c.maths_examiners; ++m) {
            chads.push_back(examiner(numbered("M", m), MATH, {at(8, 11)}));
        }
        scripted_draws rng;
        // No maths this week (mth 0); the rotation subject is English.
        const int skipped = place(edt, {c.slots_at_8}, chads, placement_call{}, rng);
        EXPECT_EQ(skipped, c.placed ? 0 : 1)
            << c.slots_at_8 << " slots, " << c.maths_examiners << " maths examiners";
        EXPECT_EQ(count_in(edt, 0, c.slots_at_8, 1, ENGLISH), c.placed ? 1 : 0);
    }
}

TEST(add_colles_for_group_MP2I, a_rotation_week_with_no_admissible_slot_is_given_up) {
    // Week 0 wants English but only physics examiners are free; week 1 wants physics.
    std::vector<creneau> edt = {slot_at(at(8, 11)), slot_at(at(9, 11)), slot_at(at(10, 11)),
                                slot_at(at(8, 18)), slot_at(at(9, 18)), slot_at(at(10, 18))};
    const std::vector<colleur> chads = {examiner("P", PHYSICS, starts_of(edt)),
                                        examiner("M", MATH, {at(8, 18)})};
    scripted_draws rng;
    EXPECT_EQ(place(edt, {3, 3}, chads, placement_call{}, rng), 1);
    EXPECT_TRUE(std::all_of(edt.begin(), edt.begin() + 3, is_free));
    EXPECT_EQ(edt[3].mat, MATH);
    EXPECT_EQ(count_in(edt, 3, 3, 1, PHYSICS), 1);
    // Week 0: three starts and one draw at each of the 3 + 2 visits. Week 1: three
    // starts, two draws at the maths slot, one at the slot that takes physics.
    EXPECT_EQ(rng.count(), (3 + 5) + (3 + 2 + 1));
}

TEST(add_colles_for_group_MP2I, a_maths_examiner_busy_at_that_start_gives_way_to_another) {
    std::vector<creneau> edt = {slot_at(at(8, 11)), slot_at(at(8, 11))};
    const std::vector<colleur> chads = {examiner("A", MATH, {at(8, 11)}),
                                        examiner("B", MATH, {at(8, 11)})};
    add_colle(edt.data(), chads.data(), 2, 0, 0);  // A already sits at 8h with group 2
    // Starts: info 0, maths 0 (slot 0 is taken, slot 1 next); order A then B at
    // slot 1, and again should the walk come back to it.
    scripted_draws rng({0, 0, 0, 1, 0, 1});
    placement_call call;
    call.mth = 1;
    place(edt, {2}, chads, call, rng);
    EXPECT_STREQ(edt[1].name, "B");
    EXPECT_EQ(edt[1].group, 1);
    EXPECT_EQ(edt[1].mat, MATH);
    EXPECT_STREQ(edt[0].name, "A");
    EXPECT_EQ(edt[0].group, 2);
}

TEST(add_colles_for_group_MP2I, a_maths_examiner_busy_at_that_start_moves_to_another_slot) {
    std::vector<creneau> edt = {slot_at(at(8, 11)), slot_at(at(8, 11)), slot_at(at(9, 11))};
    const std::vector<colleur> chads = {examiner("A", MATH, {at(8, 11), at(9, 11)})};
    add_colle(edt.data(), chads.data(), 2, 0, 0);
    // Starts: info 0, maths 1: A is refused at slot 1 and taken at slot 2.
    scripted_draws rng({0, 1});
    placement_call call;
    call.mth = 1;
    place(edt, {3}, chads, call, rng);
    EXPECT_TRUE(is_free(edt[1]));
    EXPECT_STREQ(edt[2].name, "A");
    EXPECT_EQ(edt[2].group, 1);
}

TEST(add_colles_for_group_MP2I, slot_lengths_keep_info_and_one_hour_colles_apart) {
    // Only a two-hour slot: no maths and no rotation colle goes there.
    std::vector<creneau> two_hours = {slot_at(at(14, 11), 2)};
    const std::vector<colleur> all = free_everywhere(two_hours, {MATH, PHYSICS, ENGLISH, INFO});
    scripted_draws rng;
    placement_call call;
    call.mth = 1;
    EXPECT_EQ(place(two_hours, {1}, all, call, rng), 2);
    EXPECT_TRUE(is_free(two_hours[0]));

    // Only one-hour slots: the info colle falls due but has nowhere to go.
    std::vector<creneau> one_hour = {slot_at(at(8, 11)), slot_at(at(8, 11))};
    const std::vector<colleur> info_too = free_everywhere(one_hour, {MATH, ENGLISH, INFO});
    call.inf = 5;
    EXPECT_EQ(place(one_hour, {2}, info_too, call, rng), 1);
    EXPECT_EQ(count_in(one_hour, 0, 2, 1, INFO), 0);
    EXPECT_EQ(count_in(one_hour, 0, 2, 1, MATH), 1);
    EXPECT_EQ(count_in(one_hour, 0, 2, 1, ENGLISH), 1);
}

TEST(add_colles_for_group_MP2I, an_examiner_free_at_17h_only_is_not_placed_at_18h) {
    std::vector<creneau> edt = {slot_at(at(18, 11)), slot_at(at(18, 11))};
    const std::vector<colleur> chads = {examiner("M", MATH, {at(17, 11)}),
                                        examiner("E", ENGLISH, {at(17, 11)})};
    scripted_draws rng;
    placement_call call;
    call.mth = 1;
    EXPECT_EQ(place(edt, {2}, chads, call, rng), 2);
    EXPECT_TRUE(std::all_of(edt.begin(), edt.end(), is_free));
}

TEST(add_colles_for_group_MP2I, maths_and_rotation_may_share_an_hour) {
    std::vector<creneau> edt = {slot_at(at(8, 11)), slot_at(at(8, 11))};
    const std::vector<colleur> chads = free_everywhere(edt, {MATH, ENGLISH});
    scripted_draws rng;
    placement_call call;
    call.mth = 1;
    EXPECT_EQ(place(edt, {2}, chads, call, rng), 0);
    EXPECT_EQ(count_in(edt, 0, 2, 1, MATH), 1);
    EXPECT_EQ(count_in(edt, 0, 2, 1, ENGLISH), 1);
}

TEST(add_colles_for_group_MP2I, an_info_colle_avoids_a_later_colle_of_the_group_in_its_span) {
    // The group already holds the 15h slot, inside the two hours from 14h.
    std::vector<creneau> edt = {slot_at(at(14, 11), 2), slot_at(at(15, 11))};
    const std::vector<colleur> chads = free_everywhere(edt, {INFO, PHYSICS});
    add_colle(edt.data(), chads.data(), 1, 1, 1);
    scripted_draws rng;
    placement_call call;
    call.inf = 5;
    call.mth = 0;
    call.start_rotation = ENGLISH;  // physics this week; its only one-hour slot is taken
    EXPECT_EQ(place(edt, {2}, chads, call, rng), 2);
    EXPECT_TRUE(is_free(edt[0]));

    call.grp = 2;  // another group is not in the way
    EXPECT_EQ(place(edt, {2}, chads, call, rng), 1);
    EXPECT_EQ(edt[0].group, 2);
    EXPECT_EQ(edt[0].mat, INFO);
}

}  // namespace
