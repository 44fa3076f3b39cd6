// What a week costs at least, once the colles that must be left out are
// shared among its groups so as to spare the most: the part of the ceiling
// that the polishing and the general planner compute alike.
#pragma once

#include <vector>

// The least that a week costs with at least `skips` colles left out, from
// what each group's pairs cost at least by how many of its colles are left
// out (index 0: none; INT_MAX where no way leaves that many out): each colle
// left out costs the skip penalty. INT_MAX when no sharing leaves enough out.
int least_week_cost(const std::vector<std::vector<int>>& by_group, int skips);
