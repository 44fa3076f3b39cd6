// The search on threads: with one job it keeps the attempt that rota writes;
// with any number it is reproducible, stops at its bounds, and never keeps a
// group in two overlapping slots.
#include "plan/parallel_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "class_files.h"
#include "plan/overlap.h"
#include "support.h"
#include "timetable_judge.h"

namespace {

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
    return has_clash(edt.data(), static_cast<int>(edt.size()));
}

// Seeds under which rota's best attempt of 5000 on the example class puts no
// group in two overlapping slots, and one under which it does.
constexpr unsigned clean_seed = 1767225601;
constexpr unsigned overlapping_seed = 1767225600;

TEST(parallel_search, one_job_keeps_the_attempt_rota_writes) {
    const loaded_class c = load_class(example_class());
    const search_result found = search_class(c, clean_seed, 5000, 1);
    EXPECT_EQ(csv_of(found.edt), rota_csv(c, clean_seed, 5000));
    EXPECT_EQ(found.attempts_made, 5000);
    EXPECT_EQ(found.taken_out, 0);
}

TEST(parallel_search, one_job_passes_over_rota_s_best_when_it_has_a_group_overlap) {
    const loaded_class c = load_class(example_class());
    const std::string rota = rota_csv(c, overlapping_seed, 5000);
    const search_result found = search_class(c, overlapping_seed, 5000, 1);
    EXPECT_NE(csv_of(found.edt), rota);
    EXPECT_FALSE(has_overlap(found.edt));
    const judgement kept = judge_timetable(csv_of(found.edt), c.edt, c.chads, 6, 15);
    EXPECT_TRUE(kept.broken.empty());
    EXPECT_EQ(kept.total, found.total);
    EXPECT_LE(found.total, judge_timetable(rota, c.edt, c.chads, 6, 15).total);
}

TEST(parallel_search, the_same_seed_and_jobs_give_the_same_timetable) {
    const loaded_class c = load_class(example_class());
    for (int jobs : {2, 5}) {
        const search_result first = search_class(c, 11, 300, jobs);
        const search_result again = search_class(c, 11, 300, jobs);
        EXPECT_EQ(csv_of(again.edt), csv_of(first.edt)) << jobs << " jobs";
        EXPECT_EQ(again.attempt, first.attempt) << jobs << " jobs";
        EXPECT_EQ(first.attempts_made, 300) << jobs << " jobs";
        EXPECT_NE(csv_of(search_class(c, 12, 300, jobs).edt), csv_of(first.edt)) << jobs << " jobs";
    }
}

TEST(parallel_search, makes_no_attempt_past_its_deadline) {
    const loaded_class c = load_class(example_class());
    search_options options;
    options.deadline = plan_clock::now() - std::chrono::seconds(1);
    search_progress progress;
    const search_result found =
        parallel_search(c.edt, c.chads, c.files.n_weeks, 15, options, progress);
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
    const search_result one = search_class(c, 5, 1000, 1);
    EXPECT_EQ(one.total, 200);
    EXPECT_EQ(one.attempts_made, one.attempt + 1);
    const search_result three = search_class(c, 5, 1000, 3);
    EXPECT_EQ(three.total, 200);
    EXPECT_LT(three.attempts_made, 1000);
    // The lowest perfect attempt wins, whichever thread finished first.
    EXPECT_EQ(search_class(c, 5, 1000, 3).attempt, three.attempt);
}

TEST(parallel_search, when_every_attempt_has_a_group_overlap_the_best_loses_those_colles) {
    // Thirty weeks give every attempt some group with two colles at one start.
    const loaded_class c = load_class(year_class());
    const search_result found = search_class(c, 3, 2, 2);
    ASSERT_TRUE(found.found);
    EXPECT_GT(found.taken_out, 0);
    EXPECT_FALSE(has_overlap(found.edt));
    const judgement kept = judge_timetable(csv_of(found.edt), c.edt, c.chads, 30, 12);
    EXPECT_TRUE(kept.broken.empty());
    EXPECT_EQ(kept.missing, found.skipped + found.taken_out);
}

TEST(thread_generators, draw_what_rand_draws_and_leave_its_state_alone) {
    // Each thread's replica of rand() draws what rand() draws for its seed...
    for (unsigned seed : {thread_seed(9, 0), thread_seed(9, 1), 1u}) {
        std::srand(seed);
        std::vector<int> expected(5000);
        for (int& value : expected) value = std::rand();
        std::srand(77);
        const std::unique_ptr<random_source> replica = make_rand_replica(seed);
        for (int i = 0; i < 5000; ++i) ASSERT_EQ(replica->draw(), expected[i]) << seed << " " << i;
        // ...while the C library's generator goes on from its own seed.
        const int next = std::rand();
        std::srand(77);
        EXPECT_EQ(next, std::rand());
    }
    EXPECT_NE(thread_seed(9, 0), thread_seed(9, 1));
    EXPECT_NE(thread_seed(9, 0), thread_seed(10, 0));
}

TEST(parallel_search, never_keeps_an_examiner_in_two_slots_at_once) {
    const loaded_class c = load_class(one_info_examiner_class());
    for (const int jobs : {1, 2}) {
        const search_result found = search_class(c, 1, 50, jobs);
        ASSERT_TRUE(found.found);
        EXPECT_FALSE(has_overlap(found.edt)) << jobs << " jobs";
        const judgement judged =
            judge_timetable(csv_of(found.edt), c.edt, c.chads, c.files.n_weeks, c.files.n_groups);
        EXPECT_TRUE(judged.broken.empty()) << judged.broken.front();
    }
}

}  // namespace
