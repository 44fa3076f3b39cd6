// The closed form of the rotation against what the placement does.
#include "plan/cadence.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "algorithm.h"
#include "support.h"

namespace {

// 32 weeks, each with eight one-hour slots and a two-hour slot at every start
// from Monday to Friday, two maths examiners and five of every other subject
// at every start: the placement finds room for every colle.
struct roomy_year {
    static constexpr int n_weeks = 32;
    std::vector<creneau> edt;
    std::vector<colleur> chads;
    std::vector<int> weeks_len;

    roomy_year() {
        std::vector<date> starts;
        for (int w = 0; w < n_weeks; ++w) {
            for (int weekday = 0; weekday < 5; ++weekday) {
                const date start = increment_date(at(10, 11), 7 * w + weekday);
                starts.push_back(start);
                for (int n = 0; n < 8; ++n) edt.push_back(slot_at(start));
                edt.push_back(slot_at(start, 2));
            }
            weeks_len.push_back(45);
        }
        for (topic mat : {MATH, PHYSICS, ENGLISH, INFO}) {
            const int n_examiners = mat == MATH ? 2 : 5;
            for (int n = 0; n < n_examiners; ++n) {
                chads.push_back(examiner(numbered("X", mat * 10 + n), mat, starts));
            }
        }
    }
};

TEST(cadence, subjects_due_are_what_the_placement_gives_each_group_and_week) {
    roomy_year year;
    const int n_groups = 4;
    int skipped = 0;
    for (int g = 1; g <= n_groups; ++g) {
        add_colles_for_group_MP2I(year.weeks_len.data(), year.edt.data(),
                                  static_cast<int>(year.edt.size()), year.chads.data(),
                                  static_cast<int>(year.chads.size()), year.n_weeks, g,
                                  static_cast<topic>((g - 1) % 2 + 2), (g - 1) % 4, -20, &skipped);
    }
    ASSERT_EQ(skipped, 0);
    for (int g = 1; g <= n_groups; ++g) {
        for (int w = 0; w < year.n_weeks; ++w) {
            std::vector<topic> placed;
            for (int r = 45 * w; r < 45 * (w + 1); ++r) {
                if (year.edt[r].group == g) placed.push_back(year.edt[r].mat);
            }
            std::vector<topic> due = subjects_due(g, w);
            std::sort(placed.begin(), placed.end());
            std::sort(due.begin(), due.end());
            EXPECT_EQ(placed, due) << "group " << g << " week " << w;
        }
    }
    EXPECT_TRUE(missing_colles(year.edt.data(), year.weeks_len, n_groups).empty());
}

TEST(cadence, missing_colles_are_the_due_colles_no_slot_of_their_week_holds) {
    roomy_year year;
    // Group 1 is due English in week 0 and physics in week 1 (no maths in week 0).
    year.edt[0].group = 1;
    year.edt[0].mat = ENGLISH;
    year.edt[45].group = 1;
    year.edt[45].mat = ENGLISH;
    const std::vector<due_colle> missing = missing_colles(year.edt.data(), {45, 45}, 1);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].week, 1);
    EXPECT_EQ(missing[0].mat, MATH);
    EXPECT_EQ(missing[1].week, 1);
    EXPECT_EQ(missing[1].mat, PHYSICS);
}

TEST(cadence, week_of_slots_numbers_the_slots_by_week) {
    EXPECT_EQ(week_of_slots({2, 1, 3}), (std::vector<int>{0, 0, 1, 2, 2, 2}));
}

}  // namespace
