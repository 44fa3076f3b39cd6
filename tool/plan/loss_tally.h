// How many of a set of groups miss each number of colles, with the most and
// the fewest that one of them misses, kept up to date one loss at a time.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

class loss_tally {
  public:
    // One more group, missing `misses` colles.
    void add_group(int misses) {
        if (groups_at_.size() <= static_cast<size_t>(misses)) {
            groups_at_.resize(static_cast<size_t>(misses) + 1, 0);
        }
        ++groups_at_[static_cast<size_t>(misses)];
        worst_ = any_ ? std::max(worst_, misses) : misses;
        least_ = any_ ? std::min(least_, misses) : misses;
        any_ = true;
    }
    // One of the groups now misses `now` colles, one more or one fewer than `was`.
    void move(int was, int now) {
        --groups_at_[static_cast<size_t>(was)];
        ++groups_at_[static_cast<size_t>(now)];
        const bool emptied = groups_at_[static_cast<size_t>(was)] == 0;
        if (now > was) {
            worst_ = std::max(worst_, now);
            if (least_ == was && emptied) least_ = now;
        } else {
            least_ = std::min(least_, now);
            if (worst_ == was && emptied) worst_ = now;
        }
    }
    int worst() const { return worst_; }
    int gap() const { return worst_ - least_; }

  private:
    std::vector<int> groups_at_;  // by number of colles missed
    int worst_ = 0;
    int least_ = 0;
    bool any_ = false;
};

// The groups that share their losses of a subject: each group's cohort
// (from 0), or -1 for a group due none of its colles, from the weeks each
// group is due it ([group - 1], in order). Groups due the same weeks make a
// cohort when no two cohorts are due in one week: a loss can then only pass
// between groups of one cohort, and each cohort's losses are evened out on
// their own. Otherwise every group due the subject is of the one cohort 0.
std::vector<int> loss_cohorts(const std::vector<std::vector<int>>& weeks_due);

// Whether the groups of each cohort miss as many colles, give or take one:
// `missed` and `cohort` by group.
bool even_in_cohorts(std::span<const int> missed, const std::vector<int>& cohort);
