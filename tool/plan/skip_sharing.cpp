// The groups are merged one after another: the least cost of the groups so
// far by the colles they leave out, combined with the next group's.
#include "plan/skip_sharing.h"

#include <algorithm>
#include <climits>

#include "algorithm.h"

namespace {

// Adds INT_MAX-safe costs.
int plus(int a, int b) { return a == INT_MAX || b == INT_MAX ? INT_MAX : a + b; }

}  // namespace

int least_week_cost(const std::vector<std::vector<int>>& by_group, int skips) {
    std::vector<int> by_skips{0};
    for (const std::vector<int>& group : by_group) {
        std::vector<int> merged(by_skips.size() + group.size() - 1, INT_MAX);
        for (size_t k = 0; k < by_skips.size(); ++k) {
            for (size_t j = 0; j < group.size(); ++j) {
                merged[k + j] = std::min(merged[k + j], plus(by_skips[k], group[j]));
            }
        }
        by_skips = std::move(merged);
    }
    int least = INT_MAX;
    for (size_t k = static_cast<size_t>(std::max(skips, 0)); k < by_skips.size(); ++k) {
        least = std::min(least, plus(skip_penalty * static_cast<int>(k), by_skips[k]));
    }
    return least;
}
