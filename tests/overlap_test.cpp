// The group-overlap test and the freeing of overlapping slots.
#include "overlap.h"

#include <gtest/gtest.h>

#include "support.h"

namespace {

struct overlap_case {
    const char* what;
    int hour_a, length_a, day_b, hour_b, length_b, group_b;
    bool overlap;
};

// Slot a: group 1 on 11 September at hour_a; slot b follows it in the timetable.
constexpr overlap_case cases[] = {
    {"same start", 14, 1, 11, 14, 1, 1, true},
    {"next hour after a one-hour slot", 14, 1, 11, 15, 1, 1, false},
    {"second hour of a two-hour slot", 14, 2, 11, 15, 1, 1, true},
    {"after a two-hour slot", 14, 2, 11, 16, 1, 1, false},
    {"earlier two-hour slot later in the day's list", 15, 1, 11, 14, 2, 1, true},
    {"another group", 14, 1, 11, 14, 1, 2, false},
    {"another day", 14, 1, 12, 14, 1, 1, false},
};

TEST(group_overlap, is_two_slots_of_one_group_that_share_an_hour_of_one_day) {
    for (const overlap_case& c : cases) {
        std::vector<creneau> edt{slot_at(at(c.hour_a, 11), c.length_a),
                                 slot_at(at(c.hour_b, c.day_b), c.length_b)};
        edt[0].group = 1;
        edt[1].group = c.group_b;
        EXPECT_EQ(has_group_overlap(edt.data(), 2), c.overlap) << c.what;
        EXPECT_EQ(spans_overlap(c.hour_a, c.length_a, c.hour_b, c.length_b),
                  c.overlap || (c.group_b != 1 && c.day_b == 11) ||
                      (c.day_b != 11 && c.hour_a == c.hour_b))
            << c.what;
        EXPECT_EQ(take_out_overlaps(edt.data(), 2), c.overlap ? 1 : 0) << c.what;
        EXPECT_EQ(edt[0].group, 1) << c.what;
        EXPECT_FALSE(has_group_overlap(edt.data(), 2)) << c.what;
    }
}

TEST(group_overlap, freeing_keeps_the_first_of_three_colles_at_one_start) {
    std::vector<creneau> edt(3, slot_at(at(14, 11)));
    for (creneau& slot : edt) slot.group = 4;
    EXPECT_EQ(take_out_overlaps(edt.data(), 3), 2);
    EXPECT_EQ(edt[0].group, 4);
    EXPECT_TRUE(is_free(edt[1]));
    EXPECT_TRUE(is_free(edt[2]));
}

}  // namespace
