// One model of a class and of a timetable over it, filled by every reader
// (the class file, the slot and examiner files, the timetable CSV) and read
// by every verb (plan, check, export, diff, edit). Plain data: the operations
// live in the files named after them.
#pragma once

#include <climits>
#include <compare>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "algorithm.h"
#include "structure.h"

// A day of the calendar, without hour.
struct civil_day {
    int year = 0;
    int month = 0;
    int day = 0;
    auto operator<=>(const civil_day&) const = default;
};

// Where a value came from, so that a report can name it: "class.toml:12".
struct source_place {
    std::string file;
    int line = 0;  // 0: no line (a built-in value)
};

// How often a subject's colles fall, in weeks of colles numbered from 1:
// counted from `from_week`, the weeks fall in periods of `every`, and a group
// has the colle in `weeks` consecutive weeks of each period from its phase,
// until `until_week` (included). The class file's first_day and last_day are
// read into these two weeks.
enum class phase_kind {
    staggered,  // group g's phase is g - 1 (modulo every), plus offset
    together,   // every group's phase is offset
    free,       // the planner chooses each group's phase
};

struct cadence {
    int every = 1;
    int weeks = 1;
    int from_week = 1;
    phase_kind phase = phase_kind::staggered;
    int offset = 0;
    int until_week = INT_MAX;
};

struct class_subject {
    std::string name;                  // any UTF-8, written in the CSV's matiere column
    std::vector<std::string> aliases;  // what an examiner's subject line may say, any case
    int hours = 1;                     // a colle needs a slot of this length
    cadence when;
    source_place place;
    // The groups that take the subject, in the order that counts their
    // staggered phases; empty: every group, group g counted g-th.
    std::vector<int> groups = {};
};

// One slot of the template week; each week of colles is that week moved to
// its calendar week.
struct class_slot {
    int weekday = 0;  // 0 Monday ... 5 Saturday
    int hour = 0;
    int hours = 1;
    std::string room;  // empty when the class has no rooms
    source_place place;
    // The examiner whose own slot it is (an index into class_model::examiners),
    // the only one to take colles there; -1: any examiner free at its start.
    int owner = -1;
    // An examiner's slot may hold colles only between two days, both
    // included, and only in the weeks of colles w (from 1) where w - 1 -
    // offset is a multiple of `every`.
    std::optional<civil_day> first_day = std::nullopt;
    std::optional<civil_day> last_day = std::nullopt;
    int every = 1;
    int offset = 0;
};

// A start of the template week at which an examiner is free.
struct weekly_start {
    int weekday = 0;
    int hour = 0;
    int line = 0;  // of the examiner file or class file, 0 when none
    auto operator<=>(const weekly_start&) const = default;
};

struct day_range {
    civil_day first;
    civil_day last;  // included
};

struct class_examiner {
    std::string name;
    int subject = 0;  // index into class_model::subjects
    std::vector<weekly_start> free;
    std::vector<day_range> absent;     // no colle on these days
    std::optional<int> most_per_week;  // colles a week at most
    source_place place;
    // Where the class file says absent and most_per_week, for the reports.
    source_place absent_place = {};
    source_place most_per_week_place = {};
};

struct class_calendar {
    civil_day first_monday;
    int weeks = 0;  // weeks of colles; weeks without colles are not counted
    std::vector<day_range> holidays;
    // The days after `last_day` in its week are closed days too.
    std::vector<civil_day> closed;
    source_place place;
    // The last day of colles, when the class file gives it in place of `weeks`.
    std::optional<civil_day> last_day = std::nullopt;
    // The names the class file gives holidays, by their first day.
    std::map<civil_day, std::string> holiday_names = {};
};

// Groups that cannot take colles at these times.
struct busy_time {
    std::vector<int> groups;  // empty: every group
    int weekday = 0;
    int from = 0;  // hours: a slot overlapping [from, to) is busy
    int to = 0;
    int first_week = 1;  // weeks of colles, both included
    int last_week = INT_MAX;
    std::string why;
    source_place place;
};

struct class_rules {
    // A group meets the same examiner of a subject at most once in this many
    // of its colles of that subject; nothing: no such rule.
    std::optional<int> same_examiner_within;
    bool spread_examiners = false;
    // The spacing score's points, today's by default.
    int same_day = default_spacing.same_day;
    int same_hour_next_week = default_spacing.same_hour_next_week;
    int both_evenings_within_4_days = default_spacing.both_evenings_within_4_days;
    source_place place = {};  // the class file's [rules], when it has one
    spacing_weights spacing() const {
        return {same_day, same_hour_next_week, both_evenings_within_4_days};
    }
};

struct class_model {
    std::string name;
    int groups = 0;
    std::string language = "en";  // "fr" or "en"
    source_place place;           // the class file, or empty for a built-in class
    // The slot file and the examiner file the class names, as paths that open
    // from here; empty when the class writes its slots or examiners itself.
    std::string slots_file;
    std::string examiners_file;
    bool slots_file_has_carriage_returns = false;  // Windows line ends: every slot an hour longer
    // Their bytes as the class's reading read them, so that no later step of
    // a run opens them again.
    std::string slots_bytes;
    std::string examiners_bytes;
    std::vector<class_subject> subjects;
    std::vector<class_slot> slots;  // the template week, in time order
    std::vector<class_examiner> examiners;
    class_calendar calendar;
    std::vector<busy_time> busy;
    class_rules rules;
    bool has_rooms() const {
        for (const class_slot& s : slots) {
            if (!s.room.empty()) return true;
        }
        return false;
    }
};

// One slot of the year: a template slot in one week of colles, on a day that
// is neither a holiday nor closed.
struct dated_slot {
    int week = 0;  // week of colles, from 0
    int slot = 0;  // index into class_model::slots
    date start;    // day and hour
    int hours = 1;
};

// A timetable over a class: the slots of the year in time order, each free
// or holding one colle.
struct class_colle {
    int group = 0;      // 0: free
    int examiner = -1;  // index into class_model::examiners
    int subject = -1;   // index into class_model::subjects
    int line = 0;       // CSV line it was read from, 0 when made in memory
};

struct class_timetable {
    std::vector<dated_slot> slots;
    std::vector<class_colle> colles;  // one per slot
};
