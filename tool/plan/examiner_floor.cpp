// The floor of the examiner rules' costs.
#include "plan/examiner_floor.h"

#include <algorithm>

namespace {

// The examiners able to take any of `colles`, each marked once in `seen`
// (left all 0 after).
int examiners_able(const class_problem& problem, const std::vector<int>& colles,
                   std::vector<char>& seen) {
    std::vector<int> found;
    for (int c : colles) {
        const int subject = problem.colles()[c].subject;
        for (int r : problem.candidates(c)) {
            for (int e : problem.examiners_at(r, subject)) {
                if (seen[static_cast<size_t>(e)]) continue;
                seen[static_cast<size_t>(e)] = 1;
                found.push_back(e);
            }
        }
    }
    for (int e : found) seen[static_cast<size_t>(e)] = 0;
    return static_cast<int>(found.size());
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

int forced_breaches(const class_problem& problem, const std::vector<int>& colles, int within,
                    std::vector<char>& seen) {
    int breaches = 0;
    for (size_t first = 0; first < colles.size(); first += static_cast<size_t>(within)) {
        const std::vector<int> run(
            colles.begin() + static_cast<std::ptrdiff_t>(first),
            colles.begin() + static_cast<std::ptrdiff_t>(
                                 std::min(colles.size(), first + static_cast<size_t>(within))));
        breaches += std::max(0, static_cast<int>(run.size()) - examiners_able(problem, run, seen));
    }
    return breaches;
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
                floor.breaches += forced_breaches(problem, colles, within, seen);
            }
            const int able = rules.spread_examiners ? examiners_able(problem, colles, seen) : 0;
            if (able > 0) floor.spread += even_squares(held, able);
        }
    }
    return floor;
}
