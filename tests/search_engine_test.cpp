// The prepared search: its generator draws what rand() draws, its remainders
// and slot sets are exact, and an attempt gives the timetable, the scores and
// the skipped colles that the placement and the score give one call at a time.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "algorithm.h"
#include "structure.h"
#include "support.h"

namespace {

TEST(seed_c_library_rand, draws_what_rand_draws_after_the_same_seed) {
    for (unsigned seed : {0u, 1u, 2u, 12345u, 1767225600u, 2147483648u, 4294967295u}) {
        const std::unique_ptr<random_source> rng = seed_c_library_rand(seed);
        // It leaves rand() seeded with the seed, as srand would.
        std::vector<int> from_rand;
        // The whole run of rand() is taken before the first draw of the replica: a source that
        // called rand() itself would return draws 5001 and on, and fail.
        for (int i = 0; i < 5000; ++i) from_rand.push_back(std::rand());
        for (int i = 0; i < 5000; ++i) {
            ASSERT_EQ(rng->draw(), from_rand[static_cast<size_t>(i)])
                << "seed " << seed << ", draw " << i;
        }
    }
}

TEST(remainder_by, is_the_remainder_of_every_dividend) {
    std::mt19937 numbers(7);
    // Powers of two, their neighbours and the largest 31-bit value stand beside small divisors; 1
    // must give 0 for any dividend.
    const std::uint32_t divisors[] = {1, 2, 3, 7, 30, 31, 33, 1000, 65537, 2147483647u};
    const std::uint32_t edges[] = {0, 1, 2, 29, 30, 31, 65535, 65536, RAND_MAX, 4294967295u};
    for (std::uint32_t d : divisors) {
        const remainder_by by(d);
        for (std::uint32_t a : edges) ASSERT_EQ(by.of(a), a % d) << a << " % " << d;
        for (int i = 0; i < 2000; ++i) {
            // The generator yields full 32-bit values, so dividends above the largest signed int
            // are tried too.
            const std::uint32_t a = numbers();
            ASSERT_EQ(by.of(a), a % d) << a << " % " << d;
        }
    }
}

TEST(slot_set, first_in_finds_the_first_member_across_words) {
    slot_set set(200);
    // 63 and 64 lie on either side of a 64-bit boundary, and 199 is the last id a set of 200 can
    // hold.
    for (int id : {0, 63, 64, 130, 199}) set.put(id, true);
    // Put in and taken out again, 5 must not be found: the query from 1 to 63 below expects -1.
    set.put(5, true);
    set.put(5, false);
    struct query {
        int from;
        int to;
        int first;
    };
    // The range takes in `from` and leaves out `to`: 131 to 199 finds nothing, while 131 to 200
    // finds 199. An empty range such as 10 to 10, or a reversed one, gives -1.
    const query queries[] = {{0, 200, 0},   {1, 200, 63},   {63, 64, 63},   {64, 65, 64},
                             {65, 130, -1}, {65, 131, 130}, {131, 199, -1}, {131, 200, 199},
                             {1, 63, -1},   {10, 10, -1},   {150, 100, -1}};
    for (const query& q : queries) {
        EXPECT_EQ(set.first_in(q.from, q.to), q.first) << q.from << " to " << q.to;
    }
    EXPECT_TRUE(set.has(130));
    EXPECT_FALSE(set.has(5));
}

// The score as a plain reading has it: every pair of the group's slots.
int score_of_all_pairs(const std::vector<creneau>& edt, int grp) {
    int points = 100;
    for (size_t i = 0; i < edt.size(); ++i) {
        for (size_t j = i + 1; j < edt.size(); ++j) {
            if (edt[i].group != grp || edt[j].group != grp) continue;
            const int dist = date_dist(edt[i].date, edt[j].date);
            const bool same_hour = edt[i].date.hour == edt[j].date.hour;
            if (dist == 0) points -= 4;
            if (dist == 7 && same_hour) points -= 5;
            // The same day counts here as well, so two colles at 18 on one day cost 4 + 10 = 14.
            if (dist <= 4 && edt[i].date.hour == 18 && edt[j].date.hour == 18) points -= 10;
        }
    }
    return points;
}

TEST(score, is_the_sum_over_every_pair_in_order_or_not) {
    std::mt19937 numbers(3);
    // 18 stands twice, so a third of the slots fall at the hour that has a penalty of its own.
    const int hours[] = {8, 14, 17, 18, 18, 19};
    for (int round = 0; round < 200; ++round) {
        // Days from late December over the year's end, sorted in most rounds.
        std::vector<creneau> edt;
        date d = at(8, 20, 12, 2023);
        for (int k = 0; k < 60; ++k) {
            // Steps of 0 to 2 days give many pairs on one day, within four days and a week apart.
            // Only the days are in order: hours within a day come as drawn.
            d = increment_date(d, static_cast<int>(numbers() % 3));
            creneau slot = slot_at(at(hours[numbers() % 6], d.day, d.month, d.year));
            // Groups run from 0 to 3 but only 1 to 3 are scored, so about a quarter of the slots
            // must be passed over for every group.
            slot.group = static_cast<int>(numbers() % 4);
            edt.push_back(slot);
        }
        if (round % 4 == 0) std::swap(edt[numbers() % 60], edt[numbers() % 60]);
        for (int grp = 1; grp <= 3; ++grp) {
            ASSERT_EQ(score(edt.data(), static_cast<int>(edt.size()), grp),
                      score_of_all_pairs(edt, grp))
                << "round " << round << ", group " << grp;
        }
    }
}

// A class of tests/golden/, as the readers give it.
struct golden_class {
    std::vector<creneau> edt;
    std::vector<colleur> dudes;
};

golden_class read_golden(const std::string& name, int n_creneaux, int n_colleurs, int n_weeks) {
    const std::string dir = std::string(ROTA_SOURCE_DIR) + "/tests/golden/" + name + "/";
    // The classic readers print as they go; the capture keeps that out of the test's own output
    // and has to be closed before another one starts.
    testing::internal::CaptureStdout();
    golden_class c{
        import_creneaux_oneweek((dir + "creneaux.txt").c_str(), n_creneaux, n_weeks),
        import_colleurs_oneweek((dir + "colleurs.txt").c_str(), n_colleurs, n_weeks, n_creneaux)};
    testing::internal::GetCapturedStdout();
    return c;
}

struct class_case {
    const char* name;
    // Slots in one week, not in the whole timetable; the length of the timetable is taken from the
    // vector that was read.
    int n_creneaux;
    int n_colleurs;
    int n_weeks;
    int n_groups;
};

const class_case classes[] = {{"example", 33, 16, 6, 15},
                              {"small", 12, 6, 27, 5},
                              {"year", 26, 14, 30, 12},
                              {"medium", 40, 24, 10, 16}};

TEST(list_free_examiners, lists_what_get_colleurs_returns_at_every_slot) {
    for (const class_case& k : classes) {
        const golden_class c = read_golden(k.name, k.n_creneaux, k.n_colleurs, k.n_weeks);
        const int len_edt = static_cast<int>(c.edt.size());
        // The lists of all slots share one array, `dudes`, holding indexes into the examiners
        // given; a slot owns the `len` entries from `first` on.
        const free_examiners free =
            list_free_examiners(c.edt.data(), len_edt, c.dudes.data(), k.n_colleurs);
        for (int id = 0; id < len_edt; ++id) {
            int how_many = 0;
            const std::vector<colleur> listed = get_colleurs(
                c.dudes.data(), k.n_colleurs, c.edt[static_cast<size_t>(id)].date, &how_many);
            const free_examiners::at_slot at = free.slot[static_cast<size_t>(id)];
            // The test stops here on a mismatch, since the loop below would otherwise read entries
            // beyond this slot's list.
            ASSERT_EQ(at.len, how_many) << k.name << ", slot " << id;
            for (int i = 0; i < how_many; ++i) {
                const int dude = free.dudes[static_cast<size_t>(at.first + i)];
                // Names are compared position by position, so the same examiners in another order
                // fail.
                EXPECT_STREQ(c.dudes[static_cast<size_t>(dude)].name,
                             listed[static_cast<size_t>(i)].name);
            }
        }
    }
}

// Slot by slot, what the CSV shows.
void expect_same_timetable(const std::vector<creneau>& a, const std::vector<creneau>& b,
                           const std::string& where) {
    // A failed assertion leaves only this helper, not the test that called it; it is there to keep
    // the loop within both vectors.
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].group, b[k].group) << where << ", slot " << k;
        EXPECT_STREQ(a[k].name, b[k].name) << where << ", slot " << k;
        EXPECT_EQ(a[k].mat, b[k].mat) << where << ", slot " << k;
    }
}

// A class with two days of its first week swapped, so that the score can no
// longer count days along the timetable.
golden_class out_of_order(golden_class c) {
    // Only the dates change places, and `c` is a copy, so the caller's class stays as it was
    // unless it is assigned the result.
    std::swap(c.edt[2].date, c.edt[10].date);
    return c;
}

struct attempt_case {
    class_case k;
    bool swapped;
};

const attempt_case attempt_cases[] = {{classes[0], false},
                                      {classes[1], false},
                                      {classes[2], false},
                                      {classes[3], false},
                                      {classes[0], true}};

TEST(run_attempt, gives_what_the_placement_and_the_score_give_attempt_after_attempt) {
    for (const attempt_case& a : attempt_cases) {
        const class_case& k = a.k;
        golden_class fast = read_golden(k.name, k.n_creneaux, k.n_colleurs, k.n_weeks);
        if (a.swapped) fast = out_of_order(fast);
        // Copied after the swap, so both ways start from the same timetable, and kept apart so
        // that the colles placed by one do not take slots from the other.
        std::vector<creneau> plain = fast.edt;
        const int len_edt = static_cast<int>(plain.size());
        const search_instance instance = prepare_search(fast.edt.data(), len_edt, fast.dudes.data(),
                                                        k.n_colleurs, k.n_groups, k.n_weeks);
        EXPECT_EQ(instance.days_in_order, !a.swapped);
        // One state serves both seeds and all their attempts, so anything clear_attempt left
        // behind would show in a later attempt.
        attempt_state state = make_attempt_state(instance);
        const std::vector<int> weeks_len = split_weeks(plain.data(), len_edt, k.n_weeks);
        for (unsigned seed : {1u, 1767225600u}) {
            // This sets rand() and the replica to the same start. Neither is seeded again between
            // attempts, so if one way used a draw more or less than the other, the following
            // attempts would drift apart.
            const std::unique_ptr<random_source> rng = seed_c_library_rand(seed);
            for (int attempt = 0; attempt < 5; ++attempt) {
                const std::string where = std::string(k.name) + (a.swapped ? " swapped" : "") +
                                          ", seed " + std::to_string(seed) + ", attempt " +
                                          std::to_string(attempt);
                // The plain way, on rand() itself, which the replica follows.
                int skipped = 0;
                // Groups go in ascending order because each takes slots and draws that the next
                // one then finds gone; `skipped` adds up over them all.
                for (int g = 1; g <= k.n_groups; ++g) {
                    // The topic alternates between the values 2 and 3 and the next argument runs
                    // from 0 to 3: group 6 gets 5 % 2 + 2 = 3 and 5 % 4 = 1.
                    add_colles_for_group_MP2I(weeks_len.data(), plain.data(), len_edt,
                                              fast.dudes.data(), k.n_colleurs, k.n_weeks, g,
                                              static_cast<topic>((g - 1) % 2 + 2), (g - 1) % 4, -20,
                                              &skipped);
                }
                run_attempt(instance, *rng, state);
                EXPECT_EQ(state.skipped, skipped) << where;
                for (int g = 1; g <= k.n_groups; ++g) {
                    // Scores are stored from index 0 while groups are numbered from 1. The plain
                    // score is computed on the timetable, so it must come before the colles are
                    // removed below.
                    EXPECT_EQ(state.group_temp[static_cast<size_t>(g - 1)],
                              score(plain.data(), len_edt, g))
                        << where << ", group " << g;
                }
                write_attempt(instance, state, fast.edt.data());
                expect_same_timetable(fast.edt, plain, where);
                // Erasing is given only the state and the timetable, so it has to come before
                // clear_attempt resets that state.
                erase_attempt(state, fast.edt.data());
                clear_attempt(instance, state);
                for (int r = 0; r < len_edt; ++r) remove_colle(plain.data(), r);
                // A slot left taken would make the two ways start the next attempt from different
                // timetables, so the test stops at once.
                for (const creneau& slot : fast.edt) ASSERT_TRUE(is_free(slot)) << where;
            }
        }
    }
}

}  // namespace
