// The class file read with toml++ into the class model: the keys checked
// first, then every table read and checked with its place in the file.
#include "model/class_file.h"

#include <toml++/toml.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

#include "model/timetable_csv.h"
#include "model/timetable_size.h"
#include "model/toml_nesting.h"
#include "model/week_files.h"
#include "model/wording.h"
#include "model/year.h"
#include "util/dates.h"
#include "util/text_encoding.h"

namespace {

// Turns one TOML class file, plus the slot and examiner files it names, into a `class_model`, or
// throws `input_error` with the place of the first fault. One reader object runs the whole job:
// `read` parses the text, checks table shapes and keys, then calls one method per table. The order
// matters, because later steps use state left by earlier ones: subjects by name, examiners by
// name, then the weeks of colles and the year, which depend on all the slots. Small helpers read
// each value, check its range and word the message in the class's language.
constexpr int most_groups = 999;
// Besides the length of the year, this bounds `every`, `offset`, the week numbers and
// `same_examiner_within`. `end_at_last_day` also asks for one week more than this, to tell a last
// day too far, so raising it lengthens that search too.
constexpr int most_weeks = 260;
constexpr int most_hours = 12;
// Weekdays count from 0 for Monday, as `weekday_named` returns them, so Saturday is 5 and closes
// the six days of colles. `read_year` takes the Saturday of the last week as the end of the year.
constexpr int saturday = 5;
// Known as a day only so that it can be refused with a message of its own. It also ends the loop
// of `end_at_last_day` that closes the days after the last one, which therefore stops at Saturday.
constexpr int sunday = 6;

// The keys a class file may hold, by table ("" for the top level, "subject"
// for every [[subject]]...).
struct class_file_table {
    // The name is both the key that `keys_of` looks up and what `heading` turns into words for a
    // message, so a new table needs a case in `heading` unless it is written `[[name]]`.
    std::string_view name;
    std::vector<std::string_view> keys;
};

// The list is what makes a key legal: a key read further down but absent here is refused before
// its reader runs, and a key added here without a reader would be accepted and silently ignored.
// The order counts too, since `nearest` gives the first key in it when several fit equally. The
// top level must stay first, because `keys_of` falls back on the front entry.
const std::vector<class_file_table>& class_file_keys() {
    static const std::vector<class_file_table> keys{
        {"",
         {"name", "groups", "language", "slots", "examiners", "calendar", "subject", "slot",
          "examiner", "busy", "rules"}},
        {"calendar", {"first_monday", "weeks", "last_day", "holidays", "closed"}},
        {"subject",
         {"name", "aliases", "hours", "every", "weeks", "from_week", "until_week", "first_day",
          "last_day", "phase", "offset", "groups"}},
        {"slot", {"day", "hour", "hours", "room", "count"}},
        {"examiner",
         {"name", "subject", "free", "slots", "absent", "first_day", "last_day", "most_per_week"}},
        {"examiner's slot", {"at", "room", "first_day", "last_day", "every", "offset"}},
        {"holiday", {"first_day", "last_day", "name"}},
        {"busy", {"groups", "day", "from", "to", "weeks", "first_day", "last_day", "why"}},
        {"rules",
         {"same_examiner_within", "spread_examiners", "same_day", "same_hour_next_week",
          "both_evenings_within_4_days"}},
    };
    return keys;
}

// "Mon", "monday", "lun", "lundi"... in any case, as 0 for Monday to 6 for
// Sunday; -1 for none.
int weekday_named(std::string_view word) {
    // Each row is one weekday and its index is the result, so the rows must stay in order from
    // Monday. The columns are the short and long names in English, then in French, all in lower
    // case to compare with the folded word.
    static const char* const names[][4] = {
        {"mon", "monday", "lun", "lundi"},       {"tue", "tuesday", "mar", "mardi"},
        {"wed", "wednesday", "mer", "mercredi"}, {"thu", "thursday", "jeu", "jeudi"},
        {"fri", "friday", "ven", "vendredi"},    {"sat", "saturday", "sam", "samedi"},
        {"sun", "sunday", "dim", "dimanche"},
    };
    std::string lower = folded(word);
    // One closing period is dropped so that an abbreviation is known with or without it: "Lun."
    // becomes "lun" and gives 0. The test for an empty word comes first because `back` on an empty
    // string is undefined.
    if (!lower.empty() && lower.back() == '.') lower.pop_back();
    for (int d = 0; d < 7; ++d) {
        for (const char* name : names[d]) {
            if (lower == name) return d;
        }
    }
    return -1;
}

// The day that starts "Mon 17-19 B12", and what follows it without its
// leading spaces; the day is -1 when the word names none.
std::pair<int, std::string_view> leading_day(std::string_view written) {
    // With no space the position is `npos`, for which `substr` gives the whole text: "Mon" alone
    // yields day 0 and an empty rest. Text starting with a space yields an empty word, hence -1.
    const size_t space = written.find(' ');
    const int day = weekday_named(written.substr(0, space));
    std::string_view rest = space == std::string_view::npos ? "" : written.substr(space + 1);
    // `find_first_not_of` gives `npos` when the rest is empty or all spaces, and removing more
    // than the size is undefined, so the count is capped at the size. "Mon   17" leaves "17". The
    // rest is a view into the caller's text and must not outlive it.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    return {day, rest};
}

// The hour, "17" or "17h", that starts `rest`, taken off it; nothing when
// `rest` starts with no digit.
std::optional<int> leading_hour(std::string_view& rest) {
    int hour = 0;
    size_t i = 0;
    // Two digits at most are taken, so "175" gives 17 and leaves "5", which the callers then
    // refuse as trailing text. The value can still reach 99: the range is left for each caller to
    // check, since an end may be 24 and a start may not.
    for (; i < rest.size() && i < 2 && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        hour = hour * 10 + (rest[i] - '0');
    }
    if (i == 0) return std::nullopt;
    // The "h" counts only right after the digits. "17h30" gives 17 and leaves "30", so a start
    // that is not on the hour is refused by the callers rather than rounded.
    if (i < rest.size() && rest[i] == 'h') ++i;
    rest.remove_prefix(i);
    return hour;
}

// An examiner's slot as written: "Mon 17-19 B12", "Mon 17 B12", "Mon 17-19".
struct written_slot {
    int weekday = 0;
    int from = 0;
    std::optional<int> to;  // nothing: one colle from `from`
    std::string room;
};

// Takes the text apart from the left, each helper removing what it read. For "Mon 17-19 B12" the
// day is 0 and the rest "17-19 B12", then `from` is 17, `to` is 19, and " B12" trims to the room
// "B12". Only the form is judged here: that the hours fit in a day is checked by `read_own_slot`
// and `refuse_uneven_hours`, and Sunday by `refuse_sunday`.
std::optional<written_slot> slot_written(std::string_view written) {
    auto [day, rest] = leading_day(written);
    const std::optional<int> from = leading_hour(rest);
    if (day < 0 || !from) return std::nullopt;
    written_slot slot{day, *from, std::nullopt, ""};
    if (!rest.empty() && rest.front() == '-') {
        rest.remove_prefix(1);
        slot.to = leading_hour(rest);
        // A dash promises an end, so "Mon 17-" is refused instead of being read as a single colle
        // from 17.
        if (!slot.to) return std::nullopt;
    }
    // What follows the hours must be set off by a space. Without this test "Mon 17B12" would read
    // as room "B12", and the third digit of "Mon 175" as room "5".
    if (!rest.empty() && rest.front() != ' ') return std::nullopt;
    slot.room = trimmed(rest);
    return slot;
}

// Edit distance, to name the known key nearest to a mistyped one.
size_t distance(std::string_view a, std::string_view b) {
    // One row of the usual edit-distance table is kept and rewritten in place. Before the pass for
    // letter i of `a`, `row[j]` is the number of edits from the first i - 1 letters of `a` to the
    // first j letters of `b`; the initial row is the cost of inserting j letters into nothing.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old value is saved before it is overwritten, because it is the diagonal
            // neighbour of the next column. The three candidates are a deletion, an insertion, and
            // a replacement that costs nothing when the letters are equal. Swapped letters count
            // as two edits: "dya" is 2 away from "day".
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A known key that starts with the one written is what was meant ("same_examiner");
// otherwise the one fewest edits away.
std::string_view nearest(std::string_view key, const std::vector<std::string_view>& known) {
    for (std::string_view k : known) {
        // The first match in the table's order wins, so "hou" in a slot suggests "hour" and not
        // "hours". An empty key is kept out because it is a prefix of everything and would suggest
        // the first key of the table.
        if (!key.empty() && k.substr(0, key.size()) == key) return k;
    }
    // `known` must not be empty, or the end iterator would be dereferenced. Every table of
    // `class_file_keys` has at least two keys. On equal distances `min_element` keeps the earlier
    // key.
    return *std::min_element(known.begin(), known.end(),
                             [&](std::string_view x, std::string_view y) {
                                 return distance(key, x) < distance(key, y);
                             });
}

const std::vector<std::string_view>& keys_of(std::string_view table) {
    for (const class_file_table& t : class_file_keys()) {
        if (t.name == table) return t.keys;
    }
    // Reached only by a table name that the list does not hold. The names passed by the reader are
    // literals that must match those of `class_file_keys` letter for letter; a misspelt one would
    // be checked against the top-level keys.
    return class_file_keys().front().keys;
}

// Words the place of a key as the user writes it in the file: single brackets for the two tables
// that occur once, braces for the inline tables, and double brackets for the repeated ones. The
// result is put in the middle of a sentence by `check_keys` and `required`, hence the lower case
// and no closing punctuation.
std::string heading(std::string_view table, const wording& say) {
    if (table.empty()) return say("at the top of the class file", "en tête du fichier de classe");
    const std::string in = say("in ", "dans ");
    if (table == "calendar" || table == "rules") return in + "[" + std::string(table) + "]";
    if (table == "examiner's slot")
        return say("in an examiner's slot { ... }", "dans un créneau d'examinateur { ... }");
    if (table == "holiday") return say("in a holiday { ... }", "dans des vacances { ... }");
    return in + "[[" + std::string(table) + "]]";
}

std::string in_quotes(std::string_view text) {
    std::string quoted(1, '"');
    quoted.append(text).push_back('"');
    return quoted;
}

// Names what was found when a value has the wrong type, in the form "must be a string, not a
// list". The phrases carry their article so that they can end such a sentence in either language.
const char* type_name(const toml::node& n, const wording& say) {
    switch (n.type()) {
        case toml::node_type::table:
            return say("a table", "une table");
        case toml::node_type::array:
            return say("a list", "une liste");
        case toml::node_type::string:
            return say("a string", "une chaîne");
        case toml::node_type::integer:
            return say("a whole number", "un nombre entier");
        case toml::node_type::floating_point:
            return say("a decimal number", "un nombre décimal");
        case toml::node_type::boolean:
            return say("true or false", "true ou false");
        case toml::node_type::date:
            return say("a date", "une date");
        case toml::node_type::time:
            return say("a time", "une heure");
        case toml::node_type::date_time:
            return say("a date and time", "une date et une heure");
        default:
            return say("nothing", "rien");
    }
}

// The language that the class file declares, read before anything else is
// checked so that every message after the parse speaks it; English when it
// declares none, or none that is known (which read_top refuses).
std::string declared_language(const toml::table& root) {
    const toml::node* n = root.get("language");
    // No error is raised here: a wrong type or an unknown language gives English, so the refusal
    // that `read_top` makes later has a language to be written in. `is_string` must be tested
    // before `as_string` is dereferenced.
    return n != nullptr && n->is_string() && n->as_string()->get() == "fr" ? "fr" : "en";
}

// An entry of an examiner's `slots` as written, for the overlaps.
struct own_entry {
    // Index into the examiners of the class model, also used as a digit of the key in
    // `refuse_overlapping_own_slots`.
    int examiner;
    class_slot hours;  // the whole entry: from its first hour to its last
    std::string written;
    const toml::node* at;  // of the parsed file, which outlives the reading
};

// Holds the state of one reading. The lookups and own slots only ever grow, so a reader serves for
// one call of `read`; a second call on the same object would mix the two results. The methods that
// fill this state are not const, while those that only check or write to the model are.
class class_file_reader {
  public:
    explicit class_file_reader(const std::string& path) : path_(path) {}

    // Each step relies on the ones before it. Subjects come first because examiners refer to them,
    // and examiners before the calendar's end because their slots help decide which weeks hold
    // colles. Dates bounded by the year, those of subjects, presences and busy times, are read
    // only after `read_year`. Moving a step up would make it look at empty lookups or an unset
    // year.
    class_model read() {
        const std::string bytes = read_regular_file(path_.c_str(), "a class file");
        // Done on the raw bytes before the parser sees them, so a file nested too deeply gets an
        // ordinary message with its line and column and `toml::parse` is never called on it.
        if (const std::optional<nesting_fault> deep = too_deep_nesting(bytes)) {
            throw input_error(path_, deep->line, deep->column, deep->what);
        }
        toml::table root;
        try {
            // The tree must stay alive until the end of `read`: the entries in `own_entries_` keep
            // pointers to its nodes for the message about an overlap.
            root = toml::parse(bytes, path_);
        } catch (const toml::parse_error& e) {
            std::string what(e.description());
            // Notepad or a spreadsheet set to Western European saves Windows-1252.
            if (!is_utf8(bytes)) {
                what +=
                    ": a class file is read in UTF-8, and this one is not (an editor saving "
                    "in Windows-1252?); save it as UTF-8";
            }
            fail_at(e.source().begin, what);
        }
        // Messages up to here, those of the parser included, are in English. The language is set
        // before the keys are checked so that a mistyped key is already reported in the class's
        // own language.
        say_ = wording(declared_language(root));
        refuse_unknown_keys(root);
        class_model c;
        c.place = {path_, 0};
        read_top(root, c);
        c.calendar = read_calendar(root);
        read_subjects(root, c);
        read_slots(root, c);
        // An examiner's own slots are slots of the week too: they say which
        // weeks hold colles before the last day and the year are worked out.
        read_examiners(root, c);
        // Must follow both `read_slots` and `read_examiners`, since each appends to the same list.
        order_slots(c);
        end_at_last_day(root, c);
        check_calendar_end(root, c);
        read_year(c);
        refuse_overlapping_own_slots(c);
        read_subject_days(root, c);
        read_presences(root, c);
        if (const std::optional<name_fault> fault = too_long_name(c)) {
            throw input_error(fault->place.file, fault->place.line, fault->what);
        }
        read_busy(root, c);
        read_rules(root, c);
        return c;
    }

  private:
    // The single way out for faults with a known position. The parser's line and column numbers
    // are narrowed to the `int` that `input_error` takes.
    [[noreturn]] void fail_at(const toml::source_position& at, const std::string& what) const {
        throw input_error(path_, static_cast<int>(at.line), static_cast<int>(at.column), what);
    }
    [[noreturn]] void fail(const toml::node& n, const std::string& what) const {
        fail_at(n.source().begin, what);
    }

    // Every key of every table is known, before any value is looked at.
    void refuse_unknown_keys(const toml::table& root) const {
        // This pass also checks the shape of the tables, and later code depends on it: `calendar`
        // and `rules` are tables if present, and `subject`, `slot`, `examiner` and `busy` are
        // lists of tables. That is why the readers below dereference `as_table` and `as_array`
        // without a test. A new table read that way needs its shape checked here as well.
        check_keys(root, "");
        for (std::string_view table : {"calendar", "rules"}) {
            const toml::node* n = root.get(table);
            if (n == nullptr) continue;
            if (!n->is_table()) {
                fail(*n, in_quotes(table) +
                             say_(" must be a table: [", " doit être une table : [") +
                             std::string(table) + "]");
            }
            check_keys(*n->as_table(), table);
        }
        refuse_unknown_holiday_keys(root);
        for (std::string_view table : {"subject", "slot", "examiner", "busy"}) {
            const toml::node* n = root.get(table);
            if (n == nullptr) continue;
            // Catches `[slot]` written with single brackets, which TOML reads as one table. The
            // message shows the double brackets to use.
            if (!n->is_array_of_tables()) {
                fail(*n, in_quotes(table) +
                             say_(" must be a list of tables: write [[",
                                  " doit être une liste de tables : écrivez [[") +
                             std::string(table) +
                             say_("]] above each one", "]] au-dessus de chacune"));
            }
            for (const toml::node& element : *n->as_array()) check_keys(*element.as_table(), table);
        }
        // Runs after the loop above, which has made sure that `examiner` is a list of tables; the
        // casts here would otherwise dereference null.
        if (const toml::node* examiners = root.get("examiner")) {
            for (const toml::node& e : *examiners->as_array())
                refuse_unknown_slot_keys(*e.as_table());
        }
    }

    void refuse_unknown_holiday_keys(const toml::table& root) const {
        // The path lookup copes with a missing `calendar`, so nothing is assumed about it. A
        // `holidays` of the wrong type is passed over here and refused by `list` when the holidays
        // are read, where the message can say what was found.
        const toml::node* n = root.at_path("calendar.holidays").node();
        if (n == nullptr || !n->is_array()) return;
        for (const toml::node& entry : *n->as_array()) {
            if (entry.is_table()) check_keys(*entry.as_table(), "holiday");
        }
    }

    // Looks only at entries written as tables. Strings have no keys, and an entry of another type
    // is refused by `read_own_slot`.
    void refuse_unknown_slot_keys(const toml::table& examiner) const {
        const toml::node* n = examiner.get("slots");
        if (n == nullptr || !n->is_array()) return;
        for (const toml::node& entry : *n->as_array()) {
            if (entry.is_table()) check_keys(*entry.as_table(), "examiner's slot");
        }
    }

    void check_keys(const toml::table& t, std::string_view table) const {
        const std::vector<std::string_view>& known = keys_of(table);
        for (auto&& [key, value] : t) {
            if (std::find(known.begin(), known.end(), key.str()) != known.end()) continue;
            // The position is that of the key and not of its value, so the message points at the
            // mistyped word itself.
            fail_at(key.source().begin, say_("unknown key ", "clé inconnue ") +
                                            in_quotes(key.str()) + " " + heading(table, say_) +
                                            say_("; did you mean ", " ; vouliez-vous dire ") +
                                            in_quotes(nearest(key.str(), known)) + say_("?", " ?"));
        }
    }

    const toml::node& required(const toml::table& t, std::string_view key,
                               std::string_view table) const {
        const toml::node* n = t.get(key);
        if (n == nullptr) {
            // A key missing from the top level has no place to point at, so the report goes to the
            // first line and column. For another table it is the place where that table starts.
            const toml::source_position top{1, 1};
            fail_at(table.empty() ? top : t.source().begin,
                    say_("no ", "pas de ") + in_quotes(key) + " " + heading(table, say_));
        }
        return *n;
    }

    // Both bounds are included. The comparison is made on the 64-bit value before the narrowing,
    // so a number too big for `int` is refused rather than wrapped into the range. Numbers written
    // with a decimal point, such as 2.0, are refused as not whole.
    int whole(const toml::node& n, std::string_view key, int lowest, int highest) const {
        const std::string range = say_(" from ", " de ") + std::to_string(lowest) +
                                  say_(" to ", " à ") + std::to_string(highest);
        const auto* value = n.as_integer();
        if (value == nullptr) {
            fail(n, in_quotes(key) +
                        say_(" must be a whole number", " doit être un nombre entier") + range +
                        say_(", not ", ", pas ") + type_name(n, say_));
        }
        const int64_t v = value->get();
        if (v < lowest || v > highest) {
            fail(n, in_quotes(key) + say_(" is ", " vaut ") + std::to_string(v) +
                        say_("; it must be", " ; il doit aller") + range);
        }
        return static_cast<int>(v);
    }

    int whole_or(const toml::table& t, std::string_view key, int lowest, int highest,
                 int otherwise) const {
        const toml::node* n = t.get(key);
        // The fallback is returned without a range check, and callers use this: an absent
        // `until_week` gives `INT_MAX`, far above the highest week that may be written.
        return n == nullptr ? otherwise : whole(*n, key, lowest, highest);
    }

    std::string text(const toml::node& n, std::string_view key) const {
        const auto* value = n.as_string();
        if (value == nullptr) {
            fail(n, in_quotes(key) +
                        say_(" must be a string, not ", " doit être une chaîne, pas ") +
                        type_name(n, say_));
        }
        return value->get();
    }

    std::string text_or(const toml::table& t, std::string_view key, std::string otherwise) const {
        const toml::node* n = t.get(key);
        return n == nullptr ? otherwise : text(*n, key);
    }

    std::string name_of(const toml::table& t, std::string_view table) const {
        const toml::node& n = required(t, "name", table);
        const std::string name = text(n, "name");
        // A name of only spaces and tabs counts as empty. The name is returned as written, with
        // its outer spaces; `examiner_name` is the one that trims. Since the result is never
        // empty, `refuse_same_name` can call `back` on it.
        if (name.find_first_not_of(" \t") == std::string::npos)
            fail(n, say_("\"name\" is empty", "\"name\" est vide"));
        return name;
    }

    // The timetable's reader trims the names it reads: an examiner's must match them.
    std::string examiner_name(const toml::table& t) const {
        return trimmed(name_of(t, "examiner"));
    }

    bool flag(const toml::node& n, std::string_view key) const {
        const auto* value = n.as_boolean();
        if (value == nullptr) {
            fail(n, in_quotes(key) +
                        say_(" must be true or false, not ", " doit valoir true ou false, pas ") +
                        type_name(n, say_));
        }
        return value->get();
    }

    const toml::array& list(const toml::node& n, std::string_view key) const {
        if (!n.is_array()) {
            fail(n, in_quotes(key) +
                        say_(" must be a list [...], not ", " doit être une liste [...], pas ") +
                        type_name(n, say_));
        }
        return *n.as_array();
    }

    // A TOML date (2025-09-15), or the same in a string.
    civil_day day(const toml::node& n, std::string_view key) const {
        // Both spellings end in the same optional, left empty for a day that does not exist or
        // lies before 1900, so the one message below serves for both. A value of another type
        // fails at once with its type named.
        std::optional<civil_day> d;
        if (const auto* value = n.as_date()) {
            d = civil_day{value->get().year, value->get().month, value->get().day};
            if (d->year < 1900 || !is_real_day(date_of(*d, 0))) d.reset();
        } else if (const auto* written = n.as_string()) {
            d = civil_day_from_iso(written->get());
        } else {
            fail(n, in_quotes(key) +
                        say_(" must be a date such as 2025-09-15, not ",
                             " doit être une date telle que 2025-09-15, pas ") +
                        type_name(n, say_));
        }
        if (!d) {
            fail(n, in_quotes(key) + say_(": there is no such day; write a date such as 2025-09-15",
                                          " : ce jour n'existe pas ; écrivez une date telle que "
                                          "2025-09-15"));
        }
        return *d;
    }

    // A date, or a pair [first, last] of dates, both included.
    day_range days(const toml::node& n, std::string_view key) const {
        if (!n.is_array()) {
            const civil_day one = day(n, key);
            return {one, one};
        }
        const toml::array& pair = *n.as_array();
        if (pair.size() != 2) {
            fail(n, in_quotes(key) +
                        say_(" takes days or pairs [first, last] of days, not ",
                             " prend des jours ou des paires [premier, dernier] de jours, pas ") +
                        std::to_string(pair.size()) +
                        say_(" days in brackets", " jours entre crochets"));
        }
        // The size has been checked just above, so both elements exist. The pair may name the same
        // day twice, which gives a range of one day, just as a lone date does.
        const day_range range{day(*pair.get(0), key), day(*pair.get(1), key)};
        if (range.last < range.first)
            fail(n, in_quotes(key) + say_(": the last day comes before the first",
                                          " : le dernier jour tombe avant le premier"));
        return range;
    }

    // Takes a pointer so that an absent key can be passed straight from `get` and gives no ranges,
    // the same as an empty list.
    std::vector<day_range> day_ranges(const toml::node* n, std::string_view key) const {
        std::vector<day_range> ranges;
        if (n == nullptr) return ranges;
        for (const toml::node& element : list(*n, key)) ranges.push_back(days(element, key));
        return ranges;
    }

    // Each holiday a day, a pair [first, last] of days, or a table
    // { first_day = ..., last_day = ..., name = "Toussaint" } that names it.
    void read_holidays(const toml::node* n, class_calendar& calendar) const {
        if (n == nullptr) return;
        for (const toml::node& element : list(*n, "holidays")) {
            if (!element.is_table()) {
                calendar.holidays.push_back(days(element, "holidays"));
                continue;
            }
            const toml::table& t = *element.as_table();
            const day_range range{day(required(t, "first_day", "holiday"), "first_day"),
                                  day(required(t, "last_day", "holiday"), "last_day")};
            if (range.last < range.first) {
                fail(*t.get("last_day"), say_("\"last_day\" comes before \"first_day\"",
                                              "\"last_day\" tombe avant \"first_day\""));
            }
            calendar.holidays.push_back(range);
            // The name is filed under the first day of the holiday, so of two named holidays
            // starting on the same day the later one in the file gives the name. Unnamed holidays
            // leave no entry.
            if (t.contains("name")) calendar.holiday_names[range.first] = name_of(t, "holiday");
        }
    }

    int weekday_of(const toml::node& n, std::string_view key) const {
        const int d = weekday_named(text(n, key));
        if (d < 0) {
            fail(n, in_quotes(key) + say_(" must be a day of the week: \"Mon\" to \"Sat\"",
                                          " doit être un jour de la semaine : de \"Mon\" à "
                                          "\"Sat\""));
        }
        // The word was understood, so Sunday gets the message that explains the six-day week
        // instead of being called no day at all.
        refuse_sunday(n, d, key);
        return d;
    }

    // A week of colles has six days, Monday to Saturday, as the class model's
    // days and the weeks of today's slot reader (where a week reaching Sunday
    // joins the next one).
    void refuse_sunday(const toml::node& n, int weekday, std::string_view key) const {
        if (weekday == sunday) {
            fail(n, in_quotes(key) + say_(" is a Sunday; colles fall from \"Mon\" to \"Sat\"",
                                          " est un dimanche ; les colles tombent de \"Mon\" à "
                                          "\"Sat\""));
        }
    }

    source_place place(const toml::node& n) const {
        return {path_, static_cast<int>(n.source().begin.line)};
    }

    // A file named by the class file opens from the class file's folder.
    std::string beside(const std::string& file) const {
        // An absolute path in the class file replaces the folder entirely, as `operator/` does for
        // paths. When the class file is given without a folder, the parent path is empty and the
        // file is looked for in the working directory.
        return (std::filesystem::path(path_).parent_path() / file).string();
    }

    void read_top(const toml::table& root, class_model& c) const {
        const std::string stem = std::filesystem::path(path_).stem().string();
        // Without a `name` the class takes the file's name less its extension: "mpsi.toml" gives
        // "mpsi". A `name` that is present but blank is refused, not replaced.
        c.name = root.contains("name") ? name_of(root, "") : stem;
        c.groups = whole(required(root, "groups", ""), "groups", 1, most_groups);
        if (const toml::node* n = root.get("language")) {
            c.language = text(*n, "language");
            if (c.language != "fr" && c.language != "en") {
                // Written in English alone because `declared_language` has already chosen English
                // for anything other than "fr", so no French text could be shown at this point.
                fail(*n, "\"language\" must be \"fr\" or \"en\", not " + in_quotes(c.language));
            }
        }
    }

    class_calendar read_calendar(const toml::table& root) const {
        // `required` proves the table is there and `refuse_unknown_keys` that it is a table, so
        // the pointer is not null.
        const toml::table* t = required(root, "calendar", "").as_table();
        class_calendar calendar;
        calendar.place = place(*t);
        const toml::node& first = required(*t, "first_monday", "calendar");
        calendar.first_monday = day(first, "first_monday");
        const date monday = date_of(calendar.first_monday, 0);
        // The weeks are counted from this day, so another weekday is refused and not moved
        // silently. The message gives the Monday of the same week: for 2025-09-17, a Wednesday, it
        // names 2025-09-15.
        if (weekday(monday) != 0) {
            fail(first,
                 say_("\"first_monday\" is a ", "\"first_monday\" est un ") +
                     std::string(say_.weekday(weekday(monday))) +
                     say_("; the Monday of that week is ", " ; le lundi de cette semaine est le ") +
                     iso_day(monday_of(monday)));
        }
        read_calendar_end(*t, calendar);
        read_holidays(t->get("holidays"), calendar);
        // A run of closed days is a holiday by another name.
        for (const day_range& closed : day_ranges(t->get("closed"), "closed")) {
            // A pair naming one day twice is a single closed day, since `days` gives the same
            // range for both. Longer runs go with the holidays but get no entry in
            // `holiday_names`.
            if (closed.first == closed.last) {
                calendar.closed.push_back(closed.first);
            } else {
                calendar.holidays.push_back(closed);
            }
        }
        return calendar;
    }

    // The colles end after `weeks` weeks of colles or on `last_day`, which
    // end_at_last_day reads once the slots say which weeks are weeks of colles.
    void read_calendar_end(const toml::table& t, class_calendar& calendar) const {
        const toml::node* weeks = t.get("weeks");
        const toml::node* last = t.get("last_day");
        if (weeks == nullptr && last == nullptr) {
            fail(t, say_("no \"weeks\" nor \"last_day\" in [calendar]: write when the colles end",
                         "ni \"weeks\" ni \"last_day\" dans [calendar] : écrivez quand les colles "
                         "finissent"));
        }
        // Exactly one of the two keys gets past here. With `last_day` the number of weeks is not
        // settled yet, and nothing may rely on `calendar.weeks` until `end_at_last_day` has run.
        if (weeks != nullptr && last != nullptr) refuse_both(*last, "last_day", "weeks");
        if (weeks != nullptr) calendar.weeks = whole(*weeks, "weeks", 1, most_weeks);
        if (last != nullptr && day(*last, "last_day") < calendar.first_monday) {
            fail(*last, say_("\"last_day\" comes before \"first_monday\" ",
                             "\"last_day\" tombe avant \"first_monday\" ") +
                            iso_day(date_of(calendar.first_monday, 0)));
        }
    }

    // A last day of colles becomes the weeks of colles up to its own, the
    // days after it in its week that hold a slot closed: its week's slots end
    // with it, and a week ending on its last slot's day is the week as it was.
    void end_at_last_day(const toml::table& root, class_model& c) const {
        const toml::node* n = root["calendar"]["last_day"].node();
        if (n == nullptr) return;
        const civil_day last = day(*n, "last_day");
        c.calendar.last_day = last;
        const civil_day monday = civil_day_of(monday_of(date_of(last, 0)));
        // For a last day on Wednesday 2026-06-17, `after` goes through 3, 4 and 5, and the 18th,
        // 19th and 20th are closed where the template week has a slot on that weekday. A last day
        // on Saturday closes nothing. This has to come before `weeks_of_colles`, which is given
        // the model with these days already closed.
        for (int after = weekday(date_of(last, 0)) + 1; after < sunday; ++after) {
            const auto on_that_day = [&](const class_slot& s) { return s.weekday == after; };
            if (std::any_of(c.slots.begin(), c.slots.end(), on_that_day)) {
                c.calendar.closed.push_back(day_in_week(monday, after));
            }
        }
        // One week more than a class may have, to tell a last day too far.
        c.calendar.weeks = most_weeks + 1;
        const std::vector<civil_day> mondays = weeks_of_colles(c);
        // Counts the Mondays that are not after the last day, the list being in date order. With
        // weeks starting on 15, 22 and 29 September and a last day on the 24th, the bound stops at
        // the third Monday, so the year has 2 weeks.
        const auto weeks = std::upper_bound(mondays.begin(), mondays.end(), last) - mondays.begin();
        if (weeks == 0) {
            fail(*n, say_("no week of colles from \"first_monday\" to \"last_day\": every day "
                          "with a slot is a holiday or closed",
                          "aucune semaine de colles de \"first_monday\" à \"last_day\" : chaque "
                          "jour de créneau est en vacances ou fermé"));
        }
        // The search was allowed 261 weeks, one above the limit. Had it been given 260, a last day
        // years later would also count 260 and the year would be cut short without a word.
        if (weeks > most_weeks) {
            fail(*n, say_("\"last_day\" is more than ", "\"last_day\" tombe plus de ") +
                         std::to_string(most_weeks) +
                         say_(" weeks of colles after \"first_monday\"",
                              " semaines de colles après \"first_monday\""));
        }
        // Replaces the provisional 261 with the real count. `read_year` calls `weeks_of_colles`
        // again and must find this value in place.
        c.calendar.weeks = static_cast<int>(weeks);
    }

    // The timetable of a calendar running past the last calendar year could
    // not be written, nor read back.
    void check_calendar_end(const toml::table& root, const class_model& c) const {
        const std::string fault = calendar_end_fault(c);
        if (!fault.empty())
            fail(*root["calendar"]["weeks"].node(),
                 std::string("\"weeks\"") + say_(": ", " : ") + fault);
    }

    // The weeks of colles and the days that the class's dates may name: from
    // the first Monday to the Saturday of the last week of colles.
    void read_year(const class_model& c) {
        mondays_ = weeks_of_colles(c);
        // Needs at least one week of colles, as `back` on an empty list is undefined. The end is
        // the Saturday of the last week even when the colles stop earlier in it, so dates up to
        // that Saturday are accepted.
        year_ = {c.calendar.first_monday, day_in_week(mondays_.back(), saturday)};
    }

    // Two keys that say the same thing, such as "first_day" and "from_week".
    [[noreturn]] void refuse_both(const toml::node& n, std::string_view key,
                                  std::string_view other) const {
        fail(n, in_quotes(key) + say_(" and ", " et ") + in_quotes(other) +
                    say_(" say the same thing twice: keep one of them",
                         " disent deux fois la même chose : n'en gardez qu'une"));
    }

    // A day of `first_day` or `last_day`, which must fall within the year.
    civil_day day_of_the_year(const toml::node& n, std::string_view key) const {
        const civil_day d = day(n, key);
        // Both ends of the year are accepted. A date outside is refused rather than clipped, since
        // it is more likely a wrong year than a wish to cover everything.
        if (d < year_.first || year_.last < d) {
            fail(n, in_quotes(key) + say_(" is ", " est le ") + iso_day(date_of(d, 0)) +
                        say_(", outside the class's year, from ",
                             ", hors de l'année de la classe, du ") +
                        iso_day(date_of(year_.first, 0)) + say_(" to ", " au ") +
                        iso_day(date_of(year_.last, 0)));
        }
        return d;
    }

    // The days from `first_day` to `last_day` of a table, both included, the
    // year's first or last day for the one left out; nothing without either.
    std::optional<day_range> first_to_last_day(const toml::table& t) const {
        const toml::node* first = t.get("first_day");
        const toml::node* last = t.get("last_day");
        if (first == nullptr && last == nullptr) return std::nullopt;
        day_range range = year_;
        if (first != nullptr) range.first = day_of_the_year(*first, "first_day");
        if (last != nullptr) range.last = day_of_the_year(*last, "last_day");
        // This can only happen when `last_day` was written: without it the range ends with the
        // year, and `day_of_the_year` has kept the first day from being later than that. So `last`
        // is not null here.
        if (range.last < range.first) {
            fail(*last, say_("\"last_day\" comes before \"first_day\" ",
                             "\"last_day\" tombe avant \"first_day\" ") +
                            iso_day(date_of(range.first, 0)));
        }
        return range;
    }

    // The weeks of colles (from 0) in which a day from `from_weekday` to
    // `to_weekday` falls in `range`: the first and the last, the first
    // beyond the last when there is none.
    std::pair<int, int> weeks_meeting(const day_range& range, int from_weekday,
                                      int to_weekday) const {
        // The starting values are those returned when no week fits: the first equals the number of
        // weeks and the last is -1. Callers test `first > last` before using either.
        int first = static_cast<int>(mondays_.size());
        int last = -1;
        for (int w = 0; w < static_cast<int>(mondays_.size()); ++w) {
            const civil_day monday = mondays_[static_cast<size_t>(w)];
            // A week is skipped when its span ends before the range or starts after it. Take weeks
            // starting 15, 22 and 29 September and a range from the 17th to the 30th. For Monday
            // to Saturday the result is {0, 2}; for Mondays alone it is {1, 2}, because Monday the
            // 15th is before the range.
            if (day_in_week(monday, to_weekday) < range.first ||
                range.last < day_in_week(monday, from_weekday)) {
                continue;
            }
            first = std::min(first, w);
            last = w;
        }
        return {first, last};
    }

    // The node that a range reaching no week of colles is blamed on.
    const toml::node& range_node(const toml::table& t) const {
        // The table must hold one of the two keys, or a null pointer is dereferenced. Callers get
        // here only after `first_to_last_day` has returned a range, which proves it.
        const toml::node* first = t.get("first_day");
        return first != nullptr ? *first : *t.get("last_day");
    }

    // A subject's first_day and last_day are the first and last weeks of
    // colles that they reach, in place of from_week and until_week.
    void read_subject_days(const toml::table& root, class_model& c) const {
        const toml::array& all = *root["subject"].as_array();
        for (size_t i = 0; i < all.size(); ++i) {
            const toml::table& t = *all.get(i)->as_table();
            // Subjects without dates keep the weeks that `read_cadence` gave them. The index `i`
            // finds the right subject because `read_subjects` adds one per table, in the order of
            // the file.
            const std::optional<day_range> range = first_to_last_day(t);
            if (!range) continue;
            refuse_beside(t, "first_day", "from_week");
            refuse_beside(t, "last_day", "until_week");
            const auto [first, last] = weeks_meeting(*range, 0, saturday);
            if (first > last) {
                fail(range_node(t), say_("no week of colles falls from ",
                                         "aucune semaine de colles ne tombe du ") +
                                        iso_day(date_of(range->first, 0)) + say_(" to ", " au ") +
                                        iso_day(date_of(range->last, 0)));
            }
            cadence& when = c.subjects[i].when;
            // `weeks_meeting` counts from 0 and the cadence from 1, hence the added 1. Only the
            // bound whose date was written is replaced, so that `first_day` can be combined with
            // `until_week`, and `from_week` with `last_day`.
            if (t.contains("first_day")) when.from_week = first + 1;
            if (t.contains("last_day")) when.until_week = last + 1;
            if (const toml::node* until = t.get("until_week")) {
                // Read again because its lower bound may have moved. With `until_week = 5` and a
                // `first_day` in week 10, `read_cadence` accepted 5 against a first week of 1;
                // here the range starts at 10 and it is refused.
                when.until_week = whole(*until, "until_week", when.from_week, most_weeks);
            }
        }
    }

    void refuse_beside(const toml::table& t, std::string_view key, std::string_view other) const {
        const toml::node* n = t.get(key);
        if (n != nullptr && t.contains(other)) refuse_both(*n, key, other);
    }

    void read_subjects(const toml::table& root, class_model& c) {
        const toml::node& all = required(root, "subject", "");
        for (const toml::node& element : *all.as_array()) {
            const toml::table& t = *element.as_table();
            class_subject s;
            s.name = name_of(t, "subject");
            s.place = place(t);
            if (const toml::node* n = t.get("aliases")) {
                for (const toml::node& alias : list(*n, "aliases")) {
                    s.aliases.push_back(text(alias, "aliases"));
                    if (s.aliases.back().empty())
                        fail(alias, say_("an alias is empty", "un alias est vide"));
                }
            }
            s.hours = whole_or(t, "hours", 1, most_hours, 1);
            s.when = read_cadence(t);
            if (const toml::node* n = t.get("groups")) s.groups = subject_groups(*n, c.groups);
            // The names are compared with those of earlier subjects before this subject is added;
            // in the other order each subject would clash with itself. The index added is the
            // place the subject is about to take in `c.subjects`, so the two calls must stay
            // together.
            refuse_same_name(c.subjects, s, t);
            subjects_.add(s, static_cast<int>(c.subjects.size()));
            c.subjects.push_back(std::move(s));
        }
    }

    cadence read_cadence(const toml::table& t) const {
        cadence when;
        when.every = whole_or(t, "every", 1, most_weeks, 1);
        when.weeks = whole_or(t, "weeks", 1, most_weeks, 1);
        // `every` is at least 1 and `weeks` is 1 when left out, so this is true only for a `weeks`
        // that was written, and the node dereferenced in the message exists. For example, `weeks =
        // 3` with `every = 2` is refused.
        if (when.weeks > when.every) {
            fail(*t.get("weeks"),
                 say_("\"weeks\" is ", "\"weeks\" vaut ") + std::to_string(when.weeks) +
                     say_(", more than the ", ", plus que les ") + std::to_string(when.every) +
                     say_(" weeks of a period (\"every\"): at most ",
                          " semaines d'une période (\"every\") : au plus ") +
                     std::to_string(when.every));
        }
        when.from_week = whole_or(t, "from_week", 1, most_weeks, 1);
        // The lower bound is the `from_week` just read, so that line must come first. Left out,
        // the subject has no last week of its own.
        when.until_week = whole_or(t, "until_week", when.from_week, most_weeks, INT_MAX);
        when.offset = whole_or(t, "offset", -most_weeks, most_weeks, 0);
        if (const toml::node* n = t.get("phase")) {
            const std::string phase = text(*n, "phase");
            if (phase == "staggered") {
                when.phase = phase_kind::staggered;
            } else if (phase == "together") {
                when.phase = phase_kind::together;
            } else if (phase == "free") {
                when.phase = phase_kind::free;
            } else {
                fail(*n,
                     say_("\"phase\" must be \"staggered\", \"together\" or \"free\", not ",
                          "\"phase\" doit valoir \"staggered\", \"together\" ou \"free\", pas ") +
                         in_quotes(phase));
            }
        }
        return when;
    }

    // "all", a range "1-10" or a list [1, 2, 3], in the order that counts the
    // staggered phases; "all" is the empty list.
    std::vector<int> subject_groups(const toml::node& n, int groups) const {
        // Every string goes to `group_range`, "all" included. An empty result therefore means the
        // whole class, and that is why `group_numbers` refuses an empty list: `[]` would otherwise
        // be taken for every group.
        if (n.is_string()) return group_range(n, groups);
        if (!n.is_array()) {
            fail(n, say_("\"groups\" must be \"all\", a range such as \"1-10\" or a list such as "
                         "[1, 2, 3], not ",
                         "\"groups\" doit valoir \"all\", un intervalle tel que \"1-10\" ou une "
                         "liste telle que [1, 2, 3], pas ") +
                        std::string(type_name(n, say_)));
        }
        const std::vector<int> numbers = group_numbers(n, groups);
        for (size_t i = 0; i < numbers.size(); ++i) {
            // Each number is searched among those before it, so the fault is put on the repeat and
            // not on the first writing: for [3, 1, 3] it points at the third element. Sorting to
            // find repeats would lose the order that the staggered phases count on.
            if (std::find(numbers.begin(), numbers.begin() + static_cast<long>(i), numbers[i]) !=
                numbers.begin() + static_cast<long>(i)) {
                fail(*n.as_array()->get(i), say_("\"groups\": group ", "\"groups\" : le groupe ") +
                                                std::to_string(numbers[i]) +
                                                say_(" is written twice", " est écrit deux fois"));
            }
        }
        return numbers;
    }

    std::vector<int> group_range(const toml::node& n, int groups) const {
        const std::string written = text(n, "groups");
        if (written == "all") return {};
        int first = 0;
        int last = 0;
        char after = 0;
        // The final `%c` is there to catch trailing text: "1-10" converts two values and passes,
        // "1-10x" converts three and "5" only one, so both fail. The blanks in the format match
        // any amount of space, so "1 - 10" is accepted too.
        if (std::sscanf(written.c_str(), "%d - %d %c", &first, &last, &after) != 2) {
            fail(n,
                 say_("\"groups\" is ", "\"groups\" vaut ") + in_quotes(written) +
                     say_("; write \"all\", a range such as \"1-10\" or a list such as [1, 2, 3]",
                          " ; écrivez \"all\", un intervalle tel que \"1-10\" ou une liste "
                          "telle que [1, 2, 3]"));
        }
        // Equal ends are allowed, so "3-3" is the single group 3. The check against the class's
        // groups also bounds the loop that fills the list.
        if (first < 1 || last > groups || last < first) {
            fail(n, say_("\"groups\" is ", "\"groups\" vaut ") + in_quotes(written) +
                        say_("; a range runs from a group to a later one, within the class's "
                             "groups 1 to ",
                             " ; un intervalle va d'un groupe à un groupe suivant, parmi les "
                             "groupes 1 à ") +
                        std::to_string(groups) + say_("", " de la classe"));
        }
        std::vector<int> numbers;
        for (int g = first; g <= last; ++g) numbers.push_back(g);
        return numbers;
    }

    // An examiner's subject line must name one subject only.
    void refuse_same_name(const std::vector<class_subject>& earlier, const class_subject& s,
                          const toml::table& t) const {
        std::vector<std::string> names{s.name};
        names.insert(names.end(), s.aliases.begin(), s.aliases.end());
        for (const std::string& name : names) {
            // `subjects_` holds only the subjects read before this one, so an alias that repeats
            // the subject's own name is not a clash.
            const int other = subjects_.find(name);
            // A name ending in "*" is let through even when the lookup finds a subject for it.
            // `back` needs a name that is not empty, which `name_of` and the alias check of
            // `read_subjects` have made sure of.
            if (other >= 0 && name.back() != '*') {
                fail(t, say_("subject ", "matière ") + in_quotes(s.name) + say_(": ", " : ") +
                            in_quotes(name) +
                            say_(" already names the subject ", " nomme déjà la matière ") +
                            in_quotes(earlier[static_cast<size_t>(other)].name));
            }
        }
    }

    void read_slots(const toml::table& root, class_model& c) const {
        if (const toml::node* n = root.get("slots")) {
            c.slots_file = beside(text(*n, "slots"));
            c.slots_bytes = read_regular_file(c.slots_file.c_str(), "a slot file");
            template_week week = read_template_week(c.slots_file, c.slots_bytes, say_);
            // The slot file's list takes the place of whatever was there, so it has to be read
            // before the `[[slot]]` tables, which append to it. Both sources may be used together.
            c.slots = std::move(week.slots);
            c.slots_file_has_carriage_returns = week.carriage_returns;
        }
        if (const toml::node* n = root.get("slot")) {
            for (const toml::node& element : *n->as_array()) read_slot(*element.as_table(), c);
        }
    }

    // The slots of the class file, of its slot file and of its examiners, in
    // time order.
    void order_slots(class_model& c) const {
        if (c.slots.empty()) {
            fail_at(
                {1, 1},
                say_("no slot: name a slot file (slots = \"creneaux.txt\"), write [[slot]] "
                     "tables or give the examiners their slots",
                     "aucun créneau : nommez un fichier de créneaux (slots = \"creneaux.txt\"), "
                     "écrivez des tables [[slot]] ou donnez leurs créneaux aux examinateurs"));
        }
        // The sort is stable so that slots with the same day and hour keep the order in which they
        // were read: the slot file first, then the `[[slot]]` tables, then the examiners' own.
        std::stable_sort(c.slots.begin(), c.slots.end(),
                         [](const class_slot& a, const class_slot& b) {
                             return std::pair(a.weekday, a.hour) < std::pair(b.weekday, b.hour);
                         });
    }

    void read_slot(const toml::table& t, class_model& c) const {
        class_slot s;
        s.weekday = weekday_of(required(t, "day", "slot"), "day");
        s.hour = whole(required(t, "hour", "slot"), "hour", 0, 23);
        // The longest length depends on the start, so that a slot ends by midnight: from hour 22
        // at most 2 hours are accepted.
        s.hours = whole_or(t, "hours", 1, 24 - s.hour, 1);
        s.room = text_or(t, "room", "");
        s.place = place(t);
        const int count = whole_or(t, "count", 1, 100, 1);
        // `count` adds that many identical slots, all with the place of the one table, for colles
        // held side by side at the same time.
        c.slots.insert(c.slots.end(), static_cast<size_t>(count), s);
    }

    void read_examiners(const toml::table& root, class_model& c) {
        if (const toml::node* n = root.get("examiners")) {
            c.examiners_file = beside(text(*n, "examiners"));
            c.examiners_bytes = read_regular_file(c.examiners_file.c_str(), "an examiner file");
            c.examiners =
                read_examiners_file(c.examiners_file, c.examiners_bytes, c.subjects, say_);
        }
        // Registers the examiners of the file before any `[[examiner]]` table is read, so that a
        // table with a known name adds to that examiner and does not create a second one.
        // `try_emplace` leaves an existing name alone.
        for (size_t e = 0; e < c.examiners.size(); ++e)
            examiners_.try_emplace(c.examiners[e].name, e);
        if (const toml::node* n = root.get("examiner")) {
            for (const toml::node& element : *n->as_array()) read_examiner(*element.as_table(), c);
        }
        if (c.examiners.empty()) {
            fail_at({1, 1},
                    say_("no examiner: name an examiner file (examiners = \"colleurs.txt\") or "
                         "write [[examiner]] tables",
                         "aucun examinateur : nommez un fichier de colleurs (examiners = "
                         "\"colleurs.txt\") ou écrivez des tables [[examiner]]"));
        }
    }

    // A new examiner, or more about one of the examiner file, matched by name.
    void read_examiner(const toml::table& t, class_model& c) {
        const std::string name = examiner_name(t);
        // One lookup both finds the name and reserves the next index for a new one; the size is
        // taken before `emplace_back`, so it is the index the new examiner gets. `e` refers into
        // `c.examiners` and would dangle if another examiner were added further down in this
        // method.
        const auto [known, added] = examiners_.try_emplace(name, c.examiners.size());
        class_examiner& e = added ? c.examiners.emplace_back() : c.examiners[known->second];
        if (added) {
            e.name = name;
            e.place = place(t);
        }
        if (const toml::node* n = t.get("subject")) {
            const int subject = subjects_.find(text(*n, "subject"));
            if (subject < 0) {
                fail(*n, in_quotes(text(*n, "subject")) +
                             say_(" names no subject of the class (",
                                  " ne nomme aucune matière de la classe (") +
                             subject_list(c.subjects, say_) + ")");
            }
            // A table may repeat the subject that the examiner already has, but not change it:
            // `e.subject` was given by the examiner file or by an earlier table.
            if (!added && subject != e.subject) {
                fail(*n, say_("examiner ", "l'examinateur ") + in_quotes(name) +
                             say_(" already teaches ", " enseigne déjà ") +
                             c.subjects[static_cast<size_t>(e.subject)].name);
            }
            e.subject = subject;
        } else if (added) {
            fail(t, say_("no \"subject\" for the examiner ",
                         "pas de \"subject\" pour l'examinateur ") +
                        in_quotes(name) +
                        say_(", who is not in the examiner file",
                             ", qui n'est pas dans le fichier de colleurs"));
        }
        // Recomputed from the size for a new examiner, who is then the last one. It is the owner
        // that `read_own_slot` writes into the slots and that `owns_slots` looks for.
        const int index = static_cast<int>(added ? c.examiners.size() - 1 : known->second);
        if (const toml::node* n = t.get("free")) {
            // The two checks cover both orders. This one finds slots given by an earlier table of
            // the same name; the one under `slots` finds starts given there or a few lines above.
            // An empty `free` list adds nothing and so does not clash.
            if (owns_slots(c, index)) fail(*n, free_and_slots(name));
            for (const toml::node& start : list(*n, "free")) e.free.push_back(weekly(start));
        }
        if (const toml::node* n = t.get("slots")) {
            if (!e.free.empty()) fail(*n, free_and_slots(name));
            // The subject's length decides how the slots are cut, so the subject must be settled
            // above before `slots` is read.
            const int hours = c.subjects[static_cast<size_t>(e.subject)].hours;
            for (const toml::node& entry : list(*n, "slots")) read_own_slot(entry, index, hours, c);
        }
        if (const toml::node* n = t.get("absent")) {
            const std::vector<day_range> absent = day_ranges(n, "absent");
            // Absences add up over several tables of one examiner, while the place reported is
            // that of the last `absent` read. These days need not lie within the year, which is
            // not known yet.
            e.absent.insert(e.absent.end(), absent.begin(), absent.end());
            e.absent_place = place(*n);
        }
        if (const toml::node* n = t.get("most_per_week")) {
            e.most_per_week = whole(*n, "most_per_week", 0, 100);
            e.most_per_week_place = place(*n);
        }
    }

    // The examiners' first and last days, once the year is known.
    void read_presences(const toml::table& root, class_model& c) const {
        const toml::node* n = root.get("examiner");
        if (n == nullptr) return;
        for (const toml::node& element : *n->as_array()) {
            const toml::table& t = *element.as_table();
            // The name is read just as `read_examiner` read it, trimmed, so `at` finds the entry
            // that method made. Reading it any other way here could make `at` throw.
            read_presence(t, c.examiners[examiners_.at(examiner_name(t))]);
        }
    }

    // An examiner who joins on first_day or leaves after last_day is absent
    // the rest of the year, which the reports then say where these keys stand.
    void read_presence(const toml::table& t, class_examiner& e) const {
        const std::optional<day_range> present = first_to_last_day(t);
        if (!present) return;
        // With a year starting 2025-09-15 and a `first_day` of 2025-11-03, the absence added runs
        // from 2025-09-15 to 2025-11-02. A first day equal to the year's adds none, which avoids a
        // range that ends before it starts.
        if (year_.first < present->first) {
            e.absent.push_back({year_.first, civil_day_of(day_before(date_of(present->first, 0)))});
        }
        if (present->last < year_.last) {
            // The offset of 1 is counted from the last day itself and not from a Monday, so the
            // absence begins on the day after it. The test above leaves at least one day to fill.
            e.absent.push_back({day_in_week(present->last, 1), year_.last});
        }
        // The place shown is that of the single key when there is only one, and of the whole table
        // when several share in the absences. At least one of the two dates is present here, so a
        // count of 1 means that it is the one `range_node` finds.
        const int keys = t.contains("absent") + t.contains("first_day") + t.contains("last_day");
        e.absent_place = keys > 1 ? place(t) : place(range_node(t));
    }

    // "Mon 16" or "Mon 16h": a start of the template week.
    weekly_start weekly(const toml::node& n) const {
        const std::string written = text(n, "free");
        auto [d, rest] = leading_day(written);
        const std::optional<int> hour = leading_hour(rest);
        // Unlike a slot, a start takes no end and no room, so anything left after the hour is
        // refused: "Mon 16-18" leaves "-18" and fails.
        if (d < 0 || !hour || !rest.empty() || *hour > 23) {
            fail(n,
                 in_quotes(written) +
                     say_(" is not a start of the week; write a day and an hour, such as "
                          "\"Mon 16\"",
                          " n'est pas un début de colle dans la semaine ; écrivez un jour et une "
                          "heure, tels que \"Mon 16\""));
        }
        refuse_sunday(n, d, "free");
        return {d, *hour, static_cast<int>(n.source().begin.line)};
    }

    static bool owns_slots(const class_model& c, int examiner) {
        return std::any_of(c.slots.begin(), c.slots.end(),
                           [&](const class_slot& s) { return s.owner == examiner; });
    }

    std::string free_and_slots(const std::string& name) const {
        return say_("examiner ", "l'examinateur ") + in_quotes(name) +
               say_(
                   " has both \"free\" and \"slots\"; an examiner with slots takes colles only "
                   "there: keep one of the two",
                   " a à la fois \"free\" et \"slots\" ; un examinateur qui a ses créneaux n'a "
                   "de colles que là : gardez l'un des deux");
    }

    // One entry of an examiner's `slots`, a string or a table, cut into
    // consecutive slots of the subject's length `hours`.
    void read_own_slot(const toml::node& entry, int examiner, int hours, class_model& c) {
        if (!entry.is_string() && !entry.is_table()) {
            fail(entry, say_("each of \"slots\" is a string such as \"Mon 17-19 B12\" or a table "
                             "such as { at = \"Mon 17-19\", room = \"B12\" }, not ",
                             "chacun de \"slots\" est une chaîne telle que \"Mon 17-19 B12\" ou "
                             "une table telle que { at = \"Mon 17-19\", room = \"B12\" }, pas ") +
                            std::string(type_name(entry, say_)));
        }
        class_slot slot;
        slot.owner = examiner;
        slot.place = place(entry);
        const toml::table* t = entry.as_table();
        const toml::node& at = t != nullptr ? required(*t, "at", "examiner's slot") : entry;
        const char* key = t != nullptr ? "at" : "slots";
        const std::string written = text(at, key);
        // The hour is tested here because `slot_written` accepts any two digits; the end is tested
        // by `refuse_uneven_hours`.
        const std::optional<written_slot> read = slot_written(written);
        if (!read || read->from > 23) {
            fail(at, in_quotes(written) +
                         say_(" is not a slot; write a day, hours and a room, such as "
                              "\"Mon 17-19 B12\" or \"Mon 17 B12\"",
                              " n'est pas un créneau ; écrivez un jour, des heures et une salle, "
                              "tels que \"Mon 17-19 B12\" ou \"Mon 17 B12\""));
        }
        refuse_sunday(at, read->weekday, key);
        slot.weekday = read->weekday;
        slot.room = read->room;
        if (const toml::node* room = t != nullptr ? t->get("room") : nullptr) {
            if (!slot.room.empty())
                fail(*room, say_("the room is written twice, in \"at\" and in \"room\"",
                                 "la salle est écrite deux fois, dans \"at\" et dans \"room\""));
            slot.room = text(*room, "room");
        }
        // Has to come before the slot is copied, so that each piece cut from the entry carries the
        // same days and weeks, and the entry kept for the overlaps too.
        if (t != nullptr) read_slot_days(*t, slot);
        slot.hours = hours;
        // An entry without an end is one colle: "Mon 17" for a subject of 2 hours ends at 19 and
        // passes the checks below like a written "Mon 17-19".
        const int to = read->to.value_or(read->from + hours);
        refuse_uneven_hours(at, written, read->from, to, hours);
        // The entry is kept whole next to the pieces put in `c.slots`, so that the overlap message
        // can quote it as written. The copy is taken before the hours are final, hence the two
        // corrections after it.
        own_entries_.push_back({examiner, slot, written, &at});
        own_entries_.back().hours.hour = read->from;
        own_entries_.back().hours.hours = to - read->from;
        // "Mon 17-19" gives slots at 17 and 18 for a subject of 1 hour, and a single slot at 17
        // for one of 2 hours. The end is met exactly only because `refuse_uneven_hours` has
        // checked the division; otherwise the last piece would run past it.
        for (slot.hour = read->from; slot.hour < to; slot.hour += hours) c.slots.push_back(slot);
    }

    // An examiner takes one colle at a time: two entries of their `slots`
    // may share an hour only where one of them holds no colle, on other
    // days, in other weeks or on a day off.
    void refuse_overlapping_own_slots(const class_model& c) const {
        const days_off off(c.calendar);
        const long weeks = static_cast<long>(mondays_.size());
        // By examiner, week of colles, weekday and hour: the entry holding it.
        std::unordered_map<long, size_t> holder;
        for (size_t i = 0; i < own_entries_.size(); ++i) {
            const own_entry& entry = own_entries_[i];
            const class_slot& span = entry.hours;
            for (int w = 0; w < weeks; ++w) {
                const civil_day day = day_in_week(mondays_[static_cast<size_t>(w)], span.weekday);
                // Only hours that can hold a colle are claimed, so entries in alternate weeks may
                // share a time. The examiner's absences are not looked at: two entries that
                // overlap only while the examiner is absent are still refused.
                if (off.contains(day) || !slot_open(span, w, day)) continue;
                for (int h = span.hour; h < span.hour + span.hours; ++h) {
                    // The four numbers are packed like digits, so each combination has its own key
                    // as long as the week is below `weeks`, the weekday below 7 and the hour below
                    // 24. With 30 weeks, examiner 1, week 2, Monday, 17h gives ((1 * 30 + 2) * 7 +
                    // 0) * 24 + 17 = 5393.
                    const long key = ((entry.examiner * weeks + w) * 7 + span.weekday) * 24 + h;
                    // The first entry to claim an hour keeps it. "Mon 17-19" claims 17 and 18, so
                    // "Mon 18-20" finds 18 taken and is refused. An entry cannot meet itself,
                    // since its hours and weeks are all different.
                    const auto [held, first] = holder.try_emplace(key, i);
                    if (!first)
                        refuse_overlap(c, own_entries_[held->second], entry, date_of(day, h));
                }
            }
        }
    }

    [[noreturn]] void refuse_overlap(const class_model& c, const own_entry& earlier,
                                     const own_entry& later, date when) const {
        const std::string& name = c.examiners[static_cast<size_t>(later.examiner)].name;
        // The fault is put on the entry written later, with the line of the earlier one in the
        // text, and the first date and hour at which both would hold a colle.
        fail(*later.at, in_quotes(later.written) + say_(" overlaps ", " chevauche ") +
                            in_quotes(earlier.written) + say_(" (line ", " (ligne ") +
                            std::to_string(earlier.hours.place.line) +
                            say_(") of the same examiner ", ") du même examinateur ") +
                            in_quotes(name) + say_(" on ", " le ") + say_.start(when) +
                            say_(": an examiner takes one colle at a time",
                                 " : un examinateur ne prend qu'une colle à la fois"));
    }

    void refuse_uneven_hours(const toml::node& at, const std::string& written, int from, int to,
                             int hours) const {
        // Checked on the computed end as well as on a written one: "Mon 23" for a subject of 2
        // hours would end at 25 and is refused, as is "Mon 19-17". An end of 24 is midnight and
        // allowed.
        if (to <= from || to > 24) {
            fail(at, in_quotes(written) + say_(": the colles run from ", " : les colles vont de ") +
                         std::to_string(from) + say_("h to ", "h à ") + std::to_string(to) +
                         say_("h, which is no time of one day",
                              "h, ce qui ne tient pas dans une journée"));
        }
        // "Mon 17-20" is 3 hours, which does not divide into colles of 2. `hours` is at least 1,
        // from the range given to it in `read_subjects`, so the division is defined.
        if ((to - from) % hours != 0) {
            fail(at, in_quotes(written) + say_(": ", " : ") + std::to_string(to - from) +
                         say_(" hours do not cut into colles of ",
                              " heures ne se coupent pas en colles de ") +
                         std::to_string(hours) +
                         say_(" hours, the subject's length", " heures, la durée de la matière"));
        }
    }

    // The days and weeks of an examiner's slot written as a table.
    void read_slot_days(const toml::table& t, class_slot& slot) const {
        // Read with `day` and not `day_of_the_year`, because the year is worked out from the slots
        // and is not known yet. Dates outside it are therefore accepted here.
        if (const toml::node* n = t.get("first_day")) slot.first_day = day(*n, "first_day");
        if (const toml::node* n = t.get("last_day")) {
            slot.last_day = day(*n, "last_day");
            if (slot.first_day && *slot.last_day < *slot.first_day)
                fail(*n, say_("\"last_day\" comes before \"first_day\"",
                              "\"last_day\" tombe avant \"first_day\""));
        }
        slot.every = whole_or(t, "every", 1, most_weeks, 1);
        slot.offset = whole_or(t, "offset", -most_weeks, most_weeks, 0);
    }

    void read_busy(const toml::table& root, class_model& c) const {
        const toml::node* all = root.get("busy");
        if (all == nullptr) return;
        for (const toml::node& element : *all->as_array()) {
            const toml::table& t = *element.as_table();
            busy_time b;
            b.place = place(t);
            b.groups = busy_groups(required(t, "groups", "busy"), c.groups);
            b.weekday = weekday_of(required(t, "day", "busy"), "day");
            b.from = whole(required(t, "from", "busy"), "from", 0, 23);
            // The lowest end is one hour after the start, so a busy time has at least one hour and
            // stays within its day.
            b.to = whole(required(t, "to", "busy"), "to", b.from + 1, 24);
            if (const toml::node* n = t.get("weeks")) read_busy_weeks(*n, b);
            // Uses the weekday read above to choose the weeks, so it cannot move before it. It
            // also refuses dates written next to `weeks`, which would set the same two fields.
            read_busy_days(t, b);
            b.why = text_or(t, "why", "");
            c.busy.push_back(std::move(b));
        }
    }

    std::vector<int> busy_groups(const toml::node& n, int groups) const {
        // An empty list stands for every group, as it does for a subject. A string other than
        // "all" falls through to the message below, so ranges such as "1-10" are not accepted for
        // a busy time.
        if (n.is_string() && text(n, "groups") == "all") return {};
        if (!n.is_array()) {
            fail(n, say_("\"groups\" must be a list of groups such as [1, 2] or \"all\"",
                         "\"groups\" doit être une liste de groupes telle que [1, 2] ou \"all\""));
        }
        return group_numbers(n, groups);
    }

    // A list of groups of the class, not empty.
    std::vector<int> group_numbers(const toml::node& n, int groups) const {
        std::vector<int> numbers;
        // The cast is not tested: both callers have made sure that the node is a list. Repeats are
        // kept, and `subject_groups` refuses them itself.
        for (const toml::node& g : *n.as_array()) numbers.push_back(whole(g, "groups", 1, groups));
        if (numbers.empty()) {
            fail(n, say_("\"groups\" is empty; write \"all\" for every group",
                         "\"groups\" est vide ; écrivez \"all\" pour tous les groupes"));
        }
        return numbers;
    }

    void read_busy_weeks(const toml::node& n, busy_time& b) const {
        const toml::array& pair = list(n, "weeks");
        if (pair.size() != 2) {
            fail(n, say_("\"weeks\" must be [first, last], weeks of colles from 1",
                         "\"weeks\" doit être [première, dernière], des semaines de colles "
                         "comptées à partir de 1"));
        }
        b.first_week = whole(*pair.get(0), "weeks", 1, most_weeks);
        // The first week is the lower bound of the second, so a reversed pair is refused. Both
        // weeks are included and counted from 1, like `from_week` and `until_week`.
        b.last_week = whole(*pair.get(1), "weeks", b.first_week, most_weeks);
    }

    // A busy time from first_day to last_day holds in the weeks of colles
    // whose day of the busy time falls in that range.
    void read_busy_days(const toml::table& t, busy_time& b) const {
        const std::optional<day_range> range = first_to_last_day(t);
        if (!range) return;
        refuse_beside(t, "first_day", "weeks");
        refuse_beside(t, "last_day", "weeks");
        // The same weekday is given twice, so a week counts only if the busy day itself falls in
        // the range. A week that the range merely touches on other days is left out.
        const auto [first, last] = weeks_meeting(*range, b.weekday, b.weekday);
        if (first > last) {
            fail(range_node(t), say_("no ", "aucun ") + std::string(say_.weekday(b.weekday)) +
                                    say_(" of a week of colles falls from ",
                                         " d'une semaine de colles ne tombe du ") +
                                    iso_day(date_of(range->first, 0)) + say_(" to ", " au ") +
                                    iso_day(date_of(range->last, 0)));
        }
        b.first_week = first + 1;
        b.last_week = last + 1;
    }

    void read_rules(const toml::table& root, class_model& c) const {
        const toml::node* n = root.get("rules");
        // Without a `[rules]` table the model keeps its default rules. With one, each key left out
        // also keeps its default, the penalties by passing the current value as the fallback.
        if (n == nullptr) return;
        const toml::table& t = *n->as_table();
        c.rules.place = place(t);
        if (const toml::node* within = t.get("same_examiner_within")) {
            c.rules.same_examiner_within = whole(*within, "same_examiner_within", 1, most_weeks);
        }
        if (const toml::node* spread = t.get("spread_examiners")) {
            c.rules.spread_examiners = flag(*spread, "spread_examiners");
        }
        c.rules.same_day = penalty(t, "same_day", c.rules.same_day);
        c.rules.same_hour_next_week =
            penalty(t, "same_hour_next_week", c.rules.same_hour_next_week);
        c.rules.both_evenings_within_4_days =
            penalty(t, "both_evenings_within_4_days", c.rules.both_evenings_within_4_days);
    }

    // Points taken off a group's score: 0 or below.
    int penalty(const toml::table& t, std::string_view key, int otherwise) const {
        return whole_or(t, key, -100, 0, otherwise);
    }

    // A reference, so the string given to the constructor must outlive the reader.
    // `read_class_file` satisfies this by making and using the reader within one expression.
    const std::string& path_;
    wording say_{"en"};               // the class's language, once read
    std::vector<civil_day> mondays_;  // of the weeks of colles, once the slots are read
    day_range year_;                  // from the first Monday to the last week's Saturday
    subject_names subjects_;          // of the subjects read so far
    // The examiners by name, the first of a name when the examiner file repeats it.
    std::unordered_map<std::string, size_t> examiners_;
    std::vector<own_entry> own_entries_;  // in the order written
};

}  // namespace

std::optional<civil_day> civil_day_from_iso(std::string_view text) {
    civil_day d;
    char after = 0;
    const std::string written(text);
    // Three conversions and ten characters are both required. "2025-9-15" converts but has nine
    // characters, and in "2025-09-15x" the `%c` makes a fourth conversion. A date of the right
    // form that does not exist, such as 2025-02-30, falls to `is_real_day`. The text is copied
    // first because `sscanf` needs a terminating null, which a view does not promise.
    if (std::sscanf(written.c_str(), "%4d-%2d-%2d%c", &d.year, &d.month, &d.day, &after) != 3 ||
        written.size() != 10 || d.year < 1900 || !is_real_day(date_of(d, 0))) {
        return std::nullopt;
    }
    return d;
}

// The temporary reader and all its lookups are gone once this returns; the model is what remains.
class_model read_class_file(const std::string& path) { return class_file_reader(path).read(); }
