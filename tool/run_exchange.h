// Exchanges of a run of weeks between two groups due the same subjects there:
// the pairs inside the run stay what they were, only those across its two
// ends change. The search for the run whose ends gain most, which the
// polishing and the general planner share, each counting pairs its own way.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <vector>

struct run_exchange {
    long long gain = 0;
    int g = 0, h = 0;
    int first = 0, last = -1;  // weeks
};

// For each group and week, a number that two groups share when their colles
// of the week are of the same kinds, and the colles sorted by kind: in an
// exchange, the i-th colle of one group takes the place of the other's i-th.
class week_kinds {
  public:
    week_kinds() = default;
    // `colles_of(g, w)` lists group g's colles of week w, `kind_of(c)` what
    // must match between two groups' colles (anything ordered), and `own(w)`
    // tells a week that is each group's own, shared with none.
    template <class CollesOf, class KindOf, class Own>
    week_kinds(int n_groups, int n_weeks, const CollesOf& colles_of, const KindOf& kind_of,
               const Own& own)
        : n_groups_(n_groups), n_weeks_(n_weeks) {
        std::map<std::vector<decltype(kind_of(0))>, int> numbers;
        int next_own = -1;
        for (int g = 1; g <= n_groups; ++g) {
            for (int w = 0; w < n_weeks; ++w) {
                std::vector<int> ids = colles_of(g, w);
                std::sort(ids.begin(), ids.end(),
                          [&](int a, int b) { return kind_of(a) < kind_of(b); });
                std::vector<decltype(kind_of(0))> kinds;
                for (int id : ids) kinds.push_back(kind_of(id));
                numbers_.push_back(
                    own(w)
                        ? next_own--
                        : numbers.emplace(kinds, static_cast<int>(numbers.size())).first->second);
                sorted_.push_back(std::move(ids));
            }
        }
    }

    int of(int g, int w) const { return numbers_[index(g, w)]; }
    const std::vector<int>& colles(int g, int w) const { return sorted_[index(g, w)]; }

    // The groups other than g due the same as g in week w.
    std::vector<int> alike(int g, int w) const {
        std::vector<int> found;
        for (int h = 1; h <= n_groups_; ++h) {
            if (h != g && of(h, w) == of(g, w)) found.push_back(h);
        }
        return found;
    }

    // The last week of the stretch from week w over which groups g and h stay alike.
    int alike_until(int g, int h, int w) const {
        while (w + 1 < n_weeks_ && of(h, w + 1) == of(g, w + 1)) ++w;
        return w;
    }

  private:
    size_t index(int g, int w) const { return static_cast<size_t>((g - 1) * n_weeks_ + w); }

    int n_groups_ = 0;
    int n_weeks_ = 0;
    std::vector<int> numbers_;
    std::vector<std::vector<int>> sorted_;
};

// What groups g and h gain at the border between weeks w - 1 and w when one
// of the two weeks changes hands; 0 at the ends of the year. `pairs(a, wa,
// b, wb)` is what the pairs between group a's colles of week wa and group b's
// of week wb cost as they sit.
template <class Pairs>
long long border_gain(const Pairs& pairs, int g, int h, int w, int n_weeks) {
    if (w <= 0 || w >= n_weeks) return 0;
    return pairs(g, w - 1, g, w) + pairs(h, w - 1, h, w) - pairs(g, w - 1, h, w) -
           pairs(h, w - 1, g, w);
}

// The run of weeks for groups g and h to trade whose two ends gain most,
// into `best` when it gains more: within each stretch of weeks where
// they are alike, a run from week w1 to w2 gains what the borders w1 and
// w2 + 1 gain, so one pass over the weeks finds it.
template <class Pairs>
void best_run_of(int g, int h, int n_weeks, const week_kinds& kinds, const Pairs& pairs,
                 run_exchange& best) {
    for (int start = 0; start < n_weeks;) {
        if (kinds.of(g, start) != kinds.of(h, start)) {
            ++start;
            continue;
        }
        const int end = kinds.alike_until(g, h, start);
        long long best_left = LLONG_MIN;
        int best_left_week = start;
        for (int w2 = start; w2 <= end; ++w2) {
            const long long left = border_gain(pairs, g, h, w2, n_weeks);
            if (left > best_left) {
                best_left = left;
                best_left_week = w2;
            }
            const long long gain = best_left + border_gain(pairs, g, h, w2 + 1, n_weeks);
            if (gain > best.gain) best = run_exchange{gain, g, h, best_left_week, w2};
        }
        start = end + 1;
    }
}

// The groups whose colles moved since the search for exchanges last found
// none that gains: a pair of two groups that did not move gains nothing
// still, and need not be weighed again. A group's colles are told apart by a
// signature of their places, which `look` reads before each search.
class settled_groups {
  public:
    // `place_of(g, fold)` calls fold(row) on every colle of group g, -1 for
    // none, always in the same order.
    template <class PlaceOf>
    void look(int n_groups, const PlaceOf& place_of) {
        now_.assign(static_cast<size_t>(n_groups) + 1, 0);
        for (int g = 1; g <= n_groups; ++g) {
            std::uint64_t signature = 14695981039346656037ull;
            place_of(g, [&](int row) {
                signature = (signature ^ static_cast<std::uint64_t>(row + 1)) * 1099511628211ull;
            });
            now_[static_cast<size_t>(g)] = signature;
        }
    }
    bool moved(int g) const {
        return settled_.empty() || settled_[static_cast<size_t>(g)] != now_[static_cast<size_t>(g)];
    }
    // No exchange gains where the groups now are.
    void settle() { settled_ = now_; }

  private:
    std::vector<std::uint64_t> settled_;
    std::vector<std::uint64_t> now_;
};
