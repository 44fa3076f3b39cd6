// The exact repair, and what the polishing and its ceiling say, against an
// exhaustive search of every timetable of small adversarial classes.
#include "plan/week_repair.h"

#include <gtest/gtest.h>

#include <climits>

#include "class_files.h"
#include "instance.h"
#include "plan/polish.h"
#include "plan/skip_bound.h"
#include "support.h"
#include "timetable_judge.h"

namespace {

// The best total of any timetable: every colle tried at every start where it
// fits, or left out, one colle after another.
class exhaustive_search {
  public:
    explicit exhaustive_search(polish_state& state) : state_(state) {}

    int best_total() {
        place_from(0);
        return best_;
    }

  private:
    void place_from(size_t id) {
        if (id == state_.colles().size()) {
            best_ = std::max(best_, state_.total());
            return;
        }
        const colle_state& colle = state_.colles()[id];
        const int colle_id = static_cast<int>(id);
        for (int start : state_.candidates(colle.week, colle.mat)) {
            if (!state_.group_free(colle_id, start, colle.length)) continue;
            const int row = state_.free_row(start, colle.length);
            const int examiner = state_.free_examiner(start, colle.mat, colle.length);
            if (row < 0 || examiner < 0) continue;
            state_.place(colle_id, row, examiner);
            place_from(id + 1);
            state_.unplace(colle_id);
        }
        place_from(id + 1);
    }

    polish_state& state_;
    int best_ = INT_MIN;
};

struct small_class {
    instance_params params;
    int n_weeks;
    int n_groups;
};

class on_a_small_class : public testing::TestWithParam<small_class> {
  protected:
    void SetUp() override {
        const small_class& c = GetParam();
        const instance_files files = generate_instance(c.params);
        loaded_ =
            load_class(class_files{"small", dir_.write("creneaux.txt", files.creneaux),
                                   c.params.n_creneaux, dir_.write("colleurs.txt", files.colleurs),
                                   c.params.n_colleurs, c.n_weeks, c.n_groups});
        std::optional<polish_state> empty =
            polish_state::build(loaded_.edt, loaded_.chads, loaded_.weeks_len, c.n_groups);
        ASSERT_TRUE(empty);
        state_.emplace(*empty);
        exhaustive_search all(*empty);
        optimum_ = all.best_total();
    }

    scratch_dir dir_;
    loaded_class loaded_;
    std::optional<polish_state> state_;
    int optimum_ = 0;
};

TEST_P(on_a_small_class, a_repair_of_every_colle_finds_the_best_timetable) {
    std::vector<repair_unit> units;
    for (int g = 1; g <= GetParam().n_groups; ++g) {
        for (int w = 0; w < GetParam().n_weeks; ++w) units.push_back({g, w});
    }
    repair_budget budget{1LL << 40};
    repair(*state_, units, budget);
    EXPECT_EQ(state_->total(), optimum_);
    std::vector<creneau> edt = loaded_.edt;
    state_->write_to(edt, loaded_.chads);
    const judgement judged = judge_timetable(csv_of(edt), loaded_.edt, loaded_.chads,
                                             GetParam().n_weeks, GetParam().n_groups);
    EXPECT_TRUE(judged.broken.empty()) << judged.broken.front();
    EXPECT_EQ(judged.total, optimum_);
    // Once at the best, nothing better is left to find.
    EXPECT_FALSE(repair(*state_, units, budget));
}

TEST_P(on_a_small_class, the_polishing_reaches_the_best_timetable_and_the_ceiling_is_above_it) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::vector<creneau> edt = loaded_.edt;
        polish_options options;
        options.seed = seed;
        const polish_outcome outcome =
            polish(edt, loaded_.chads, loaded_.weeks_len, GetParam().n_groups, options);
        EXPECT_EQ(outcome.total_after, optimum_) << "seed " << seed;
        EXPECT_GE(outcome.ceiling, optimum_);
    }
}

// Every slot at 18h, where every two colles of a group within four days cost
// points; and the hours drawn alike, with more examiners free.
INSTANTIATE_TEST_SUITE_P(
    classes, on_a_small_class,
    testing::Values(small_class{{6, 4, {8, 9, 9, 2025}, 1, 0, 100, 0, 18}, 2, 2},
                    small_class{{6, 4, {8, 9, 9, 2025}, 2, 0, 100, 50, 18}, 2, 2},
                    small_class{{7, 4, {8, 9, 9, 2025}, 3, 0, 100, 50, 18}, 1, 3},
                    small_class{{5, 4, {8, 9, 9, 2025}, 4, 0, 60, 0, 18}, 3, 1},
                    small_class{{6, 5, {8, 9, 9, 2025}, 5, 0, std::nullopt, 30}, 2, 2}));

// Two two-hour info slots on one Tuesday, at 14h and 15h, and one info
// examiner free at both: both groups are due an info colle in week 26, and
// only one of them can have it, whichever start the repair tries first.
TEST(exact_repair, never_gives_one_examiner_two_overlapping_slots) {
    std::vector<creneau> edt;
    std::vector<date> mondays_10;
    std::vector<date> mondays_11;
    std::vector<int> weeks_len;
    for (int w = 0; w < 26; ++w) {
        const date monday = increment_date(at(10, 11), 7 * w);
        mondays_10.push_back(monday);
        mondays_11.push_back(increment_date(at(11, 11), 7 * w));
        edt.push_back(slot_at(mondays_10.back()));
        edt.push_back(slot_at(mondays_11.back()));
        edt.push_back(slot_at(mondays_11.back()));
        weeks_len.push_back(3);
    }
    const date tuesday_14 = increment_date(at(14, 12), 7 * 25);
    const date tuesday_15 = increment_date(at(15, 12), 7 * 25);
    edt.push_back(slot_at(tuesday_14, 2));
    edt.push_back(slot_at(tuesday_15, 2));
    weeks_len.back() += 2;
    const std::vector<colleur> chads{
        examiner("Maths", MATH, mondays_10), examiner("English", ENGLISH, mondays_11),
        examiner("Physics", PHYSICS, mondays_11), examiner("Info", INFO, {tuesday_14, tuesday_15})};
    std::optional<polish_state> state = polish_state::build(edt, chads, weeks_len, 2);
    ASSERT_TRUE(state);
    const std::vector<repair_unit> units{{1, 25}, {2, 25}};
    repair_budget budget{1LL << 40};
    ASSERT_TRUE(repair(*state, units, budget));
    int info_placed = 0;
    for (const colle_state& colle : state->colles()) {
        info_placed += colle.mat == INFO && colle.row >= 0;
    }
    EXPECT_EQ(info_placed, 1);
    state->write_to(edt, chads);
    const judgement judged = judge_timetable(csv_of(edt), edt, chads, 26, 2);
    EXPECT_TRUE(judged.broken.empty()) << judged.broken.front();
}

}  // namespace
