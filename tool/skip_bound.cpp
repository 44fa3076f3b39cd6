// The bound is a maximum flow per week: subjects, fed with the colles due in
// them, send colles to the starts where examiners of the subject are free (at
// most one per examiner), and the starts to their slots of the right length.
#include "skip_bound.h"

#include <algorithm>
#include <map>

#include "cadence.h"
#include "flow_network.h"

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

}  // namespace

int fewest_skips(const polish_state& state) {
    std::map<int, std::map<topic, int>> due_by_week;
    for (const colle_state& colle : state.colles()) ++due_by_week[colle.week][colle.mat];
    int skips = 0;
    for (const auto& [week, due] : due_by_week) {
        int n_due = 0;
        for (const auto& [mat, count] : due) n_due += count;
        skips += n_due - placeable_in_week(state, week, due);
    }
    return skips;
}
