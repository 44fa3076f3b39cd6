// The changes between two timetables.
#include "diff/diff.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "model/class_csv.h"
#include "model/class_file.h"
#include "model/timetable_csv.h"
#include "model/year.h"
#include "util/dates.h"
#include "util/printable.h"

namespace {

// The records of the text that read as a slot holding a colle, with their start.
template <class Each>
void for_each_colle_line(std::string_view text, Each each) {
    for (const csv_record& record : csv_records(text)) {
        // Eight fields are required because the callback reads fields 6 and 7, the examiner and
        // the subject, without checking again.
        if (!record.error.empty() || record.fields.size() < 8) continue;
        if (is_header_line(record, csv_header)) continue;
        slot_start start;
        // read_slot_start returns an empty text on success and fills `start`, so the group can be
        // tested only after it. Group 0 marks a slot without a colle.
        if (!read_slot_start(record.fields, start).empty() || start.group == 0) continue;
        each(record, start);
    }
}

// Needs `mondays` sorted. With Mondays on the 6th, 13th and 27th, a start on Wednesday the 15th
// goes back to the 13th and gives week 1; one on the 22nd goes back to the 20th, which is not
// listed, and gives no_week.
int week_of(const std::vector<civil_day>& mondays, date start) {
    const civil_day monday = civil_day_of(monday_of(start));
    const auto it = std::lower_bound(mondays.begin(), mondays.end(), monday);
    // The search stops at the first Monday not before the one sought, which may be a later one,
    // hence the test for equality.
    return it != mondays.end() && *it == monday ? static_cast<int>(it - mondays.begin()) : no_week;
}

// Group and subject are not compared, as colle_changes calls this only within one group, week and
// subject. The CSV line is left out too, so lines put in another order are no change.
bool same_place(const listed_colle& a, const listed_colle& b) {
    return std::tie(a.start.year, a.start.month, a.start.day, a.start.hour, a.length, a.examiner) ==
           std::tie(b.start.year, b.start.month, b.start.day, b.start.hour, b.length, b.examiner);
}

// A colle of no week is named by its date, as the week does not name it.
std::string place_text(const listed_colle& c, const wording& say) {
    if (c.week == no_week) return c.examiner + " " + say.start(c.start);
    return c.examiner + " " + say.weekday_short(weekday(c.start)) + " " + hour_text(c.start);
}

// Relies on the sides that colle_changes fills: both for a move, `after` alone for an addition,
// `before` alone for a removal. The removal is written after the switch, so every path returns a
// text.
std::string change_line(const colle_change& c, const wording& say) {
    const std::string week =
        c.week == no_week ? "" : say(", week ", ", semaine ") + std::to_string(c.week + 1);
    std::string line =
        say("group ", "groupe ") + std::to_string(c.group) + week + say(": ", " : ") + c.subject;
    switch (c.what) {
        case colle_change::kind::moved:
            return line + say(" moved from ", " déplacée de ") + place_text(*c.before, say) +
                   say(" to ", " à ") + place_text(*c.after, say);
        case colle_change::kind::added:
            return line + say(" added with ", " ajoutée avec ") + place_text(*c.after, say);
        case colle_change::kind::removed:
            break;
    }
    return line + say(" removed (was ", " retirée (était ") + place_text(*c.before, say) + ")";
}

// Group, week and subject are left to the enclosing change, which holds them once for both places.
nlohmann::ordered_json place_json(const listed_colle& c) {
    return {{"line", c.line},
            {"examiner", c.examiner},
            {"day", iso_day(c.start)},
            {"hour", c.start.hour},
            {"length", c.length}};
}

const char* kind_name(colle_change::kind what) {
    switch (what) {
        case colle_change::kind::moved:
            return "moved";
        case colle_change::kind::added:
            return "added";
        case colle_change::kind::removed:
            break;
    }
    return "removed";
}

}  // namespace

// Slots without a colle count here, unlike in colles_of_csv: a week with only free slots still
// takes a number. All texts go into one list, so both timetables number their weeks alike.
std::vector<civil_day> mondays_of_csvs(const std::vector<std::string_view>& texts) {
    std::vector<civil_day> mondays;
    for (std::string_view text : texts) {
        for (const csv_record& record : csv_records(text)) {
            slot_start start;
            // Six fields are enough, since the examiner and subject are not read here.
            if (record.fields.size() < 6 || !read_slot_start(record.fields, start).empty())
                continue;
            mondays.push_back(civil_day_of(monday_of(start.start)));
        }
    }
    std::sort(mondays.begin(), mondays.end());
    // unique drops only neighbouring repeats, so the sort must come first; week_of needs the order
    // as well.
    mondays.erase(std::unique(mondays.begin(), mondays.end()), mondays.end());
    return mondays;
}

// Keeps the order of the lines, on which the pairing in colle_changes depends. Names are trimmed
// so that spaces around them do not pass for a change.
std::vector<listed_colle> colles_of_csv(std::string_view text,
                                        const std::vector<civil_day>& mondays) {
    std::vector<listed_colle> colles;
    for_each_colle_line(text, [&](const csv_record& record, const slot_start& start) {
        colles.push_back(listed_colle{record.line, start.start, start.length, start.group,
                                      week_of(mondays, start.start), trimmed(record.fields[6]),
                                      trimmed(record.fields[7])});
    });
    return colles;
}

// Gathers both sides by key, strikes out the colles found at the same place on both, then pairs
// what is left in the order of the lines. With A, B before and B, C, D after, B is struck out, A
// has moved to C and D is added.
std::vector<colle_change> colle_changes(const std::vector<listed_colle>& before,
                                        const std::vector<listed_colle>& after) {
    // By calendar week rather than week of colles, so that colles of no
    // week pair only within their own calendar week, and come in date order.
    using key = std::tuple<int, civil_day, std::string>;
    const auto key_of = [](const listed_colle& c) -> key {
        return {c.group, civil_day_of(monday_of(c.start)), c.subject};
    };
    // The map's order is the order of the output: by group, then Monday, then subject.
    std::map<key, std::pair<std::vector<listed_colle>, std::vector<listed_colle>>> by_key;
    for (const listed_colle& c : before) by_key[key_of(c)].first.push_back(c);
    for (const listed_colle& c : after) by_key[key_of(c)].second.push_back(c);
    std::vector<colle_change> changes;
    for (auto& [k, sides] : by_key) {
        auto& [old_colles, new_colles] = sides;
        // All colles of a key share a Monday and so a week. A key exists only once a colle was put
        // under it, so one side has a front; this must be read before the loop below, which can
        // empty both.
        const int week = (old_colles.empty() ? new_colles : old_colles).front().week;
        // Colles that stayed where they were are no change.
        for (auto it = old_colles.begin(); it != old_colles.end();) {
            const auto same =
                std::find_if(new_colles.begin(), new_colles.end(),
                             [&](const listed_colle& n) { return same_place(*it, n); });
            if (same == new_colles.end()) {
                ++it;
                continue;
            }
            // Each match uses up one new colle, so a colle written twice before and once after
            // still leaves one removed.
            new_colles.erase(same);
            it = old_colles.erase(it);
        }
        const auto& [group, monday, subject] = k;
        const size_t paired = std::min(old_colles.size(), new_colles.size());
        // Past `paired` only one side has colles left. Three old and one new give one move and two
        // removals.
        for (size_t i = 0; i < std::max(old_colles.size(), new_colles.size()); ++i) {
            colle_change change{i < paired              ? colle_change::kind::moved
                                : i < old_colles.size() ? colle_change::kind::removed
                                                        : colle_change::kind::added,
                                group,
                                week,
                                subject,
                                std::nullopt,
                                std::nullopt};
            if (i < old_colles.size()) change.before = old_colles[i];
            if (i < new_colles.size()) change.after = new_colles[i];
            changes.push_back(change);
        }
    }
    return changes;
}

std::string changes_text(const std::vector<colle_change>& changes, const wording& say) {
    if (changes.empty()) return say("No colle changed\n", "Aucune colle n'a changé\n");
    std::string text = say.count(static_cast<int>(changes.size()), "colle changed",
                                 "colles changed", "colle changée", "colles changées") +
                       "\n";
    // The line end is added after the escaping, so it stays a real one while any inside a name
    // does not.
    for (const colle_change& c : changes) text += "  " + printable(change_line(c, say)) + "\n";
    return text;
}

nlohmann::ordered_json changes_json(const std::vector<colle_change>& changes) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const colle_change& c : changes) {
        nlohmann::ordered_json item{
            {"group", c.group},
            {"week",
             c.week == no_week ? nlohmann::ordered_json() : nlohmann::ordered_json(c.week + 1)},
            {"subject", c.subject},
            {"change", kind_name(c.what)}};
        if (c.before) item["from"] = place_json(*c.before);
        if (c.after) item["to"] = place_json(*c.after);
        list.push_back(item);
    }
    return {{"changed", changes.size()}, {"changes", list}};
}

// The class is read first, as its language words the errors about the two timetables as well as
// the result.
std::string run_diff(const diff_options& options) {
    const std::optional<class_model> c =
        options.class_file.empty()
            ? std::nullopt
            : std::optional<class_model>(read_class_file(options.class_file));
    const std::string before =
        read_regular_file(options.before.c_str(), "a timetable CSV", max_csv_bytes);
    const std::string after =
        read_regular_file(options.after.c_str(), "a timetable CSV", max_csv_bytes);
    const wording say(c ? c->language : std::string("en"));
    // These checks must come before the comparison: colles_of_csv silently skips lines that it
    // cannot read, and a skipped colle would show up as removed or added.
    require_readable(before, options.before, say);
    require_readable(after, options.after, say);
    // With a class, a colle outside its weeks gets no_week. Without one, the Mondays come from
    // both texts, so each colle compared has a week, numbered among the weeks that the files
    // contain.
    const std::vector<civil_day> mondays =
        c ? year_of(*c).mondays : mondays_of_csvs({before, after});
    const std::vector<colle_change> changes =
        colle_changes(colles_of_csv(before, mondays), colles_of_csv(after, mondays));
    if (options.json) {
        // Bytes that are not valid UTF-8, which a CSV may hold, are replaced in the output; by
        // default dump would throw on them.
        return changes_json(changes).dump(2, ' ', false,
                                          nlohmann::ordered_json::error_handler_t::replace) +
               "\n";
    }
    return changes_text(changes, say);
}
