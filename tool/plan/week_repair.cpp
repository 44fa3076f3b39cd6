// The repair lists, for each group and week, every way its colles of the week can sit
// with what each way costs on its own (the pairs with the group's colles of
// the weeks around, the pairs among the way's own colles, the skipped colles),
// cheapest first. It then places one unit after another, each time the unit
// left with the fewest ways that may still fit (a slot of each colle's length
// and an examiner of its subject free at its start) and beat the best
// placement known, starting from the one the colles had; a unit with none
// cuts the branch. Examiners of one-hour subjects at one start are alike
// for the rest of the week; info examiners, whose two-hour slots may overlap
// other starts, are each tried.
#include "plan/week_repair.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "algorithm.h"
#include "plan/cadence.h"
#include "plan/overlap.h"

namespace {

// Starts tried per colle at most, the cheapest on their own, and ways kept per
// group and week, the cheapest: beyond, a group's colles have so many places
// that one of the cheap ones will do.
constexpr size_t most_options = 16;
constexpr size_t most_ways = 2000;

// One way a group's colles of the week can sit: a start for each, -1 for none.
struct sitting {
    std::vector<int> starts;
    int cost = 0;
};

struct unit_ways {
    std::vector<int> colles;
    std::vector<sitting> ways;  // cheapest first
};

struct placed_colle {
    int id;
    int row;
    int examiner;
};

// Where each of the colles `colles` may sit: the starts where a slot of its
// length and an examiner of its subject exist, then -1 (no slot).
std::vector<std::vector<int>> every_start(const polish_state& state,
                                          const std::vector<int>& colles) {
    std::vector<std::vector<int>> options;
    for (int id : colles) {
        const colle_state& colle = state.colles()[id];
        options.push_back(state.candidates(colle.week, colle.mat));
        options.back().push_back(-1);
    }
    return options;
}

// Calls `visit(picks, pairs)` for every way the colles `colles` of one group
// and week can sit, colle i at options[i][picks[i]], their own colles never
// overlapping, with what their pairs cost among themselves.
template <class Visit>
void for_each_way(const polish_state& state, const std::vector<int>& colles,
                  const std::vector<std::vector<int>>& options, Visit visit) {
    const size_t n = colles.size();
    // The cost of the pair, INT_MAX when the two overlap.
    auto together = [&](size_t i, int start_i, size_t j, int start_j) {
        if (start_i < 0 || start_j < 0) return 0;
        const start_time& a = state.starts()[start_i];
        const start_time& b = state.starts()[start_j];
        const int length_i = state.colles()[colles[i]].length;
        const int length_j = state.colles()[colles[j]].length;
        if (a.day == b.day && spans_overlap(a.hour, length_i, b.hour, length_j)) return INT_MAX;
        return pair_penalty(std::abs(a.day - b.day), a.hour, b.hour, state.spacing());
    };
    std::vector<size_t> picks(n, 0);
    auto extend = [&](auto&& self, size_t i, int pairs) -> void {
        if (i == n) {
            visit(picks, pairs);
            return;
        }
        for (size_t k = 0; k < options[i].size(); ++k) {
            const int start = options[i][k];
            int added = 0;
            for (size_t j = 0; j < i && added != INT_MAX; ++j) {
                const int pair = together(j, options[j][picks[j]], i, start);
                added = pair == INT_MAX ? INT_MAX : added + pair;
            }
            if (added == INT_MAX) continue;
            picks[i] = k;
            self(self, i + 1, pairs + added);
        }
    };
    extend(extend, 0, 0);
}

// The ways of the colles `colles`, none of them placed, to sit, with what
// each costs with the group's colles placed in other weeks: each colle at one
// of the most_options starts where it costs the least on its own, or nowhere.
std::vector<sitting> ways_to_sit(const polish_state& state, const std::vector<int>& colles) {
    std::vector<std::vector<int>> options = every_start(state, colles);
    std::vector<std::vector<int>> alone(colles.size());
    for (size_t i = 0; i < colles.size(); ++i) {
        std::vector<std::pair<int, int>> by_cost;  // cost on its own, start
        for (int start : options[i]) {
            by_cost.push_back(
                {start < 0 ? skip_penalty : state.penalty_at(colles[i], start), start});
        }
        std::stable_sort(by_cost.begin(), by_cost.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Nowhere stays among the options, however many starts cost less.
        const auto nowhere = std::find_if(by_cost.begin(), by_cost.end(),
                                          [](const auto& option) { return option.second < 0; });
        if (nowhere - by_cost.begin() >= static_cast<long>(most_options)) {
            std::rotate(by_cost.begin() + static_cast<long>(most_options) - 1, nowhere,
                        nowhere + 1);
        }
        by_cost.resize(std::min(by_cost.size(), most_options));
        options[i].clear();
        for (const auto& [cost, start] : by_cost) {
            options[i].push_back(start);
            alone[i].push_back(cost);
        }
    }
    std::vector<sitting> ways;
    for_each_way(state, colles, options, [&](const std::vector<size_t>& picks, int pairs) {
        sitting way{std::vector<int>(picks.size()), pairs};
        for (size_t i = 0; i < picks.size(); ++i) {
            way.starts[i] = options[i][picks[i]];
            way.cost += alone[i][picks[i]];
        }
        ways.push_back(std::move(way));
    });
    std::stable_sort(ways.begin(), ways.end(),
                     [](const sitting& a, const sitting& b) { return a.cost < b.cost; });
    if (ways.size() > most_ways) ways.resize(most_ways);
    return ways;
}

class repair_search {
  public:
    repair_search(polish_state& state, std::vector<unit_ways> units, int to_beat,
                  repair_budget& budget)
        : state_(state),
          units_(std::move(units)),
          done_(units_.size(), false),
          total_all_out_(state.total()),
          best_cost_(to_beat),
          budget_(budget) {
        for (const unit_ways& unit : units_) floor_left_ += unit.ways.front().cost;
    }

    // The best placement found that costs less than `to_beat`, or nothing.
    std::optional<std::vector<placed_colle>> run() {
        next_unit(0);
        return found_ ? std::optional(best_) : std::nullopt;
    }

  private:
    bool out_of_budget() const { return budget_.used >= budget_.nodes; }

    // What the colles placed so far cost: their pairs with every colle placed,
    // and the skip penalty of the colles of the units done that have no slot.
    int cost_so_far(int colles_done) const {
        return skip_penalty * colles_done - (state_.total() - total_all_out_);
    }

    // Whether each colle of `way` finds a slot and an examiner free on its own.
    bool may_fit(const unit_ways& unit, const sitting& way) const {
        for (size_t i = 0; i < way.starts.size(); ++i) {
            if (way.starts[i] < 0) continue;
            const colle_state& colle = state_.colles()[unit.colles[i]];
            if (state_.free_row(way.starts[i], colle.length) < 0 ||
                state_.free_examiner(way.starts[i], colle.mat, colle.length) < 0) {
                return false;
            }
        }
        return true;
    }

    // The unit left with the fewest ways that may fit and can still beat the
    // best, or -1 when some unit has none: no placement below can beat it.
    int most_constrained_unit(int cost) {
        int chosen = -1;
        int fewest = INT_MAX;
        for (size_t u = 0; u < units_.size(); ++u) {
            if (done_[u]) continue;
            const int others = floor_left_ - units_[u].ways.front().cost;
            int fitting = 0;
            for (const sitting& way : units_[u].ways) {
                if (cost + way.cost + others >= best_cost_ || fitting >= fewest) break;
                ++budget_.used;
                if (may_fit(units_[u], way)) ++fitting;
            }
            if (fitting == 0) return -1;
            if (fitting < fewest) {
                fewest = fitting;
                chosen = static_cast<int>(u);
            }
        }
        return chosen;
    }

    void next_unit(int colles_done) {
        const int cost = cost_so_far(colles_done);
        if (std::find(done_.begin(), done_.end(), false) == done_.end()) {
            if (cost < best_cost_) {
                best_cost_ = cost;
                best_ = placed_;
                found_ = true;
            }
            return;
        }
        if (cost + floor_left_ >= best_cost_ || out_of_budget()) return;
        const int u = most_constrained_unit(cost);
        if (u < 0) return;
        const unit_ways& unit = units_[u];
        const int floor = unit.ways.front().cost;
        done_[u] = true;
        floor_left_ -= floor;
        const int done = colles_done + static_cast<int>(unit.colles.size());
        for (const sitting& way : unit.ways) {
            // A way costs at least what it costs with the other units' colles out.
            if (cost + way.cost + floor_left_ >= best_cost_ || out_of_budget()) break;
            ++budget_.used;
            sit(static_cast<size_t>(u), way, 0, done);
        }
        floor_left_ += floor;
        done_[u] = false;
    }

    // Places colle `i` of unit `u` as `way` says, and the following ones.
    void sit(size_t u, const sitting& way, size_t i, int colles_done) {
        if (i == way.starts.size()) {
            next_unit(colles_done);
            return;
        }
        const int start = way.starts[i];
        if (start < 0) {
            sit(u, way, i + 1, colles_done);
            return;
        }
        const int id = units_[u].colles[i];
        const colle_state& colle = state_.colles()[id];
        const int row = state_.free_row(start, colle.length);
        if (row < 0) return;
        auto try_examiner = [&](int examiner) {
            state_.place(id, row, examiner);
            placed_.push_back(placed_colle{id, row, examiner});
            sit(u, way, i + 1, colles_done);
            placed_.pop_back();
            state_.unplace(id);
        };
        if (colle.mat != INFO) {
            const int examiner = state_.free_examiner(start, colle.mat, colle.length);
            if (examiner >= 0) try_examiner(examiner);
            return;
        }
        for (int examiner : state_.starts()[start].examiners) {
            if (state_.free_examiner(start, colle.mat, colle.length, -1, -1, examiner) ==
                examiner) {
                try_examiner(examiner);
            }
        }
    }

    polish_state& state_;
    std::vector<unit_ways> units_;
    std::vector<bool> done_;
    int floor_left_ = 0;  // what the units not done cost at least
    int total_all_out_;
    int best_cost_;
    repair_budget& budget_;
    std::vector<placed_colle> placed_;
    std::vector<placed_colle> best_;
    bool found_ = false;
};

}  // namespace

bool repair(polish_state& state, std::span<const repair_unit> units, repair_budget& budget) {
    std::vector<unit_ways> ways;
    std::vector<placed_colle> before;
    int n_colles = 0;
    for (const repair_unit& unit : units) {
        ways.push_back(unit_ways{state.colles_of_group(unit.grp, unit.week), {}});
        for (int id : ways.back().colles) {
            const colle_state& colle = state.colles()[id];
            if (colle.row >= 0) before.push_back(placed_colle{id, colle.row, colle.examiner});
            ++n_colles;
        }
    }
    const int total_before = state.total();
    for (const placed_colle& colle : before) state.unplace(colle.id);
    // With none of them placed, each colle costs the skip penalty.
    const int cost_before = state.total() + skip_penalty * n_colles - total_before;
    for (unit_ways& unit : ways) unit.ways = ways_to_sit(state, unit.colles);

    repair_search search(state, std::move(ways), cost_before, budget);
    const std::optional<std::vector<placed_colle>> better = search.run();
    for (const placed_colle& colle : better ? *better : before) {
        state.place(colle.id, colle.row, colle.examiner);
    }
    return better.has_value();
}

std::vector<int> least_pair_cost(const polish_state& state, int grp, int week) {
    const std::vector<int>& colles = state.colles_of_group(grp, week);
    const std::vector<std::vector<int>> options = every_start(state, colles);
    std::vector<int> least(colles.size() + 1, INT_MAX);
    for_each_way(state, colles, options, [&](const std::vector<size_t>& picks, int pairs) {
        size_t skipped = 0;
        for (size_t i = 0; i < picks.size(); ++i) skipped += options[i][picks[i]] < 0;
        least[skipped] = std::min(least[skipped], pairs);
    });
    return least;
}
