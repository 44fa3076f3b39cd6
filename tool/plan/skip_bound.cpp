// The fewest skips are a maximum flow per week: subjects, fed with the colles
// due in them, send colles to the starts where examiners of the subject are
// free (at most one per examiner), and the starts to their slots of the right
// length. The ceiling adds, week by week, the pairs of a group's colles that
// cost points wherever the group's colles sit among the starts they can take
// at all (every slot at 18h: two colles within four days), the colles left
// out shared among the groups so that they spare the most.
#include "plan/skip_bound.h"

#include <algorithm>
#include <climits>
#include <map>

#include "plan/cadence.h"
#include "plan/flow_network.h"
#include "plan/skip_sharing.h"
#include "plan/week_repair.h"

namespace {

constexpr topic subjects[] = {MATH, PHYSICS, ENGLISH, INFO};

// Colles of week `week` that its slots and examiners can hold at most.
int placeable_in_week(const polish_state& state, int week, const std::map<topic, int>& due) {
    std::vector<int> of_week;
    for (int t = 0; t < static_cast<int>(state.starts().size()); ++t) {
        if (state.starts()[t].week == week) of_week.push_back(t);
    }
    // Nodes: source, sink, one per subject, one per start and slot length (1 or 2 hours).
    const int source = 0;
    const int sink = 1;
    auto subject_node = [](int i) { return 2 + i; };
    auto room_node = [&](int i, int length) { return 2 + 4 + 2 * i + (length - 1); };
    flow_network network(2 + 4 + 2 * static_cast<int>(of_week.size()));
    for (int s = 0; s < 4; ++s) {
        const auto it = due.find(subjects[s]);
        if (it != due.end()) network.add_edge(source, subject_node(s), it->second);
    }
    for (int i = 0; i < static_cast<int>(of_week.size()); ++i) {
        const start_time& start = state.starts()[of_week[i]];
        for (int length = 1; length <= 2; ++length) {
            const int rooms =
                static_cast<int>(std::count_if(start.rows.begin(), start.rows.end(), [&](int r) {
                    return state.row_length(r) == length;
                }));
            if (rooms > 0) network.add_edge(room_node(i, length), sink, rooms);
        }
        for (int s = 0; s < 4; ++s) {
            const int free = static_cast<int>(
                std::count_if(start.examiners.begin(), start.examiners.end(),
                              [&](int e) { return state.examiner_subject(e) == subjects[s]; }));
            if (free > 0)
                network.add_edge(subject_node(s), room_node(i, colle_length(subjects[s])), free);
        }
    }
    return network.max_flow(source, sink);
}

// The fewest colles of each week that no timetable places.
std::map<int, int> fewest_skips_by_week(const polish_state& state) {
    std::map<int, std::map<topic, int>> due_by_week;
    for (const colle_state& colle : state.colles()) ++due_by_week[colle.week][colle.mat];
    std::map<int, int> skips;
    for (const auto& [week, due] : due_by_week) {
        int n_due = 0;
        for (const auto& [mat, count] : due) n_due += count;
        skips[week] = n_due - placeable_in_week(state, week, due);
    }
    return skips;
}

// The least that week `week` can cost with at least `skips` colles left out:
// their skip penalty and the pairs each group's remaining colles cannot avoid.
int least_cost_of_week(const polish_state& state, int week, int skips) {
    std::vector<std::vector<int>> by_group;
    for (int g = 1; g <= state.n_groups(); ++g) by_group.push_back(least_pair_cost(state, g, week));
    return least_week_cost(by_group, skips);
}

}  // namespace

int fewest_skips(const polish_state& state) {
    int skips = 0;
    for (const auto& [week, count] : fewest_skips_by_week(state)) skips += count;
    return skips;
}

int most_total(const polish_state& state) {
    int total = 100 * state.n_groups();
    for (const auto& [week, skips] : fewest_skips_by_week(state)) {
        total -= least_cost_of_week(state, week, skips);
    }
    return total;
}
