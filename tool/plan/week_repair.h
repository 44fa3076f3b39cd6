// Exact repair of a part of the timetable: the colles of a few groups in a few
// weeks are taken out and put back in the best way there is, every other
// colle staying where it is.
#pragma once

#include <span>

#include "plan/polish_model.h"

struct repair_budget {
    // Placements tried at most; the repair keeps the best found when it runs out.
    long long nodes;
    long long used = 0;
};

// The colles of one group in one week.
struct repair_unit {
    int grp;
    int week;
};

// Re-places the colles of `units` so that they cost the least they can with
// the rest of the timetable fixed: a branch and bound over the ways each
// unit's colles can sit (a start or no slot for each), units one after
// another, bounded by what the remaining units cost at best on their own.
// The units may be several groups of one week, or one group over weeks in a
// row. Keeps every hard rule. Returns true when it found a placement that
// costs less, which it leaves in `state`; otherwise `state` is as it was.
bool repair(polish_state& state, std::span<const repair_unit> units, repair_budget& budget);

// The least that the pairs of the colles of group `grp` in week `week` can
// cost among themselves, by the number of them left without a slot (index
// 0: every one placed), each at a start where a slot of its length and an
// examiner of its subject exist; INT_MAX where no way leaves that many out.
std::vector<int> least_pair_cost(const polish_state& state, int grp, int week);
