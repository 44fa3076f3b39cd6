// The class file written from a class, with a comment beside every key.
#include "model/class_file_writer.h"

#include <climits>
#include <cstdio>

#include "model/wording.h"
#include "model/year.h"
#include "util/dates.h"
#include "util/printable.h"

namespace {

// A key, its value and a comment in a column, so that the file reads as a form.
std::string line(const std::string& assignment, const std::string& comment) {
    // Counted in bytes from the start of the line: `groups = 12` is 11 bytes, gets 23 spaces, and
    // its # stands at offset 34. An accented letter takes two bytes for one visible column, so the
    // comment after such a name sits slightly to the left.
    constexpr size_t comment_column = 34;
    std::string text = assignment;
    if (!comment.empty()) {
        // An assignment of 34 bytes or more still gets one space, so the # never touches the
        // value.
        text.append(text.size() < comment_column ? comment_column - text.size() : 1, ' ');
        text += "# " + comment;
    }
    return text + "\n";
}

// The value must already be TOML: callers pass strings through toml_string first, and numbers,
// arrays and tables as they are. No line end is added, so the result can go to line() or take a
// plain "\n".
std::string key(const char* name, const std::string& value) {
    return std::string(name) + " = " + value;
}

// The hour 0 only fills date_of's second argument. Callers put the result in the file without
// toml_string, so it stands there as a bare TOML date and not as a quoted string.
std::string day(civil_day d) { return iso_day(date_of(d, 0)); }

std::string string_list(const std::vector<std::string>& texts) {
    std::string list;
    // The separator goes before every element but the first, which is recognised by `list` being
    // empty. This holds even for an empty text, because toml_string returns at least its two
    // quotes. No texts at all give `[]`.
    for (const std::string& t : texts) list += (list.empty() ? "" : ", ") + toml_string(t);
    return "[" + list + "]";
}

std::string day_pair(const day_range& r) {
    std::string pair = "[";
    return pair + day(r.first) + ", " + day(r.last) + "]";
}

std::string day_ranges(const std::vector<day_range>& ranges) {
    std::string list;
    for (const day_range& r : ranges) {
        list += list.empty() ? "" : ", ";
        list += day_pair(r);
    }
    return "[" + list + "]";
}

// The holidays as pairs of days, a named one as a table with its name.
std::string holiday_list(const class_calendar& cal) {
    std::string list;
    for (const day_range& r : cal.holidays) {
        list += list.empty() ? "" : ", ";
        // Names are keyed by first day alone, so two holidays that start on the same day would
        // both be written with the same name.
        const auto named = cal.holiday_names.find(r.first);
        if (named == cal.holiday_names.end()) {
            list += day_pair(r);
        } else {
            // An inline table has to stay on one line in TOML 1.0; toml_string keeps it so by
            // escaping a line feed in the name. Pairs and tables may stand side by side in one
            // array.
            list += "{ first_day = " + day(r.first) + ", last_day = " + day(r.last) +
                    ", name = " + toml_string(named->second) + " }";
        }
    }
    return "[" + list + "]";
}

const char* phase_name(phase_kind phase) {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // phase_kind added later. Until it has a case here, such a value would be written as
    // "staggered".
    switch (phase) {
        case phase_kind::together:
            return "together";
        case phase_kind::free:
            return "free";
        case phase_kind::staggered:
            break;
    }
    return "staggered";
}

// "3 weeks in 4", "every 6 weeks from week 26": the cadence as a teacher says it.
std::string rhythm(const cadence& when, const wording& w) {
    std::string text;
    // Tested before `weeks == 1`, or a weekly subject (1 week in 1) would read "every 1 weeks".
    // Otherwise one week in 6 gives "every 6 weeks", and 3 in 4 gives "3 weeks in 4".
    if (when.every == 1) {
        text = w("every week", "chaque semaine");
    } else if (when.weeks == 1) {
        text = w("every ", "toutes les ") + std::to_string(when.every) + w(" weeks", " semaines");
    } else {
        text = std::to_string(when.weeks) + w(" weeks in ", " semaines sur ") +
               std::to_string(when.every);
    }
    // Week 1 is the ordinary start and goes unsaid.
    if (when.from_week > 1) {
        text += w(" from week ", " à partir de la semaine ") + std::to_string(when.from_week);
    }
    return text;
}

// A name in a comment is shown escaped, as the reports show it: a line feed
// in it would end the comment and start a line that the reader refuses.
std::string header(const class_model& c, const wording& w) {
    return std::string(w("# The class file of ", "# Le fichier de classe de ")) +
           printable(c.name) +
           w(": everything rota_tool needs to make its colle timetable.\n"
             "# Plan it with: rota_tool plan --class THIS_FILE --polish -o timetable.csv\n"
             "# Weeks of colles are numbered from 1; weeks without colles (holidays) are not "
             "counted.\n\n",
             " : tout ce qu'il faut à rota_tool pour faire son colloscope.\n"
             "# Le planifier : rota_tool plan --class CE_FICHIER --polish -o colloscope.csv\n"
             "# Les semaines de colles sont numérotées à partir de 1 ; les semaines sans colles "
             "(vacances) ne comptent pas.\n\n");
}

// These keys belong to no table, so they must come before the first table header: in TOML, a key
// written after `[calendar]` would be a key of the calendar.
std::string top(const class_model& c, const std::string& slots, const std::string& examiners,
                const wording& w) {
    std::string text = line(key("name", toml_string(c.name)), w("titles the page and the calendars",
                                                                "titre de la page et des agendas"));
    text +=
        line(key("groups", std::to_string(c.groups)),
             w("groups of students, numbered from 1", "groupes d'élèves, numérotés à partir de 1"));
    text += line(key("language", toml_string(c.language)),
                 w("\"fr\" or \"en\": the words of the page, the calendars and the reports",
                   "\"fr\" ou \"en\" : la langue de la page, des agendas et des rapports"));
    // An empty path leaves the key out. class_file_text makes the same test to decide whether to
    // write the slots as tables, so the two must stay in step; the same goes for `examiners`
    // below.
    if (!slots.empty()) {
        text += line(key("slots", toml_string(slots)),
                     w("the slot file of one week; its dates give the weekdays",
                       "les créneaux d'une semaine ; leurs dates donnent les jours"));
    }
    if (!examiners.empty()) {
        text += line(key("examiners", toml_string(examiners)),
                     w("the examiner file", "le fichier des colleurs"));
    }
    return text + "\n";
}

std::string calendar(const class_calendar& cal, const wording& w) {
    std::string text = "[calendar]\n";
    text += line(
        key("first_monday", day(cal.first_monday)),
        w("the Monday of the first week of colles", "le lundi de la première semaine de colles"));
    text += line(key("weeks", std::to_string(cal.weeks)),
                 w("weeks of colles, weeks without colles not counted",
                   "semaines de colles, sans compter les semaines sans colles"));
    // Written even when there are none, as `holidays = []`, so that the teacher finds the key and
    // its format ready to fill in; `closed` below is treated alike.
    text += line(key("holidays", holiday_list(cal)),
                 w("[[first, last], ...]: no colle from the first day to the last",
                   "[[premier, dernier], ...] : pas de colle du premier au dernier jour"));
    std::string days;
    for (civil_day d : cal.closed) days += (days.empty() ? "" : ", ") + day(d);
    text +=
        line(key("closed", "[" + days + "]"), w("single days without colles, such as 2025-11-11",
                                                "jours isolés sans colles, comme 2025-11-11"));
    return text + "\n";
}

// What the keys of a subject mean, once above the first.
std::string subject_keys(const wording& w) {
    // The literals are joined as they stand, so every "\n" inside them must be followed by "# "
    // until the closing blank line; a line without it would be parsed as TOML.
    return w(
        "# Each subject: its name as the timetable writes it; aliases, what the examiner "
        "file's subject\n"
        "# line may say (any case; \"M*\": any line starting with M); hours, the length of "
        "its colles and\n"
        "# of the slots they need; every weeks of colles make a period, and a group has the "
        "colle in `weeks`\n"
        "# consecutive weeks of each period, from week `from_week` on; phase \"staggered\" "
        "shifts group g\n"
        "# by g - 1 weeks, \"together\" gives every group the same weeks, \"free\" lets the "
        "planner choose;\n"
        "# offset shifts the whole pattern.\n\n",
        "# Chaque matière : son nom tel que le colloscope l'écrit ; aliases, ce que peut dire "
        "la ligne de\n"
        "# matière du fichier des colleurs (sans casse ; \"M*\" : toute ligne commençant par "
        "M) ; hours, la durée\n"
        "# de ses colles et des créneaux qu'elles demandent ; every semaines de colles font "
        "une période, et\n"
        "# un groupe a la colle `weeks` semaines de suite par période, à partir de la semaine "
        "`from_week` ;\n"
        "# phase \"staggered\" décale le groupe g de g - 1 semaines, \"together\" donne à tous "
        "les groupes les\n"
        "# mêmes semaines, \"free\" laisse choisir le planificateur ; offset décale tout le "
        "motif.\n\n");
}

std::string subject(const class_subject& s, const wording& w) {
    // The name is written twice under two rules: printable for the comment line, toml_string for
    // the value. A subject due 3 weeks in 4 starts with "# Maths: 3 weeks in 4, " and its length.
    // `[[subject]]` then adds one element to the array of subjects, so they keep the class's
    // order.
    std::string text = "# " + printable(s.name) + w(": ", " : ") + rhythm(s.when, w) + ", " +
                       w.count(s.hours, "hour", "hours", "heure", "heures") + "\n[[subject]]\n";
    text += key("name", toml_string(s.name)) + "\n";
    text += key("aliases", string_list(s.aliases)) + "\n";
    text += key("hours", std::to_string(s.hours)) + "\n";
    text += key("every", std::to_string(s.when.every)) + "\n";
    text += key("weeks", std::to_string(s.when.weeks)) + "\n";
    text += key("from_week", std::to_string(s.when.from_week)) + "\n";
    text += key("phase", toml_string(phase_name(s.when.phase))) + "\n";
    text += key("offset", std::to_string(s.when.offset)) + "\n";
    return text + "\n";
}

std::string start_text(const weekly_start& s) {
    // The weekday comes from weekday_short_name, which is given no wording: day names in values do
    // not follow the class's language, unlike the comments. Weekday 1 at hour 17 gives "Tue 17".
    return std::string(weekday_short_name(s.weekday)) + " " + std::to_string(s.hour);
}

std::string inline_slot(const class_slot& s) {
    // Used for slots without an owner. The limits of days and weeks belong to an examiner's own
    // slots and are written by own_slot.
    std::string text = "[[slot]]\n";
    text += key("day", toml_string(weekday_short_name(s.weekday))) + "\n";
    text += key("hour", std::to_string(s.hour)) + "\n";
    text += key("hours", std::to_string(s.hours)) + "\n";
    if (!s.room.empty()) text += key("room", toml_string(s.room)) + "\n";
    return text + "\n";
}

// An examiner's own slot as a table, whose room is taken as written, spaces
// and all; its days and weeks only where it has some.
std::string own_slot(const class_slot& s) {
    // The end is the start plus the length: a slot of 2 hours at 17 on a Tuesday is written "Tue
    // 17-19".
    std::string text = "{ at = " + toml_string(std::string(weekday_short_name(s.weekday)) + " " +
                                               std::to_string(s.hour) + "-" +
                                               std::to_string(s.hour + s.hours));
    if (!s.room.empty()) text += ", room = " + toml_string(s.room);
    if (s.first_day) text += ", first_day = " + day(*s.first_day);
    if (s.last_day) text += ", last_day = " + day(*s.last_day);
    // 1 and 0 are the defaults of class_slot and together mean every week of colles, so only other
    // values are written.
    if (s.every != 1) text += ", every = " + std::to_string(s.every);
    if (s.offset != 0) text += ", offset = " + std::to_string(s.offset);
    return text + " }";
}

// The examiner's own slots, or their free starts when they have none.
std::string examiner_times(const class_model& c, int examiner) {
    std::string owned;
    for (const class_slot& s : c.slots) {
        // Owners are indexes into the class's examiners, so this scan finds the examiner's slots
        // wherever they stand in the template week and keeps their order.
        if (s.owner == examiner) owned += (owned.empty() ? "" : ", ") + own_slot(s);
    }
    if (!owned.empty()) return key("slots", "[" + owned + "]");
    std::vector<std::string> starts;
    for (const weekly_start& s : c.examiners[static_cast<size_t>(examiner)].free)
        starts.push_back(start_text(s));
    // An examiner with neither slots nor free starts is written with `free = []`.
    return key("free", string_list(starts));
}

std::string inline_examiner(const class_model& c, int examiner) {
    const class_examiner& e = c.examiners[static_cast<size_t>(examiner)];
    std::string text = "[[examiner]]\n";
    text += key("name", toml_string(e.name)) + "\n";
    // The model holds the subject as an index and the file names it, so `e.subject` must be a
    // valid index into the class's subjects.
    text += key("subject", toml_string(c.subjects[static_cast<size_t>(e.subject)].name)) + "\n";
    text += examiner_times(c, examiner) + "\n";
    if (!e.absent.empty()) text += key("absent", day_ranges(e.absent)) + "\n";
    // The test is whether a limit exists, not its value: a limit of 0 colles a week is written
    // too.
    if (e.most_per_week) text += key("most_per_week", std::to_string(*e.most_per_week)) + "\n";
    return text + "\n";
}

std::string busy(const busy_time& b) {
    std::string groups;
    for (int g : b.groups) groups += (groups.empty() ? "" : ", ") + std::to_string(g);
    std::string text = "[[busy]]\n";
    // No groups in the model means every group, which the file spells "all"; an empty list would
    // read as no group. The quotes are in the literal because key() adds none.
    text += key("groups", b.groups.empty() ? "\"all\"" : "[" + groups + "]") + "\n";
    text += key("day", toml_string(weekday_short_name(b.weekday))) + "\n";
    text += key("from", std::to_string(b.from)) + "\n" + key("to", std::to_string(b.to)) + "\n";
    // The key is left out only for the whole run, from week 1 to INT_MAX. If either end differs,
    // both are written.
    if (b.first_week != 1 || b.last_week != INT_MAX) {
        text += key("weeks",
                    "[" + std::to_string(b.first_week) + ", " + std::to_string(b.last_week) + "]") +
                "\n";
    }
    if (!b.why.empty()) text += key("why", toml_string(b.why)) + "\n";
    return text + "\n";
}

// What a teacher adds most often, as comments to uncomment.
std::string examples(const wording& w) {
    // Every line is a comment, so the reader sees none of it, and the block is written whether or
    // not the class already has busy times. Each example has its own table header, so once
    // uncommented its keys do not fall into the table before it.
    return w("# Groups that cannot take colles at some times:\n",
             "# Des groupes qui ne peuvent pas avoir colle à certaines heures :\n") +
           std::string(
               "# [[busy]]\n# groups = [1, 2, 3, 4]            # or \"all\"\n"
               "# day = \"Tue\"\n# from = 17\n# to = 19\n# weeks = [1, 26]\n"
               "# why = \"LV2\"\n#\n") +
           w("# An examiner of the examiner file away, or with a weekly limit:\n",
             "# Un colleur du fichier absent, ou limité par semaine :\n") +
           "# [[examiner]]\n# name = \"M. Bernard\"\n# absent = [[2025-11-17, 2025-11-21]]\n"
           "# most_per_week = 3\n\n";
}

std::string rules(const class_rules& r, const wording& w) {
    std::string text = "[rules]\n";
    // Without a value there is no such rule, and the missing key says so; no number is written to
    // stand for it.
    if (r.same_examiner_within) {
        text += line(key("same_examiner_within", std::to_string(*r.same_examiner_within)),
                     w("a group meets an examiner at most once in this many colles of the subject",
                       "un groupe voit un colleur au plus une fois sur ce nombre de colles"));
    }
    if (r.spread_examiners) text += key("spread_examiners", "true") + "\n";
    // The three scores are written even when they equal default_spacing, so the file states its
    // own points and does not depend on those defaults.
    text += line(key("same_day", std::to_string(r.same_day)),
                 w("points off for two colles of a group on one day",
                   "points perdus pour deux colles d'un groupe le même jour"));
    text += line(key("same_hour_next_week", std::to_string(r.same_hour_next_week)),
                 w("for the same hour a week apart", "pour la même heure à une semaine d'écart"));
    text += line(key("both_evenings_within_4_days", std::to_string(r.both_evenings_within_4_days)),
                 w("for two evening colles at 18h within four days",
                   "pour deux colles du soir à 18h en quatre jours"));
    return text;
}

}  // namespace

std::string toml_string(const std::string& text) {
    std::string quoted = "\"";
    // Works byte by byte. The bytes of a UTF-8 letter such as é are 0x80 or more and are copied
    // unchanged; without the casts to unsigned char they would be negative where char is signed,
    // and be taken for control characters.
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(c));
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string class_file_text(const class_model& c, const std::string& slots,
                            const std::string& examiners) {
    // One wording, made from the class, serves all the parts, so the comments of a file are all in
    // one language.
    const wording w(c);
    std::string text = header(c, w) + top(c, slots, examiners, w) + calendar(c.calendar, w);
    text += subject_keys(w);
    for (const class_subject& s : c.subjects) text += subject(s, w);
    if (slots.empty()) {
        for (const class_slot& s : c.slots) {
            // A slot with an owner is skipped here because examiner_times writes it inside its
            // examiner's table; written here too, it would appear twice.
            if (s.owner < 0) text += inline_slot(s);
        }
    }
    if (examiners.empty()) {
        // Goes by index and not by element, because slots refer to their owner by index and
        // inline_examiner needs it to find them.
        for (int e = 0; e < static_cast<int>(c.examiners.size()); ++e)
            text += inline_examiner(c, e);
    }
    for (const busy_time& b : c.busy) text += busy(b);
    return text + examples(w) + rules(c.rules, w);
}
