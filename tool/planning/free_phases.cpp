// Balancing the groups of free subjects over the weeks of the year.
#include "planning/free_phases.h"

#include <map>
#include <utility>

namespace {

// Colles due and slots, by week and length.
struct week_loads {
    // Both maps are keyed by week, then hours, so a colle competes only with slots of its own
    // length.
    std::map<std::pair<int, int>, int> due;
    std::map<std::pair<int, int>, int> slots;
};

// Free subjects are left out, since the table still holds only their default phases; choose_phases
// adds their colles as it settles each one.
week_loads fixed_loads(const class_model& c, const phase_table& phases, int n_weeks) {
    week_loads loads;
    for (const dated_slot& s : year_slots(c)) ++loads.slots[{s.week, s.hours}];
    for (size_t s = 0; s < c.subjects.size(); ++s) {
        const class_subject& subject = c.subjects[s];
        if (subject.when.phase == phase_kind::free) continue;
        for (int g = 1; g <= c.groups; ++g) {
            for (int w = 0; w < n_weeks; ++w) {
                if (is_due(subject.when, phases[s][static_cast<size_t>(g - 1)], w)) {
                    ++loads.due[{w, subject.hours}];
                }
            }
        }
    }
    return loads;
}

// What a phase costs: the colles it would add beyond the slots, then the
// colles already due in its weeks.
std::pair<int, int> phase_cost(const class_subject& subject, int phase, int n_weeks,
                               week_loads& loads) {
    // Pairs compare by their first number, then the second: {0, 7} beats {1, 2}.
    std::pair<int, int> cost{0, 0};
    for (int w = 0; w < n_weeks; ++w) {
        if (!is_due(subject.when, phase, w)) continue;
        const int due = loads.due[{w, subject.hours}];
        // The count excludes the colle being weighed, so equality already means one too many: with
        // 3 slots, 3 due adds 1 and 2 due adds nothing.
        if (due >= loads.slots[{w, subject.hours}]) ++cost.first;
        cost.second += due;
    }
    return cost;
}

}  // namespace

// A greedy pass: each choice is final and weighs on those after it, so the order of groups and
// subjects matters.
phase_table choose_phases(const class_model& c) {
    phase_table phases = default_phases(c);
    const int n_weeks = static_cast<int>(weeks_of_colles(c).size());
    week_loads loads = fixed_loads(c, phases, n_weeks);
    for (int g = 1; g <= c.groups; ++g) {
        for (size_t s = 0; s < c.subjects.size(); ++s) {
            const class_subject& subject = c.subjects[s];
            if (subject.when.phase != phase_kind::free || subject.when.every < 1) continue;
            int best = 0;
            std::pair<int, int> best_cost = phase_cost(subject, 0, n_weeks, loads);
            for (int p = 1; p < subject.when.every; ++p) {
                const std::pair<int, int> cost = phase_cost(subject, p, n_weeks, loads);
                // Strictly less, so among equal costs the lowest phase stays.
                if (cost < best_cost) {
                    best = p;
                    best_cost = cost;
                }
            }
            phases[s][static_cast<size_t>(g - 1)] = best;
            // The chosen colles must be counted before the next subject or group is weighed, or
            // all would crowd into the same weeks.
            for (int w = 0; w < n_weeks; ++w) {
                if (is_due(subject.when, best, w)) ++loads.due[{w, subject.hours}];
            }
        }
    }
    return phases;
}
