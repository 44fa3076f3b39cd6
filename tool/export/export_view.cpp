// The timetable that the page and the calendars show, from a plain CSV or
// from a CSV read over a class.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "export/export.h"
#include "model/year.h"
#include "util/dates.h"

namespace {

// The Mondays of the weeks that hold a line, in order.
std::vector<date> mondays_of(const timetable_csv& csv) {
    // Keying by day_key sorts the Mondays and drops repeats in one go: lines on the Tuesday and
    // the Friday of one week give the same key, and try_emplace then leaves the first entry in
    // place.
    std::map<std::tuple<int, int, int>, date> mondays;
    for (const csv_slot& row : csv.slots) {
        const date monday = monday_of(row.slot.date);
        mondays.try_emplace(day_key(monday), monday);
    }
    std::vector<date> ordered;
    for (const auto& [key, monday] : mondays) ordered.push_back(monday);
    return ordered;
}

// The column of the page whose Monday is that of `day`, -1 when none is.
int week_column(const std::vector<date>& mondays, date day) {
    const auto key = day_key(monday_of(day));
    const auto found = std::find_if(mondays.begin(), mondays.end(),
                                    [&](const date& monday) { return day_key(monday) == key; });
    // The position counts from 0, so a day in the week of the third Monday gives 2. The workbook's
    // tables show a dash for a week of -1.
    return found == mondays.end() ? -1 : static_cast<int>(found - mondays.begin());
}

// Whether a line as written holds a colle: anything but group 0, "none" and "_".
bool holds_colle(int group, const std::string& examiner, const std::string& subject) {
    // One departure from the empty form is enough: group 0 with examiner "none" but subject
    // "Maths" still counts as a colle.
    return group != 0 || examiner != "none" || subject != "_";
}

shown_line shown_outside(const std::vector<date>& mondays, const outside_line& line) {
    const bool taken = holds_colle(line.group, line.examiner, line.subject);
    // The values go by position, as in the other shown_line lists below. No slot of the class
    // stands behind such a line, hence the subject rank of -1, the empty room and the absent
    // owner.
    return {line.line,
            line.start,
            line.length,
            line.group,
            line.examiner,
            line.subject,
            -1,
            "",
            week_column(mondays, line.start),
            taken,
            taken && line.examiner != "none",
            std::nullopt};
}

// The examiner whose own slot `slot` is, if any.
std::optional<slot_owner> owner_of(const class_model& c, const class_slot& slot) {
    // A negative owner means nobody's slot. This must come before the cast below, which would turn
    // -1 into a huge index.
    if (slot.owner < 0) return std::nullopt;
    const class_examiner& e = c.examiners[static_cast<size_t>(slot.owner)];
    return slot_owner{e.name, c.subjects[static_cast<size_t>(e.subject)].name, e.subject};
}

// The groups of a class: 1 to its size, then every larger group number
// that holds a colle.
std::vector<int> class_groups(const class_model& c, const class_timetable& t) {
    // A set, so that extra groups come out once each and ascending: with a size of 8 and colles of
    // groups 12, 10 and 12, the result is 1 to 8, then 10 and 12.
    std::set<int> beyond;
    for (const class_colle& colle : t.colles) {
        if (colle.group > c.groups) beyond.insert(colle.group);
    }
    std::vector<int> groups;
    for (int g = 1; g <= c.groups; ++g) groups.push_back(g);
    groups.insert(groups.end(), beyond.begin(), beyond.end());
    return groups;
}

}  // namespace

shown_timetable shown_of(const timetable_csv& csv) {
    shown_timetable shown;
    shown.title = "Colles \u2014 " + std::filesystem::path(csv.path).filename().string();
    shown.language = "en";
    shown.mondays = mondays_of(csv);
    // Maps each Monday to its column. The at() below always finds its key, since shown.mondays was
    // gathered from these same slots.
    std::map<std::tuple<int, int, int>, int> week_of;
    for (size_t w = 0; w < shown.mondays.size(); ++w) {
        week_of[day_key(shown.mondays[w])] = static_cast<int>(w);
    }
    for (const csv_slot& row : csv.slots) {
        const creneau& slot = row.slot;
        // The subject's enum value serves as its rank, by which the workbook orders the examiners'
        // sheets. A plain CSV names no slot owner.
        shown.lines.push_back({row.line, slot.date, slot.length, slot.group, slot.name,
                               subject_word(slot.mat), static_cast<int>(slot.mat), row.room,
                               week_of.at(day_key(monday_of(slot.date))), is_taken(slot),
                               has_examiner(slot), std::nullopt});
    }
    shown.class_size = class_size(csv);
    shown.groups = listed_groups(csv);
    shown.has_rooms = csv.has_rooms;
    return shown;
}

shown_timetable shown_of(const class_model& c, const class_year& year, const class_csv& csv) {
    shown_timetable shown;
    shown.title = "Colles \u2014 " + c.name;
    shown.language = c.language;
    for (const civil_day& monday : year.mondays) shown.mondays.push_back(date_of(monday, 8));
    shown.holidays = c.calendar.holidays;
    shown.holiday_names = c.calendar.holiday_names;
    shown.closed = c.calendar.closed;
    const class_timetable& t = csv.timetable;
    // The slots, the colles and the two lists of written words run in parallel: index i must mean
    // the same slot in all four.
    for (size_t i = 0; i < t.slots.size(); ++i) {
        const class_colle& colle = t.colles[i];
        if (colle.line == 0) continue;  // a slot without line
        const dated_slot& slot = t.slots[i];
        const std::string& examiner = csv.examiners_written[i];
        const std::string& subject = csv.subjects_written[i];
        // Judged on the words as the CSV has them, while the colle's own subject number only gives
        // the rank.
        const bool taken = holds_colle(colle.group, examiner, subject);
        // The room and the owner come from the class's slot, not from the CSV.
        const class_slot& template_slot = c.slots[static_cast<size_t>(slot.slot)];
        shown.lines.push_back({colle.line, slot.start, slot.hours, colle.group, examiner, subject,
                               colle.subject, template_slot.room, slot.week, taken,
                               taken && examiner != "none", owner_of(c, template_slot)});
    }
    std::stable_sort(shown.lines.begin(), shown.lines.end(),
                     [](const shown_line& a, const shown_line& b) { return a.line < b.line; });
    for (const outside_line& line : csv.outside) {
        // Needs shown.mondays already filled, as the line's week is looked up there.
        shown.outside.push_back(shown_outside(shown.mondays, line));
    }
    shown.class_size = c.groups;
    shown.groups = class_groups(c, t);
    for (const class_examiner& e : c.examiners) shown.examiners.push_back(e.name);
    shown.calendar_prefix = c.name;
    shown.has_rooms = c.has_rooms();
    shown.class_page = true;
    return shown;
}

// Builds the plain view first, then adds the outcome of the check; unlike the overload for a
// class, it lists no missing colles.
shown_timetable shown_of(const timetable_csv& csv, const check_report& report) {
    shown_timetable shown = shown_of(csv);
    shown.checked = true;
    shown.deviations = count_deviations(report);
    return shown;
}

shown_timetable shown_of(const class_model& c, const class_year& year, const class_csv& csv,
                         const class_check_report& report) {
    shown_timetable shown = shown_of(c, year, csv);
    shown.checked = true;
    shown.deviations = static_cast<int>(report.deviations.size());
    for (const skipped_colle& skipped : report.skipped) {
        // Keeps the subject both as its number and as its name; the number must be a valid index
        // into the class's subjects.
        shown.missing.push_back({skipped.group, skipped.subject,
                                 c.subjects[static_cast<size_t>(skipped.subject)].name,
                                 skipped.week});
    }
    return shown;
}
