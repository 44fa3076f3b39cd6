// The pairs of each colle with the other colles of its group and week that
// cost points wherever both sit (where every slot is at 18h, every two of a
// week): no move of the colle alone spares them, so the searches look past
// them when they choose the colles to move and to kick.
#pragma once

#include <vector>

class unavoidable_pairs {
  public:
    unavoidable_pairs() = default;
    // For colles 0 to n - 1: `partners(c)` lists the colles of c's group and
    // week (c among them), `least(c, d)` what the pair costs at least.
    template <class Partners, class Least>
    unavoidable_pairs(int n, const Partners& partners, const Least& least)
        : begin_(static_cast<size_t>(n) + 1, 0) {
        for (int c = 0; c < n; ++c) {
            begin_[c] = static_cast<int>(pairs_.size());
            for (int d : partners(c)) {
                if (d == c) continue;
                const int points = least(c, d);
                if (points > 0) pairs_.push_back(pair{d, points});
            }
        }
        begin_[n] = static_cast<int>(pairs_.size());
    }

    // What colle c's unavoidable pairs with the partners that `placed` says
    // sit in a slot cost.
    template <class Placed>
    int points(int c, const Placed& placed) const {
        int sum = 0;
        for (int k = begin_[c]; k < begin_[c + 1]; ++k) {
            if (placed(pairs_[k].partner)) sum += pairs_[k].points;
        }
        return sum;
    }

  private:
    struct pair {
        int partner;
        int points;
    };
    std::vector<pair> pairs_;
    std::vector<int> begin_;  // the pairs of colle c from begin_[c] to begin_[c + 1]
};
