// Balancing the groups of free subjects over the weeks of the year, by what
// each week's slots and examiners can really hold.
#include "plan/free_phases.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "plan/class_ceiling.h"
#include "plan/class_problem.h"

namespace {

// Colles due and slots, by week and length; a free subject's colles due and
// the most its examiners can take, by subject and week.
struct week_loads {
    std::map<std::pair<int, int>, int> due;
    std::map<std::pair<int, int>, int> slots;
    std::map<std::pair<size_t, int>, int> subject_due;
    std::map<size_t, std::vector<int>> subject_room;
};

week_loads fixed_loads(const class_model& c, const class_year& year, const phase_table& phases,
                       deadline_watch& watch) {
    const int n_weeks = year.n_weeks();
    week_loads loads;
    for (const dated_slot& s : year.slots) ++loads.slots[{s.week, s.hours}];
    for (size_t s = 0; s < c.subjects.size(); ++s) {
        const class_subject& subject = c.subjects[s];
        if (subject.when.phase == phase_kind::free) continue;
        for (int g = 1; g <= c.groups; ++g) {
            if (watch.passed()) return loads;
            for (int w = 0; w < n_weeks; ++w) {
                if (is_due(subject.when, phases[s][static_cast<size_t>(g - 1)], w)) {
                    ++loads.due[{w, subject.hours}];
                }
            }
        }
    }
    return loads;
}

// The room of every free subject, week by week; false when the deadline came first.
bool add_subject_rooms(const class_model& c, const class_year& year, const phase_table& phases,
                       const std::optional<plan_clock::time_point>& deadline, week_loads& loads) {
    const std::optional<class_problem> problem =
        class_problem::built_before(c, year, phases, deadline);
    if (!problem) return false;
    for (size_t s = 0; s < c.subjects.size(); ++s) {
        if (c.subjects[s].when.phase != phase_kind::free) continue;
        std::optional<std::vector<int>> room =
            subject_room_by_week(*problem, static_cast<int>(s), deadline);
        if (!room) return false;
        loads.subject_room[s] = std::move(*room);
    }
    return true;
}

// What a phase costs: the weeks where it would add a colle beyond the
// subject's room or beyond the slots of its length, then the subject's
// colles already due in its weeks, then all the colles due there.
std::tuple<int, int, int> phase_cost(const class_subject& subject, size_t s, int phase, int n_weeks,
                                     week_loads& loads) {
    std::tuple<int, int, int> cost{0, 0, 0};
    const std::vector<int>& room = loads.subject_room[s];
    for (int w = 0; w < n_weeks; ++w) {
        if (!is_due(subject.when, phase, w)) continue;
        const int due = loads.due[{w, subject.hours}];
        const int subject_due = loads.subject_due[{s, w}];
        if (due >= loads.slots[{w, subject.hours}] || subject_due >= room[static_cast<size_t>(w)])
            ++std::get<0>(cost);
        std::get<1>(cost) += subject_due;
        std::get<2>(cost) += due;
    }
    return cost;
}

void add_due(const class_subject& subject, size_t s, int phase, int n_weeks, week_loads& loads) {
    for (int w = 0; w < n_weeks; ++w) {
        if (!is_due(subject.when, phase, w)) continue;
        ++loads.due[{w, subject.hours}];
        ++loads.subject_due[{s, w}];
    }
}

}  // namespace

bool has_free_phase(const class_model& c) {
    return std::any_of(c.subjects.begin(), c.subjects.end(),
                       [](const class_subject& s) { return s.when.phase == phase_kind::free; });
}

std::optional<phase_table> choose_phases(const class_model& c, const class_year& year,
                                         const std::optional<plan_clock::time_point>& deadline) {
    phase_table phases = year.phases;
    if (!has_free_phase(c)) return phases;
    const int n_weeks = year.n_weeks();
    deadline_watch watch(deadline);
    week_loads loads = fixed_loads(c, year, phases, watch);
    if (watch.found_passed() || !add_subject_rooms(c, year, phases, deadline, loads))
        return std::nullopt;
    for (int g = 1; g <= c.groups; ++g) {
        if (watch.passed()) return std::nullopt;
        for (size_t s = 0; s < c.subjects.size(); ++s) {
            const class_subject& subject = c.subjects[s];
            if (subject.when.phase != phase_kind::free || subject.when.every < 1) continue;
            int best = 0;
            std::tuple<int, int, int> best_cost = phase_cost(subject, s, 0, n_weeks, loads);
            for (int p = 1; p < subject.when.every; ++p) {
                const std::tuple<int, int, int> cost = phase_cost(subject, s, p, n_weeks, loads);
                if (cost < best_cost) {
                    best = p;
                    best_cost = cost;
                }
            }
            phases[s][static_cast<size_t>(g - 1)] = best;
            add_due(subject, s, best, n_weeks, loads);
        }
    }
    return phases;
}
