// The search on threads: with one job it keeps the attempt that rota writes;
// with any number it is reproducible, stops at its bounds, and never keeps a
// group in two overlapping slots.
#include "parallel_search.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "class_files.h"
#include "overlap.h"
#include "support.h"
#include "timetable_judge.h"

namespace {

search_result search(const loaded_class& c, unsigned seed, int attempts, int jobs) {
    search_options options;
    options.seed = seed;
    options.attempts = attempts;
    options.jobs = jobs;
    search_progress progress;
    return parallel_search(c.edt, c.chads, c.weeks_len, c.files.n_groups, options, progress);
}

// What rota's search writes with the C library's generator seeded with `seed`.
std::string rota_csv(loaded_class c, unsigned seed, int attempts) {
    const scratch_dir dir;
    const std::string path = dir.path("rota.csv");
    std::srand(seed);
    testing::internal::CaptureStdout();
    aux_2(c.edt.data(), static_cast<int>(c.edt.size()), c.chads.data(),
          static_cast<int>(c.chads.size()), c.files.n_groups, c.files.n_weeks, attempts,
          path.c_str());
    testing::internal::GetCapturedStdout();
    return read_file(path);
}

bool has_overlap(const std::vector<creneau>& edt) {
    return has_group_overlap(edt.data(), static_cast<int>(edt.size()));
}

// Seeds under which rota's best attempt of 5000 on the example class puts no
// group in two overlapping slots, and one under which it does.
constexpr unsigned clean_seed = 1767225601;
constexpr unsigned overlapping_seed = 1767225600;

TEST(parallel_search, one_job_keeps_the_attempt_rota_writes) {
    const loaded_class c = load_class(example_class());
    const search_result found = search(c, clean_seed, 5000, 1);
    EXPECT_EQ(csv_of(found.edt), rota_csv(c, clean_seed, 5000));
    EXPECT_EQ(found.attempts_made, 5000);
    EXPECT_EQ(found.taken_out, 0);
}

TEST(parallel_search, one_job_passes_over_rota_s_best_when_it_has_a_group_overlap) {
    const loaded_class c = load_class(example_class());
    const std::string rota = rota_csv(c, overlapping_seed, 5000);
    const search_result found = search(c, overlapping_seed, 5000, 1);
    EXPECT_NE(csv_of(found.edt), rota);
    EXPECT_FALSE(has_overlap(found.edt));
    const judgement kept = judge_timetable(csv_of(found.edt), c.edt, c.chads, 6, 15);
    EXPECT_TRUE(kept.broken.empty());
    EXPECT_EQ(kept.total, found.total);
    EXPECT_LE(found.total, judge_timetable(rota, c.edt, c.chads, 6, 15).total);
}

TEST(parallel_search, the_same_seed_gives_the_same_timetable_whatever_the_number_of_threads) {
    const loaded_class c = load_class(example_class());
    const search_result two = search(c, 11, 300, 2);
    EXPECT_EQ(csv_of(search(c, 11, 300, 2).edt), csv_of(two.edt));
    // Each attempt draws from a generator of its own, so the threads change nothing.
    const search_result five = search(c, 11, 300, 5);
    EXPECT_EQ(csv_of(five.edt), csv_of(two.edt));
    EXPECT_EQ(five.attempt, two.attempt);
    EXPECT_EQ(five.attempts_made, 300);
    EXPECT_NE(csv_of(search(c, 12, 300, 2).edt), csv_of(two.edt));
}

TEST(parallel_search, makes_no_attempt_past_its_deadline) {
    const loaded_class c = load_class(example_class());
    search_options options;
    options.deadline = plan_clock::now() - std::chrono::seconds(1);
    search_progress progress;
    const search_result found = parallel_search(c.edt, c.chads, c.weeks_len, 15, options, progress);
    EXPECT_FALSE(found.found);
    EXPECT_EQ(found.attempts_made, 0);
    EXPECT_EQ(csv_of(found.edt), csv_of(c.edt));
}

// Two groups over two weeks, two slots at each of ten starts a week and an
// examiner of every subject free at each: perfect attempts are common. (With
// more maths examiners than other slots at a start, the rotation colle would
// never be placed there.)
loaded_class roomy_class() {
    loaded_class c;
    c.files = class_files{"roomy", "", 0, "", 0, 2, 2};
    std::vector<date> starts;
    for (int w = 0; w < 2; ++w) {
        for (int day = 11; day <= 15; ++day) {
            for (int hour : {10, 14}) {
                const date start = at(hour, day + 7 * w);
                starts.push_back(start);
                c.edt.push_back(slot_at(start));
                c.edt.push_back(slot_at(start));
            }
        }
    }
    for (topic mat : {MATH, PHYSICS, ENGLISH})
        c.chads.push_back(examiner(numbered("X", mat), mat, starts));
    c.weeks_len = {20, 20};
    return c;
}

TEST(parallel_search, stops_after_the_first_perfect_attempt) {
    const loaded_class c = roomy_class();
    const search_result one = search(c, 5, 1000, 1);
    EXPECT_EQ(one.total, 200);
    EXPECT_EQ(one.attempts_made, one.attempt + 1);
    const search_result three = search(c, 5, 1000, 3);
    EXPECT_EQ(three.total, 200);
    EXPECT_LT(three.attempts_made, 1000);
    // The lowest perfect attempt wins, whichever thread finished first.
    EXPECT_EQ(search(c, 5, 1000, 4).attempt, three.attempt);
}

TEST(parallel_search, when_every_attempt_has_a_group_overlap_the_best_loses_those_colles) {
    // Thirty weeks give every attempt some group with two colles at one start.
    const loaded_class c = load_class(year_class());
    const search_result found = search(c, 3, 2, 2);
    ASSERT_TRUE(found.found);
    EXPECT_GT(found.taken_out, 0);
    EXPECT_FALSE(has_overlap(found.edt));
    const judgement kept = judge_timetable(csv_of(found.edt), c.edt, c.chads, 30, 12);
    EXPECT_TRUE(kept.broken.empty());
    EXPECT_EQ(kept.missing, found.skipped + found.taken_out);
}

TEST(attempt_random, draws_within_the_range_of_rand_and_repeats_for_the_same_attempt) {
    attempt_random a;
    attempt_random b;
    a.seed_for(9, 4);
    b.seed_for(9, 4);
    for (int i = 0; i < 1000; ++i) {
        const int drawn = a.draw();
        EXPECT_GE(drawn, 0);
        EXPECT_LE(drawn, RAND_MAX);
        EXPECT_EQ(drawn, b.draw());
    }
    b.seed_for(9, 5);
    a.seed_for(9, 4);
    EXPECT_NE(a.draw(), b.draw());
}

}  // namespace
