// The Hungarian method with potentials, places added one item at a time.
#include "plan/assignment.h"

#include <climits>
#include <cstddef>

// Computes a minimum-cost matching by adding items one by one and, for each, growing a shortest
// augmenting path over costs reduced by the potentials. With costs {1, 2} and {1, 5}, item 0 first
// takes place 0, then item 1 pushes it to place 1, giving {1, 0} at cost 3. An empty table gives
// an empty result.
std::vector<int> cheapest_assignment(const std::vector<std::vector<long long>>& cost) {
    using std::size_t;
    const size_t n = cost.size();
    // From 1: index 0 is the item not placed yet, and the place it starts from.
    std::vector<long long> item_potential(n + 1, 0), place_potential(n + 1, 0);
    std::vector<size_t> item_at(n + 1, 0), way(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        item_at[0] = i;
        size_t place = 0;
        std::vector<long long> least(n + 1, LLONG_MAX);
        std::vector<char> used(n + 1, 0);
        do {
            used[place] = 1;
            const size_t item = item_at[place];
            long long step = LLONG_MAX;
            size_t next = 0;
            for (size_t j = 1; j <= n; ++j) {
                if (used[j]) continue;
                const long long reduced =
                    cost[item - 1][j - 1] - item_potential[item] - place_potential[j];
                if (reduced < least[j]) {
                    least[j] = reduced;
                    way[j] = place;
                }
                if (least[j] < step) {
                    step = least[j];
                    next = j;
                }
            }
            // Shifting the potentials by step keeps matched pairs at reduced cost zero and
            // unmatched ones from going negative, while least stays in line without being
            // recomputed.
            for (size_t j = 0; j <= n; ++j) {
                if (used[j]) {
                    item_potential[item_at[j]] += step;
                    place_potential[j] -= step;
                } else {
                    least[j] -= step;
                }
            }
            place = next;
        } while (item_at[place] != 0);
        // Walks back along way from the free place, moving each item one place forward, until the
        // new item leaves index 0.
        do {
            const size_t before = way[place];
            item_at[place] = item_at[before];
            place = before;
        } while (place != 0);
    }
    std::vector<int> place_of(n, 0);
    for (size_t j = 1; j <= n; ++j) {
        place_of[item_at[j] - 1] = static_cast<int>(j - 1);
    }
    return place_of;
}
