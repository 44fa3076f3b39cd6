// The group score: penalties for colles of one group that fall too close.
#include <gtest/gtest.h>

#include "algorithm.h"
#include "structure.h"
#include "support.h"

namespace {

struct colle_at {
    int hour;
    int day;  // of September 2023; the 11th is a Monday
    int group;
};

struct score_case {
    const char* what;
    std::vector<colle_at> colles;
    int expected;  // score of group 1
};

TEST(score, takes_points_off_for_each_pair_too_close) {
    // Points lost add up pair by pair: 4 on the same day, 10 when both are at 18 and at most four
    // days apart, 5 at the same hour seven days apart. Three colles on one day make three pairs,
    // so 100 - 3 * 4 = 88. Six at 18 on one day make 15 pairs at 4 + 10, so 100 - 210 = -110: the
    // score is not held at zero.
    const score_case cases[] = {
        {"no colle", {}, 100},
        {"one colle", {{10, 11, 1}}, 100},
        {"same day at 10 and 14", {{10, 11, 1}, {14, 11, 1}}, 96},
        {"same day both at 18", {{18, 11, 1}, {18, 11, 1}}, 86},
        {"Monday and Friday at 18", {{18, 11, 1}, {18, 15, 1}}, 90},
        {"Monday and Saturday at 18", {{18, 11, 1}, {18, 16, 1}}, 100},
        {"same hour a week apart", {{10, 11, 1}, {10, 18, 1}}, 95},
        {"other hour a week apart", {{10, 11, 1}, {11, 18, 1}}, 100},
        {"same hour two weeks apart", {{10, 11, 1}, {10, 25, 1}}, 100},
        {"18h a week apart", {{18, 11, 1}, {18, 18, 1}}, 95},
        {"18h and 17h the next day", {{18, 11, 1}, {17, 12, 1}}, 100},
        {"three on one day", {{8, 11, 1}, {10, 11, 1}, {14, 11, 1}}, 88},
        {"other groups do not count", {{10, 11, 2}, {10, 11, 1}, {14, 11, 2}, {10, 18, 3}}, 100},
        {"below zero", std::vector<colle_at>(6, colle_at{18, 11, 1}), 100 - 15 * 14},
    };
    for (const score_case& c : cases) {
        // With no colle in the case, this slot is the whole timetable, and the expected 100 shows
        // it costs nothing.
        std::vector<creneau> edt = {slot_at(at(9, 4))};  // a free slot first
        for (const colle_at& colle : c.colles) {
            creneau slot = slot_at(at(colle.hour, colle.day));
            slot.group = colle.group;
            edt.push_back(slot);
        }
        EXPECT_EQ(score(edt.data(), static_cast<int>(edt.size()), 1), c.expected) << c.what;
    }
}

}  // namespace
