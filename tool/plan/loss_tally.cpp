// The cohorts of groups that share their losses of a subject.
#include "plan/loss_tally.h"

#include <map>
#include <set>

// Numbers each distinct list of weeks, then checks whether those lists share a week.
std::vector<int> loss_cohorts(const std::vector<std::vector<int>>& weeks_due) {
    std::map<std::vector<int>, int> numbers;
    std::vector<int> cohort(weeks_due.size(), -1);
    for (size_t g = 0; g < weeks_due.size(); ++g) {
        if (weeks_due[g].empty()) continue;
        // The size is read before the insertion, so new lists get 0, 1, 2 and so on, while a list
        // seen before keeps its number.
        cohort[g] =
            numbers.try_emplace(weeks_due[g], static_cast<int>(numbers.size())).first->second;
    }
    std::set<int> weeks;
    size_t held = 0;
    for (const auto& [due, number] : numbers) {
        weeks.insert(due.begin(), due.end());
        held += due.size();
    }
    // The counts agree only if no week is in two lists: {0,2} and {1,3} give 4 and 4, {0,2} and
    // {0,3} give 3 and 4, so all merge into cohort 0.
    if (weeks.size() == held) return cohort;
    for (int& c : cohort) {
        if (c >= 0) c = 0;
    }
    return cohort;
}

bool even_in_cohorts(std::span<const int> missed, const std::vector<int>& cohort) {
    std::map<int, std::pair<int, int>> range;  // by cohort: fewest and most
    for (size_t g = 0; g < missed.size(); ++g) {
        if (cohort[g] < 0) continue;
        const auto [at, added] = range.try_emplace(cohort[g], missed[g], missed[g]);
        at->second = {std::min(at->second.first, missed[g]),
                      std::max(at->second.second, missed[g])};
    }
    for (const auto& [number, fewest_most] : range) {
        if (fewest_most.second - fewest_most.first > 1) return false;
    }
    return true;
}
