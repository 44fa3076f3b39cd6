// Today's track as a class.
#include "model/builtin_class.h"

#include <tuple>

#include "model/week_files.h"
#include "model/wording.h"

namespace {

// Builds the model of the built-in track from the bytes of a slot file and an examiner file, and
// tells whether a given class comes to that same track. track_of_sizes has to run first, since the
// later steps read the subjects it puts in the model; take_slots and take_examiners then fill in
// the rest and keep the raw bytes. is_todays_track relies on those kept bytes: it builds the track
// again from them and compares the two models with same_class. The key and same_* helpers decide
// which fields count in that comparison.
class_subject subject(const char* name, std::vector<std::string> aliases, int hours, cadence when) {
    class_subject s;
    s.name = name;
    s.aliases = std::move(aliases);
    s.hours = hours;
    s.when = when;
    return s;
}

// std::tie holds references, so the key is only good while the slot it was made from lives.
auto slot_key(const class_slot& s) { return std::tie(s.weekday, s.hour, s.hours, s.room); }

auto subject_key(const class_subject& s) {
    return std::tie(s.name, s.hours, s.when.every, s.when.weeks, s.when.from_week,
                    s.when.until_week, s.when.phase, s.when.offset, s.groups);
}

// Only the weekday and hour of a free start enter the comparison. The order counts too: the same
// starts listed otherwise make another examiner.
std::vector<std::pair<int, int>> starts(const class_examiner& e) {
    std::vector<std::pair<int, int>> all;
    for (const weekly_start& s : e.free) all.emplace_back(s.weekday, s.hour);
    return all;
}

bool same_ranges(const std::vector<day_range>& a, const std::vector<day_range>& b) {
    // The form of std::equal with both ends answers false for lists of unequal length instead of
    // reading past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const day_range& x, const day_range& y) {
                          return x.first == y.first && x.last == y.last;
                      });
}

// The subject is an index into the class's subjects, so equal numbers mean the same subject only
// because same_class compares the subject lists as well.
bool same_examiner(const class_examiner& a, const class_examiner& b) {
    return a.name == b.name && a.subject == b.subject && starts(a) == starts(b) &&
           same_ranges(a.absent, b.absent) && a.most_per_week == b.most_per_week;
}

bool same_busy(const busy_time& a, const busy_time& b) {
    return std::tie(a.groups, a.weekday, a.from, a.to, a.first_week, a.last_week) ==
           std::tie(b.groups, b.weekday, b.from, b.to, b.first_week, b.last_week);
}

bool same_rules(const class_rules& a, const class_rules& b) {
    return std::tie(a.same_examiner_within, a.spread_examiners, a.same_day, a.same_hour_next_week,
                    a.both_evenings_within_4_days) ==
           std::tie(b.same_examiner_within, b.spread_examiners, b.same_day, b.same_hour_next_week,
                    b.both_evenings_within_4_days);
}

bool same_calendar(const class_calendar& a, const class_calendar& b) {
    return a.first_monday == b.first_monday && a.weeks == b.weeks &&
           same_ranges(a.holidays, b.holidays) && a.closed == b.closed;
}

template <typename T, typename Same>
bool all_same(const std::vector<T>& a, const std::vector<T>& b, Same same) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

class_model track_of_sizes(int weeks, int groups) {
    class_model c;
    c.groups = groups;
    c.subjects = builtin_subjects();
    c.calendar.weeks = weeks;
    return c;
}

void take_slots(class_model& c, const std::string& path, std::string bytes,
                std::optional<civil_day> first_monday) {
    // The bytes must be parsed before they are moved into the model below.
    template_week week = read_template_week(path, bytes, wording(c));
    c.slots_file = path;
    c.slots_bytes = std::move(bytes);
    c.slots_file_has_carriage_returns = week.carriage_returns;
    c.slots = std::move(week.slots);
    // A Monday given by the caller wins over the one read from the slot file.
    c.calendar.first_monday = first_monday.value_or(week.monday);
}

// c.subjects must be filled already, because the reader matches the file's subjects against it.
void take_examiners(class_model& c, const std::string& path, std::string bytes) {
    c.examiners = read_examiners_file(path, bytes, c.subjects, wording(c));
    c.examiners_file = path;
    c.examiners_bytes = std::move(bytes);
}

// Today's readers refuse what today's plan refuses: the slot file first,
// then the examiner file over the number of slots of its week.
size_t slots_a_week_for_today(const std::string& path, const std::string& bytes) {
    return creneaux_of_bytes(path.c_str(), bytes, 1).size();
}

void require_todays_examiners(const std::string& path, const std::string& bytes,
                              size_t slots_a_week) {
    // The result is dropped: the call is made for the input_error it throws on a file it refuses.
    colleurs_of_bytes(path.c_str(), bytes, 1, static_cast<int>(slots_a_week));
}

class_model track_of_bytes(const class_model& read, int weeks, int groups) {
    class_model c = track_of_sizes(weeks, groups);
    // Works on the bytes held by the model, not on the disk. With no first Monday passed, the
    // calendar starts at the slot file's own week, so a class that starts at another Monday
    // differs from the track.
    take_slots(c, read.slots_file, read.slots_bytes, std::nullopt);
    take_examiners(c, read.examiners_file, read.examiners_bytes);
    return c;
}

}  // namespace

// Examiners refer to subjects by their index here and same_class compares the lists in order, so
// moving a row changes what counts as today's track. Physique and Anglais differ in their cadence
// only by the offset, 1 against 0, which makes them alternate.
std::vector<class_subject> builtin_subjects() {
    // Maths is off in the week where week mod 4 is (g - 1) mod 4: a phase of g.
    return {
        subject("Maths", {"M*"}, 1, {4, 3, 1, phase_kind::staggered, 1}),
        subject("Physique", {"P*", "Physics"}, 1, {2, 1, 1, phase_kind::staggered, 1}),
        subject("Anglais", {"E*", "English"}, 1, {2, 1, 1, phase_kind::staggered, 0}),
        subject("Info", {"I*"}, 2, {6, 1, 26, phase_kind::together, 0}),
    };
}

class_model builtin_class(const std::string& slots, const std::string& examiners, int weeks,
                          int groups, std::optional<civil_day> first_monday) {
    // Today's reader refuses what today's plan refuses, before the class's own reading.
    std::string slot_bytes = read_regular_file(slots.c_str(), "a slot file");
    // The number of slots is needed by the examiner check, so a refused slot file stops the
    // reading before the examiner file is opened.
    const size_t week = slots_a_week_for_today(slots, slot_bytes);
    std::string examiner_bytes = read_regular_file(examiners.c_str(), "an examiner file");
    require_todays_examiners(examiners, examiner_bytes, week);
    class_model c = track_of_sizes(weeks, groups);
    // The bytes already checked are handed on, so both readers see the same content even if the
    // file changes meanwhile.
    take_slots(c, slots, std::move(slot_bytes), first_monday);
    take_examiners(c, examiners, std::move(examiner_bytes));
    return c;
}

class_model track_of_files(const std::string& slots, const std::string& examiners, int weeks,
                           int groups, std::optional<civil_day> first_monday) {
    class_model c = track_of_sizes(weeks, groups);
    take_slots(c, slots, read_regular_file(slots.c_str(), "a slot file"), first_monday);
    take_examiners(c, examiners, read_regular_file(examiners.c_str(), "an examiner file"));
    return c;
}

bool same_subject(const class_subject& a, const class_subject& b) {
    return subject_key(a) == subject_key(b);
}

bool same_class(const class_model& a, const class_model& b) {
    const auto same_slot = [](const class_slot& x, const class_slot& y) {
        return slot_key(x) == slot_key(y);
    };
    return a.groups == b.groups && all_same(a.subjects, b.subjects, same_subject) &&
           all_same(a.slots, b.slots, same_slot) &&
           all_same(a.examiners, b.examiners, same_examiner) &&
           same_calendar(a.calendar, b.calendar) && all_same(a.busy, b.busy, same_busy) &&
           same_rules(a.rules, b.rules);
}

bool is_todays_track(const class_model& c) {
    if (c.slots_file.empty() || c.examiners_file.empty()) return false;
    // Compared before any parsing, so that a class with other subjects is turned down without
    // reading its files again.
    if (!all_same(c.subjects, builtin_subjects(), same_subject)) return false;
    try {
        const size_t week = slots_a_week_for_today(c.slots_file, c.slots_bytes);
        require_todays_examiners(c.examiners_file, c.examiners_bytes, week);
        // The track is rebuilt with the class's own weeks and groups, so these two can't make the
        // difference; a changed slot, holiday, busy time or rule does.
        return same_class(c, track_of_bytes(c, c.calendar.weeks, c.groups));
    } catch (const input_error&) {
        // Files that today's readers refuse are a class of their own.
        return false;
    }
}
