// The flow bound on a class's weeks and the causes of skipped colles, and the
// pairs of a group's colles within a week that cost points wherever they sit.
#include "plan/class_ceiling.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "algorithm.h"
#include "plan/class_placement.h"
#include "plan/flow_network.h"
#include "plan/overlap.h"
#include "plan/skip_sharing.h"

namespace {

// Rows of each week, in order.
std::vector<std::vector<int>> rows_by_week(const class_problem& problem) {
    std::vector<std::vector<int>> weeks(static_cast<size_t>(problem.n_weeks()));
    for (int r = 0; r < static_cast<int>(problem.rows().size()); ++r) {
        weeks[static_cast<size_t>(problem.rows()[r].week)].push_back(r);
    }
    return weeks;
}

// Whether some group due `subject` in the week can sit at the row.
bool usable(const class_problem& problem, int row, const std::vector<int>& groups) {
    return std::any_of(groups.begin(), groups.end(),
                       [&](int g) { return !problem.group_busy(g, row); });
}

// Colles that the week's rows and examiners can hold at most; 0 when the
// watch finds the deadline passed.
int most_in_week(const class_problem& problem, const std::vector<int>& rows,
                 const std::vector<int>& due, const std::vector<std::vector<int>>& groups_due,
                 deadline_watch& watch) {
    const class_model& c = problem.model();
    // Nodes: source, sink, subjects, examiners, then one per examiner and
    // start, and one per start and length, numbered as they come.
    const int source = 0, sink = 1;
    const int n_subjects = static_cast<int>(c.subjects.size());
    const int first_examiner = 2 + n_subjects;
    std::map<std::pair<int, int>, int> examiner_start;  // (examiner, day*24+hour)
    std::map<std::pair<int, int>, int> start_length;    // (day*24+hour, hours)
    int next = first_examiner + static_cast<int>(c.examiners.size());
    auto node = [&](std::map<std::pair<int, int>, int>& nodes, std::pair<int, int> key) {
        const auto [it, added] = nodes.emplace(key, next);
        if (added) ++next;
        return it->second;
    };
    std::vector<std::pair<int, int>> examiner_edges;  // examiner-start to start-length
    std::map<int, int> rows_of_start;                 // start-length node: free rows
    // Every row is weighed: an examiner's own slot is taken by its owner
    // alone, so the rows of one start may each have another examiner.
    for (int r : rows) {
        if (watch.passed()) return 0;
        const plan_row& row = problem.rows()[r];
        const int start = row.day * 24 + row.hour;
        for (int s = 0; s < n_subjects; ++s) {
            if (c.subjects[static_cast<size_t>(s)].hours != row.hours) continue;
            const std::vector<int>& examiners = problem.examiners_at(r, s);
            if (examiners.empty() || !usable(problem, r, groups_due[static_cast<size_t>(s)]))
                continue;
            const int length_node = node(start_length, {start, row.hours});
            for (int e : examiners) {
                examiner_edges.emplace_back(node(examiner_start, {e, start}), length_node);
            }
        }
        if (const auto it = start_length.find({start, row.hours}); it != start_length.end()) {
            ++rows_of_start[it->second];
        }
    }
    flow_network network(next);
    for (int s = 0; s < n_subjects; ++s)
        network.add_edge(source, 2 + s, due[static_cast<size_t>(s)]);
    for (int e = 0; e < static_cast<int>(c.examiners.size()); ++e) {
        const int subject = c.examiners[static_cast<size_t>(e)].subject;
        if (subject < 0 || subject >= n_subjects) continue;
        network.add_edge(2 + subject, first_examiner + e, problem.most_per_week(e));
    }
    for (const auto& [key, n] : examiner_start) network.add_edge(first_examiner + key.first, n, 1);
    std::sort(examiner_edges.begin(), examiner_edges.end());
    examiner_edges.erase(std::unique(examiner_edges.begin(), examiner_edges.end()),
                         examiner_edges.end());
    for (const auto& [from, to] : examiner_edges) network.add_edge(from, to, 1);
    for (const auto& [n, count] : rows_of_start) network.add_edge(n, sink, count);
    return network.max_flow(source, sink, &watch);
}

// Colles of the week that its groups can sit at most, each group at one
// colle a start, whatever the examiners: groups, fed with their due colles,
// send them to the starts of the right length where they are not busy, and
// the starts to their slots. 0 when the watch finds the deadline passed.
int most_for_groups(const class_problem& problem, const std::vector<int>& rows, int week,
                    deadline_watch& watch) {
    const int source = 0, sink = 1;
    std::map<std::pair<int, int>, int> nodes;  // (group, -1 - subject) or (group, start), or
                                               // (-1 - hours, start) for a start's slots
    int next = 2;
    auto node = [&](std::pair<int, int> key) {
        const auto [it, added] = nodes.emplace(key, next);
        if (added) ++next;
        return it->second;
    };
    std::vector<std::tuple<int, int, int>> edges;
    std::map<int, int> slots_at;  // start-length node: rows
    for (int r : rows) {
        const plan_row& row = problem.rows()[r];
        const int start = row.day * 24 + row.hour;
        ++slots_at[node({-1 - row.hours, start})];
    }
    for (int id : problem.colles_of_week(week)) {
        if (watch.passed()) return 0;
        const due_colle_of_class& colle = problem.colles()[id];
        const int wanted = node({colle.group, -1 - id});
        edges.emplace_back(source, wanted, 1);
        // The colle's rows of one start, which come one after the other, make the same edges.
        int last_start = -1;
        for (int r : problem.candidates(id)) {
            const plan_row& row = problem.rows()[r];
            const int start = row.day * 24 + row.hour;
            if (start == last_start) continue;
            last_start = start;
            edges.emplace_back(wanted, node({colle.group, start}), 1);
            edges.emplace_back(node({colle.group, start}), node({-1 - row.hours, start}), 1);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    flow_network network(next);
    for (const auto& [from, to, capacity] : edges) network.add_edge(from, to, capacity);
    for (const auto& [n, count] : slots_at) network.add_edge(n, sink, count);
    return network.max_flow(source, sink, &watch);
}

week_room room_of_week(const class_problem& problem, int week, const std::vector<int>& rows,
                       deadline_watch& watch) {
    const int n_subjects = static_cast<int>(problem.model().subjects.size());
    std::vector<int> due(static_cast<size_t>(n_subjects), 0);
    std::vector<std::vector<int>> groups_due(static_cast<size_t>(n_subjects));
    for (int id : problem.colles_of_week(week)) {
        const due_colle_of_class& colle = problem.colles()[id];
        ++due[static_cast<size_t>(colle.subject)];
        groups_due[static_cast<size_t>(colle.subject)].push_back(colle.group);
    }
    week_room room;
    room.due = static_cast<int>(problem.colles_of_week(week).size());
    room.most = std::min(most_in_week(problem, rows, due, groups_due, watch),
                         most_for_groups(problem, rows, week, watch));
    return room;
}

// The starts (day, hour) where each colle of a group's week may sit, then -1
// for no slot; nothing when the ways they make are too many to go through.
std::optional<std::vector<std::vector<int>>> starts_of(const class_problem& problem,
                                                       const std::vector<int>& colles) {
    constexpr long long most_ways = 100000;
    std::vector<std::vector<int>> options;
    long long ways = 1;
    for (int id : colles) {
        std::vector<int> starts;
        for (int r : problem.candidates(id)) {
            const int start = problem.rows()[r].day * 24 + problem.rows()[r].hour;
            if (starts.empty() || starts.back() != start) starts.push_back(start);
        }
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        starts.push_back(-1);
        ways *= static_cast<long long>(starts.size());
        if (ways > most_ways) return std::nullopt;
        options.push_back(std::move(starts));
    }
    return options;
}

// The least that the pairs of the colles of `group` in `week` cost among
// themselves, by how many of them are left without a slot (index 0: every one
// placed), at starts where a slot of their length and an examiner exist and
// never two at once; INT_MAX where no way leaves that many out. All 0 when
// the ways are too many to go through, which bounds them still.
std::vector<int> least_pairs_of_group(const class_problem& problem, int group, int week) {
    const std::vector<int>& colles = problem.colles_of_group(group, week);
    std::vector<int> least(colles.size() + 1, INT_MAX);
    const std::optional<std::vector<std::vector<int>>> options = starts_of(problem, colles);
    if (!options) {
        std::fill(least.begin(), least.end(), 0);
        return least;
    }
    const class_rules& rules = problem.model().rules;
    std::vector<int> picked(colles.size(), -1);
    auto extend = [&](auto&& self, size_t i, int skipped, int pairs) -> void {
        // Leaving out one colle more never costs more pairs: a way is only
        // worth going on with while it beats the best known with as many left out.
        if (pairs >= least[static_cast<size_t>(skipped)]) return;
        if (i == colles.size()) {
            for (size_t k = static_cast<size_t>(skipped); k < least.size(); ++k) {
                least[k] = std::min(least[k], pairs);
            }
            return;
        }
        for (int start : (*options)[i]) {
            int added = 0;
            bool clash = false;
            for (size_t j = 0; j < i && start >= 0; ++j) {
                const int other = picked[j];
                if (other < 0) continue;
                const int hours_i = problem.colle_hours(colles[i]);
                const int hours_j = problem.colle_hours(colles[j]);
                if (start / 24 == other / 24 &&
                    spans_overlap(start % 24, hours_i, other % 24, hours_j)) {
                    clash = true;
                    break;
                }
                added += spacing_penalty(rules, std::abs(start / 24 - other / 24), start % 24,
                                         other % 24);
            }
            if (clash) continue;
            picked[i] = start;
            self(self, i + 1, skipped + (start < 0), pairs + added);
        }
        picked[i] = -1;
    };
    extend(extend, 0, 0, 0);
    return least;
}

// The least that week `week` can cost with at least `skips` colles left out:
// their skip points and the pairs each group's remaining colles cannot avoid;
// 0 when the watch finds the deadline passed.
int least_cost_of_week(const class_problem& problem, int week, int skips, deadline_watch& watch) {
    std::vector<std::vector<int>> by_group;
    for (int g = 1; g <= problem.n_groups(); ++g) {
        if (watch.passed()) return 0;
        by_group.push_back(least_pairs_of_group(problem, g, week));
    }
    return least_week_cost(by_group, skips);
}

}  // namespace

std::optional<class_ceiling> ceiling_of(const class_problem& problem,
                                        const std::optional<plan_clock::time_point>& deadline) {
    deadline_watch watch(deadline);
    class_ceiling ceiling;
    const std::vector<std::vector<int>> weeks = rows_by_week(problem);
    ceiling.total = 100 * problem.n_groups();
    for (int w = 0; w < problem.n_weeks(); ++w) {
        ceiling.weeks.push_back(room_of_week(problem, w, weeks[static_cast<size_t>(w)], watch));
        const int skips = ceiling.weeks.back().due - ceiling.weeks.back().most;
        ceiling.fewest_skips += skips;
        ceiling.total -= least_cost_of_week(problem, w, skips, watch);
        if (watch.found_passed()) return std::nullopt;
    }
    return ceiling;
}

std::optional<std::vector<int>> subject_room_by_week(
    const class_problem& problem, int subject,
    const std::optional<plan_clock::time_point>& deadline) {
    deadline_watch watch(deadline);
    const size_t n_subjects = problem.model().subjects.size();
    std::vector<int> due(n_subjects, 0);
    std::vector<std::vector<int>> groups_due(n_subjects);
    // A group that takes the subject sits one colle of it a week at most.
    std::vector<int>& takers = groups_due[static_cast<size_t>(subject)];
    for (int g = 1; g <= problem.n_groups(); ++g) {
        if (takes_subject(problem.model().subjects[static_cast<size_t>(subject)], g))
            takers.push_back(g);
    }
    due[static_cast<size_t>(subject)] = static_cast<int>(takers.size());
    std::vector<int> room;
    for (const std::vector<int>& rows : rows_by_week(problem)) {
        room.push_back(most_in_week(problem, rows, due, groups_due, watch));
        if (watch.found_passed()) return std::nullopt;
    }
    return room;
}
