// The floor of the examiner rules' costs.
#include "plan/examiner_floor.h"

#include <algorithm>
#include <climits>

namespace {

// The examiners able to take colle `c`, each once, `seen` left all 0 after.
std::vector<int> examiners_able(const class_problem& problem, int c, std::vector<char>& seen) {
    std::vector<int> found;
    const int subject = problem.colles()[c].subject;
    for (int r : problem.candidates(c)) {
        for (int e : problem.examiners_at(r, subject)) {
            if (seen[static_cast<size_t>(e)]) continue;
            seen[static_cast<size_t>(e)] = 1;
            found.push_back(e);
        }
    }
    for (int e : found) seen[static_cast<size_t>(e)] = 0;
    return found;
}

// A week that a timetable at the bound's fewest skips holds every colle of.
bool holds_all(const std::vector<int>& forced_skips, int week) {
    return static_cast<size_t>(week) >= forced_skips.size() ||
           forced_skips[static_cast<size_t>(week)] == 0;
}

// `n` meetings shared as evenly as can be among `m` examiners: the sum of
// their squares.
long long even_squares(long long n, long long m) {
    const long long q = n / m;
    const long long r = n % m;
    return r * (q + 1) * (q + 1) + (m - r) * q * q;
}

// The fewest colles of the sequence that meet the examiner of the colle just
// before, each colle with one of the examiners able to take it: a walk along
// the sequence keeping, for each examiner, the fewest such colles up to a
// colle of theirs. Each of them breaks same_examiner_within, whatever its
// number, and no capacity of a week or of an examiner is counted, so that it
// is a floor.
int fewest_repeats(const class_problem& problem, const std::vector<int>& colles,
                   std::vector<char>& seen) {
    std::vector<std::pair<int, int>> last;  // an examiner of the colle before, and the fewest
    for (int c : colles) {
        std::vector<std::pair<int, int>> next;
        for (int e : examiners_able(problem, c, seen)) {
            int fewest = last.empty() ? 0 : INT_MAX;
            for (const auto& [before, repeats] : last) {
                fewest = std::min(fewest, repeats + (before == e ? 1 : 0));
            }
            next.emplace_back(e, fewest);
        }
        // A colle that no examiner can take goes without: it breaks no run.
        if (!next.empty()) last = std::move(next);
    }
    int fewest = 0;
    if (!last.empty()) fewest = INT_MAX;
    for (const auto& [e, repeats] : last) fewest = std::min(fewest, repeats);
    return fewest;
}

// The examiners able to take any of the colles.
int examiners_of_any(const class_problem& problem, const std::vector<int>& colles,
                     std::vector<char>& seen) {
    std::vector<int> all;
    for (int c : colles) {
        for (int e : examiners_able(problem, c, seen)) {
            if (!seen[static_cast<size_t>(e)]) all.push_back(e);
            seen[static_cast<size_t>(e)] = 1;
        }
    }
    for (int e : all) seen[static_cast<size_t>(e)] = 0;
    return static_cast<int>(all.size());
}

}  // namespace

examiner_floor examiner_floor_of(const class_problem& problem,
                                 const std::vector<int>& forced_skips) {
    examiner_floor floor;
    const class_rules& rules = problem.model().rules;
    const int within = rules.same_examiner_within.value_or(0);
    std::vector<char> seen(problem.model().examiners.size(), 0);
    const int subjects = static_cast<int>(problem.model().subjects.size());
    for (int g = 1; g <= problem.n_groups(); ++g) {
        for (int s = 0; s < subjects; ++s) {
            const std::vector<int>& colles = problem.colles_of_group_in(g, s);
            const auto held = static_cast<long long>(
                std::count_if(colles.begin(), colles.end(), [&](int c) {
                    return holds_all(forced_skips, problem.colles()[c].week);
                }));
            // A skip may fall in any of the group's colles of a week that
            // cannot hold them all, and change which of them follow each other.
            if (within >= 2 && held == static_cast<long long>(colles.size())) {
                floor.breaches += fewest_repeats(problem, colles, seen);
            }
            const int able = rules.spread_examiners ? examiners_of_any(problem, colles, seen) : 0;
            if (able > 0) floor.spread += even_squares(held, able);
        }
    }
    return floor;
}
