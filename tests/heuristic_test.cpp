// The spacing heuristic on the six weeks: each pass, its window and its penalties.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "six_weeks_fixture.h"

namespace {

// Checks the rating that `heuristique_MP2I` gives a group at a date, where 0 means no penalty and
// each penalty is negative. Most tests are tables: `expect_ratings` hands each row to `rate`,
// which fills a fresh timetable with the row's colles and calls the heuristic. The last tests
// build their slots by hand, for sizes that a table row cannot express. Expected values are sums
// over several passes, so a changed penalty can move rows in more than one test.
struct colle {
    int group;
    date start;
    const char* name;
};

struct heuristic_case {
    const char* what;
    int grp;
    date end;
    int expected;
    std::vector<colle> colles;
};

// Every colle gets the same subject, so rows differ only by group, start and examiner. The
// timetable is rebuilt on each call and nothing carries over between rows.
int rate(const heuristic_case& c, const timetable_shape& shape = {}) {
    std::vector<creneau> edt = make_timetable(shape);
    for (const colle& k : c.colles) place(edt, index_of(edt, k.start), k.group, k.name, MATH);
    return heuristique_MP2I(edt.data(), len(edt), c.grp, c.end);
}

void expect_ratings(const std::vector<heuristic_case>& cases, const timetable_shape& shape = {}) {
    for (const heuristic_case& c : cases) {
        // Names the row in a failure message, since all rows share one EXPECT line.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rate(c, shape), c.expected);
    }
}

// The totals combine the passes. The first row is -45 for one examiner a day apart and -10 for the
// evening pair. The Mondays row is three pairs 7 days apart at -20, two pairs 14 days apart at
// -10, nothing for the pair 21 days apart, and -20 for the same hour a week later: -100.
TEST(heuristique_MP2I, adds_up_the_penalties_of_the_four_passes) {
    expect_ratings({
        {"evening pair with one examiner a day apart",
         1,
         on(18, 9),
         -55,
         {{1, on(16, 9, 18), "exA"}, {1, on(17, 9, 18), "exA"}}},
        {"the same examiner every Monday",
         2,
         on(2, 10),
         -100,
         {{2, on(9, 9), "exB"},
          {2, on(16, 9), "exB"},
          {2, on(23, 9), "exB"},
          {2, on(30, 9), "exB"}}},
        {"two colles on one day",
         3,
         on(18, 9),
         -20,
         {{3, on(16, 9, 8), "exA"}, {3, on(16, 9, 14), "exB"}}},
        {"evening pair with two examiners",
         1,
         on(18, 9),
         -10,
         {{1, on(16, 9, 18), "exA"}, {1, on(17, 9, 18), "exB"}}},
        {"other groups' colles do not count",
         1,
         on(18, 9),
         0,
         {{2, on(16, 9, 18), "exA"}, {2, on(17, 9, 18), "exA"}}},
        {"the week's last slot is left out",
         1,
         on(18, 9),
         0,
         {{1, on(19, 9, 18), "exA"}, {1, on(20, 9, 18), "exA"}}},
        {"the slot at index 0 is never collected",
         1,
         on(4, 9),
         0,
         {{1, on(2, 9, 8), "exA"}, {1, on(2, 9, 14), "exA"}}},
        {"after the last slot's day",
         1,
         on(12, 10),
         0,
         {{1, on(7, 10, 18), "exA"}, {1, on(8, 10, 18), "exA"}}},
    });
}

TEST(heuristique_MP2I, penalises_a_repeated_examiner_by_distance) {
    // With `end` on Friday 4 October the window runs from Monday 9 September.
    auto pair = [](date older, const char* name) {
        // The later colle is fixed at 14h while the older one keeps the default hour, so the
        // same-hour penalty stays out and the distance alone decides.
        return std::vector<colle>{{1, older, name}, {1, on(30, 9, 14), name}};
    };
    expect_ratings({
        {"6 days apart", 1, on(4, 10), -45, pair(on(24, 9), "exA")},
        {"13 days apart", 1, on(4, 10), -20, pair(on(17, 9), "exA")},
        {"14 days apart", 1, on(4, 10), -10, pair(on(16, 9), "exA")},
        {"20 days apart", 1, on(4, 10), -10, pair(on(10, 9), "exA")},
        {"21 days apart", 1, on(4, 10), 0, pair(on(9, 9), "exA")},
        {"the placeholder name is compared", 1, on(4, 10), -45, pair(on(24, 9), "none")},
        {"the empty name is exempt", 1, on(4, 10), 0, pair(on(24, 9), "")},
        {"names differ", 1, on(4, 10), 0, {{1, on(24, 9), "exA"}, {1, on(30, 9, 14), "exB"}}},
    });
}

// The two latest are 16 September at 14h and 17 September at 8h, on different days. The 8h and 14h
// pair on the 16th would cost -20 if it were the latest.
TEST(heuristique_MP2I, compares_only_the_two_latest_colles_of_the_week_by_day) {
    expect_ratings({
        {"an earlier pair on one day is not seen",
         1,
         on(18, 9),
         0,
         {{1, on(16, 9, 8), "exA"}, {1, on(16, 9, 14), "exB"}, {1, on(17, 9, 8), "exC"}}},
    });
}

// The examiners differ in each row, which keeps the repeated-examiner penalty out. The last row
// has the same colles as the first, with `end` moved one week on, and drops to 0.
TEST(heuristique_MP2I, penalises_the_same_hour_one_week_later_over_two_weeks) {
    expect_ratings({
        {"any examiners", 1, on(18, 9), -20, {{1, on(9, 9), "exA"}, {1, on(16, 9), "exB"}}},
        {"another hour", 1, on(18, 9), 0, {{1, on(9, 9), "exA"}, {1, on(16, 9, 14), "exB"}}},
        {"the older colle two weeks back",
         1,
         on(25, 9),
         0,
         {{1, on(9, 9), "exA"}, {1, on(16, 9), "exB"}}},
    });
}

// The same colles are rated -10 and -55 without the Saturday slots. Here the evening penalty of
// -10 disappears from both, leaving 0 and -45.
TEST(heuristique_MP2I, starts_on_the_friday_before_a_saturday_slot) {
    timetable_shape with_saturday;
    with_saturday.saturday_morning = true;
    // The scans start on Friday's last slot, which closes a week at once: the
    // week in progress is empty and the other passes reach one week less.
    expect_ratings(
        {
            {"no evening pair",
             1,
             on(18, 9),
             0,
             {{1, on(16, 9, 18), "exA"}, {1, on(17, 9, 18), "exB"}}},
            {"the repeated examiner is still seen",
             1,
             on(18, 9),
             -45,
             {{1, on(16, 9, 18), "exA"}, {1, on(17, 9, 18), "exA"}}},
        },
        with_saturday);
}

TEST(heuristique_MP2I, collects_more_than_sixteen_slots) {
    std::vector<creneau> edt = make_timetable();
    // Every slot of the week from 9 September, and Friday 20 September at 14h
    // and 18h: 17 slots, the same examiner in the first and the last.
    std::vector<int> taken;
    // Three slots a day, five days a week: ids 15 to 29 are the second week, and 43 and 44 are the
    // last two slots of the third.
    for (int id = 15; id <= 29; ++id) taken.push_back(id);
    taken.push_back(43);
    taken.push_back(44);
    for (int id : taken) {
        // Only the first and last slot share a name. The others are unique by id, so losing either
        // end of the collected slots would change the rating to 0.
        const std::string name = id == 15 || id == 44 ? "same" : "ex" + std::to_string(id);
        place(edt, id, 1, name.c_str(), MATH);
    }
    // Only that pair counts: 11 days apart.
    EXPECT_EQ(heuristique_MP2I(edt.data(), len(edt), 1, on(2, 10)), -20);
}

TEST(heuristique_MP2I, stops_at_the_lowest_int_when_the_penalties_sum_past_it) {
    // 10000 colles with one examiner on Monday 2 September: about 5e7 pairs
    // on one day, each -45 in pass 2, past the lowest int.
    creneau crowded = free_creneau();
    // All copies share one start, so `place` goes by index here instead of looking the date up.
    crowded.date = on(2, 9);
    std::vector<creneau> edt(10000, crowded);
    // Even without the slot at index 0, 9999 colles make 49,985,001 pairs, and 45 times that is
    // about 2.249e9, beyond the 2,147,483,648 that an int can hold below zero.
    for (int id = 0; id < len(edt); ++id) place(edt, id, 1, "exA", MATH);
    // Added after the loop so that it stays free: the timetable then ends on a Friday slot that
    // holds no colle.
    add_free_slot(edt, on(6, 9));
    EXPECT_EQ(heuristique_MP2I(edt.data(), len(edt), 1, on(2, 9)), std::numeric_limits<int>::min());
}

// The null pointer comes with a length of 0, so the heuristic must return before it reads any
// slot.
TEST(heuristique_MP2I, rates_an_empty_timetable_zero) {
    EXPECT_EQ(heuristique_MP2I(nullptr, 0, 1, on(4, 9)), 0);
}

}  // namespace
