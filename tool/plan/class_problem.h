// A class's year as the general planner sees it: the dated slots with their
// days and the examiners who can take each, the colles due to every group in
// every week, and the hard rules that a placement must keep.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "model/class_model.h"
#include "model/year.h"
#include "plan/deadline_watch.h"

// One dated slot of the year.
struct plan_row {
    int week = 0;
    int day = 0;  // days from the first week's Monday
    int hour = 0;
    int hours = 1;
};

// One colle due to a group in a week of colles.
struct due_colle_of_class {
    int group = 0;
    int week = 0;
    int subject = 0;
};

class class_problem {
  public:
    // The problem reads the class and its year, which outlive it.
    class_problem(const class_model& c, const class_year& year, const phase_table& phases);
    // The same when it is built before the deadline; nothing otherwise.
    static std::optional<class_problem> built_before(
        const class_model& c, const class_year& year, const phase_table& phases,
        const std::optional<plan_clock::time_point>& deadline);

    const class_model& model() const { return *model_; }
    const class_year& year() const { return *year_; }
    const phase_table& phases() const { return phases_; }
    const std::vector<dated_slot>& slots() const { return year_->slots; }
    const std::vector<plan_row>& rows() const { return rows_; }
    const std::vector<due_colle_of_class>& colles() const { return colles_; }
    int n_weeks() const { return n_weeks_; }
    int n_groups() const { return model_->groups; }

    int colle_hours(int colle) const;
    const std::vector<int>& colles_of_week(int week) const { return week_colles_[week]; }
    const std::vector<int>& colles_of_group(int group, int week) const {
        return group_week_colles_[static_cast<size_t>((group - 1) * n_weeks_ + week)];
    }
    // The colles of the colle's group in its week and the weeks next to it,
    // but itself: the only ones whose pairs with it can cost points.
    std::span<const int> neighbours(int colle) const {
        return std::span<const int>(neighbours_)
            .subspan(static_cast<size_t>(neighbour_begin_[colle]),
                     static_cast<size_t>(neighbour_begin_[colle + 1] - neighbour_begin_[colle]));
    }
    // The colles of a group in a subject, week after week.
    const std::vector<int>& colles_of_group_in(int group, int subject) const {
        return group_subject_colles_[static_cast<size_t>((group - 1) * n_subjects_ + subject)];
    }
    // Rows of the colle's week, of its length, with an examiner of its
    // subject who can take them and its group not busy there.
    const std::vector<int>& candidates(int colle) const { return candidates_[colle]; }
    // Examiners of `subject` free at the row's start and not absent that day.
    const std::vector<int>& examiners_at(int row, int subject) const {
        return row_examiners_[static_cast<size_t>(row * n_subjects_ + subject)];
    }
    bool group_busy(int group, int row) const {
        return !busy_.empty() &&
               busy_[static_cast<size_t>(row) * static_cast<size_t>(model_->groups) +
                     static_cast<size_t>(group - 1)] != 0;
    }
    // Colles a week at most for the examiner; a large number when unbounded.
    int most_per_week(int examiner) const { return most_per_week_[examiner]; }

  private:
    // The sizes alone, before build().
    struct unbuilt {};
    class_problem(const class_model& c, const class_year& year, const phase_table& phases, unbuilt);
    // The steps, each stopping where the watch finds the deadline passed,
    // which leaves the problem half built.
    void build(deadline_watch& watch);
    void index_rows(deadline_watch& watch);
    void index_examiners(deadline_watch& watch);
    void mark_busy_times(deadline_watch& watch);
    void list_colles(const phase_table& phases, deadline_watch& watch);
    void list_candidates(deadline_watch& watch);
    void list_neighbours(deadline_watch& watch);

    const class_model* model_;
    const class_year* year_;
    phase_table phases_;
    int n_weeks_ = 0;
    int n_subjects_ = 0;
    std::vector<plan_row> rows_;
    std::vector<std::vector<int>> row_examiners_;  // by row and subject
    std::vector<char> busy_;  // by row and group; empty when no group is ever busy
    std::vector<int> most_per_week_;
    std::vector<due_colle_of_class> colles_;
    std::vector<std::vector<int>> week_colles_;
    std::vector<std::vector<int>> group_week_colles_;
    std::vector<int> neighbour_begin_;  // by colle, into neighbours_, and one past the last
    std::vector<int> neighbours_;
    std::vector<std::vector<int>> group_subject_colles_;
    std::vector<std::vector<int>> candidates_;
};

// Days from `from` to `to` (negative when `to` is earlier).
int days_between(civil_day from, civil_day to);
