// The calendar and the cadences of a class evaluated over its year: the
// weeks of colles, the dated slots of the year, and which subjects a group is
// due in a week of colles; and the year built from them once a run, which
// every verb and step reads.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/class_model.h"

// Mondays of the weeks of colles, from the calendar's first Monday on: a
// calendar week counts when at least one of the template week's days is
// neither a holiday nor closed. Empty when the template week has no slot.
std::vector<civil_day> weeks_of_colles(const class_model& c);

// Whether the examiner (an index into c.examiners) may take colles in the
// template slot: an examiner's own slot is its owner's alone, any other slot
// is for the examiners free at its start.
bool takes_slot(const class_model& c, int examiner, const class_slot& slot);

// Whether the template slot holds colles in week `week` of colles (from 0)
// on `day`, a day of that week: always, but for an examiner's slot given
// days or weeks. The calendar's days off are not looked at.
bool slot_open(const class_slot& s, int week, civil_day day);

// What makes the last slot of the year fall after the last calendar year
// (structure.h), which no timetable is written in, in the class's language:
// "3 weeks of colles from 9999-12-27 run into year 10000; …". Empty when it
// falls within it.
std::string calendar_end_fault(const class_model& c);

// Whether no colle can fall on this day: a holiday or a closed day.
bool is_day_off(const class_calendar& calendar, civil_day day);

// Whether the examiner is away on this day.
bool is_absent(const class_examiner& examiner, civil_day day);

// The same for many days: the holidays and closed days merged and sorted
// once, so that each day is found in a time that grows with their logarithm.
class days_off {
  public:
    explicit days_off(const class_calendar& calendar);
    bool contains(civil_day day) const;

  private:
    std::vector<day_range> ranges_;  // sorted, apart from one another
};

// The phase of group `group` (from 1) in `when`, in [0, every): g - 1 when
// staggered, 0 when together, plus the offset. A free phase is the planner's
// choice; this gives the staggered one, which spreads the groups evenly.
int group_phase(const cadence& when, int group);

// The phase of a group that does not take the subject: is_due is never true.
constexpr int no_phase = -1;

// Whether the group takes the subject at all.
bool takes_subject(const class_subject& s, int group);

// The group's phase in the subject, counted by its place among the groups
// that take it; no_phase when it does not.
int subject_phase(const class_subject& s, int group);

// Whether a group of phase `phase` has a colle in week `week` of colles
// (from 0): counted from from_week, the weeks fall in periods of `every`, and
// the group has the colle in `weeks` consecutive weeks of each period from
// its phase, until until_week. Never for no_phase.
bool is_due(const cadence& when, int phase, int week);

// Phases of every subject's groups: phases[subject][group - 1].
using phase_table = std::vector<std::vector<int>>;

// The phases that subject_phase gives, for every subject and group.
phase_table default_phases(const class_model& c);

// Indices of the subjects that group `group` is due in week `week` (from 0),
// in the order of the class's subjects.
std::vector<int> due_subjects(const class_model& c, const phase_table& phases, int group, int week);

civil_day civil_day_of(date d);
// The day `weekday` days after `monday`: 0 is the Monday itself.
civil_day day_in_week(civil_day monday, int weekday);
date date_of(civil_day day, int hour);

// Lists of indices one after another in one array, which a year of tens of
// thousands of slots builds far faster than as many vectors.
class index_lists {
  public:
    void add(int item) { items_.push_back(item); }
    void end_list() { begin_.push_back(static_cast<int>(items_.size())); }
    size_t size() const { return begin_.size() - 1; }
    std::span<const int> operator[](size_t list) const {
        return std::span<const int>(items_).subspan(
            static_cast<size_t>(begin_[list]),
            static_cast<size_t>(begin_[list + 1] - begin_[list]));
    }

  private:
    std::vector<int> items_;
    std::vector<int> begin_{0};  // of each list in items_, and one past the last
};

// The year of a class: its calendar, template week, examiners and cadences
// worked out once, for every step of a run to read.
struct class_year {
    std::vector<civil_day> mondays;  // of the weeks of colles
    // The template week moved to every week of colles, in time order,
    // without the slots that fall on a holiday or a closed day.
    std::vector<dated_slot> slots;
    // The examiner lists of the slots: the template week's first, then one
    // for each dated slot that an absence shortens, so that a year of many
    // slots holds each list once.
    index_lists examiner_lists;
    std::vector<int> examiner_list_of;  // by slot of the year
    phase_table phases;                 // default_phases
    // By group and week of colles: the subjects due in those phases.
    index_lists due;

    int n_weeks() const { return static_cast<int>(mondays.size()); }
    // The examiners free at the start of slot `slot` of the year and not
    // absent that day, whatever their subject, in the class's order.
    std::span<const int> examiners(size_t slot) const {
        return examiner_lists[static_cast<size_t>(examiner_list_of[slot])];
    }
    std::span<const int> due_subjects(int group, int week) const {
        return due[static_cast<size_t>((group - 1) * n_weeks() + week)];
    }
};

// Built once a run, where the class is read; a class changed after makes
// its year again.
class_year year_of(const class_model& c);
