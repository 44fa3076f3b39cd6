// Exchanges of a run of weeks between two groups due the same subjects there:
// the pairs inside the run stay what they were, only those across its two
// ends change. The search for the run whose ends gain most, which the
// polishing and the general planner share, each counting pairs its own way.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <utility>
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

// The run of weeks for groups g and h to trade whose two ends gain most,
// into `best` when it gains more: within each stretch of weeks where they
// are alike, a run from week w1 to w2 gains what the borders w1 and w2 + 1
// gain (`border(w)`: what g and h gain at the border between weeks w - 1 and
// w when one of the two weeks changes hands, 0 at the ends of the year), so
// one pass over the weeks finds it.
template <class Border>
void best_run_of(int g, int h, int n_weeks, const week_kinds& kinds, const Border& border,
                 run_exchange& best) {
    for (int start = 0; start < n_weeks;) {
        if (kinds.of(g, start) != kinds.of(h, start)) {
            ++start;
            continue;
        }
        const int end = kinds.alike_until(g, h, start);
        long long best_left = LLONG_MIN;
        int best_left_week = start;
        // The right border of each run is the left one of the next: asked once.
        long long left = border(start);
        for (int w2 = start; w2 <= end; ++w2) {
            if (left > best_left) {
                best_left = left;
                best_left_week = w2;
            }
            const long long right = border(w2 + 1);
            const long long gain = best_left + right;
            if (gain > best.gain) best = run_exchange{gain, g, h, best_left_week, w2};
            left = right;
        }
        start = end + 1;
    }
}

// Groups run.g and run.h trade the places of their colles over the run, the
// i-th colle of one taking the place of the other's i-th: `place_of(c)` is
// colle c's (row, examiner), row -1 for none; `unplace(c)` and `place(c,
// row, examiner)` move it.
template <class PlaceOf, class Unplace, class Place>
void trade_places(const run_exchange& run, const week_kinds& kinds, const PlaceOf& place_of,
                  const Unplace& unplace, const Place& place) {
    std::vector<std::pair<int, int>> places;  // row, examiner: mine then theirs
    for (int w = run.first; w <= run.last; ++w) {
        const std::vector<int>& mine = kinds.colles(run.g, w);
        const std::vector<int>& theirs = kinds.colles(run.h, w);
        places.clear();
        for (const std::vector<int>* side : {&mine, &theirs}) {
            for (int c : *side) {
                places.push_back(place_of(c));
                if (places.back().first >= 0) unplace(c);
            }
        }
        for (size_t i = 0; i < mine.size(); ++i) {
            const auto [row_mine, examiner_mine] = places[i];
            const auto [row_theirs, examiner_theirs] = places[mine.size() + i];
            if (row_theirs >= 0) place(mine[i], row_theirs, examiner_theirs);
            if (row_mine >= 0) place(theirs[i], row_mine, examiner_mine);
        }
    }
}

// The search for the exchange of a run of weeks that gains most, which
// remembers what it weighed: a pair of groups neither of which moved since a
// search last found nothing to gain gains nothing still, and the gain of a
// border stays what it was while the four group-weeks around it keep their
// places, as does what each group pays across a border while its two
// group-weeks keep theirs. The places of a group-week are told apart by a
// signature, read afresh at each search.
class run_exchange_search {
  public:
    // `place_of(g, w, fold)` calls fold(row) on every colle of group g in
    // week w, -1 for none, always in the same order; `pairs(a, wa, b, wb)` is
    // what the pairs between group a's colles of week wa and group b's of
    // week wb cost as they sit.
    template <class PlaceOf, class Pairs>
    run_exchange best(int n_groups, int n_weeks, const week_kinds& kinds, const PlaceOf& place_of,
                      const Pairs& pairs) {
        look(n_groups, n_weeks, place_of);
        run_exchange found;
        for (int g = 1; g <= n_groups; ++g) {
            for (int h = g + 1; h <= n_groups; ++h) {
                if (!moved(g) && !moved(h)) continue;
                best_run_of(
                    g, h, n_weeks, kinds, [&](int w) { return border(g, h, w, pairs); }, found);
            }
        }
        return found;
    }

    // Borders whose gain was weighed afresh, over every search so far.
    long long borders_weighed() const { return borders_weighed_; }
    // No exchange gains where the groups now are.
    void settle() { settled_ = group_now_; }

  private:
    static constexpr std::uint64_t fnv_basis = 14695981039346656037ull;
    static std::uint64_t fold_into(std::uint64_t signature, int row) {
        return (signature ^ static_cast<std::uint64_t>(row + 1)) * 1099511628211ull;
    }

    template <class PlaceOf>
    void look(int n_groups, int n_weeks, const PlaceOf& place_of) {
        if (n_weeks_ != n_weeks || n_groups_ != n_groups) {
            n_groups_ = n_groups;
            n_weeks_ = n_weeks;
            const size_t group_weeks = static_cast<size_t>(n_groups + 1) * n_weeks;
            week_now_.assign(group_weeks, fnv_basis);
            week_changed_.assign(group_weeks, 0);
            const size_t pairs = static_cast<size_t>(n_groups + 1) * n_groups / 2 + 1;
            // Past 64 MB of memo, for classes of thousands of groups, the
            // borders are weighed afresh at every search instead.
            memo_.assign(pairs * n_weeks <= most_memo_entries ? pairs * n_weeks : 0, memo_entry{});
            own_memo_.assign(group_weeks, memo_entry{});
            settled_.clear();
        }
        ++looks_;
        group_now_.assign(static_cast<size_t>(n_groups) + 1, fnv_basis);
        for (int g = 1; g <= n_groups; ++g) {
            std::uint64_t& of_group = group_now_[static_cast<size_t>(g)];
            for (int w = 0; w < n_weeks; ++w) {
                std::uint64_t of_week = fnv_basis;
                place_of(g, w, [&](int row) {
                    of_group = fold_into(of_group, row);
                    of_week = fold_into(of_week, row);
                });
                if (of_week != week_now_[week_index(g, w)]) {
                    week_now_[week_index(g, w)] = of_week;
                    week_changed_[week_index(g, w)] = looks_;
                }
            }
        }
    }

    bool moved(int g) const {
        return settled_.empty() ||
               settled_[static_cast<size_t>(g)] != group_now_[static_cast<size_t>(g)];
    }

    template <class Pairs>
    long long border(int g, int h, int w, const Pairs& pairs) {
        if (w <= 0 || w >= n_weeks_) return 0;
        if (memo_.empty()) {
            ++borders_weighed_;
            return weigh_border(g, h, w, pairs);
        }
        memo_entry& known = memo_[pair_index(g, h) * static_cast<size_t>(n_weeks_) + w];
        const long long changed =
            std::max({week_changed_[week_index(g, w - 1)], week_changed_[week_index(g, w)],
                      week_changed_[week_index(h, w - 1)], week_changed_[week_index(h, w)]});
        if (known.weighed_at < changed) {
            ++borders_weighed_;
            known.gain = weigh_border(g, h, w, pairs);
            known.weighed_at = looks_;
        }
        return known.gain;
    }

    // What groups g and h gain at border w, weighed afresh but for what each
    // pays on its own.
    template <class Pairs>
    long long weigh_border(int g, int h, int w, const Pairs& pairs) {
        return own_pairs(g, w, pairs) + own_pairs(h, w, pairs) - pairs(g, w - 1, h, w) -
               pairs(h, w - 1, g, w);
    }

    // What group g's colles pay across the border before week w, which every
    // border of g with another group counts.
    template <class Pairs>
    long long own_pairs(int g, int w, const Pairs& pairs) {
        memo_entry& known = own_memo_[week_index(g, w)];
        const long long changed =
            std::max(week_changed_[week_index(g, w - 1)], week_changed_[week_index(g, w)]);
        if (known.weighed_at < changed) {
            known.gain = pairs(g, w - 1, g, w);
            known.weighed_at = looks_;
        }
        return known.gain;
    }

    size_t week_index(int g, int w) const { return static_cast<size_t>(g) * n_weeks_ + w; }
    // Groups g < h, numbered from 1.
    static size_t pair_index(int g, int h) {
        return static_cast<size_t>(h - 1) * (h - 2) / 2 + static_cast<size_t>(g - 1);
    }

    static constexpr size_t most_memo_entries = size_t{1} << 22;

    struct memo_entry {
        long long gain = 0;
        long long weighed_at = 0;  // the search that weighed it; 0 never
    };

    int n_groups_ = -1;
    int n_weeks_ = -1;
    long long looks_ = 0;
    long long borders_weighed_ = 0;
    std::vector<std::uint64_t> week_now_;   // signature of each group-week
    std::vector<long long> week_changed_;   // the search that saw it change last
    std::vector<std::uint64_t> group_now_;  // signature of each group's year
    std::vector<std::uint64_t> settled_;    // the same, when a search last found nothing
    std::vector<memo_entry> memo_;          // gain of each border of each pair of groups
    std::vector<memo_entry> own_memo_;      // what each group pays across each border
};
