// The memory estimate of a class's plan, from the counts of its class file:
// each term follows a table of the problem (class_problem), of a placement
// (class_placement), of the bound (class_ceiling), of the local search
// (class_search) or of the check.
#include "plan/class_cost.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "model/year.h"
#include "plan/class_problem.h"
#include "util/dates.h"

namespace {

constexpr double int_bytes = sizeof(int);
constexpr double vector_bytes = sizeof(std::vector<int>);
// A vector filled by push_back holds up to twice its size.
constexpr double growth = 1.5;
// A node of a std::map or std::set, with its allocation's overhead.
constexpr double tree_node_bytes = 64;
// A placement's place of a colle: its row, examiner, day and hour.
constexpr double place_bytes = 4 * int_bytes;
// A line of the timetable CSV as text, read back, and checked.
constexpr double csv_line_bytes = 256;
// What the check reports of a colle at most: a skipped one, with its message.
constexpr double checked_colle_bytes = 64;
// The run exchange's memo, bounded by the search itself (run_exchange.h).
constexpr double most_memo_entries = 1 << 22;
constexpr double memo_entry_bytes = 16;

constexpr int days_a_week = 7;
using by_weekday = std::array<double, days_a_week>;

// The weeks of colles, by day of the week: how many of them, counted from
// each week on, hold that day (neither a holiday nor closed).
struct open_days {
    int weeks = 0;
    std::vector<by_weekday> from_week;  // one more than the weeks: none from the last on
};

open_days open_days_of(const class_model& c) {
    const std::vector<civil_day> mondays = weeks_of_colles(c);
    open_days days;
    days.weeks = static_cast<int>(mondays.size());
    days.from_week.assign(mondays.size() + 1, by_weekday{});
    for (size_t w = mondays.size(); w-- > 0;) {
        days.from_week[w] = days.from_week[w + 1];
        for (int d = 0; d < days_a_week; ++d) {
            const civil_day day = civil_day_of(increment_date(date_of(mondays[w], 0), d));
            if (!is_day_off(c.calendar, day)) days.from_week[w][static_cast<size_t>(d)] += 1;
        }
    }
    return days;
}

// The template week's slots by start and length, and the subjects with an
// examiner free at each start.
struct template_week {
    std::map<std::tuple<int, int, int>, double> slots;  // (weekday, hour, hours)
    by_weekday slots_by_day{};
    std::map<std::pair<int, int>, double> free_examiners;  // (weekday, hour)
    std::set<std::tuple<int, int, int>> subject_starts;    // (subject, weekday, hour)
};

template_week template_week_of(const class_model& c) {
    template_week week;
    for (const class_slot& s : c.slots) {
        week.slots[{s.weekday, s.hour, s.hours}] += 1;
        week.slots_by_day[static_cast<size_t>(s.weekday)] += 1;
    }
    for (const class_examiner& e : c.examiners) {
        if (e.subject < 0 || e.subject >= static_cast<int>(c.subjects.size())) continue;
        std::set<std::pair<int, int>> starts;
        for (const weekly_start& f : e.free) starts.emplace(f.weekday, f.hour);
        for (const auto& [day, hour] : starts) {
            week.free_examiners[{day, hour}] += 1;
            week.subject_starts.emplace(e.subject, day, hour);
        }
    }
    return week;
}

// The template slots of the subject's length at a start where one of its
// examiners is free, by day, and how many such starts there are.
struct subject_slots {
    by_weekday by_day{};
    double starts = 0;
};

std::vector<subject_slots> slots_of_subjects(const class_model& c, const template_week& week) {
    std::vector<subject_slots> of(c.subjects.size());
    for (const auto& [subject, day, hour] : week.subject_starts) {
        const int hours = c.subjects[static_cast<size_t>(subject)].hours;
        const auto it = week.slots.find({day, hour, hours});
        if (it == week.slots.end()) continue;
        of[static_cast<size_t>(subject)].by_day[static_cast<size_t>(day)] += it->second;
        of[static_cast<size_t>(subject)].starts += 1;
    }
    return of;
}

// Weeks of colles from the subject's first one, and the share of them in
// which a group has its colle, a little above the real one.
struct subject_weeks {
    int from = 0;
    double weeks = 0;
    double share = 0;
};

subject_weeks weeks_of_subject(const cadence& when, int n_weeks) {
    subject_weeks of;
    of.from = std::clamp(when.from_week - 1, 0, n_weeks);
    of.weeks = n_weeks - of.from;
    if (when.every < 1 || of.weeks <= 0) return of;
    const double periods = std::ceil(of.weeks / when.every);
    of.share = std::min(of.weeks, periods * std::min(when.weeks, when.every)) / of.weeks;
    return of;
}

// The counts that the tables follow.
struct class_counts {
    double groups = 0, subjects = 0, examiners = 0, weeks = 0;
    double rows = 0;           // slots of the year
    double row_examiners = 0;  // examiners free at each of them, summed
    double colles = 0;
    double week_colles = 0;  // colles of a week
    double candidates = 0;   // rows open to each colle, summed
    double week_edges = 0;   // edges of a week's network of groups, in the bound
    double group_week = 0;   // colles of a group in a week
};

class_counts counts_of(const class_model& c) {
    const open_days days = open_days_of(c);
    const template_week week = template_week_of(c);
    class_counts n;
    n.groups = c.groups;
    n.subjects = static_cast<double>(c.subjects.size());
    n.examiners = static_cast<double>(c.examiners.size());
    n.weeks = std::max(1, days.weeks);
    const by_weekday& every_week = days.from_week.front();
    for (int d = 0; d < days_a_week; ++d) {
        n.rows += week.slots_by_day[static_cast<size_t>(d)] * every_week[static_cast<size_t>(d)];
    }
    for (const auto& [start, count] : week.free_examiners) {
        const auto [day, hour] = start;
        const auto first = week.slots.lower_bound({day, hour, 0});
        for (auto it = first; it != week.slots.end() && std::get<0>(it->first) == day &&
                              std::get<1>(it->first) == hour;
             ++it) {
            n.row_examiners += count * it->second * every_week[static_cast<size_t>(day)];
        }
    }
    const std::vector<subject_slots> open = slots_of_subjects(c, week);
    for (size_t s = 0; s < c.subjects.size(); ++s) {
        const subject_weeks due = weeks_of_subject(c.subjects[s].when, days.weeks);
        const by_weekday& from = days.from_week[static_cast<size_t>(due.from)];
        double rows = 0;
        for (int d = 0; d < days_a_week; ++d) {
            rows += open[s].by_day[static_cast<size_t>(d)] * from[static_cast<size_t>(d)];
        }
        n.colles += n.groups * due.weeks * due.share;
        n.week_colles += n.groups * due.share;
        n.candidates += n.groups * due.share * rows;
        n.week_edges += n.groups * due.share * (1 + 2 * open[s].starts);
    }
    n.group_week = n.colles / (n.groups * n.weeks);
    return n;
}

double problem_rows_bytes(const class_model& c, const class_counts& n) {
    const double busy = c.busy.empty() ? 0 : n.groups;
    return n.rows * (sizeof(dated_slot) + sizeof(plan_row) + n.subjects * vector_bytes + busy) +
           n.row_examiners * int_bytes * growth;
}

double problem_colles_bytes(const class_counts& n) {
    // The problem's colles with their lists by week, by group and week, and
    // by group and subject, their neighbours, and three phase tables (the
    // planner's, the problem's and the check's).
    const double neighbours = n.colles * std::max(0.0, 3 * n.group_week - 1);
    const double lists = n.weeks + n.groups * n.weeks + n.groups * n.subjects;
    return n.colles * (sizeof(due_colle_of_class) + 3 * int_bytes * growth + int_bytes) +
           lists * vector_bytes + neighbours * int_bytes * growth +
           3 * n.subjects * (vector_bytes + n.groups * int_bytes);
}

double candidates_bytes(const class_counts& n) {
    return n.colles * vector_bytes + n.candidates * int_bytes * growth;
}

// The networks of one week's bound, built and dropped week by week.
double bound_bytes(const class_counts& n) {
    const double edge_bytes = 3 * int_bytes + 2 * (2 * int_bytes + int_bytes);
    return n.week_edges * edge_bytes * growth + n.week_colles * tree_node_bytes;
}

double placement_bytes(const class_counts& n, bool repair) {
    const double targets = repair ? place_bytes : 0;
    return n.colles * (place_bytes + targets + int_bytes + int_bytes * growth) +
           n.rows * int_bytes + n.examiners * n.weeks * vector_bytes;
}

// A local search's own state beside its placements: what it saw and queued,
// and the memo of its run exchanges, which a class of too many groups goes
// without.
double local_search_bytes(const class_counts& n) {
    const double memo_entries = (n.groups * (n.groups + 1) / 2 + 1) * n.weeks;
    const double memo = memo_entries <= most_memo_entries ? memo_entries * memo_entry_bytes : 0;
    const double group_weeks = (n.groups + 1) * n.weeks;
    return n.colles * (2 * int_bytes + 1 + int_bytes * growth) + memo +
           group_weeks * 4 * sizeof(long long);
}

// The tables that the local searches share.
double search_tables_bytes(const class_counts& n) {
    return n.groups * n.weeks * (int_bytes + vector_bytes) + n.colles * int_bytes +
           n.colles * (int_bytes + n.group_week * 2 * int_bytes * growth);
}

// The run's own copy of the class, with the names and paths each of its
// slots and examiners keep.
double model_bytes(const class_model& c) {
    constexpr double names_bytes = 64;
    double bytes = static_cast<double>(c.slots.size()) * (sizeof(class_slot) + names_bytes);
    for (const class_examiner& e : c.examiners) {
        bytes += sizeof(class_examiner) + names_bytes +
                 static_cast<double>(e.free.size()) * sizeof(weekly_start);
    }
    return bytes + static_cast<double>(c.subjects.size()) * (sizeof(class_subject) + names_bytes);
}

// The timetable written, as text and read back, and its check.
double check_bytes(const class_counts& n, bool repair) {
    const double kept = repair ? n.rows * csv_line_bytes : 0;
    return n.rows * csv_line_bytes + n.colles * checked_colle_bytes + kept;
}

}  // namespace

class_cost class_cost_of(const class_model& c, bool polish, bool repair) {
    const class_counts n = counts_of(c);
    class_cost cost;
    cost.rows = n.rows;
    cost.colles = n.colles;
    const double placement = placement_bytes(n, repair);
    // The constructions each hold the one in the making and the thread's
    // best; the local searches their own, the best of their walk and the
    // walk's start, beside the best of all.
    cost.thread_bytes = polish ? 3 * placement + local_search_bytes(n) : 2 * placement;
    const double rows = problem_rows_bytes(c, n);
    const double colles = problem_colles_bytes(n);
    const double candidates = candidates_bytes(n);
    // Apart from the problem, the run holds at once either a week's bound,
    // or the search's shared state, or the timetable written and its check.
    const double shared_search = placement + (polish ? search_tables_bytes(n) : 0);
    const double after_problem =
        std::max({bound_bytes(n), shared_search, check_bytes(n, repair) + placement});
    cost.shared_bytes = model_bytes(c) + rows + colles + candidates + after_problem;
    cost.parts = {{cost_part::kind::rows, n.rows, rows},
                  {cost_part::kind::candidates, n.candidates, candidates},
                  {cost_part::kind::colles, n.colles, colles},
                  {cost_part::kind::search, 1, cost.thread_bytes}};
    return cost;
}

int threads_holding_copies(int jobs, int attempts, bool polish) {
    const int threads = std::max(1, jobs);
    return polish ? threads : std::min(threads, std::max(1, attempts));
}

double bytes_with_threads(const class_cost& cost, int threads) {
    return cost.shared_bytes + cost.thread_bytes * threads;
}

cost_part largest_part(const class_cost& cost, int threads) {
    cost_part largest = cost.parts.front();
    for (cost_part part : cost.parts) {
        if (part.what == cost_part::kind::search) {
            part.count = threads;
            part.bytes *= threads;
        }
        if (part.bytes > largest.bytes) largest = part;
    }
    return largest;
}
