// The clash test and the freeing of clashing slots.
#include "plan/overlap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support.h"

namespace {

// Slot a is fixed except for its hour and length, so the other fields describe slot b. Hours are
// whole: a slot at 14 of length 2 takes 14 and 15, so it meets one at 15 but not one at 16.
struct clash_case {
    const char* what;
    int hour_a, length_a, day_b, hour_b, length_b, group_b;
    const char* name_b;
    bool clash;
};

// Slot a: group 1 with examiner A on 11 September at hour_a; slot b follows it
// in the timetable.
constexpr clash_case cases[] = {
    {"same start", 14, 1, 11, 14, 1, 1, "B", true},
    {"next hour after a one-hour slot", 14, 1, 11, 15, 1, 1, "B", false},
    {"second hour of a two-hour slot", 14, 2, 11, 15, 1, 1, "B", true},
    {"after a two-hour slot", 14, 2, 11, 16, 1, 1, "B", false},
    {"earlier two-hour slot later in the day's list", 15, 1, 11, 14, 2, 1, "B", true},
    {"another group", 14, 1, 11, 14, 1, 2, "B", false},
    {"another day", 14, 1, 12, 14, 1, 1, "B", false},
    {"another group with the same examiner", 14, 1, 11, 14, 1, 2, "A", true},
    {"same examiner in a two-hour slot's second hour", 14, 2, 11, 15, 2, 2, "A", true},
    {"same examiner after a two-hour slot", 14, 2, 11, 16, 2, 2, "A", false},
    {"same examiner on another day", 14, 1, 12, 14, 1, 2, "A", false},
    {"free slot beside it", 14, 1, 11, 14, 1, 0, "none", false},
};

TEST(clash, is_one_group_or_examiner_in_two_slots_that_share_an_hour_of_one_day) {
    for (const clash_case& c : cases) {
        std::vector<creneau> edt{slot_at(at(c.hour_a, 11), c.length_a),
                                 slot_at(at(c.hour_b, c.day_b), c.length_b)};
        edt[0].group = 1;
        std::strcpy(edt[0].name, "A");
        edt[1].group = c.group_b;
        std::strcpy(edt[1].name, c.name_b);
        // The question comes before the freeing, which changes the slots in place.
        EXPECT_EQ(has_clash(edt.data(), 2), c.clash) << c.what;
        EXPECT_EQ(take_out_clashes(edt.data(), 2), c.clash ? 1 : 0) << c.what;
        // The slot earlier in the list keeps its colle even when it starts later in the day, as
        // with 15 against 14.
        EXPECT_EQ(edt[0].group, 1) << c.what;
        EXPECT_FALSE(has_clash(edt.data(), 2)) << c.what;
    }
}

TEST(clash, spans_overlap_when_they_share_an_hour) {
    EXPECT_TRUE(spans_overlap(14, 1, 14, 1));
    EXPECT_TRUE(spans_overlap(14, 2, 15, 1));
    // The spans of the line above, swapped: the order of the arguments must not matter.
    EXPECT_TRUE(spans_overlap(15, 1, 14, 2));
    EXPECT_FALSE(spans_overlap(14, 1, 15, 1));
    // The first span ends at 16, just where the second begins, and touching is not overlapping.
    EXPECT_FALSE(spans_overlap(14, 2, 16, 1));
}

TEST(clash, freeing_keeps_the_first_of_three_colles_at_one_start) {
    std::vector<creneau> edt(3, slot_at(at(14, 11)));
    for (creneau& slot : edt) slot.group = 4;
    // Three slots form three clashing pairs, but the result counts the slots freed, which is two.
    EXPECT_EQ(take_out_clashes(edt.data(), 3), 2);
    EXPECT_EQ(edt[0].group, 4);
    EXPECT_TRUE(is_free(edt[1]));
    EXPECT_TRUE(is_free(edt[2]));
}

}  // namespace
