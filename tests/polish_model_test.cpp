// The polishing's model kept up to date: after colles move, and after a saved
// placement is put back, it answers every question of the search as a model
// built afresh from the timetable it writes.
#include "plan/polish_model.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "class_files.h"

namespace {

// What the search asks of a colle at each start of its week, compared
// through the rows, which both models fill alike.
void expect_same_colle_answers(const polish_state& kept, int id, const polish_state& fresh,
                               int fresh_id) {
    const colle_state& colle = kept.colles()[id];
    EXPECT_EQ(kept.cost(id), fresh.cost(fresh_id)) << "colle " << id;
    for (int start : kept.candidates(colle.week, colle.mat)) {
        EXPECT_EQ(kept.penalty_at(id, start), fresh.penalty_at(fresh_id, start))
            << "colle " << id << " at start " << start;
        EXPECT_EQ(kept.group_free(id, start, colle.length),
                  fresh.group_free(fresh_id, start, colle.length))
            << "colle " << id << " at start " << start;
        EXPECT_EQ(kept.free_examiner(start, colle.mat, colle.length, colle.row),
                  fresh.free_examiner(start, colle.mat, colle.length, colle.row))
            << "colle " << id << " at start " << start;
    }
}

void expect_same_answers(const polish_state& kept, const loaded_class& c) {
    std::vector<creneau> edt = c.edt;
    kept.write_to(edt, c.chads);
    const std::optional<polish_state> fresh =
        polish_state::build(edt, c.chads, c.weeks_len, c.files.n_groups);
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(kept.total(), fresh->total());
    EXPECT_EQ(kept.skipped(), fresh->skipped());
    for (int row = 0; row < static_cast<int>(edt.size()); ++row) {
        const int id = kept.colle_at(row);
        ASSERT_EQ(id < 0, fresh->colle_at(row) < 0) << "row " << row;
        if (id >= 0) expect_same_colle_answers(kept, id, *fresh, fresh->colle_at(row));
    }
    for (int start = 0; start < static_cast<int>(kept.starts().size()); ++start) {
        for (int length : {1, 2}) {
            EXPECT_EQ(kept.free_row(start, length), fresh->free_row(start, length));
        }
    }
}

// Moves as the search makes them: a colle drawn at random leaves its slot,
// and most often takes a free slot and examiner at a start of its week drawn
// at random where its group is free.
void move_at_random(polish_state& state, std::mt19937& random, int moves) {
    const int n_colles = static_cast<int>(state.colles().size());
    for (int k = 0; k < moves; ++k) {
        const int id = static_cast<int>(random() % static_cast<unsigned>(n_colles));
        const colle_state colle = state.colles()[id];
        if (colle.row >= 0) state.unplace(id);
        const std::vector<int>& starts = state.candidates(colle.week, colle.mat);
        if (starts.empty() || random() % 4 == 0) continue;
        const int start = starts[random() % starts.size()];
        const int row = state.free_row(start, colle.length);
        const int examiner = state.free_examiner(start, colle.mat, colle.length);
        if (row < 0 || examiner < 0 || !state.group_free(id, start, colle.length)) continue;
        state.place(id, row, examiner);
    }
}

class polish_model_on_a_class : public testing::TestWithParam<const class_files& (*)()> {
  protected:
    void SetUp() override {
        c_ = load_class(GetParam()());
        state_ = polish_state::build(c_.edt, c_.chads, c_.weeks_len, c_.files.n_groups);
        ASSERT_TRUE(state_.has_value());
    }

    loaded_class c_;
    std::optional<polish_state> state_;
    std::mt19937 random_{7};
};

TEST_P(polish_model_on_a_class, answers_as_one_built_afresh_after_colles_move) {
    for (int round = 0; round < 4; ++round) {
        move_at_random(*state_, random_, 300);
        expect_same_answers(*state_, c_);
    }
}

TEST_P(polish_model_on_a_class, answers_as_one_built_afresh_after_a_placement_is_put_back) {
    move_at_random(*state_, random_, 600);
    const polish_state::placement saved = state_->save();
    const int total = state_->total();
    move_at_random(*state_, random_, 600);
    state_->restore(saved);
    EXPECT_EQ(state_->total(), total);
    expect_same_answers(*state_, c_);
}

std::string class_name(const testing::TestParamInfo<const class_files& (*)()>& info) {
    return info.param().name;
}

// Six weeks; thirty, where the weeks near each other matter; two-hour info
// slots at 18h among one-hour ones.
INSTANTIATE_TEST_SUITE_P(classes, polish_model_on_a_class,
                         testing::Values(example_class, year_class, info_week_class), class_name);

}  // namespace
