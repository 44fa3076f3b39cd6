// The warnings before a search, from the class and its year.
#include "model/class_warnings.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "model/builtin_class.h"
#include "model/week_files.h"
#include "model/wording.h"
#include "model/year.h"
#include "util/dates.h"
#include "util/printable.h"

namespace {

// A warning and the place it is about, if any.
struct warning {
    // Taking a source_place lets callers pass braces: `{}` for a warning about no place, or a file
    // and a line.
    warning(source_place about, std::string text)
        : place(std::move(about)), what(std::move(text)) {}
    source_place place;
    std::string what;
};

// The warnings in full, and grouped for the run's output: a kind that can
// come many times for one subject (an availability, a week) is one line per
// subject there.
struct warning_lists {
    std::vector<warning> each;
    std::vector<warning> grouped;
    void add(const warning& one) {
        each.push_back(one);
        grouped.push_back(one);
    }
};

// How many items a grouped line names before it counts the rest.
constexpr size_t most_named = 4;
// How many weeks a line of the full list names.
constexpr size_t most_weeks_in_full = 8;

// "file:line: ", "file: " or nothing, before the warning.
std::string place_text(const source_place& place) {
    // The file is tested before the line, since a line number alone leads nowhere.
    if (place.file.empty()) return "";
    if (place.line == 0) return place.file + ": ";
    return place.file + ":" + std::to_string(place.line) + ": ";
}

// What the warnings look up for each subject and examiner, gathered once so
// that they take a time that follows the size of the class, not its square.
struct class_index {
    explicit class_index(const class_model& c) : examiners_of(c.subjects.size()) {
        for (size_t e = 0; e < c.examiners.size(); ++e) {
            examiners_of[static_cast<size_t>(c.examiners[e].subject)].push_back(
                static_cast<int>(e));
        }
        for (const class_slot& s : c.slots) lengths_at[{s.weekday, s.hour}].insert(s.hours);
        for (const class_slot& s : c.slots) slot_lengths.insert(s.hours);
    }
    bool has_slot_of(int hours) const { return slot_lengths.contains(hours); }

    std::vector<std::vector<int>> examiners_of;               // by subject, in the class's order
    std::map<std::pair<int, int>, std::set<int>> lengths_at;  // (weekday, hour) -> slot lengths
    std::set<int> slot_lengths;
};

// "two-hour" / "de 2 heures", as the length of a colle or of a slot.
std::string length_words(int hours, const wording& w) {
    // The index is the number of hours, so the table serves 1 to 4 and the test below sends 5 to
    // "5-hour". Entry 0 only fills its place. Hours must not be negative.
    static const char* const english[] = {"", "one-hour", "two-hour", "three-hour", "four-hour"};
    if (w.french()) return hours == 1 ? "d'une heure" : "de " + std::to_string(hours) + " heures";
    return hours < 5 ? english[hours] : std::to_string(hours) + "-hour";
}

// Word order differs between the languages, so the phrase is built separately for each: "Maths:
// two-hour colles", "Maths : colles de 2 heures".
std::string colles_of_length(const class_subject& s, const wording& w) {
    return w.french() ? s.name + " : colles " + length_words(s.hours, w)
                      : s.name + ": " + length_words(s.hours, w) + " colles";
}

bool falls_in_run(const class_subject& s, const class_model& c) {
    // Both count from 1, so a subject that starts in the last week still falls in the run: week 26
    // does in a run of 26 weeks, and does not in one of 25.
    return s.when.from_week <= c.calendar.weeks;
}

// Editors change slot files without a sign: Windows line ends make every
// slot an hour longer, and stripped trailing spaces every slot an hour long.
void slot_file_warnings(const class_model& c, const class_index& index, const wording& w,
                        warning_lists& out) {
    if (c.slots_file.empty()) return;
    const source_place file{c.slots_file, 0};
    if (c.slots_file_has_carriage_returns) {
        out.add(warning(
            file, w("the slot file has Windows line ends (carriage returns), and each counts as "
                    "one more hour: every slot reads an hour longer; save it with line feeds alone",
                    "le fichier des créneaux a des fins de ligne Windows (retours chariot), qui "
                    "comptent chacun une heure de plus : chaque créneau est lu une heure plus "
                    "long ; enregistrez-le avec des sauts de ligne seuls")));
    }
    const bool all_one_hour = index.slot_lengths.size() == 1 && index.has_slot_of(1);
    const bool longer_needed =
        std::any_of(c.subjects.begin(), c.subjects.end(),
                    [&](const class_subject& s) { return s.hours > 1 && falls_in_run(s, c); });
    if (all_one_hour && longer_needed) {
        out.add(warning(
            file, w("no slot is longer than an hour, but a subject needs longer colles: a "
                    "two-hour slot's line ends with a space, which an editor may have stripped",
                    "aucun créneau ne dure plus d'une heure, mais une matière demande des colles "
                    "plus longues : la ligne d'un créneau de deux heures finit par une espace, "
                    "qu'un éditeur a pu effacer")));
    }
}

bool is_builtin_subject(const class_subject& s) {
    static const std::vector<class_subject> builtin = builtin_subjects();
    return std::any_of(builtin.begin(), builtin.end(),
                       [&](const class_subject& b) { return same_subject(b, s); });
}

void subject_warnings(const class_model& c, const class_index& index, const wording& w,
                      warning_lists& out) {
    for (int i = 0; i < static_cast<int>(c.subjects.size()); ++i) {
        const class_subject& s = c.subjects[static_cast<size_t>(i)];
        if (!falls_in_run(s, c)) {
            // Today's info starts at week 26 whatever the run: no news.
            if (is_builtin_subject(s)) continue;
            out.add(warning(s.place,
                            s.name + w(": from week ", " : à partir de la semaine ") +
                                std::to_string(s.when.from_week) +
                                w(", beyond the ", ", au-delà des ") +
                                w.count(c.calendar.weeks, "week", "weeks", "semaine", "semaines") +
                                w(" of colles: none falls in the run",
                                  " de colles : aucune ne tombe dans la période")));
            continue;
        }
        if (index.examiners_of[static_cast<size_t>(i)].empty()) {
            out.add(warning(s.place, s.name + w(": no examiner", " : aucun colleur")));
        }
        if (!index.has_slot_of(s.hours)) {
            out.add(warning(
                s.place,
                colles_of_length(s, w) + w(", but no ", ", mais aucun créneau ") +
                    (w.french() ? length_words(s.hours, w) : length_words(s.hours, w) + " slot")));
        }
    }
}

// The availabilities of a subject's examiners when no slot of its length
// starts: the first's warning in the full list, and each ("M. Bernard Tue 9h").
struct useless_starts {
    size_t first = 0;
    std::vector<std::string> starts;
};

// "Maths: 3 availabilities of its examiners when no one-hour slot starts
// (M. Bernard Tue 9h, ...)", at the place of the first.
warning availabilities_line(const class_subject& s, const source_place& first,
                            const useless_starts& useless, const wording& w) {
    const std::string n = std::to_string(useless.starts.size());
    const std::string what =
        w.french() ? s.name + " : " + n + " disponibilités de ses colleurs quand aucun créneau " +
                         length_words(s.hours, w) + " ne commence ("
                   : s.name + ": " + n + " availabilities of its examiners when no " +
                         length_words(s.hours, w) + " slot starts (";
    return warning(first, what + w.first_named(useless.starts, most_named) + ")");
}

// An availability is of use only where a slot of the subject's length starts.
void availability_warnings(const class_model& c, const class_index& index, const wording& w,
                           warning_lists& out) {
    std::map<int, useless_starts> of_subject;
    std::vector<int> order;  // of the subjects, as first found
    for (const class_examiner& e : c.examiners) {
        const int hours = c.subjects[static_cast<size_t>(e.subject)].hours;
        // A subject without a slot of its length is said once, not per availability.
        if (!index.has_slot_of(hours)) continue;
        for (const weekly_start& free : e.free) {
            const auto lengths = index.lengths_at.find({free.weekday, free.hour});
            const bool any = lengths != index.lengths_at.end();
            if (any && lengths->second.contains(hours)) continue;
            const std::string when =
                std::string(w.weekday_short(free.weekday)) + " " + std::to_string(free.hour) + "h";
            std::string what = e.name + w(" is free on ", " est libre le ") + when;
            what += any ? w(", when no ", ", quand aucun créneau ") +
                              (w.french() ? length_words(hours, w) + " ne commence"
                                          : length_words(hours, w) + " slot starts")
                        : w(", when no slot starts", ", quand aucun créneau ne commence");
            out.each.push_back(warning({e.place.file, free.line}, what));
            useless_starts& useless = of_subject[e.subject];
            if (useless.starts.empty()) {
                order.push_back(e.subject);
                useless.first = out.each.size() - 1;
            }
            useless.starts.push_back(e.name + " " + when);
        }
    }
    // One availability is said as it is, several as one line.
    for (int subject : order) {
        const useless_starts& useless = of_subject[subject];
        const warning& first = out.each[useless.first];
        out.grouped.push_back(useless.starts.size() == 1
                                  ? first
                                  : availabilities_line(c.subjects[static_cast<size_t>(subject)],
                                                        first.place, useless, w));
    }
}

// The colles of a subject that fall due in each week, its groups' phases
// those of group_phase or (free) balanced over the weeks of each period.
class due_colles {
  public:
    due_colles(const class_subject& s, int groups) : when_(s.when), groups_(0) {
        // No period, no colle due, as is_due says.
        if (when_.every < 1) return;
        // Groups by phase, summed: a week's due groups are those of a run of
        // `weeks` phases, cyclic over the period.
        std::vector<int> at_phase(static_cast<size_t>(when_.every), 0);
        for (int g = 1; g <= groups; ++g) {
            const int phase = subject_phase(s, g);
            if (phase == no_phase) continue;
            ++at_phase[static_cast<size_t>(phase)];
            ++groups_;
        }
        below_.assign(1, 0);
        for (int n : at_phase) below_.push_back(below_.back() + n);
    }

    int in_week(int week) const {
        const int counted = week + 1 - when_.from_week;
        if (counted < 0 || week + 1 > when_.until_week || below_.empty()) return 0;
        if (when_.phase == phase_kind::free) return groups_ * when_.weeks / when_.every;
        // Due: the phases from in_period - weeks + 1 to in_period, modulo every.
        const int run = std::clamp(when_.weeks, 0, when_.every);
        if (run == 0) return 0;
        const int in_period = counted % when_.every;
        const int first = in_period - run + 1;
        if (first >= 0) return below(in_period + 1) - below(first);
        return below(in_period + 1) + below(when_.every) - below(first + when_.every);
    }

  private:
    int below(int phase) const { return below_[static_cast<size_t>(phase)]; }

    cadence when_;
    int groups_;              // that take the subject
    std::vector<int> below_;  // groups of a phase below each phase
};

// The slots of one week of colles by length and start: how many, and their day.
struct week_starts {
    struct at_start {
        int slots = 0;
        civil_day day;
    };
    std::map<std::tuple<int, int, int>, at_start> starts;  // (hours, weekday, hour)
    int slots = 0;
};

std::vector<week_starts> starts_by_week(const class_model& c, const class_year& year) {
    std::vector<week_starts> weeks(static_cast<size_t>(c.calendar.weeks));
    for (const dated_slot& d : year.slots) {
        const class_slot& t = c.slots[static_cast<size_t>(d.slot)];
        week_starts& week = weeks[static_cast<size_t>(d.week)];
        week_starts::at_start& at = week.starts[{t.hours, t.weekday, t.hour}];
        ++at.slots;
        at.day = civil_day_of(d.start);
        ++week.slots;
    }
    return weeks;
}

// The starts of the week at which an examiner is free or has a slot, each once.
std::vector<std::pair<int, int>> free_starts(const class_model& c, int examiner) {
    std::vector<std::pair<int, int>> starts;
    for (const weekly_start& f : c.examiners[static_cast<size_t>(examiner)].free)
        starts.emplace_back(f.weekday, f.hour);
    for (const class_slot& s : c.slots) {
        if (s.owner == examiner) starts.emplace_back(s.weekday, s.hour);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

// The colles of a subject that the week's slots can hold: at each start, as
// many as there are slots of its length and examiners of it free there.
int room_in_week(const class_model& c, const week_starts& week, const std::vector<int>& examiners,
                 int hours) {
    std::map<std::pair<int, int>, int> free_examiners;  // by (weekday, hour)
    for (int e : examiners) {
        const class_examiner& x = c.examiners[static_cast<size_t>(e)];
        for (const auto& [weekday, hour] : free_starts(c, e)) {
            const auto at = week.starts.find({hours, weekday, hour});
            if (at != week.starts.end() && !is_absent(x, at->second.day)) {
                ++free_examiners[{weekday, hour}];
            }
        }
    }
    int room = 0;
    for (const auto& [start, free] : free_examiners) {
        room += std::min(week.starts.at({hours, start.first, start.second}).slots, free);
    }
    // Examiners with a weekly limit take no more than it.
    long limited = 0;
    for (int e : examiners) {
        const std::optional<int>& most = c.examiners[static_cast<size_t>(e)].most_per_week;
        limited += most ? *most : static_cast<long>(week.slots);
    }
    return static_cast<int>(std::min<long>(room, limited));
}

std::string plural(int n, const std::string& one, const std::string& many) {
    // One form serves 1 and the other everything else, 0 included: a week without room reads "0
    // two-hour slots".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "de Maths", "d'Anglais".
std::string of_name(const std::string& name) {
    // A first byte with its high bit set begins a UTF-8 character, and the accented letters listed
    // below take two bytes, so two are compared. The list is in lower case, hence the folding. An
    // empty name gives an empty `first`, which matches nothing.
    const std::string first = folded(name.substr(0, name.size() > 1 && name[0] & 0x80 ? 2 : 1));
    for (const char* vowel : {"a", "e", "i", "o", "u", "y", "h", "é", "è", "ê", "â", "î", "ô"}) {
        if (first == vowel) return "d'" + name;
    }
    return "de " + name;
}

std::string too_full(const class_subject& s, int due, int room, const wording& w) {
    // With 8 due and room for 6, English gives "8 Maths colles due, 6 two-hour slots with an
    // examiner free". The French words for slot end in a space because the length follows them.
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
    std::vector<std::string> numbers;
    for (int week : weeks) numbers.push_back(std::to_string(week + 1));
    return (weeks.size() == 1 ? w("week ", "semaine ") : w("weeks ", "semaines ")) +
           w.first_named(numbers, most_weeks_in_full);
}

// A week of colles with more colles of a subject due than slots to hold them.
struct short_week {
    int week;  // from 0
    int due;
    int room;
};

// "7" or "5 to 7", with the noun of the larger.
std::string figures(int least, int most, const std::string& one, const std::string& many,
                    const wording& w) {
    const std::string amount =
        least == most ? std::to_string(most)
                      : std::to_string(least) + w(" to ", " à ") + std::to_string(most);
    return amount + " " + (most == 1 ? one : many);
}

// "Physique: 7 colles due a week for 4 one-hour slots with an examiner free,
// in 29 weeks (1, 3, 5, 7 and 25 more)": a subject's short weeks on one line.
std::string short_weeks_line(const class_subject& s, const std::vector<short_week>& weeks,
                             const wording& w) {
    const auto [least_due, most_due] =
        std::minmax_element(weeks.begin(), weeks.end(),
                            [](const short_week& a, const short_week& b) { return a.due < b.due; });
    const auto [least_room, most_room] = std::minmax_element(
        weeks.begin(), weeks.end(),
        [](const short_week& a, const short_week& b) { return a.room < b.room; });
    const std::string length = length_words(s.hours, w);
    std::string line =
        w.french() ? s.name + " : " +
                         figures(least_due->due, most_due->due, "colle due", "colles dues", w) +
                         " par semaine pour " +
                         figures(least_room->room, most_room->room, "créneau ", "créneaux ", w) +
                         length + " avec un colleur libre"
                   : s.name + ": " + figures(least_due->due, most_due->due, "colle", "colles", w) +
                         " due a week for " +
                         figures(least_room->room, most_room->room, length + " slot",
                                 length + " slots", w) +
                         " with an examiner free";
    std::vector<std::string> numbers;
    for (const short_week& week : weeks) numbers.push_back(std::to_string(week.week + 1));
    if (weeks.size() == 1) return line + w(", in week ", ", en semaine ") + numbers.front();
    return line + w(", in ", ", en ") +
           w.count(static_cast<int>(weeks.size()), "week", "weeks", "semaine", "semaines") + " (" +
           w.first_named(numbers, most_named) + ")";
}

// Each subject's weeks with the same figures, one line each.
void short_week_details(const class_subject& s, const std::vector<short_week>& weeks,
                        const wording& w, std::vector<warning>& out) {
    std::map<std::pair<int, int>, std::vector<int>> by_figures;  // (due, room) -> weeks
    std::vector<std::pair<int, int>> order;
    for (const short_week& week : weeks) {
        std::vector<int>& same = by_figures[{week.due, week.room}];
        if (same.empty()) order.emplace_back(week.due, week.room);
        same.push_back(week.week);
    }
    for (const auto& [due, room] : order) {
        out.push_back(warning({}, weeks_text(by_figures[{due, room}], w) + w(": ", " : ") +
                                      too_full(s, due, room, w)));
    }
}

void week_warnings(const class_model& c, const class_year& year, const class_index& index,
                   const wording& w, warning_lists& out) {
    const std::vector<week_starts> weeks = starts_by_week(c, year);
    for (int i = 0; i < static_cast<int>(c.subjects.size()); ++i) {
        const class_subject& s = c.subjects[static_cast<size_t>(i)];
        const std::vector<int>& examiners = index.examiners_of[static_cast<size_t>(i)];
        if (examiners.empty() || !index.has_slot_of(s.hours)) continue;
        const due_colles due_of(s, c.groups);
        std::vector<short_week> short_weeks;
        for (int week = 0; week < static_cast<int>(weeks.size()); ++week) {
            const int due = due_of.in_week(week);
            const int room = room_in_week(c, weeks[static_cast<size_t>(week)], examiners, s.hours);
            if (due > room) short_weeks.push_back({week, due, room});
        }
        if (short_weeks.empty()) continue;
        short_week_details(s, short_weeks, w, out.each);
        out.grouped.push_back(warning({}, short_weeks_line(s, short_weeks, w)));
    }
}

// "Monday 2/11/2026" / "lundi 2/11/2026"
std::string day_words(civil_day day, const wording& w) {
    const date d = date_of(day, 0);
    return std::string(w.weekday(weekday(d))) + " " + day_text(d);
}

// What a holiday ending on `monday` takes from its week of colles: the
// Monday's slots, or the whole week when no other of its days has a slot;
// nothing when the Monday is off anyway or holds no slot.
std::string monday_cost(const class_model& c, const day_range& holiday,
                        const std::vector<civil_day>& weeks, const wording& w) {
    const civil_day monday = holiday.last;
    if (weeks.empty() || monday < weeks.front() || weeks.back() < monday) return "";
    const int monday_slots = static_cast<int>(std::count_if(
        c.slots.begin(), c.slots.end(), [](const class_slot& s) { return s.weekday == 0; }));
    if (monday_slots == 0) return "";
    class_calendar resumed = c.calendar;
    for (day_range& h : resumed.holidays) {
        if (h.first == holiday.first && h.last == holiday.last) {
            h.last = civil_day_of(day_before(date_of(monday, 0)));
        }
    }
    if (is_day_off(resumed, monday)) return "";
    if (!std::binary_search(weeks.begin(), weeks.end(), monday)) {
        return w("the whole week has no colles", "toute la semaine est sans colles");
    }
    return w("that week loses its ", "cette semaine perd ses ") +
           w.count(monday_slots, "Monday slot", "Monday slots", "créneau du lundi",
                   "créneaux du lundi");
}

// The school calendar ends a holiday on the day classes resume, a Monday:
// written so, the holiday takes that Monday, or its whole week, from the
// colles. A holiday of that Monday alone is a day off written on purpose.
void holiday_warnings(const class_model& c, const class_year& year, const wording& w,
                      warning_lists& out) {
    for (const day_range& holiday : c.calendar.holidays) {
        if (holiday.first == holiday.last || weekday(date_of(holiday.last, 0)) != 0) continue;
        const std::string cost = monday_cost(c, holiday, year.mondays, w);
        if (cost.empty()) continue;
        const civil_day sunday = civil_day_of(day_before(date_of(holiday.last, 0)));
        out.add(warning(c.calendar.place,
                        w("the holiday from ", "les vacances du ") + day_words(holiday.first, w) +
                            w(" ends on ", " finissent le ") + day_words(holiday.last, w) +
                            w(": ", " : ") + cost +
                            w("; if classes resume that Monday, end the holiday on ",
                              " ; si les cours reprennent ce lundi, finissez les vacances le ") +
                            day_words(sunday, w)));
    }
}

warning_lists all_warnings(const class_model& c, const class_year& year, const wording& w) {
    warning_lists out;
    const class_index index(c);
    slot_file_warnings(c, index, w, out);
    holiday_warnings(c, year, w, out);
    subject_warnings(c, index, w, out);
    availability_warnings(c, index, w, out);
    week_warnings(c, year, index, w, out);
    return out;
}

// The warnings in full with `details`, else grouped.
std::vector<warning> chosen_warnings(const class_model& c, const class_year& year, const wording& w,
                                     bool details) {
    warning_lists all = all_warnings(c, year, w);
    return details ? std::move(all.each) : std::move(all.grouped);
}

}  // namespace

std::vector<std::string> class_warnings(const class_model& c, const class_year& year,
                                        bool details) {
    std::vector<std::string> lines;
    for (const warning& each : chosen_warnings(c, year, wording(c), details)) {
        lines.push_back(place_text(each.place) + each.what);
    }
    return lines;
}

// The place first, so that editors and terminals can open it. Each warning
// is escaped whole: a line feed in a name must not start a line of its own.
std::string warnings_text(const class_model& c, const class_year& year, bool details) {
    const wording w(c);
    std::string text;
    for (const warning& each : chosen_warnings(c, year, w, details)) {
        text +=
            printable(place_text(each.place) + w("warning: ", "attention : ") + each.what) + "\n";
    }
    return text;
}
