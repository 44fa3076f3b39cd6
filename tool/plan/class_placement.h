// Where each colle due in a class's year sits (a dated slot and an
// examiner, or nowhere), with the hard rules a move must keep and the
// spacing points of every group kept up to date as colles move.
#pragma once

#include <vector>

#include "plan/class_problem.h"
#include "plan/loss_tally.h"
#include "plan/plan_goals.h"

// Points a pair of a group's colles `dist` days apart (0 or more) at these
// hours costs, 0 or more, with the class's weights.
int spacing_penalty(const class_rules& rules, int dist, int hour_a, int hour_b);

class class_placement {
  public:
    explicit class_placement(const class_problem& problem);
    // The colles of a timetable over the problem's slots: each taken slot
    // holds the colle due to its group in its subject that week, when there
    // is one left; the others are counted in `strays`.
    static class_placement of_timetable(const class_problem& problem,
                                        const class_timetable& timetable, int* strays = nullptr);

    const class_problem& problem() const { return *problem_; }
    int row_of(int colle) const { return places_[colle].row; }
    int examiner_of(int colle) const { return places_[colle].examiner; }
    bool is_placed(int colle) const { return places_[colle].row >= 0; }
    int colle_at(int row) const { return row_colle_[row]; }
    // Colles the examiner holds in the week.
    int examiner_load(int examiner, int week) const {
        return static_cast<int>(examiner_week(examiner, week).size());
    }

    // The group of `colle` sits in no other colle overlapping `row`
    // (`ignored` not counted) and is not busy there.
    bool group_free(int colle, int row, int ignored = -1) const;
    // The examiner sits in no colle overlapping `row` and stays under its
    // weekly limit; colles `ignored_a` and `ignored_b` not counted.
    bool examiner_free(int examiner, int row, int ignored_a = -1, int ignored_b = -1) const;

    // Spacing points the colle would cost its group at `row`, with the
    // group's other colles where they are (`ignored` not counted).
    int penalty_at(int colle, int row, int ignored = -1) const;
    // The spacing points the colle costs its group where it sits; 0 when it has no slot.
    int penalty(int colle) const { return penalty_[colle]; }

    void place(int colle, int row, int examiner);
    void unplace(int colle);

    // What the examiners a group meets in a subject cost: a breach weighs
    // more than any spacing, and each meeting beyond an even share a point;
    // with `examiner` for `colle` when given.
    long long examiner_cost(int group, int subject, int colle = -1, int examiner = -1) const;
    // The change in examiner_cost if `colle` had `examiner`.
    long long examiner_change(int colle, int examiner) const;
    // Whether the class has rules on the examiners a group meets.
    bool examiner_rules() const;
    // The examiner costs of every group and subject: 0 when no rule is broken
    // and no spread is asked for.
    long long examiner_costs() const { return examiner_costs_; }

    // Where a repair would keep each colle: the slot and examiner it had; row
    // -1 for a colle it had not, which it would rather not add; no_target for
    // a colle whose place is no change either way.
    void set_targets(const std::vector<std::pair<int, int>>& targets);
    // The colles that sit at their target now are those whose old place the
    // class still allows: the repair takes one of them from its group only
    // where that lowers the missing colles.
    void hold_the_kept();
    static constexpr int no_target = -2;
    // Whether a repair gave the colles places to keep.
    bool has_targets() const { return !targets_.empty(); }
    // Colles that a repair would keep and that are elsewhere, or nowhere.
    int changed() const { return changed_; }
    // What the colle would cost the repair at `row` with `examiner`.
    long long target_cost(int colle, int row, int examiner) const {
        if (!has_target(colle) ||
            (targets_[colle].row == row && targets_[colle].examiner == examiner)) {
            return 0;
        }
        return change_weight + (retimed_at(colle, row) ? retime_weight : 0);
    }

    // How the timetable ranks among others (plan_goals.h): the search keeps
    // the one that ranks first.
    plan_goals goals() const {
        loss_spread losses;
        if (weighs_losses_) {
            losses = spread_;
            losses.uneven_in_all = std::max(0, group_tally_.gap() - most_gap_in_all);
        }
        return {skipped_,
                dropped_kept_,
                dropped_,
                losses,
                changed_,
                retimed_,
                examiner_costs_ + penalties_};
    }
    // The weights that a move of one colle weighs its changes with, in the
    // order of the goals.
    static constexpr long long breach_weight = 1LL << 20;
    static constexpr long long retime_weight = 1LL << 27;
    static constexpr long long change_weight = 1LL << 30;

    // Colles of the group in the subject without a slot.
    int missing(int group, int subject) const {
        return missing_[static_cast<size_t>(subject * problem_->n_groups() + group - 1)];
    }
    // How many more colles a group may miss in all subjects than another
    // before the spread counts it as uneven: one more in each of two
    // subjects is the luck of the draw, not an unfair share.
    static constexpr int most_gap_in_all = 2;
    // Whether the goals count the spread of the losses; they do unless told
    // otherwise, which only measures what the spread costs.
    void weigh_losses(bool on) { weighs_losses_ = on; }
    bool weighs_losses() const { return weighs_losses_; }
    // Colles of the group without a slot, in all subjects.
    int missing_in_all(int group) const { return group_missing_[static_cast<size_t>(group - 1)]; }
    // Whether in every subject the groups of each cohort (loss_tally.h)
    // miss the same number of colles, give or take one, and no group misses
    // more than most_gap_in_all more in all subjects than another.
    bool losses_even() const;

    int penalties() const { return penalties_; }
    int skipped() const { return skipped_; }
    // Every group's 100 less its spacing points, less the cost of each colle
    // left without a slot.
    int total() const;
    std::vector<int> group_scores() const;

    class_timetable timetable() const;

  private:
    struct place_of {
        int row = -1;
        int examiner = -1;
        // The row's, kept beside it: weighing a pair reads them for every neighbour.
        int day = 0;
        int hour = 0;
    };
    const std::vector<int>& examiner_week(int examiner, int week) const {
        return examiner_week_[static_cast<size_t>(examiner * problem_->n_weeks() + week)];
    }
    std::vector<int>& examiner_week(int examiner, int week) {
        return examiner_week_[static_cast<size_t>(examiner * problem_->n_weeks() + week)];
    }

    // The sum of the pairs of `colle` at `row` with its placed neighbours
    // (`ignored` not counted), each pair also given to `on_pair(other, points)`.
    template <class OnPair>
    int sum_pairs(int colle, int row, int ignored, OnPair on_pair) const;
    // Adds `sign` times each pair of `colle` at `row` with its placed
    // neighbours to their penalties; returns the sum of the pairs.
    int spread_pairs(int colle, int row, int sign);

    const class_problem* problem_;
    std::vector<place_of> places_;
    std::vector<int> penalty_;  // of each placed colle, kept as its neighbours move
    std::vector<int> row_colle_;
    std::vector<std::vector<int>> examiner_week_;  // placed colles, by examiner and week
    // The examiner costs of the colle's group and subject, taken out before
    // it changes and put back after.
    void count_examiner_cost(int colle, int sign);

    bool on_target(int colle) const {
        return !targets_.empty() && targets_[colle].row == places_[colle].row &&
               targets_[colle].examiner == places_[colle].examiner;
    }
    bool has_target(int colle) const {
        return !targets_.empty() && targets_[colle].row != no_target;
    }

    // Whether the colle sits, or would sit at `row`, at another time than
    // the one a repair would keep.
    bool retimed_at(int colle, int row) const;
    // A repair's colle that the old timetable gave a slot.
    bool had_slot(int colle) const { return has_target(colle) && targets_[colle].row >= 0; }
    bool is_held(int colle) const { return !held_.empty() && held_[colle] != 0; }
    // The repair's counts of the colle, taken out before it changes and put back after.
    void count_change(int colle, int sign);
    // One more (`sign` 1) or one fewer (-1) colle of the colle's group and
    // subject without a slot.
    void count_missing(int colle, int sign);
    void count_every_colle_missing();

    std::vector<place_of> targets_;  // empty: no repair
    int changed_ = 0;
    std::vector<char> held_;  // by colle: hold_the_kept() found it at its target
    int dropped_kept_ = 0;
    int dropped_ = 0;
    int retimed_ = 0;
    // Missing colles by subject and group, and by group in all subjects;
    // the tallies of each subject's groups that have colles of it, and of
    // every group in all subjects.
    std::vector<int> missing_;
    std::vector<int> group_missing_;
    std::vector<loss_tally> subject_tallies_;
    std::vector<std::vector<int>> cohorts_;  // by subject, then group - 1
    loss_tally group_tally_;
    loss_spread spread_;
    bool weighs_losses_ = true;
    mutable std::vector<int> met_;          // scratch: meetings by examiner, all 0 between uses
    mutable std::vector<int> met_in_turn_;  // scratch: the examiners a group meets, in order
    int penalties_ = 0;
    int skipped_ = 0;
    long long examiner_costs_ = 0;
};
