// The search for the best exchange of a run of weeks between two groups,
// whose memo of border gains must always give what a fresh search gives.
#include "plan/run_exchange.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// A year of one colle per group and week, at a slot numbered from 0 to 4;
// groups are due the same subjects except in the weeks `odd` says.
struct toy_year {
    int groups = 6;
    int weeks = 9;
    std::vector<std::vector<int>> slot;  // by group (from 1) and week

    int colle(int g, int w) const { return (g - 1) * weeks + w; }
    // Two colles a week apart at the same slot cost 5, as a colle at the
    // same hour a week later does.
    int pairs(int a, int wa, int b, int wb) const {
        return slot[static_cast<size_t>(a)][static_cast<size_t>(wa)] ==
                       slot[static_cast<size_t>(b)][static_cast<size_t>(wb)]
                   ? 5
                   : 0;
    }
};

week_kinds kinds_of(const toy_year& year) {
    return week_kinds(
        year.groups, year.weeks, [&](int g, int w) { return std::vector<int>{year.colle(g, w)}; },
        // Group 3 has another subject in week 4, which cuts its stretches.
        [&](int id) { return id == year.colle(3, 4) ? 1 : 0; }, [](int) { return false; });
}

run_exchange best_of(run_exchange_search& search, const toy_year& year, const week_kinds& kinds) {
    return search.best(
        year.groups, year.weeks, kinds,
        [&](int g, int w, auto fold) {
            fold(year.slot[static_cast<size_t>(g)][static_cast<size_t>(w)]);
        },
        [&](int a, int wa, int b, int wb) { return year.pairs(a, wa, b, wb); });
}

TEST(run_exchange_search, remembered_gains_follow_every_move_of_the_colles) {
    toy_year year;
    std::mt19937 draw(7);
    year.slot.assign(static_cast<size_t>(year.groups) + 1,
                     std::vector<int>(static_cast<size_t>(year.weeks)));
    for (auto& weeks : year.slot) {
        for (int& s : weeks) s = static_cast<int>(draw() % 5);
    }
    const week_kinds kinds = kinds_of(year);
    run_exchange_search remembering;
    for (int round = 0; round < 200; ++round) {
        run_exchange_search fresh;
        const run_exchange expected = best_of(fresh, year, kinds);
        const run_exchange found = best_of(remembering, year, kinds);
        ASSERT_EQ(found.gain, expected.gain) << "round " << round;
        EXPECT_EQ(found.g, expected.g);
        EXPECT_EQ(found.h, expected.h);
        EXPECT_EQ(found.first, expected.first);
        EXPECT_EQ(found.last, expected.last);
        // One or two colles move, sometimes to where they were.
        for (int k = 0; k <= round % 2; ++k) {
            const int g = 1 + static_cast<int>(draw() % static_cast<unsigned>(year.groups));
            const int w = static_cast<int>(draw() % static_cast<unsigned>(year.weeks));
            year.slot[static_cast<size_t>(g)][static_cast<size_t>(w)] =
                static_cast<int>(draw() % 5);
        }
    }
}

TEST(run_exchange_search, weighs_no_border_again_where_nothing_moved) {
    toy_year year;
    year.slot.assign(static_cast<size_t>(year.groups) + 1,
                     std::vector<int>(static_cast<size_t>(year.weeks), 0));
    const week_kinds kinds = kinds_of(year);
    run_exchange_search search;
    best_of(search, year, kinds);
    const long long first = search.borders_weighed();
    EXPECT_GT(first, 0);
    best_of(search, year, kinds);
    EXPECT_EQ(search.borders_weighed(), first);
    year.slot[2][5] = 3;
    best_of(search, year, kinds);
    // Group 2's borders at weeks 5 and 6 with each of the five other groups.
    EXPECT_EQ(search.borders_weighed() - first, 2 * 5);
}

}  // namespace
