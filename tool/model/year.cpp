// The calendar and the cadences of a class evaluated over its year.
#include "model/year.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>

#include "model/wording.h"
#include "util/dates.h"

namespace {

// The remainder of n by m in [0, m), for negative offsets too.
int positive_mod(int n, int m) { return ((n % m) + m) % m; }

// Both ends belong to the range, so a single day off has the same `first` and `last`.
bool in_range(const day_range& range, civil_day day) {
    return range.first <= day && day <= range.last;
}

// The days of the week (0 Monday) that hold at least one template slot.
std::vector<int> template_days(const class_model& c) {
    std::vector<int> days;
    for (const class_slot& s : c.slots) days.push_back(s.weekday);
    // Sorted first because std::unique drops only neighbouring duplicates.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

bool week_has_colles(const days_off& off, civil_day monday, const std::vector<int>& days) {
    return std::any_of(days.begin(), days.end(),
                       [&](int weekday) { return !off.contains(day_in_week(monday, weekday)); });
}

// Template slot indices by day of the week and hour, the order of the year.
std::vector<int> slots_in_time_order(const class_model& c) {
    std::vector<int> order(c.slots.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so slots at the same day and hour keep their order in the class.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const class_slot& x = c.slots[static_cast<size_t>(a)];
        const class_slot& y = c.slots[static_cast<size_t>(b)];
        return std::pair(x.weekday, x.hour) < std::pair(y.weekday, y.hour);
    });
    return order;
}

// Calls `take` with each subject due to the group in the week, in order.
template <typename Take>
void each_due_subject(const class_model& c, const phase_table& phases, int group, int week,
                      Take take) {
    for (int s = 0; s < static_cast<int>(c.subjects.size()); ++s) {
        const int phase = phases[static_cast<size_t>(s)][static_cast<size_t>(group - 1)];
        if (is_due(c.subjects[static_cast<size_t>(s)].when, phase, week)) take(s);
    }
}

}  // namespace

civil_day civil_day_of(date d) { return civil_day{d.year, d.month, d.day}; }

// Goes through a date so that the step can cross a month end: Monday 29/9/2025 and weekday 3 give
// 2/10/2025. The hour 0 is a filler that `civil_day_of` drops.
civil_day day_in_week(civil_day monday, int weekday) {
    return civil_day_of(increment_date(date_of(monday, 0), weekday));
}

date date_of(civil_day day, int hour) { return date{hour, day.day, day.month, day.year}; }

bool is_absent(const class_examiner& examiner, civil_day day) {
    return std::any_of(examiner.absent.begin(), examiner.absent.end(),
                       [&](const day_range& r) { return in_range(r, day); });
}

bool is_day_off(const class_calendar& calendar, civil_day day) {
    const auto in_holiday = [&](const day_range& range) { return in_range(range, day); };
    return std::any_of(calendar.holidays.begin(), calendar.holidays.end(), in_holiday) ||
           std::find(calendar.closed.begin(), calendar.closed.end(), day) != calendar.closed.end();
}

days_off::days_off(const class_calendar& calendar) : ranges_(calendar.holidays) {
    for (civil_day day : calendar.closed) ranges_.push_back({day, day});
    std::sort(ranges_.begin(), ranges_.end(),
              [](const day_range& a, const day_range& b) { return a.first < b.first; });
    // Overlapping ranges merged, so that the one range before a day is the only one to look at.
    std::vector<day_range> merged;
    for (const day_range& r : ranges_) {
        if (!merged.empty() && r.first <= merged.back().last) {
            merged.back().last = std::max(merged.back().last, r.last);
        } else {
            merged.push_back(r);
        }
    }
    ranges_ = std::move(merged);
}

bool days_off::contains(civil_day day) const {
    const auto after =
        std::upper_bound(ranges_.begin(), ranges_.end(), day,
                         [](civil_day d, const day_range& r) { return d < r.first; });
    return after != ranges_.begin() && day <= std::prev(after)->last;
}

std::vector<civil_day> weeks_of_colles(const class_model& c) {
    const std::vector<int> days = template_days(c);
    std::vector<civil_day> mondays;
    if (days.empty()) return mondays;
    const days_off off(c.calendar);
    // Holidays are finite, so past the last one every week counts.
    date monday = monday_of(date_of(c.calendar.first_monday, 0));
    while (static_cast<int>(mondays.size()) < c.calendar.weeks) {
        const civil_day day = civil_day_of(monday);
        if (week_has_colles(off, day, days)) mondays.push_back(day);
        monday = increment_date(monday, 7);
    }
    return mondays;
}

namespace {

std::vector<dated_slot> slots_of_weeks(const class_model& c,
                                       const std::vector<civil_day>& mondays) {
    const std::vector<int> order = slots_in_time_order(c);
    const days_off days(c.calendar);
    std::vector<dated_slot> year;
    for (int w = 0; w < static_cast<int>(mondays.size()); ++w) {
        // Each day of the week looked up once, not once per slot.
        std::optional<bool> off[7];
        for (int index : order) {
            const class_slot& s = c.slots[static_cast<size_t>(index)];
            const civil_day day = day_in_week(mondays[static_cast<size_t>(w)], s.weekday);
            std::optional<bool>& day_off = off[s.weekday];
            if (!day_off) day_off = days.contains(day);
            if (*day_off || !slot_open(s, w, day)) continue;
            year.push_back(dated_slot{w, index, date_of(day, s.hour), s.hours});
        }
    }
    return year;
}

// By slot of the template week: its owner alone for an examiner's own slot,
// else the examiners free at its start, in the class's order, each once.
// Each dated slot then only leaves out the absent.
std::vector<std::vector<int>> examiners_by_template_slot(const class_model& c) {
    std::map<std::pair<int, int>, std::vector<int>> at_start;  // by (weekday, hour)
    for (int e = 0; e < static_cast<int>(c.examiners.size()); ++e) {
        for (const weekly_start& f : c.examiners[static_cast<size_t>(e)].free) {
            std::vector<int>& free = at_start[{f.weekday, f.hour}];
            if (free.empty() || free.back() != e) free.push_back(e);
        }
    }
    std::vector<std::vector<int>> free;
    for (const class_slot& s : c.slots) {
        free.push_back(s.owner >= 0 ? std::vector<int>{s.owner} : at_start[{s.weekday, s.hour}]);
    }
    return free;
}

bool any_absent(const class_model& c, const std::vector<int>& examiners, civil_day day) {
    return std::any_of(examiners.begin(), examiners.end(),
                       [&](int e) { return is_absent(c.examiners[static_cast<size_t>(e)], day); });
}

void list_examiners_by_slot(const class_model& c, class_year& year) {
    const std::vector<std::vector<int>> in_week = examiners_by_template_slot(c);
    // Most template slots have no examiner ever absent: their dated slots
    // take the template's list without a look at the day.
    std::vector<char> ever_absent;
    for (const std::vector<int>& list : in_week) {
        for (int e : list) year.examiner_lists.add(e);
        year.examiner_lists.end_list();
        ever_absent.push_back(std::any_of(list.begin(), list.end(), [&](int e) {
            return !c.examiners[static_cast<size_t>(e)].absent.empty();
        }));
    }
    for (const dated_slot& s : year.slots) {
        const std::vector<int>& free = in_week[static_cast<size_t>(s.slot)];
        const civil_day day = civil_day_of(s.start);
        if (!ever_absent[static_cast<size_t>(s.slot)] || !any_absent(c, free, day)) {
            year.examiner_list_of.push_back(s.slot);
            continue;
        }
        for (int e : free) {
            if (!is_absent(c.examiners[static_cast<size_t>(e)], day)) year.examiner_lists.add(e);
        }
        year.examiner_lists.end_list();
        year.examiner_list_of.push_back(static_cast<int>(year.examiner_lists.size()) - 1);
    }
}

// The subjects due to every group in every week of colles, in these phases.
index_lists due_by_group_and_week(const class_model& c, const phase_table& phases, int n_weeks) {
    index_lists due;
    for (int g = 1; g <= c.groups; ++g) {
        for (int w = 0; w < n_weeks; ++w) {
            each_due_subject(c, phases, g, w, [&](int s) { due.add(s); });
            due.end_list();
        }
    }
    return due;
}

}  // namespace

bool slot_open(const class_slot& s, int week, civil_day day) {
    if (s.first_day && day < *s.first_day) return false;
    if (s.last_day && *s.last_day < day) return false;
    return positive_mod(week - s.offset, s.every) == 0;
}

bool takes_slot(const class_model& c, int examiner, const class_slot& slot) {
    if (slot.owner >= 0) return slot.owner == examiner;
    const class_examiner& e = c.examiners[static_cast<size_t>(examiner)];
    return std::any_of(e.free.begin(), e.free.end(), [&](const weekly_start& f) {
        return f.weekday == slot.weekday && f.hour == slot.hour;
    });
}

std::string calendar_end_fault(const class_model& c) {
    const std::vector<civil_day> mondays = weeks_of_colles(c);
    if (mondays.empty()) return "";
    // The last slot of the year falls on the last day of the template week
    // that is no day off in the last week of colles.
    const days_off off(c.calendar);
    int last_year = 0;
    for (int weekday : template_days(c)) {
        const civil_day day = day_in_week(mondays.back(), weekday);
        if (!off.contains(day)) last_year = day.year;
    }
    if (last_year <= last_calendar_year) return "";
    const wording say(c);
    return std::to_string(c.calendar.weeks) +
           say(" weeks of colles from ", " semaines de colles à partir du ") +
           iso_day(date_of(c.calendar.first_monday, 0)) +
           say(" run into year ", " débordent sur l'an ") + std::to_string(last_year) +
           say("; the last slot may fall in ", " ; le dernier créneau peut tomber en ") +
           std::to_string(last_calendar_year) + say(" at the latest", " au plus tard");
}

// The place in the period, from 0, where the group's turn begins. Unless the groups go together,
// they follow one another: with `every` 3 and no offset, groups 1 to 4 get 0, 1, 2, 0, and an
// offset of -1 moves group 1 to 2. An `every` below 1 returns early, before the division.
int group_phase(const cadence& when, int group) {
    if (when.every < 1) return 0;
    const int base = when.phase == phase_kind::together ? 0 : group - 1;
    return positive_mod(base + when.offset, when.every);
}

bool takes_subject(const class_subject& s, int group) {
    return s.groups.empty() || std::find(s.groups.begin(), s.groups.end(), group) != s.groups.end();
}

int subject_phase(const class_subject& s, int group) {
    if (s.groups.empty()) return group_phase(s.when, group);
    const auto at = std::find(s.groups.begin(), s.groups.end(), group);
    if (at == s.groups.end()) return no_phase;
    return group_phase(s.when, static_cast<int>(at - s.groups.begin()) + 1);
}

bool is_due(const cadence& when, int phase, int week) {
    const int counted = week + 1 - when.from_week;
    if (when.every < 1 || counted < 0 || phase == no_phase || week + 1 > when.until_week) {
        return false;
    }
    const int in_period = counted % when.every;
    return positive_mod(in_period - phase, when.every) < when.weeks;
}

phase_table default_phases(const class_model& c) {
    phase_table phases;
    for (const class_subject& s : c.subjects) {
        std::vector<int>& of_subject = phases.emplace_back();
        for (int g = 1; g <= c.groups; ++g) of_subject.push_back(subject_phase(s, g));
    }
    return phases;
}

std::vector<int> due_subjects(const class_model& c, const phase_table& phases, int group,
                              int week) {
    std::vector<int> due;
    each_due_subject(c, phases, group, week, [&](int s) { due.push_back(s); });
    return due;
}

class_year year_of(const class_model& c) {
    class_year year;
    year.mondays = weeks_of_colles(c);
    year.slots = slots_of_weeks(c, year.mondays);
    list_examiners_by_slot(c, year);
    year.phases = default_phases(c);
    year.due = due_by_group_and_week(c, year.phases, year.n_weeks());
    return year;
}
