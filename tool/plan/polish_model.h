// The timetable as the polishing sees it: the starts of the slots with the
// examiners free at each, the colles due to every group, where each one sits,
// and the penalties of every group kept up to date as colles move.
#pragma once

#include <cstdlib>
#include <optional>
#include <vector>

#include "algorithm.h"
#include "plan/overlap.h"
#include "structure.h"

// All the slots that start at one day and hour.
struct start_time {
    int day;  // days from the first slot of the timetable
    int hour;
    int week;
    std::vector<int> rows;       // the slots
    std::vector<int> examiners;  // examiners available at this start, in file order
    std::vector<int>
        overlapping;  // starts of the day whose slots can overlap these, itself included
};

// One colle that a group is due in a week, and where it sits.
struct colle_state {
    int grp;
    int week;
    topic mat;
    int length;
    int row = -1;  // -1: the colle has no slot
    int examiner = -1;
    int start = -1;
    int day = 0;  // of the start, when placed
    int hour = 0;
};

class polish_state {
  public:
    // The model of `edt`, or nothing when a taken slot holds a colle that the
    // rotation does not give its group, or an examiner of another subject. A
    // colle whose examiner already sits in an overlapping slot is left without one.
    // The pairs of a group's colles cost what `spacing` says.
    static std::optional<polish_state> build(const std::vector<creneau>& edt,
                                             const std::vector<colleur>& chads,
                                             const std::vector<int>& weeks_len, int n_groups,
                                             const spacing_weights& spacing = default_spacing);

    // The search's total: group scores less the cost of the colles with no slot.
    int total() const { return 100 * n_groups_ - penalties_ - skip_penalty * skipped_; }
    int n_groups() const { return n_groups_; }
    int n_weeks() const { return n_weeks_; }
    const spacing_weights& spacing() const { return spacing_; }
    int skipped() const { return skipped_; }

    const std::vector<start_time>& starts() const { return starts_; }
    const std::vector<colle_state>& colles() const { return colles_; }
    int start_of(int row) const { return row_start_[row]; }
    int row_length(int row) const { return row_length_[row]; }
    int colle_at(int row) const { return row_colle_[row]; }
    topic examiner_subject(int examiner) const { return examiner_mat_[examiner]; }
    // Starts of week `week` with a slot of the subject's length and an examiner of the subject.
    const std::vector<int>& candidates(int week, topic mat) const {
        return candidates_[week * n_subjects + mat];
    }
    const std::vector<int>& colles_of_week(int week) const { return week_colles_[week]; }
    const std::vector<int>& colles_of_group(int grp, int week) const {
        return group_week_[(grp - 1) * n_weeks_ + week];
    }
    // Weeks whose days come within 7 days of week `week`'s, `week` included.
    const std::vector<int>& near_weeks(int week) const { return near_weeks_[week]; }
    // The starts of week `week` are numbered from week_first_start(week) on, one after another.
    int week_first_start(int week) const { return week_first_start_[week]; }
    int week_start_count(int week) const {
        return week_first_start_[week + 1] - week_first_start_[week];
    }

    // Penalty that colle `id` would bring its group at `start`, with the
    // group's other colles where they are.
    int penalty_at(int id, int start) const {
        const int day = starts_[start].day;
        const int hour = starts_[start].hour;
        int points = 0;
        for (int k = neighbour_begin_[id]; k < neighbour_begin_[id + 1]; ++k) {
            points +=
                pair_penalty(std::abs(day - neighbour_day_[k]), hour, neighbour_hour_[k], spacing_);
        }
        return points;
    }
    // What the colle costs now: its penalty, or the skip cost.
    int cost(int id) const { return cost_[id]; }
    // The group of colle `id` holds no other slot overlapping `length` hours at `start`.
    bool group_free(int id, int start, int length) const {
        const start_time& at = starts_[start];
        for (int k = neighbour_begin_[id]; k < same_week_end_[id]; ++k) {
            if (neighbour_day_[k] == at.day &&
                spans_overlap(at.hour, length, neighbour_hour_[k], neighbour_length_[k])) {
                return false;
            }
        }
        return true;
    }
    // A free slot of `length` hours at `start` (slot `vacated` counts as free), or -1.
    int free_row(int start, int length, int vacated = -1, int prefer = -1) const;
    // An examiner of `mat` available at `start` and in no slot overlapping
    // `length` hours there, slots `vacated_a` and `vacated_b` not counted;
    // `prefer` first when it fits. -1 when there is none.
    int free_examiner(int start, topic mat, int length, int vacated_a = -1, int vacated_b = -1,
                      int prefer = -1) const;

    void place(int id, int row, int examiner);
    void unplace(int id);

    // Writes every slot back: the colle it holds, or free.
    void write_to(std::vector<creneau>& edt, const std::vector<colleur>& chads) const;

    // What changes as colles move, to be saved and put back.
    struct placement {
        std::vector<colle_state> colles;
        std::vector<int> row_colle;
        std::vector<int> cost;
        int penalties;
        int skipped;
    };
    placement save() const { return placement{colles_, row_colle_, cost_, penalties_, skipped_}; }
    void restore(const placement& saved);

  private:
    static constexpr int n_subjects = INFO + 1;

    // A slot of a start that overlaps another's, with its hours.
    struct nearby_slot {
        int row;
        int hour;
        int length;
    };

    polish_state() = default;
    // Fills nearby_slots_ and examiners_by_subject_ once the starts and examiners are known.
    void link_starts(const std::vector<creneau>& edt);
    // Marks in busy_mark_ the examiners sitting in a slot that overlaps
    // `length` hours at `start`, slots `vacated_a` and `vacated_b` not counted.
    void mark_busy_examiners(int start, int length, int vacated_a, int vacated_b) const;
    // Fills neighbours_ and what goes with it once the colles are known.
    void link_neighbours();
    // Writes where colle `id` now sits into the seats its neighbours see.
    void seat_among_neighbours(int id);
    // Fills the seats and row_examiner_ afresh from colles_ and row_colle_.
    void refresh_seats();
    // Examiner `examiner` sits in a slot overlapping `length` hours at `start`.
    bool examiner_busy(int start, int length, int examiner) const;
    // Adds `sign` times the penalty of each pair of colle `id` with its group's
    // other colles to their costs; returns the sum.
    int spread_penalties(int id, int sign);

    int n_groups_ = 0;
    int n_weeks_ = 0;
    spacing_weights spacing_;
    std::vector<start_time> starts_;
    std::vector<int> row_start_;
    std::vector<int> row_length_;
    std::vector<topic> examiner_mat_;
    std::vector<std::vector<int>> near_weeks_;   // weeks within 7 days of each week
    std::vector<std::vector<int>> candidates_;   // by week and subject
    std::vector<std::vector<int>> group_week_;   // colles of each group and week
    std::vector<std::vector<int>> week_colles_;  // colles of each week
    // The other colles of each colle's group in the weeks near its own, those
    // of colle id from neighbour_begin_[id] to neighbour_begin_[id + 1], the
    // ones of its own week first, up to same_week_end_[id].
    std::vector<int> neighbours_;
    std::vector<int> neighbour_begin_;
    std::vector<int> same_week_end_;
    // Where each neighbour sits, beside neighbours_ and kept up to date as
    // colles move, so that the loops over a colle's pairs read memory in
    // order; one with no slot sits at no_day, too far off to make a pair.
    std::vector<int> neighbour_day_;
    std::vector<int> neighbour_hour_;
    std::vector<int> neighbour_length_;
    // Where colle id shows among the neighbours of its k-th neighbour: the
    // relation is mutual, as the weeks near each other are.
    std::vector<int> mirror_;
    std::vector<int> week_first_start_;  // and one past the last week
    // The slots of the starts that overlap start t's, from nearby_begin_[t] to
    // nearby_begin_[t + 1], laid out in one array for the examiner tests.
    std::vector<nearby_slot> nearby_slots_;
    std::vector<int> nearby_begin_;
    // The examiners of each subject available at each start, in file order.
    std::vector<std::vector<int>> examiners_by_subject_;
    std::vector<colle_state> colles_;
    std::vector<int> row_colle_;
    std::vector<int> row_examiner_;  // of the colle each slot holds, -1 when free
    std::vector<int> cost_;
    // busy_mark_[e] == busy_stamp_: examiner e is busy for the current query.
    mutable std::vector<unsigned> busy_mark_;
    mutable unsigned busy_stamp_ = 0;
    int penalties_ = 0;
    int skipped_ = 0;
};
