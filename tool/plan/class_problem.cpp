// The general planner's view of a class's year.
#include "plan/class_problem.h"

#include <algorithm>
#include <climits>

#include "plan/overlap.h"
#include "util/dates.h"

// Turns a class and its year into lookup tables keyed by row, colle, group, subject and week. Both
// public ways in set the sizes, then run build(), whose steps fill the tables in turn and share
// one deadline watch. Rows come first because the examiner and busy tables are sized by them;
// neighbours and candidates come last because they are drawn from the colles. Weeks, rows, colles
// and subjects count from 0 but groups from 1, hence the g - 1 in the indexes.
int days_between(civil_day from, civil_day to) {
    const date a = date_of(from, 0);
    const date b = date_of(to, 0);
    // date_dist gets the earlier day first in both cases, and the sign is put back afterwards.
    return from <= to ? date_dist(a, b) : -date_dist(b, a);
}

class_problem::class_problem(const class_model& c, const class_year& year,
                             const phase_table& phases, unbuilt)
    : model_(&c),
      year_(&year),
      phases_(phases),
      n_weeks_(year.n_weeks()),
      n_subjects_(static_cast<int>(c.subjects.size())) {}

class_problem::class_problem(const class_model& c, const class_year& year,
                             const phase_table& phases)
    : class_problem(c, year, phases, unbuilt{}) {
    deadline_watch never(std::nullopt);
    build(never);
}

std::optional<class_problem> class_problem::built_before(
    const class_model& c, const class_year& year, const phase_table& phases,
    const std::optional<plan_clock::time_point>& deadline) {
    class_problem problem(c, year, phases, unbuilt{});
    deadline_watch watch(deadline);
    problem.build(watch);
    // build() returns nothing, and a step that stops early leaves its tables short, so the watch
    // must be asked here before the problem is handed out.
    if (watch.found_passed()) return std::nullopt;
    return problem;
}

void class_problem::build(deadline_watch& watch) {
    index_rows(watch);
    index_examiners(watch);
    mark_busy_times(watch);
    list_colles(phases_, watch);
    list_neighbours(watch);
    list_candidates(watch);
}

int class_problem::colle_hours(int colle) const {
    return model_->subjects[static_cast<size_t>(colles_[colle].subject)].hours;
}

void class_problem::index_rows(deadline_watch& watch) {
    const std::vector<civil_day>& mondays = year_->mondays;
    const civil_day first = mondays.empty() ? civil_day{} : mondays.front();
    for (const dated_slot& s : year_->slots) {
        if (watch.passed()) return;
        // Row r stands for slot r of the year, so later steps can use r as an index into
        // year_->slots and year_->examiners.
        rows_.push_back(
            plan_row{s.week, days_between(first, civil_day_of(s.start)), s.start.hour, s.hours});
    }
}

void class_problem::index_examiners(deadline_watch& watch) {
    row_examiners_.assign(rows_.size() * static_cast<size_t>(n_subjects_), {});
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (watch.passed()) return;
        for (int e : year_->examiners(r)) {
            const class_examiner& examiner = model_->examiners[static_cast<size_t>(e)];
            // A subject outside the range would index another row's cell or fall off the table.
            if (examiner.subject < 0 || examiner.subject >= n_subjects_) continue;
            row_examiners_[r * static_cast<size_t>(n_subjects_) +
                           static_cast<size_t>(examiner.subject)]
                .push_back(e);
        }
    }
    for (const class_examiner& examiner : model_->examiners) {
        most_per_week_.push_back(examiner.most_per_week.value_or(INT_MAX));
    }
}

void class_problem::mark_busy_times(deadline_watch& watch) {
    // group_busy() takes an empty table to mean that no group is busy, so none is allocated.
    if (model_->busy.empty()) return;
    const int n_groups = model_->groups;
    busy_.assign(rows_.size() * static_cast<size_t>(n_groups), 0);
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (watch.passed()) return;
        const int weekday = model_->slots[static_cast<size_t>(year_->slots[r].slot)].weekday;
        // Rows count weeks from 0 and busy times from 1, with both end weeks included: row week 0
        // is compared as week 1.
        const int week = rows_[r].week + 1;
        for (const busy_time& b : model_->busy) {
            if (b.weekday != weekday || week < b.first_week || week > b.last_week) continue;
            // spans_overlap takes a start and a length, so a busy time from 14 to 16 is passed as
            // 14 and 2.
            if (!spans_overlap(rows_[r].hour, rows_[r].hours, b.from, b.to - b.from)) continue;
            for (int g = 1; g <= n_groups; ++g) {
                // A busy time that lists no groups holds for every group.
                const bool named = b.groups.empty() ||
                                   std::find(b.groups.begin(), b.groups.end(), g) != b.groups.end();
                if (named)
                    busy_[r * static_cast<size_t>(n_groups) + static_cast<size_t>(g - 1)] = 1;
            }
        }
    }
}

void class_problem::list_colles(const phase_table& phases, deadline_watch& watch) {
    week_colles_.assign(static_cast<size_t>(n_weeks_), {});
    group_week_colles_.assign(static_cast<size_t>(n_weeks_ * model_->groups), {});
    group_subject_colles_.assign(static_cast<size_t>(n_subjects_ * model_->groups), {});
    // The year lists the colles due in the default phases; chosen ones differ.
    const bool in_the_years_phases = phases == year_->phases;
    // Ids are given out week by week, then group by group, which puts each list below in ascending
    // order of id and each group's colles of a subject in order of week.
    for (int w = 0; w < n_weeks_; ++w) {
        for (int g = 1; g <= model_->groups; ++g) {
            if (watch.passed()) return;
            const std::vector<int> chosen =
                in_the_years_phases ? std::vector<int>{} : due_subjects(*model_, phases, g, w);
            for (int s : in_the_years_phases ? year_->due_subjects(g, w) : chosen) {
                const int id = static_cast<int>(colles_.size());
                colles_.push_back(due_colle_of_class{g, w, s});
                week_colles_[static_cast<size_t>(w)].push_back(id);
                // With 30 weeks, group 2 in week 3 has cell (2 - 1) * 30 + 3 = 33.
                group_week_colles_[static_cast<size_t>((g - 1) * n_weeks_ + w)].push_back(id);
                group_subject_colles_[static_cast<size_t>((g - 1) * n_subjects_ + s)].push_back(id);
            }
        }
    }
}

void class_problem::list_neighbours(deadline_watch& watch) {
    neighbour_begin_.assign(colles_.size() + 1, 0);
    neighbours_.clear();
    for (size_t c = 0; c < colles_.size(); ++c) {
        if (watch.passed()) return;
        // The neighbours of all colles lie end to end in one vector; those of c run from here to
        // the start of c + 1.
        neighbour_begin_[c] = static_cast<int>(neighbours_.size());
        const due_colle_of_class& due = colles_[c];
        // The bounds stop at the year's ends: of 30 weeks, week 0 looks at 0 and 1, week 29 at 28
        // and 29.
        for (int w = std::max(0, due.week - 1); w <= std::min(n_weeks_ - 1, due.week + 1); ++w) {
            for (int other : colles_of_group(due.group, w)) {
                if (other != static_cast<int>(c)) neighbours_.push_back(other);
            }
        }
    }
    // The last colle needs this closing entry as its end.
    neighbour_begin_[colles_.size()] = static_cast<int>(neighbours_.size());
}

void class_problem::list_candidates(deadline_watch& watch) {
    std::vector<int> week_first(static_cast<size_t>(n_weeks_ + 1), static_cast<int>(rows_.size()));
    // Going backwards, the lowest row of each week is written last and stays.
    for (int r = static_cast<int>(rows_.size()); r-- > 0;) week_first[rows_[r].week] = r;
    // A week without rows takes the start of the next one, which makes its range empty. Rows in
    // weeks 0, 0 and 2 of three give 0, 3, 2, 3 before this pass and 0, 2, 2, 3 after it.
    for (int w = n_weeks_; w-- > 0;) week_first[w] = std::min(week_first[w], week_first[w + 1]);
    for (const due_colle_of_class& colle : colles_) {
        if (watch.passed()) return;
        // The list is added before any row is tested, so a colle that fits nowhere keeps an empty
        // one and candidates_ stays indexed by colle id.
        std::vector<int>& rows = candidates_.emplace_back();
        const int hours = model_->subjects[static_cast<size_t>(colle.subject)].hours;
        // The range holds exactly the week's rows only if the year lists its slots in week order.
        for (int r = week_first[colle.week]; r < week_first[colle.week + 1]; ++r) {
            if (rows_[r].hours != hours || group_busy(colle.group, r)) continue;
            if (!examiners_at(r, colle.subject).empty()) rows.push_back(r);
        }
    }
}
