// The cheapest way to give each of n items one of n places, each place to
// one item: the Hungarian method, in O(n^3).
#pragma once

#include <vector>

// For each item i, the place that it gets; `cost[i][j]` is what item i costs
// at place j (a square table, costs well below LLONG_MAX / 4).
std::vector<int> cheapest_assignment(const std::vector<std::vector<long long>>& cost);
