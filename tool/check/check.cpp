// rota_tool check: the hard conflicts of a timetable CSV, then each group's
// rotation week by week, its score with the pairs that cost points, the
// spacing heuristic of every week and the rule validator's verdict.
#include "check/check.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "util/dates.h"
#include "util/printable.h"
#include "util/text_encoding.h"
#include "validator.h"

namespace {

std::string quoted(const char* name) {
    std::string text(1, '"');
    text += name;
    return text + '"';
}

std::string hours_text(int length) { return std::to_string(length) + " h"; }

// Colles whose CSV line says it holds a colle but leaves out its group, its
// examiner or its subject.
void find_incomplete_colles(const timetable_csv& csv, std::vector<conflict>& out) {
    for (const csv_slot& row : csv.slots) {
        if (!is_taken(row.slot)) continue;
        std::vector<std::string> missing;
        if (row.slot.group == 0) missing.push_back("group (0)");
        if (str_equal(row.slot.name, "none")) missing.push_back("examiner (none)");
        if (row.slot.mat == NOTHING) missing.push_back("subject (_)");
        if (missing.empty()) continue;
        std::string what = "a colle without its " + missing[0];
        for (size_t i = 1; i < missing.size(); ++i) what += " and " + missing[i];
        out.push_back({row.line, conflict_kind::colle_incomplete, what, 0});
    }
}

// Each colle whose examiner already has a colle at its start, against the
// first line that holds them there.
void find_examiners_twice(const timetable_csv& csv, std::vector<conflict>& out) {
    std::unordered_map<std::string, int> first_line;
    for (const csv_slot& row : csv.slots) {
        const creneau& slot = row.slot;
        if (!has_examiner(slot)) continue;
        const std::string key = start_text(slot.date) + '\n' + slot.name;
        const auto [first, added] = first_line.try_emplace(key, row.line);
        if (added) continue;
        out.push_back({row.line, conflict_kind::examiner_twice,
                       "examiner " + quoted(slot.name) + " is in two slots at " +
                           start_text(slot.date) + ": also on line " +
                           std::to_string(first->second),
                       first->second});
    }
}

// Two slots of one day overlap when the later one starts within the earlier one's length.
bool overlap(const creneau& a, const creneau& b) {
    const creneau& first = a.date.hour <= b.date.hour ? a : b;
    const creneau& second = &first == &a ? b : a;
    return second.date.hour < first.date.hour + first.length;
}

// Each colle of a group against every earlier line of the group, in file
// order, that overlaps it. Only the group's lines of the same day can: a day
// holds 24 hours, so that comparing them costs little more than the clashes
// it finds.
void find_group_overlaps(const timetable_csv& csv, std::vector<conflict>& out) {
    std::map<std::tuple<int, int, int, int>, std::vector<const csv_slot*>> same_day;
    for (const csv_slot& row : csv.slots) {
        const creneau& later = row.slot;
        if (later.group <= 0) continue;
        const date d = later.date;
        std::vector<const csv_slot*>& earlier_rows =
            same_day[{later.group, d.year, d.month, d.day}];
        for (const csv_slot* earlier_row : earlier_rows) {
            const creneau& earlier = earlier_row->slot;
            if (!overlap(earlier, later)) continue;
            out.push_back({row.line, conflict_kind::group_overlap,
                           "group " + std::to_string(later.group) +
                               " is in two slots at once: " + start_text(later.date) + " (" +
                               hours_text(later.length) + ") here and " + hour_text(earlier.date) +
                               " (" + hours_text(earlier.length) + ") on line " +
                               std::to_string(earlier_row->line),
                           earlier_row->line});
        }
        earlier_rows.push_back(&row);
    }
}

// The slots of the repeated slot file that share a key (a start, or a start
// and a length), in timetable order, with the first one not yet matched.
struct slot_bucket {
    std::vector<size_t> slots;
    size_t next = 0;

    // The first slot not yet matched, -1 when none; matched slots are passed
    // once and for all, since a match is never undone.
    int first_unmatched(const std::vector<bool>& matched) {
        while (next < slots.size() && matched[slots[next]]) ++next;
        return next < slots.size() ? static_cast<int>(slots[next]) : -1;
    }
};

using start_of_slot = std::tuple<int, int, int, int>;
using start_and_length = std::tuple<int, int, int, int, int>;

start_and_length with_length(date d, int length) {
    return {d.year, d.month, d.day, d.hour, length};
}

// The slots of the repeated slot file by start, and by start and length.
class slot_index {
  public:
    explicit slot_index(const std::vector<creneau>& edt) : edt_(edt), matched_(edt.size(), false) {
        for (size_t i = 0; i < edt.size(); ++i) {
            by_start_[start_key(edt[i].date)].slots.push_back(i);
            by_length_[with_length(edt[i].date, edt[i].length)].slots.push_back(i);
        }
    }

    // A slot not yet matched with a line that has this start, and this
    // length unless `length` is 0; -1 when none. Among parallel slots the one
    // that belongs on the line itself comes first, so that a missing one is
    // reported where it belongs.
    int unmatched_slot(const csv_slot& row, int length) {
        const size_t own = static_cast<size_t>(row.line) - 2;
        if (row.line >= 2 && own < edt_.size() && !matched_[own] &&
            is_equal_date(edt_[own].date, row.slot.date) &&
            (length == 0 || edt_[own].length == length)) {
            return static_cast<int>(own);
        }
        if (length == 0) return first_unmatched(by_start_, start_key(row.slot.date));
        return first_unmatched(by_length_, with_length(row.slot.date, length));
    }

    void match(int slot) { matched_[static_cast<size_t>(slot)] = true; }
    bool is_matched(size_t slot) const { return matched_[slot]; }

    int slots_starting_at(date start) const {
        const auto found = by_start_.find(start_key(start));
        return found == by_start_.end() ? 0 : static_cast<int>(found->second.slots.size());
    }

  private:
    template <class Key>
    int first_unmatched(std::map<Key, slot_bucket>& buckets, const Key& key) {
        const auto found = buckets.find(key);
        return found == buckets.end() ? -1 : found->second.first_unmatched(matched_);
    }

    const std::vector<creneau>& edt_;
    std::vector<bool> matched_;
    std::map<start_of_slot, slot_bucket> by_start_;
    std::map<start_and_length, slot_bucket> by_length_;
};

std::string not_a_slot_text(const std::vector<creneau>& edt, const slot_index& index,
                            const creneau& slot) {
    const int parallel = index.slots_starting_at(slot.date);
    if (parallel == 0) {
        std::string text = "no slot of the slot file starts at " + start_text(slot.date);
        if (day_key(slot.date) < day_key(edt.front().date) ||
            day_key(slot.date) > day_key(edt.back().date)) {
            text += ", which lies outside the run, from " + day_text(edt.front().date) + " to " +
                    day_text(edt.back().date);
        }
        return text;
    }
    return "one line too many at " + start_text(slot.date) + ": the slot file has " +
           std::to_string(parallel) + (parallel == 1 ? " slot" : " slots") + " starting then";
}

// Matches every line with a slot of the slot file repeated over the weeks:
// first on start and length, then on start alone (a wrong length), and what
// is left over on either side is a conflict. Returns, line by line (in the
// order of csv.slots), the slot that the line stands for, -1 for none.
std::vector<int> match_slots(const timetable_csv& csv, const std::vector<creneau>& edt,
                             std::vector<conflict>& out) {
    slot_index index(edt);
    std::vector<int> slot_of(csv.slots.size(), -1);
    std::vector<size_t> left_over;
    for (size_t r = 0; r < csv.slots.size(); ++r) {
        slot_of[r] = index.unmatched_slot(csv.slots[r], csv.slots[r].slot.length);
        if (slot_of[r] >= 0) {
            index.match(slot_of[r]);
        } else {
            left_over.push_back(r);
        }
    }
    for (size_t r : left_over) {
        const csv_slot* row = &csv.slots[r];
        const int i = index.unmatched_slot(*row, 0);
        slot_of[r] = i;
        if (i < 0) {
            out.push_back(
                {row->line, conflict_kind::not_a_slot, not_a_slot_text(edt, index, row->slot), 0});
            continue;
        }
        index.match(i);
        out.push_back({row->line, conflict_kind::wrong_length,
                       "the slot of " + start_text(row->slot.date) + " lasts " +
                           hours_text(edt[i].length) + " in the slot file, not " +
                           hours_text(row->slot.length),
                       0});
    }
    std::unordered_set<int> malformed;
    for (const csv_problem& problem : csv.problems) malformed.insert(problem.line);
    for (size_t i = 0; i < edt.size(); ++i) {
        // Line 1 is the header: slot i of the timetable belongs on line i + 2. A
        // malformed line there already stands for the slot it was meant to be.
        const int line = static_cast<int>(i) + 2;
        if (index.is_matched(i) || malformed.count(line) > 0) continue;
        out.push_back({line, conflict_kind::missing_slot,
                       "the slot of " + start_text(edt[i].date) + " (" + hours_text(edt[i].length) +
                           ") has no line",
                       0});
    }
    return slot_of;
}

// The examiners by name, the first of a name as the readers' lookups find
// it, each with the starts at which they are free. The names are in UTF-8,
// as the timetable's are read: an examiner file in Windows-1252 gives its
// names as bytes of that encoding, which plan writes as they are.
class examiner_index {
  public:
    explicit examiner_index(const std::vector<colleur>& guys) {
        for (const colleur& guy : guys) {
            const auto [it, added] =
                by_name_.try_emplace(as_utf8(guy.name), &guy, std::vector<start_of_slot>{});
            if (!added) continue;
            std::vector<start_of_slot>& starts = it->second.second;
            for (date d : guy.disp) starts.push_back(start_key(d));
            std::sort(starts.begin(), starts.end());
        }
    }

    const colleur* find(const char* name) const {
        const auto found = by_name_.find(name);
        return found == by_name_.end() ? nullptr : found->second.first;
    }

    bool is_available(const char* name, date start) const {
        const std::vector<start_of_slot>& starts = by_name_.at(name).second;
        return std::binary_search(starts.begin(), starts.end(), start_key(start));
    }

  private:
    // Each examiner with the starts at which they are free, in order.
    std::unordered_map<std::string, std::pair<const colleur*, std::vector<start_of_slot>>> by_name_;
};

void find_examiner_mismatches(const timetable_csv& csv, const std::vector<colleur>& guys,
                              std::vector<conflict>& out) {
    const examiner_index examiners(guys);
    for (const csv_slot& row : csv.slots) {
        const creneau& slot = row.slot;
        if (!has_examiner(slot)) continue;
        const colleur* guy = examiners.find(slot.name);
        if (guy == nullptr) {
            out.push_back({row.line, conflict_kind::unknown_examiner,
                           "examiner " + quoted(slot.name) + " is not in the examiner file", 0});
            continue;
        }
        if (slot.mat != NOTHING && slot.mat != guy->mat) {
            out.push_back({row.line, conflict_kind::wrong_subject,
                           std::string("subject ") + subject_word(slot.mat) + ", but " +
                               quoted(slot.name) + " examines " + subject_word(guy->mat),
                           0});
        }
        if (!examiners.is_available(slot.name, slot.date)) {
            out.push_back(
                {row.line, conflict_kind::unavailable_examiner,
                 "examiner " + quoted(slot.name) + " is not available at " + start_text(slot.date),
                 0});
        }
    }
}

// Groups beyond the class; `why` says where the class size comes from.
void find_groups_out_of_range(const timetable_csv& csv, int n_groups, const std::string& why,
                              std::vector<conflict>& out) {
    for (const csv_slot& row : csv.slots) {
        if (row.slot.group <= n_groups) continue;
        out.push_back({row.line, conflict_kind::group_out_of_range,
                       "group " + std::to_string(row.slot.group) + " in a class of " +
                           std::to_string(n_groups) + " groups" + why,
                       0});
    }
}

void sort_by_line(std::vector<conflict>& conflicts) {
    std::stable_sort(conflicts.begin(), conflicts.end(),
                     [](const conflict& a, const conflict& b) { return a.line < b.line; });
}

// Weeks without a line that a run may hold and still go on: a line further
// from the others (a mistyped year, say) does not stretch the run.
constexpr int longest_gap_in_weeks = 4;

// For each week in which some line falls on a slot of the slot file repeated
// week after week, how many lines do; the slots' day offsets from the first
// one say where. A line counts once in each week where one of the slots at
// its hour, moved by whole weeks, falls on its day.
std::map<int, int> lines_per_week(const timetable_csv& csv, const std::vector<creneau>& week0) {
    const date first = week0.front().date;
    // The distinct day offsets of the slots, by hour and by offset modulo 7.
    std::map<std::pair<int, int>, std::set<int>> offsets;
    for (const creneau& slot : week0) {
        const int days = date_dist(first, slot.date);
        offsets[{slot.date.hour, days % 7}].insert(days);
    }
    std::map<int, int> lines;
    for (const csv_slot& row : csv.slots) {
        const int offset = date_dist(first, row.slot.date);
        if (offset < 0) continue;
        const auto found = offsets.find({row.slot.date.hour, offset % 7});
        if (found == offsets.end()) continue;
        for (int days : found->second) {
            if (days > offset) break;
            ++lines[(offset - days) / 7];
        }
    }
    return lines;
}

// Lines that a week of the run holds at least, for each slot of the slot
// file: a tenth, so that a CSV cannot make the run, and its report of
// missing slots, many times longer than itself.
constexpr int slots_per_line_of_a_week = 10;

// The number of weeks the timetable covers: up to the last week that holds at
// least half as many lines as the fullest week, and a line per ten slots of
// the slot file, as long as no more than a few weeks in a row go without such
// a week. A week of the run holds a line per slot, or at least its colles
// when the free lines are left out; a date typed wrong puts a single line in
// a week of its own, which does not count.
int count_weeks(const timetable_csv& csv, const std::vector<creneau>& week0) {
    const std::map<int, int> lines = lines_per_week(csv, week0);
    const size_t fewest = week0.size() / slots_per_line_of_a_week;
    int fullest = 0;
    for (const auto& [week, n] : lines) fullest = std::max(fullest, n);
    int last = 0;
    for (const auto& [week, n] : lines) {
        if (2 * n < fullest || static_cast<size_t>(n) < fewest) continue;
        if (week - last > longest_gap_in_weeks + 1) break;
        last = week;
    }
    return last + 1;
}

// The timetable that the score, the heuristic and the validator read: every
// line that reads as a slot, in the order of the slots they stand for, so
// that a CSV sorted some other way in a spreadsheet is judged as the search's
// own. A line on no slot goes after the slots of its day, by hour.
std::vector<colle_at> timetable_of(const timetable_csv& csv, const std::vector<int>& slot_of) {
    std::vector<size_t> order(csv.slots.size());
    for (size_t r = 0; r < order.size(); ++r) order[r] = r;
    auto key = [&](size_t r) {
        const date d = csv.slots[r].slot.date;
        const bool on_a_slot = slot_of[r] >= 0;
        return std::make_tuple(day_key(d), !on_a_slot, on_a_slot ? slot_of[r] : d.hour, r);
    };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    std::vector<colle_at> rows;
    for (size_t r : order) rows.push_back({csv.slots[r].line, csv.slots[r].slot});
    return rows;
}

// What the search plans for a group in a week: it starts the placement of
// group g with the rotation subject physics for odd g and English for even g
// (the first week flips it), the maths counter at (g - 1) mod 4 and the info
// counter at -20, so that info first comes in the 26th week and then every sixth.
struct week_plan {
    topic rotation;
    bool maths;
    bool info;
};

week_plan planned_week(int grp, int week) {
    const bool odd_group = grp % 2 == 1;
    const bool even_week = week % 2 == 0;
    return week_plan{odd_group == even_week ? ENGLISH : PHYSICS, week % 4 != (grp - 1) % 4,
                     week >= 25 && (week - 25) % 6 == 0};
}

std::vector<const colle_at*> colles_in(const group_week& week, std::initializer_list<topic> mats) {
    std::vector<const colle_at*> found;
    for (const colle_at& colle : week.colles) {
        if (std::find(mats.begin(), mats.end(), colle.slot.mat) != mats.end())
            found.push_back(&colle);
    }
    return found;
}

void check_english_physics(group_week& week, const week_plan& plan) {
    const auto colles = colles_in(week, {ENGLISH, PHYSICS});
    const std::string expected = subject_word(plan.rotation);
    if (colles.empty()) {
        week.deviations.push_back(
            {0, "english_physics", "no Anglais or Physique colle; the rotation has " + expected});
    } else if (colles.size() > 1) {
        week.deviations.push_back({colles[1]->line, "english_physics",
                                   std::to_string(colles.size()) +
                                       " Anglais/Physique colles; the rotation has one, " +
                                       expected});
    } else if (colles[0]->slot.mat != plan.rotation) {
        week.deviations.push_back({colles[0]->line, "english_physics",
                                   std::string(subject_word(colles[0]->slot.mat)) +
                                       " where the rotation has " + expected});
    }
}

void check_maths(group_week& week, const week_plan& plan) {
    const auto colles = colles_in(week, {MATH});
    if (plan.maths && colles.empty()) {
        week.deviations.push_back({0, "maths", "no Maths colle; the rotation has one this week"});
    }
    if (!plan.maths && !colles.empty()) {
        week.deviations.push_back(
            {colles[0]->line, "maths", "Maths in the group's week without maths"});
    }
    if (colles.size() > 1) {
        week.deviations.push_back(
            {colles[1]->line, "maths",
             std::to_string(colles.size()) + " Maths colles; the rotation has at most one a week"});
    }
}

void check_info(group_week& week, const week_plan& plan) {
    const auto colles = colles_in(week, {INFO});
    if (plan.info && colles.empty()) {
        week.deviations.push_back({0, "info", "no Info colle; the rotation has one this week"});
    }
    if (!plan.info && !colles.empty()) {
        week.deviations.push_back(
            {colles[0]->line, "info",
             "Info in a week without one in the rotation (weeks 26, 32, 38 ... of the run)"});
    }
    if (colles.size() > 1) {
        week.deviations.push_back(
            {colles[1]->line, "info",
             std::to_string(colles.size()) + " Info colles; the rotation has at most one a week"});
    }
}

// The last slot of the run of days that holds the first slot on or after
// each of `days`, as get_next_friday finds it (-1 when none), for days in
// increasing order: one pass over a timetable in day order.
std::vector<int> week_ends(const std::vector<creneau>& edt, const std::vector<date>& days) {
    const int len = static_cast<int>(edt.size());
    std::vector<int> run_end(edt.size());
    for (int i = len - 1; i >= 0; --i) {
        const bool last = i == len - 1 || date_dist(edt[i].date, edt[i + 1].date) >= 2;
        run_end[i] = last ? i : run_end[i + 1];
    }
    std::vector<int> ends;
    int first = 0;
    for (date d : days) {
        while (first < len && date_dist(d, edt[first].date) < 0) ++first;
        ends.push_back(first < len ? run_end[first] : -1);
    }
    return ends;
}

// What the validator passes through in its last week, from the first slot
// on or after the end's day to the week's last slot `last`: a slot of each
// day, which keeps the days of the week in a row, and of the slots that
// start exactly at the end, the one where its search for an examiner clash
// stops (the first one that holds the first slot's name, or the first that
// starts at another time).
void add_validator_week(const std::vector<creneau>& edt, int first, int last, date end,
                        std::vector<size_t>& frame) {
    const int len = static_cast<int>(edt.size());
    if (first < 0) return;
    for (int i = first; i <= last && i < len; ++i) {
        if (i == first || day_key(edt[i].date) != day_key(edt[i - 1].date)) {
            frame.push_back(static_cast<size_t>(i));
        }
    }
    int stop = first + 1;
    while (stop < len && is_equal_date(edt[stop].date, end) &&
           !str_equal(edt[stop].name, edt[first].name)) {
        ++stop;
    }
    if (stop < len) frame.push_back(static_cast<size_t>(stop));
}

// See evaluation::frame.
std::vector<size_t> frame_of(const std::vector<creneau>& edt, const std::vector<int>& week_end_ids,
                             date validator_end) {
    const int len = static_cast<int>(edt.size());
    std::vector<size_t> frame;
    if (len == 0) return frame;
    frame.push_back(0);
    for (int i = 1; i + 1 < len; ++i) {
        if (!is_week_closing(edt.data(), i)) continue;
        frame.push_back(static_cast<size_t>(i));
        frame.push_back(static_cast<size_t>(i) + 1);
    }
    for (int end_id : week_end_ids) {
        for (int i = std::max(end_id - 1, 0); i <= end_id + 1 && i < len; ++i) {
            frame.push_back(static_cast<size_t>(i));
        }
    }
    add_validator_week(edt, get_date_index(edt.data(), len, validator_end),
                       week_end_ids.empty() ? -1 : week_end_ids.back(), validator_end, frame);
    std::sort(frame.begin(), frame.end());
    frame.erase(std::unique(frame.begin(), frame.end()), frame.end());
    return frame;
}

// The evaluation of one check: the timetable, how its weeks are cut, and
// where each group's colles lie in it.
struct evaluation {
    std::vector<colle_at> rows;
    std::vector<creneau> edt;
    date first_day;
    int n_weeks;
    std::vector<date> week_starts;
    std::vector<int> week_end_ids;                // get_next_friday of each week's first day
    std::vector<std::vector<size_t>> group_rows;  // for group g, its rows in timetable order
    // The slots that every group's view keeps: the first one, each slot that
    // closes a week and the one after it, the slots around each week's end,
    // and what the validator passes through in the last week.
    std::vector<size_t> frame;

    evaluation(std::vector<colle_at> timetable, date first, int weeks, int n_groups)
        : rows(std::move(timetable)),
          first_day(first),
          n_weeks(weeks),
          group_rows(static_cast<size_t>(n_groups) + 1) {
        for (size_t r = 0; r < rows.size(); ++r) {
            edt.push_back(rows[r].slot);
            const int grp = rows[r].slot.group;
            if (grp > 0 && grp <= n_groups) group_rows[static_cast<size_t>(grp)].push_back(r);
        }
        date start = first_day;
        for (int w = 0; w < n_weeks; ++w, start = increment_date(start, 7)) {
            week_starts.push_back(start);
        }
        week_end_ids = week_ends(edt, week_starts);
        frame = frame_of(edt, week_end_ids, week_starts.empty() ? first_day : week_starts.back());
    }

    // The week of a day, -1 outside the run: weeks are the slot file's seven
    // days, repeated.
    int week_of(date d) const {
        const int offset = date_dist(first_day, d);
        return offset < 0 || offset / 7 >= n_weeks ? -1 : offset / 7;
    }
};

// What the heuristic and the validator read of the timetable for one group:
// its own slots and the evaluation's frame, in timetable order. They tally
// the group's slots only, and every slot where a week closes, or where their
// scans start, keeps its neighbours, so that they find in the view exactly
// what they find in the whole timetable, at a cost that follows the group's
// colles and the weeks instead of every line.
struct group_view {
    std::vector<creneau> edt;
    std::vector<int> week_end_ids;  // each week's end, as an index of the view

    group_view(const evaluation& ev, int grp) {
        const std::vector<size_t>& mine = ev.group_rows[grp];
        std::vector<size_t> kept;
        std::merge(mine.begin(), mine.end(), ev.frame.begin(), ev.frame.end(),
                   std::back_inserter(kept));
        kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        for (size_t i : kept) edt.push_back(ev.edt[i]);
        for (int end_id : ev.week_end_ids) {
            const auto at = std::lower_bound(kept.begin(), kept.end(),
                                             static_cast<size_t>(std::max(end_id, 0)));
            week_end_ids.push_back(end_id < 0 ? -1 : static_cast<int>(at - kept.begin()));
        }
    }
};

std::vector<group_week> group_weeks(const evaluation& ev, const group_view& view, int grp) {
    std::vector<group_week> weeks;
    for (int w = 0; w < ev.n_weeks; ++w) weeks.push_back({w, ev.week_starts[w], {}, {}, 0});
    for (size_t r : ev.group_rows[grp]) {
        const int w = ev.week_of(ev.rows[r].slot.date);
        if (w >= 0) weeks[w].colles.push_back(ev.rows[r]);
    }
    for (group_week& week : weeks) {
        std::stable_sort(week.colles.begin(), week.colles.end(),
                         [](const colle_at& a, const colle_at& b) {
                             return start_key(a.slot.date) < start_key(b.slot.date);
                         });
        const week_plan plan = planned_week(grp, week.week);
        check_english_physics(week, plan);
        check_maths(week, plan);
        check_info(week, plan);
        week.heuristic = heuristic_up_to(view.edt.data(), view.week_end_ids[week.week], grp);
    }
    return weeks;
}

// The score costs nothing to colles further apart than a week.
constexpr int widest_penalised_days = 7;

// Every pair of the group's colles that costs points; the rows are in day
// order, so each colle is paired with those of the week after it only.
std::vector<penalised_pair> penalised_pairs(const evaluation& ev, int grp) {
    const std::vector<size_t>& mine = ev.group_rows[grp];
    std::vector<penalised_pair> pairs;
    for (size_t i = 0; i < mine.size(); ++i) {
        const colle_at& earlier = ev.rows[mine[i]];
        for (size_t j = i + 1; j < mine.size(); ++j) {
            const colle_at& later = ev.rows[mine[j]];
            if (date_dist(earlier.slot.date, later.slot.date) > widest_penalised_days) break;
            const score_penalty cost = score_pair(earlier.slot.date, later.slot.date);
            if (penalty_points(cost) != 0) pairs.push_back({earlier, later, cost});
        }
    }
    return pairs;
}

// The score of a group reads its own colles only.
int group_score(const evaluation& ev, int grp) {
    std::vector<creneau> mine;
    for (size_t r : ev.group_rows[grp]) mine.push_back(ev.edt[r]);
    return score(mine.data(), static_cast<int>(mine.size()), grp);
}

// Where the validator's examiner clash at `end` lies: the first slot on the
// day of `end` and a slot right after it that starts exactly at `end` with the
// same name.
void find_clash(const evaluation& ev, validator_verdict& verdict) {
    const int len = static_cast<int>(ev.edt.size());
    const int offs = get_date_index(ev.edt.data(), len, verdict.end);
    if (offs < 0) return;
    for (int i = offs + 1; i < len && is_equal_date(ev.edt[i].date, verdict.end); ++i) {
        if (!str_equal(ev.edt[i].name, ev.edt[offs].name)) continue;
        verdict.clash_lines = {ev.rows[offs].line, ev.rows[i].line};
        verdict.clash_name = ev.edt[offs].name;
        return;
    }
}

validator_verdict validate(const evaluation& ev, const group_view& view, int grp) {
    const date end = ev.week_starts[ev.n_weeks - 1];
    int before[5];
    std::copy(stats, stats + 5, before);
    const bool allowed =
        is_allowed_MP2I(view.edt.data(), static_cast<int>(view.edt.size()), grp, end);
    int counter = -1;
    for (int k = 0; k < 5; ++k) {
        if (stats[k] != before[k]) counter = k;
    }
    validator_verdict verdict{end, allowed, counter, {0, 0}, ""};
    if (!allowed && counter == 0) find_clash(ev, verdict);
    return verdict;
}

group_check check_group(const evaluation& ev, int grp) {
    const group_view view(ev, grp);
    return group_check{grp, group_weeks(ev, view, grp), group_score(ev, grp),
                       penalised_pairs(ev, grp), validate(ev, view, grp)};
}

// A class of more groups than the timetable has slot lines cannot give each
// of them a colle; a report of every one of them would only repeat so.
void refuse_groups_beyond_lines(const timetable_csv& csv, int n_groups) {
    const size_t lines = csv.slots.size();
    if (n_groups < 0 || static_cast<size_t>(n_groups) <= lines) return;
    throw input_error(csv.path, plural(static_cast<int>(lines), "slot line", "slot lines") +
                                    " cannot give a colle to each of " + std::to_string(n_groups) +
                                    " groups (--groups); at most " + std::to_string(lines));
}

}  // namespace

std::vector<conflict> timetable_conflicts(const timetable_csv& csv) {
    std::vector<conflict> conflicts;
    for (const csv_problem& problem : csv.problems) {
        conflicts.push_back({problem.line, conflict_kind::malformed_line, problem.what, 0});
    }
    for (const csv_repeat& repeat : csv.repeats) {
        conflicts.push_back({repeat.line, conflict_kind::repeated_line,
                             "the same colle as on line " + std::to_string(repeat.first_line) +
                                 ", written twice: this line is left out",
                             repeat.first_line});
    }
    find_incomplete_colles(csv, conflicts);
    find_examiners_twice(csv, conflicts);
    find_group_overlaps(csv, conflicts);
    sort_by_line(conflicts);
    return conflicts;
}

check_class read_check_class(const std::string& slots, const std::string& colleurs,
                             const timetable_csv& csv) {
    check_class cls{slots, colleurs, import_creneaux_quietly(slots.c_str(), 1), 0, {}, {}};
    cls.n_weeks = count_weeks(csv, cls.week0);
    cls.slots = import_creneaux_quietly(slots.c_str(), cls.n_weeks);
    cls.guys =
        import_colleurs_quietly(colleurs.c_str(), cls.n_weeks, static_cast<int>(cls.week0.size()));
    return cls;
}

std::vector<conflict> hard_conflicts(const timetable_csv& csv, const std::vector<creneau>& slots,
                                     const std::vector<colleur>& guys) {
    std::vector<conflict> conflicts = timetable_conflicts(csv);
    match_slots(csv, slots, conflicts);
    find_examiner_mismatches(csv, guys, conflicts);
    sort_by_line(conflicts);
    return conflicts;
}

check_report check_timetable(const timetable_csv& csv, const check_class& cls, int n_groups) {
    check_report report{csv.path,
                        cls.slots_path,
                        cls.colleurs_path,
                        static_cast<int>(cls.week0.size()),
                        static_cast<int>(cls.guys.size()),
                        cls.n_weeks,
                        n_groups > 0 ? n_groups : class_size(csv, cls.n_weeks),
                        cls.week0.front().date,
                        timetable_conflicts(csv),
                        {},
                        {}};
    const std::vector<int> slot_of = match_slots(csv, cls.slots, report.conflicts);
    find_examiner_mismatches(csv, cls.guys, report.conflicts);
    find_groups_out_of_range(
        csv, report.n_groups,
        n_groups > 0 ? ""
                     : ", the highest group that is not beyond the timetable's number of "
                       "colles a week; --groups gives the class size",
        report.conflicts);
    sort_by_line(report.conflicts);

    const evaluation ev(timetable_of(csv, slot_of), report.first_day, cls.n_weeks, report.n_groups);
    int tally_before[5];
    std::copy(stats, stats + 5, tally_before);
    for (int g = 1; g <= report.n_groups; ++g) report.groups.push_back(check_group(ev, g));
    for (int k = 0; k < 5; ++k) report.validator_tally[k] = stats[k] - tally_before[k];
    return report;
}

std::vector<group_week> rotation_of(const timetable_csv& csv, const check_class& cls, int grp) {
    // The slots at the lines' starts order the lines as all the slots do; the
    // others would only be reported missing, which the rotation does not read.
    std::set<std::tuple<int, int, int, int>> starts;
    for (const csv_slot& row : csv.slots) starts.insert(start_key(row.slot.date));
    std::vector<creneau> slots;
    for (const creneau& slot : cls.slots) {
        if (starts.count(start_key(slot.date)) > 0) slots.push_back(slot);
    }
    std::vector<conflict> ignored;
    const std::vector<int> slot_of = match_slots(csv, slots, ignored);
    const evaluation ev(timetable_of(csv, slot_of), cls.week0.front().date, cls.n_weeks, grp);
    return group_weeks(ev, group_view(ev, grp), grp);
}

check_report run_check(const check_files& files) {
    return run_check(files, read_timetable_csv(files.timetable));
}

check_report run_check(const check_files& files, const timetable_csv& csv) {
    refuse_groups_beyond_lines(csv, files.n_groups);
    check_report report =
        check_timetable(csv, read_check_class(files.slots, files.colleurs, csv), files.n_groups);
    report.timetable_path = files.timetable;
    return report;
}

int count_deviations(const check_report& report) {
    int n = 0;
    for (const group_check& group : report.groups) {
        for (const group_week& week : group.weeks) n += static_cast<int>(week.deviations.size());
    }
    return n;
}

int count_allowed(const check_report& report) {
    return static_cast<int>(
        std::count_if(report.groups.begin(), report.groups.end(),
                      [](const group_check& g) { return g.validator.allowed; }));
}

int total_score(const check_report& report) {
    int total = 0;
    for (const group_check& group : report.groups) total += group.score;
    return total;
}
