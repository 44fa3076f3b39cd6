// The warnings before a search, from the class and its year.
#include "model/class_warnings.h"

#include <algorithm>
#include <map>

#include "model/builtin_class.h"
#include "model/week_files.h"
#include "model/wording.h"
#include "model/year.h"
#include "util/printable.h"

namespace {

// A warning and the place it is about, if any.
struct warning {
    warning(source_place about, std::string text)
        : place(std::move(about)), what(std::move(text)) {}
    source_place place;
    std::string what;
};

// "file:line: ", "file: " or nothing, before the warning.
std::string place_text(const source_place& place) {
    if (place.file.empty()) return "";
    if (place.line == 0) return place.file + ": ";
    return place.file + ":" + std::to_string(place.line) + ": ";
}

// "two-hour" / "de 2 heures", as the length of a colle or of a slot.
std::string length_words(int hours, const wording& w) {
    static const char* const english[] = {"", "one-hour", "two-hour", "three-hour", "four-hour"};
    if (w.french()) return hours == 1 ? "d'une heure" : "de " + std::to_string(hours) + " heures";
    return hours < 5 ? english[hours] : std::to_string(hours) + "-hour";
}

std::string colles_of_length(const class_subject& s, const wording& w) {
    return w.french() ? s.name + " : colles " + length_words(s.hours, w)
                      : s.name + ": " + length_words(s.hours, w) + " colles";
}

bool has_slot_of(const class_model& c, int hours) {
    return std::any_of(c.slots.begin(), c.slots.end(),
                       [&](const class_slot& s) { return s.hours == hours; });
}

bool falls_in_run(const class_subject& s, const class_model& c) {
    return s.when.from_week <= c.calendar.weeks;
}

std::vector<int> examiners_of(const class_model& c, int subject) {
    std::vector<int> found;
    for (int e = 0; e < static_cast<int>(c.examiners.size()); ++e) {
        if (c.examiners[static_cast<size_t>(e)].subject == subject) found.push_back(e);
    }
    return found;
}

// Editors change slot files without a sign: Windows line ends make every
// slot an hour longer, and stripped trailing spaces every slot an hour long.
void slot_file_warnings(const class_model& c, const wording& w, std::vector<warning>& out) {
    if (c.slots_file.empty()) return;
    const source_place file{c.slots_file, 0};
    if (c.slots_file_has_carriage_returns) {
        out.push_back(warning(
            file, w("the slot file has Windows line ends (carriage returns), and each counts as "
                    "one more hour: every slot reads an hour longer; save it with line feeds alone",
                    "le fichier des créneaux a des fins de ligne Windows (retours chariot), qui "
                    "comptent chacun une heure de plus : chaque créneau est lu une heure plus "
                    "long ; enregistrez-le avec des sauts de ligne seuls")));
    }
    const bool all_one_hour = !has_slot_of(c, 2) && has_slot_of(c, 1) &&
                              std::all_of(c.slots.begin(), c.slots.end(),
                                          [](const class_slot& s) { return s.hours == 1; });
    const bool longer_needed =
        std::any_of(c.subjects.begin(), c.subjects.end(),
                    [&](const class_subject& s) { return s.hours > 1 && falls_in_run(s, c); });
    if (all_one_hour && longer_needed) {
        out.push_back(warning(
            file, w("no slot is longer than an hour, but a subject needs longer colles: a "
                    "two-hour slot's line ends with a space, which an editor may have stripped",
                    "aucun créneau ne dure plus d'une heure, mais une matière demande des colles "
                    "plus longues : la ligne d'un créneau de deux heures finit par une espace, "
                    "qu'un éditeur a pu effacer")));
    }
}

bool is_builtin_subject(const class_subject& s) {
    const std::vector<class_subject> builtin = builtin_subjects();
    return std::any_of(builtin.begin(), builtin.end(),
                       [&](const class_subject& b) { return same_subject(b, s); });
}

void subject_warnings(const class_model& c, const wording& w, std::vector<warning>& out) {
    for (int i = 0; i < static_cast<int>(c.subjects.size()); ++i) {
        const class_subject& s = c.subjects[static_cast<size_t>(i)];
        if (!falls_in_run(s, c)) {
            // Today's info starts at week 26 whatever the run: no news.
            if (is_builtin_subject(s)) continue;
            out.push_back(warning(
                s.place, s.name + w(": from week ", " : à partir de la semaine ") +
                             std::to_string(s.when.from_week) +
                             w(", beyond the ", ", au-delà des ") +
                             w.count(c.calendar.weeks, "week", "weeks", "semaine", "semaines") +
                             w(" of colles: none falls in the run",
                               " de colles : aucune ne tombe dans la période")));
            continue;
        }
        if (examiners_of(c, i).empty()) {
            out.push_back(warning(s.place, s.name + w(": no examiner", " : aucun colleur")));
        }
        if (!has_slot_of(c, s.hours)) {
            out.push_back(warning(
                s.place,
                colles_of_length(s, w) + w(", but no ", ", mais aucun créneau ") +
                    (w.french() ? length_words(s.hours, w) : length_words(s.hours, w) + " slot")));
        }
    }
}

// An availability is of use only where a slot of the subject's length starts.
void availability_warnings(const class_model& c, const wording& w, std::vector<warning>& out) {
    for (const class_examiner& e : c.examiners) {
        const int hours = c.subjects[static_cast<size_t>(e.subject)].hours;
        // A subject without a slot of its length is said once, not per availability.
        if (!has_slot_of(c, hours)) continue;
        for (const weekly_start& free : e.free) {
            const auto starts_here = [&](const class_slot& s) {
                return s.weekday == free.weekday && s.hour == free.hour;
            };
            const bool any = std::any_of(c.slots.begin(), c.slots.end(), starts_here);
            const bool fitting = std::any_of(
                c.slots.begin(), c.slots.end(),
                [&](const class_slot& s) { return starts_here(s) && s.hours == hours; });
            if (fitting) continue;
            const std::string when =
                std::string(w.weekday_short(free.weekday)) + " " + std::to_string(free.hour) + "h";
            std::string what = e.name + w(" is free on ", " est libre le ") + when;
            what += any ? w(", when no ", ", quand aucun créneau ") +
                              (w.french() ? length_words(hours, w) + " ne commence"
                                          : length_words(hours, w) + " slot starts")
                        : w(", when no slot starts", ", quand aucun créneau ne commence");
            out.push_back(warning({e.place.file, free.line}, what));
        }
    }
}

// The colles of a subject that fall due in a week, its phases given or
// (free) balanced over the weeks of each period.
int due_in_week(const class_model& c, const phase_table& phases, int subject, int week) {
    const class_subject& s = c.subjects[static_cast<size_t>(subject)];
    if (s.when.phase == phase_kind::free) {
        if (week + 1 < s.when.from_week) return 0;
        return c.groups * s.when.weeks / s.when.every;
    }
    int due = 0;
    for (int g = 1; g <= c.groups; ++g) {
        if (is_due(s.when, phases[static_cast<size_t>(subject)][static_cast<size_t>(g - 1)],
                   week)) {
            ++due;
        }
    }
    return due;
}

bool free_at(const class_examiner& e, const class_slot& slot) {
    return std::any_of(e.free.begin(), e.free.end(), [&](const weekly_start& f) {
        return f.weekday == slot.weekday && f.hour == slot.hour;
    });
}

// The colles of a subject that the week's slots can hold: at each start, as
// many as there are slots of its length and examiners of it free there.
int room_in_week(const class_model& c, const std::vector<dated_slot>& week, int subject) {
    const class_subject& s = c.subjects[static_cast<size_t>(subject)];
    struct start_room {
        int slots = 0;
        int examiners = 0;
    };
    std::map<std::pair<int, int>, start_room> starts;  // by (weekday, hour)
    for (const dated_slot& d : week) {
        const class_slot& t = c.slots[static_cast<size_t>(d.slot)];
        if (t.hours != s.hours) continue;
        start_room& room = starts[{t.weekday, t.hour}];
        if (room.slots++ > 0) continue;
        for (int e : examiners_of(c, subject)) {
            const class_examiner& x = c.examiners[static_cast<size_t>(e)];
            if (free_at(x, t) && !is_absent(x, civil_day_of(d.start))) ++room.examiners;
        }
    }
    int room = 0;
    for (const auto& [start, at] : starts) room += std::min(at.slots, at.examiners);
    // Examiners with a weekly limit take no more than it.
    long limited = 0;
    for (int e : examiners_of(c, subject)) {
        const std::optional<int>& most = c.examiners[static_cast<size_t>(e)].most_per_week;
        limited += most ? *most : static_cast<long>(week.size());
    }
    return static_cast<int>(std::min<long>(room, limited));
}

std::string plural(int n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "de Maths", "d'Anglais".
std::string of_name(const std::string& name) {
    const std::string first = folded(name.substr(0, name.size() > 1 && name[0] & 0x80 ? 2 : 1));
    for (const char* vowel : {"a", "e", "i", "o", "u", "y", "h", "é", "è", "ê", "â", "î", "ô"}) {
        if (first == vowel) return "d'" + name;
    }
    return "de " + name;
}

std::string too_full(const class_subject& s, int due, int room, const wording& w) {
    if (w.french()) {
        return plural(due, "colle " + of_name(s.name) + " due",
                      "colles " + of_name(s.name) + " dues") +
               ", " + plural(room, "créneau ", "créneaux ") + length_words(s.hours, w) +
               " avec un colleur libre";
    }
    return plural(due, s.name + " colle due", s.name + " colles due") + ", " +
           plural(room, length_words(s.hours, w) + " slot", length_words(s.hours, w) + " slots") +
           " with an examiner free";
}

// "week 26", "weeks 3, 7, 11": the weeks (from 0) that share one warning.
std::string weeks_text(const std::vector<int>& weeks, const wording& w) {
    constexpr size_t most_named = 8;
    std::string text = weeks.size() == 1 ? w("week ", "semaine ") : w("weeks ", "semaines ");
    for (size_t i = 0; i < weeks.size() && i < most_named; ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(weeks[i] + 1);
    }
    if (weeks.size() > most_named)
        text +=
            w(" and ", " et ") + std::to_string(weeks.size() - most_named) + w(" more", " autres");
    return text;
}

void week_warnings(const class_model& c, const class_year& year, const wording& w,
                   std::vector<warning>& out) {
    std::vector<std::vector<dated_slot>> weeks(static_cast<size_t>(c.calendar.weeks));
    for (const dated_slot& d : year.slots) weeks[static_cast<size_t>(d.week)].push_back(d);
    const phase_table& phases = year.phases;
    for (int i = 0; i < static_cast<int>(c.subjects.size()); ++i) {
        const class_subject& s = c.subjects[static_cast<size_t>(i)];
        if (examiners_of(c, i).empty() || !has_slot_of(c, s.hours)) continue;
        // Weeks of one subject with the same figures make one warning.
        std::map<std::pair<int, int>, std::vector<int>> short_weeks;  // (due, room) -> weeks
        std::vector<std::pair<int, int>> order;
        for (int week = 0; week < static_cast<int>(weeks.size()); ++week) {
            const int due = due_in_week(c, phases, i, week);
            const int room = room_in_week(c, weeks[static_cast<size_t>(week)], i);
            if (due <= room) continue;
            std::vector<int>& same = short_weeks[{due, room}];
            if (same.empty()) order.emplace_back(due, room);
            same.push_back(week);
        }
        for (const auto& [due, room] : order) {
            out.push_back(warning({}, weeks_text(short_weeks[{due, room}], w) + w(": ", " : ") +
                                          too_full(s, due, room, w)));
        }
    }
}

std::vector<warning> all_warnings(const class_model& c, const class_year& year, const wording& w) {
    std::vector<warning> out;
    slot_file_warnings(c, w, out);
    subject_warnings(c, w, out);
    availability_warnings(c, w, out);
    week_warnings(c, year, w, out);
    return out;
}

}  // namespace

std::vector<std::string> class_warnings(const class_model& c, const class_year& year) {
    std::vector<std::string> lines;
    for (const warning& each : all_warnings(c, year, wording(c))) {
        lines.push_back(place_text(each.place) + each.what);
    }
    return lines;
}

// The place first, so that editors and terminals can open it. Each warning
// is escaped whole: a line feed in a name must not start a line of its own.
std::string warnings_text(const class_model& c, const class_year& year) {
    const wording w(c);
    std::string text;
    for (const warning& each : all_warnings(c, year, w)) {
        text +=
            printable(place_text(each.place) + w("warning: ", "attention : ") + each.what) + "\n";
    }
    return text;
}
