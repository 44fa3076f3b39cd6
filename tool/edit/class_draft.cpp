// The editor's draft over a class: drops of colles between dated slots, and
// what each possible drop would break, judged by check --class on what the
// drop touches.
#include "edit/class_draft.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <tuple>

#include "algorithm.h"
#include "check/check_class.h"
#include "check/check_class_report.h"
#include "export/export.h"
#include "model/timetable_csv.h"
#include "util/dates.h"

class_csv read_class_draft(const class_model& c, const class_year& year, std::string_view text,
                           const std::string& path) {
    class_csv draft = parse_class_csv(c, year, text, path);
    for (const conflict& problem : draft.conflicts) {
        if (problem.kind == conflict_kind::malformed_line) {
            throw input_error(path, problem.line, problem.message);
        }
    }
    if (draft.timetable.slots.empty()) {
        const wording say(c);
        throw input_error(path, say("the class has no slot in its year",
                                    "la classe n'a aucun créneau dans son année"));
    }
    return draft;
}

namespace {

void append_line(std::string& csv, date start, int length, int group, const std::string& examiner,
                 const std::string& subject, const std::string* room) {
    for (int number : {start.hour, start.day, start.month, start.year, length, group}) {
        csv += std::to_string(number);
        csv += ',';
    }
    csv += csv_field(examiner) + ',' + csv_field(subject);
    if (room != nullptr) csv += ',' + csv_field(*room);
    csv += '\n';
}

size_t index_of(const class_model& c, const class_csv& draft, int line) {
    const std::vector<class_colle>& colles = draft.timetable.colles;
    for (size_t i = 0; i < colles.size(); ++i) {
        if (colles[i].line == line) return i;
    }
    const wording say(c);
    throw input_error(draft.path, line,
                      say("no dated slot of the class is on this line",
                          "aucun créneau daté de la classe n'est sur cette ligne"));
}

bool holds_colle(const class_csv& draft, size_t i) {
    return draft.timetable.colles[i].group != 0 || draft.examiners_written[i] != "none" ||
           draft.subjects_written[i] != "_";
}

// What a colle carries when it goes to another slot; the line stays with the slot.
void swap_colles(class_csv& draft, size_t a, size_t b) {
    class_colle& first = draft.timetable.colles[a];
    class_colle& second = draft.timetable.colles[b];
    std::swap(first.group, second.group);
    std::swap(first.examiner, second.examiner);
    std::swap(first.subject, second.subject);
    std::swap(draft.examiners_written[a], draft.examiners_written[b]);
    std::swap(draft.subjects_written[a], draft.subjects_written[b]);
}

}  // namespace

std::string class_draft_text(const class_model& c, const class_csv& draft) {
    const bool rooms = c.has_rooms();
    std::string csv(rooms ? csv_header_with_rooms : csv_header);
    csv += '\n';
    const class_timetable& t = draft.timetable;
    for (size_t i = 0; i < t.slots.size(); ++i) {
        const dated_slot& slot = t.slots[i];
        const std::string* room = rooms ? &c.slots[static_cast<size_t>(slot.slot)].room : nullptr;
        append_line(csv, slot.start, slot.hours, t.colles[i].group, draft.examiners_written[i],
                    draft.subjects_written[i], room);
    }
    const std::string no_room;
    for (const outside_line& line : draft.outside) {
        append_line(csv, line.start, line.length, line.group, line.examiner, line.subject,
                    rooms ? &no_room : nullptr);
    }
    return csv;
}

namespace {

// The draft as its text reads: the reading judges the slot lengths, the
// examiners' free times and the calendar, which a colle moved in memory skips.
class_csv reread(const class_model& c, const class_year& year, const class_csv& draft) {
    return parse_class_csv(c, year, class_draft_text(c, draft), draft.path);
}

}  // namespace

class_csv class_dropped(const class_model& c, const class_year& year, const class_csv& draft,
                        int from, int to) {
    class_csv after = draft;
    const size_t source = index_of(c, after, from);
    const size_t target = index_of(c, after, to);
    if (!holds_colle(after, source)) {
        const wording say(c);
        throw input_error(
            draft.path, from,
            say("this slot holds no colle to move", "ce créneau n'a pas de colle à déplacer"));
    }
    swap_colles(after, source, target);
    return reread(c, year, after);
}

namespace {

// The reading's conflicts that a colle takes with it wherever it goes: of
// its own group and names.
bool is_of_the_colle_itself(conflict_kind kind) {
    return kind == conflict_kind::unknown_examiner || kind == conflict_kind::unknown_subject ||
           kind == conflict_kind::colle_incomplete || kind == conflict_kind::group_out_of_range ||
           kind == conflict_kind::wrong_subject;
}

using conflict_key = std::tuple<int, conflict_kind, int, std::string>;
using deviation_key = std::tuple<int, int, std::string, std::string>;  // group, week, rule, text
using skip_key = std::tuple<int, int, int>;                            // group, subject, week

conflict_key key_of(const conflict& c) { return {c.line, c.kind, c.other_line, c.message}; }
deviation_key key_of(const class_deviation& d) { return {d.group, d.week, d.rule, d.message}; }
skip_key key_of(const skipped_colle& s) { return {s.group, s.subject, s.week}; }

template <class Item>
auto keys_of(const std::vector<Item>& items) {
    std::set<decltype(key_of(items.front()))> keys;
    for (const Item& item : items) keys.insert(key_of(item));
    return keys;
}

template <class Item, class Keys>
std::vector<Item> unknown_to(const Keys& known, std::vector<Item> items) {
    std::erase_if(items, [&](const Item& item) { return known.count(key_of(item)) > 0; });
    return items;
}

// The slots that start with slot `i`: parallel slots are next to one another
// in the year's time order.
std::pair<size_t, size_t> parallel_slots(const class_timetable& t, size_t i) {
    const auto same_start = [&](size_t k) {
        return start_key(t.slots[k].start) == start_key(t.slots[i].start);
    };
    size_t first = i;
    size_t last = i + 1;
    while (first > 0 && same_start(first - 1)) --first;
    while (last < t.slots.size() && same_start(last)) ++last;
    return {first, last};
}

// Whether the text of the draft, read back, may place the colles of the
// slots starting with slot `i` otherwise than the draft holds them. Where
// examiners have slots of their own, the reading gives a line the parallel
// slot in the line's room and of its examiner first, in that order, then the
// slot that belongs on the line; the lines come in the slots' order. So each
// line keeps its slot unless a later parallel slot ranks better for it.
// Such drops are judged on the text read back.
bool may_read_back_elsewhere(const class_model& c, const class_csv& draft, size_t i) {
    if (std::none_of(c.slots.begin(), c.slots.end(),
                     [](const class_slot& s) { return s.owner >= 0; })) {
        return false;
    }
    const auto [first, last] = parallel_slots(draft.timetable, i);
    const class_timetable& t = draft.timetable;
    const auto weekly = [&](size_t k) -> const class_slot& {
        return c.slots[static_cast<size_t>(t.slots[k].slot)];
    };
    const bool rooms = c.has_rooms();
    // 0: in the line's room and of its examiner, 1: in its room, 2: of its examiner, 3: neither.
    const auto rank = [&](size_t line_of, size_t slot) {
        const std::string& room = weekly(line_of).room;
        const bool in_room = rooms && !room.empty() && weekly(slot).room == room;
        const int examiner = t.colles[line_of].examiner;
        const bool of_examiner = examiner >= 0 && weekly(slot).owner == examiner;
        return (in_room ? 0 : 2) + (of_examiner ? 0 : 1);
    };
    for (size_t k = first; k < last; ++k) {
        for (size_t j = k + 1; j < last; ++j) {
            if (rank(k, j) < rank(k, k)) return true;
        }
    }
    return false;
}

// A line that the reading leaves out, since it writes again the colle of an
// earlier line at the same start: its slot is then without a line.
struct repeated_colle {
    size_t slot;
    size_t first;  // the slot of the earlier line
};

bool same_line(const class_csv& draft, size_t a, size_t b) {
    const class_timetable& t = draft.timetable;
    return t.colles[a].group == t.colles[b].group && t.slots[a].hours == t.slots[b].hours &&
           draft.examiners_written[a] == draft.examiners_written[b] &&
           draft.subjects_written[a] == draft.subjects_written[b];
}

// Adds the repeated colles among the slots starting with slot `i`; false
// when a colle is there three times or more, whose reading is left to the
// reader itself.
bool add_repeated_colles(const class_csv& draft, size_t i, std::vector<repeated_colle>& out) {
    const auto [first, last] = parallel_slots(draft.timetable, i);
    for (size_t k = first; k < last; ++k) {
        if (!holds_colle(draft, k)) continue;
        int times = 0;
        for (size_t j = first; j < k; ++j) {
            if (holds_colle(draft, j) && same_line(draft, j, k)) {
                if (++times > 1) return false;
                out.push_back({k, j});
            }
        }
    }
    return true;
}

bool same_colle(const class_csv& draft, size_t a, size_t b) {
    const class_colle& first = draft.timetable.colles[a];
    const class_colle& second = draft.timetable.colles[b];
    return first.group == second.group && first.examiner == second.examiner &&
           first.subject == second.subject &&
           draft.examiners_written[a] == draft.examiners_written[b] &&
           draft.subjects_written[a] == draft.subjects_written[b];
}

// The judge of every drop of one colle: check --class's findings on what a
// drop touches, against those of the draft as it is.
class class_drop_judge {
  public:
    // `base`: a draft as its text reads.
    class_drop_judge(const class_model& c, const class_year& year, class_csv base)
        : c_(c),
          year_(year),
          base_(std::move(base)),
          before_(check_class_timetable(c, year, base_)),
          conflicts_(keys_of(before_.conflicts)),
          deviations_(keys_of(before_.deviations)),
          skipped_(keys_of(before_.skipped)),
          around_(c, year, base_.timetable),
          work_(base_),
          say_(c) {}

    const class_csv& base() const { return base_; }

    drop_findings judge(size_t source, size_t target) {
        drop_findings found{base_.timetable.colles[target].line, target, false, {}, {}, {}};
        if (same_colle(base_, source, target)) {
            found.changes_nothing = true;
            return found;
        }
        swap_colles(work_, source, target);
        std::vector<repeated_colle> repeated;
        const bool same_start = start_key(base_.timetable.slots[source].start) ==
                                start_key(base_.timetable.slots[target].start);
        if (may_read_back_elsewhere(c_, work_, source) ||
            may_read_back_elsewhere(c_, work_, target) ||
            !add_repeated_colles(work_, source, repeated) ||
            (!same_start && !add_repeated_colles(work_, target, repeated))) {
            judge_read_back(found);
        } else {
            judge_around(found, source, target, repeated);
        }
        swap_colles(work_, source, target);
        return found;
    }

  private:
    void judge_read_back(drop_findings& found) const {
        const class_check_report after = check_class_timetable(c_, year_, reread(c_, year_, work_));
        found.conflicts = unknown_to(conflicts_, after.conflicts);
        found.deviations = unknown_to(deviations_, after.deviations);
        found.skipped = unknown_to(skipped_, after.skipped);
    }

    // The drop's findings on what it touches, the lines that the reading
    // leaves out taken out of the timetable as the reading takes them.
    void judge_around(drop_findings& found, size_t source, size_t target,
                      const std::vector<repeated_colle>& repeated) {
        std::vector<size_t> changed{source, target};
        std::vector<conflict> reading;
        for (const repeated_colle& r : repeated) {
            take_out(r, reading);
            if (r.slot != source && r.slot != target) changed.push_back(r.slot);
        }
        for (const auto& [i, was] : {std::pair(source, target), std::pair(target, source)}) {
            if (holds_colle(work_, i)) add_reading(reading, i, was);
        }
        class_findings after = around_.findings(work_.timetable, changed);
        after.conflicts.insert(after.conflicts.end(), reading.begin(), reading.end());
        found.conflicts = unknown_to(conflicts_, std::move(after.conflicts));
        found.deviations = unknown_to(deviations_, std::move(after.deviations));
        found.skipped = unknown_to(skipped_, std::move(after.skipped));
        for (const repeated_colle& r : repeated) {
            put_back(r.slot, r.slot == source ? target : r.slot == target ? source : r.slot);
        }
    }

    // Empties the slot of a line that the reading leaves out, as the reading
    // leaves it, with what it reports: the line left out, its slot without a line.
    void take_out(const repeated_colle& r, std::vector<conflict>& reading) {
        const int line = base_.timetable.colles[r.slot].line;
        reading.push_back(repeated_line_conflict(say_, line, base_.timetable.colles[r.first].line));
        reading.push_back(missing_slot_conflict(say_, work_.timetable.slots[r.slot], line));
        work_.timetable.colles[r.slot] = class_colle{};
        work_.examiners_written[r.slot] = "none";
        work_.subjects_written[r.slot] = "_";
    }

    // Gives slot `slot` of the drop judged the colle of the base's slot `from` again.
    void put_back(size_t slot, size_t from) {
        work_.timetable.colles[slot] = base_.timetable.colles[from];
        work_.timetable.colles[slot].line = base_.timetable.colles[slot].line;
        work_.examiners_written[slot] = base_.examiners_written[from];
        work_.subjects_written[slot] = base_.subjects_written[from];
    }

    // What the reading reports of slot `i`'s line, which now holds the colle
    // that was in slot `was`: that colle's own conflicts, and its examiner's
    // in this slot.
    void add_reading(std::vector<conflict>& out, size_t i, size_t was) const {
        const int line = base_.timetable.colles[i].line;
        const int old_line = base_.timetable.colles[was].line;
        for (const conflict& c : base_.conflicts) {
            if (c.line == old_line && is_of_the_colle_itself(c.kind)) {
                out.push_back({line, c.kind, c.message, c.other_line});
            }
        }
        const int examiner = work_.timetable.colles[i].examiner;
        if (examiner < 0) return;
        if (auto found = examiner_slot_conflict(c_, work_.timetable.slots[i], examiner, line)) {
            out.push_back(std::move(*found));
        }
    }

    const class_model& c_;
    const class_year& year_;
    const class_csv base_;  // the draft as its text reads
    const class_check_report before_;
    const std::set<conflict_key> conflicts_;
    const std::set<deviation_key> deviations_;
    const std::set<skip_key> skipped_;
    class_check_around around_;
    class_csv work_;  // the base with the drop judged, undone after
    wording say_;
};

// The findings of the drops of slot `source`'s colle, judged on `base`, the
// draft as its text reads, each target named by its line of the draft.
std::vector<drop_findings> findings_of(const class_model& c, const class_year& year,
                                       const class_csv& draft, class_csv base, size_t source) {
    class_drop_judge judge(c, year, std::move(base));
    std::vector<drop_findings> all;
    const std::vector<class_colle>& colles = draft.timetable.colles;
    for (size_t target = 0; target < colles.size(); ++target) {
        if (target == source || colles[target].line == 0) continue;
        all.push_back(judge.judge(source, target));
        all.back().line = colles[target].line;
    }
    return all;
}

}  // namespace

std::vector<drop_findings> class_drop_findings(const class_model& c, const class_year& year,
                                               const class_csv& draft, int from) {
    return findings_of(c, year, draft, reread(c, year, draft), index_of(c, draft, from));
}

namespace {

// A name that starts an entry of the page: "Groupe 3, …" where a sentence
// says "… aussi groupe 3, …".
std::string capitalized(std::string name) {
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// Names a draft's colles as a teacher reads them, "groupe 3, Maths, M. Durand,
// lundi 17h, semaine 5", never by their line of the CSV; with the colles of
// two slots traded, as a drop trades them.
class colle_namer {
  public:
    colle_namer(const class_model& c, const class_csv& draft, size_t a = 0, size_t b = 0)
        : c_(c), draft_(draft), say_(c), a_(a), b_(b) {}

    std::string of_line(int line) const {
        const std::vector<class_colle>& colles = draft_.timetable.colles;
        // The draft's text writes slot i on line i + 2.
        const size_t written = static_cast<size_t>(std::max(line - 2, 0));
        if (written < colles.size() && colles[written].line == line) return of_slot(written);
        for (size_t i = 0; i < colles.size(); ++i) {
            if (colles[i].line == line) return of_slot(i);
        }
        for (const outside_line& out : draft_.outside) {
            if (out.line == line) {
                return colle_words(out.group, out.subject, out.examiner) + ", " +
                       say_.start(out.start);
            }
        }
        return say_("line ", "ligne ") + std::to_string(line);
    }

    // The message with every line that it names ("line 31") named as its colle.
    std::string named(const std::string& message) const {
        const std::string word = say_("line ", "ligne ");
        std::string out;
        size_t at = 0;
        for (size_t found = message.find(word); found != std::string::npos;
             found = message.find(word, at)) {
            size_t end = found + word.size();
            while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end])))
                ++end;
            out.append(message, at, found - at);
            if (end == found + word.size()) {
                out += word;
            } else {
                out += of_line(std::stoi(message.substr(found + word.size())));
            }
            at = end;
        }
        return out.append(message, at, std::string::npos);
    }

    // The colle of the line, then what the check says of it.
    std::string about(int line, const std::string& message) const {
        return capitalized(of_line(line)) + colon() + named(message);
    }

    std::string colon() const { return say_(": ", " : "); }

    // "groupe 3, Maths, semaine 5 (lundi 13/10/2025)"
    std::string of_week(int group, int subject, int week, const class_year& year) const {
        return say_("Group ", "Groupe ") + std::to_string(group) + ", " +
               c_.subjects[static_cast<size_t>(subject)].name + ", " + week_words(week) + " (" +
               say_.weekday(0) + " " +
               day_text(date_of(year.mondays[static_cast<size_t>(week)], 0)) + ")";
    }

  private:
    std::string of_slot(size_t i) const {
        const size_t from = i == a_ ? b_ : i == b_ ? a_ : i;
        const class_colle& colle = draft_.timetable.colles[from];
        const dated_slot& slot = draft_.timetable.slots[i];
        std::string when = std::string(say_.weekday(weekday(slot.start))) + " " +
                           std::to_string(slot.start.hour) + "h, " + week_words(slot.week);
        if (colle.group == 0) return say_("the free slot of ", "le créneau libre du ") + when;
        const std::string subject = colle.subject >= 0
                                        ? c_.subjects[static_cast<size_t>(colle.subject)].name
                                        : draft_.subjects_written[from];
        return colle_words(colle.group, subject, draft_.examiners_written[from]) + ", " + when;
    }

    std::string colle_words(int group, const std::string& subject,
                            const std::string& examiner) const {
        return say_("group ", "groupe ") + std::to_string(group) + ", " + subject + ", " + examiner;
    }

    std::string week_words(int week) const {
        return say_("week ", "semaine ") + std::to_string(week + 1);
    }

    const class_model& c_;
    const class_csv& draft_;
    wording say_;
    size_t a_;
    size_t b_;
};

broken_rule conflict_reason(const colle_namer& name, const conflict& c) {
    return {conflict_kind_name(c.kind), name.about(c.line, c.message)};
}

broken_rule deviation_reason(const colle_namer& name, const class_deviation& d) {
    return {d.rule, name.about(d.line, d.message)};
}

// The verdicts of the drops of the colle of line `from` of the draft, judged
// on `base`, the draft as its text reads.
std::vector<drop_verdict> verdicts_of(const class_model& c, const class_year& year,
                                      const class_csv& draft, const class_csv& base, int from) {
    const size_t source = index_of(c, draft, from);
    std::vector<drop_verdict> verdicts;
    for (const drop_findings& found : findings_of(c, year, draft, base, source)) {
        if (!found.changes_nothing && found.conflicts.empty() && found.deviations.empty() &&
            found.skipped.empty()) {
            continue;
        }
        const colle_namer name(c, base, source, found.slot);
        drop_verdict verdict{found.line, {}, {}, {}, found.changes_nothing};
        for (const conflict& k : found.conflicts) verdict.hard.push_back(conflict_reason(name, k));
        for (const class_deviation& d : found.deviations) {
            verdict.rotation.push_back(deviation_reason(name, d));
        }
        for (const skipped_colle& s : found.skipped) {
            verdict.missing.push_back(name.of_week(s.group, s.subject, s.week, year));
        }
        verdicts.push_back(std::move(verdict));
    }
    return verdicts;
}

}  // namespace

std::vector<drop_verdict> class_drop_verdicts(const class_model& c, const class_year& year,
                                              const class_csv& draft, int from) {
    return verdicts_of(c, year, draft, reread(c, year, draft), from);
}

std::vector<drop_verdict> class_text_drop_verdicts(const class_model& c, const class_year& year,
                                                   std::string_view text, const std::string& path,
                                                   int from) {
    const class_csv draft = read_class_draft(c, year, text, path);
    // A text as the draft writes it reads as itself: no second reading.
    if (class_draft_text(c, draft) == text) return verdicts_of(c, year, draft, draft, from);
    return verdicts_of(c, year, draft, reread(c, year, draft), from);
}

namespace {

// Why a colle is missing, in a teacher's words: a colle that the file has,
// missing from the draft, was taken out by a move.
std::string missing_cause(const wording& say, const skipped_colle& s, const missing_set& in_file) {
    switch (s.cause) {
        case skip_cause::calendar:
            return say("holidays or a closed day took its slots",
                       "vacances ou jour férié : plus de créneau");
        case skip_cause::too_few:
            return say("no free slot that week", "aucun créneau libre cette semaine");
        case skip_cause::search:
            break;
    }
    if (in_file.count({s.group, s.subject, s.week}) > 0) {
        return say("missing from the file, though the week has room",
                   "absente du fichier, la semaine avait de la place");
    }
    return say("removed by hand", "retirée à la main");
}

nlohmann::ordered_json panel_json(const class_model& c, const class_year& year,
                                  const class_csv& draft, const class_check_report& report,
                                  const missing_set& in_file) {
    const colle_namer name(c, draft);
    const wording say(c);
    nlohmann::ordered_json conflicts = nlohmann::ordered_json::array();
    for (const conflict& k : report.conflicts) {
        conflicts.push_back({{"line", k.line}, {"text", conflict_reason(name, k).message}});
    }
    nlohmann::ordered_json deviations = nlohmann::ordered_json::array();
    for (const class_deviation& d : report.deviations) {
        deviations.push_back(
            {{"line", d.line}, {"group", d.group}, {"text", deviation_reason(name, d).message}});
    }
    nlohmann::ordered_json missing = nlohmann::ordered_json::array();
    for (const skipped_colle& s : report.skipped) {
        missing.push_back({{"group", s.group},
                           {"text", name.of_week(s.group, s.subject, s.week, year) + name.colon() +
                                        missing_cause(say, s, in_file)}});
    }
    return {{"conflicts", conflicts},
            {"deviations", deviations},
            {"missing", missing},
            {"score", class_total_line(report)}};
}

// Every dated slot as the page names it: its line, its week (from 0), the
// subject of its colle (empty when free) and its name.
nlohmann::ordered_json cells_json(const class_model& c, const class_csv& draft) {
    const colle_namer name(c, draft);
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    const class_timetable& t = draft.timetable;
    for (size_t i = 0; i < t.colles.size(); ++i) {
        const class_colle& colle = t.colles[i];
        if (colle.line == 0) continue;
        const std::string subject = colle.group == 0 ? ""
                                    : colle.subject >= 0
                                        ? c.subjects[static_cast<size_t>(colle.subject)].name
                                        : draft.subjects_written[i];
        cells.push_back(
            {colle.line, t.slots[i].week, subject, capitalized(name.of_line(colle.line))});
    }
    return cells;
}

}  // namespace

missing_set missing_of(const class_model& c, const class_year& year, const class_csv& csv) {
    missing_set found;
    for (const skipped_colle& s : check_class_timetable(c, year, csv).skipped) {
        found.insert({s.group, s.subject, s.week});
    }
    return found;
}

nlohmann::ordered_json class_draft_view(const class_model& c, const class_year& year,
                                        const class_csv& draft, const missing_set& in_file) {
    const class_check_report report = check_class_timetable(c, year, draft);
    return {
        {"csv", class_draft_text(c, draft)},
        {"check", class_check_json(report)},
        {"total_line", class_total_line(report)},
        {"panel", panel_json(c, year, draft, report, in_file)},
        {"cells", cells_json(c, draft)},
        {"html", page_parts_json(html_parts(shown_of(c, year, draft), report.conflicts, true))}};
}
