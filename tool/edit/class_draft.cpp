// The editor's draft over a class: drops of colles between dated slots, and
// what each possible drop would break, judged by check --class itself over
// the whole timetable after the drop, the targets shared among threads.
#include "edit/class_draft.h"

#include <algorithm>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

#include "algorithm.h"
#include "check/check_class.h"
#include "check/check_class_report.h"
#include "export/export.h"
#include "model/timetable_csv.h"

class_csv read_class_draft(const class_model& c, const class_year& year, std::string_view text,
                           const std::string& path) {
    class_csv draft = parse_class_csv(c, year, text, path);
    for (const conflict& problem : draft.conflicts) {
        if (problem.kind == conflict_kind::malformed_line) {
            throw input_error(path, problem.line, problem.message);
        }
    }
    if (draft.timetable.slots.empty()) throw input_error(path, "the class has no slot in its year");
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

size_t index_of(const class_csv& draft, int line) {
    const std::vector<class_colle>& colles = draft.timetable.colles;
    for (size_t i = 0; i < colles.size(); ++i) {
        if (colles[i].line == line) return i;
    }
    throw input_error(draft.path, line, "no dated slot of the class is on this line");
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

const char* deviation_rule(const std::string& rule) {
    if (rule == "same_examiner_within") return "same examiner too soon";
    return "not this subject's week";
}

// A deviation as a text that a drop does not change unless it changes the
// deviation itself: lines move with the colles, so they are left out.
using deviation_key = std::tuple<int, int, std::string, std::string>;

std::set<deviation_key> deviations_of(const class_check_report& report) {
    std::set<deviation_key> found;
    for (const class_deviation& d : report.deviations) {
        found.insert({d.group, d.week, d.rule, d.message});
    }
    return found;
}

std::vector<broken_rule> new_deviations(const class_check_report& before,
                                        const class_check_report& after) {
    const std::set<deviation_key> known = deviations_of(before);
    std::vector<broken_rule> found;
    for (const class_deviation& d : after.deviations) {
        if (known.count({d.group, d.week, d.rule, d.message}) > 0) continue;
        found.push_back({deviation_rule(d.rule), "group " + std::to_string(d.group) + ", week " +
                                                     std::to_string(d.week + 1) + ": " +
                                                     d.message});
    }
    return found;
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
    const size_t source = index_of(after, from);
    const size_t target = index_of(after, to);
    if (!holds_colle(after, source)) {
        throw input_error(draft.path, from, "this slot holds no colle to move");
    }
    swap_colles(after, source, target);
    return reread(c, year, after);
}

namespace {

// The verdict of one target: check --class on the draft's text after the drop.
drop_verdict judge_drop(const class_model& c, const class_year& year,
                        const class_check_report& before, class_csv& after, size_t source,
                        size_t target) {
    swap_colles(after, source, target);
    const class_check_report report = check_class_timetable(c, year, reread(c, year, after));
    swap_colles(after, source, target);
    return {after.timetable.colles[target].line, new_conflicts(before.conflicts, report.conflicts),
            new_deviations(before, report)};
}

// Each check reads the whole year: the targets are shared among threads, each
// with its own copy of the draft.
unsigned judging_threads(size_t targets) {
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<size_t>({cores, 8, std::max<size_t>(targets, 1)}));
}

}  // namespace

std::vector<drop_verdict> class_drop_verdicts(const class_model& c, const class_year& year,
                                              const class_csv& draft, int from) {
    const size_t source = index_of(draft, from);
    // Judged as the drops are, from the text, so that their lines match.
    const class_check_report before = check_class_timetable(c, year, reread(c, year, draft));
    const size_t n_slots = draft.timetable.colles.size();
    std::vector<std::optional<drop_verdict>> judged(n_slots);
    const unsigned n_threads = judging_threads(n_slots);
    {
        std::vector<std::jthread> threads;
        for (unsigned t = 0; t < n_threads; ++t) {
            threads.emplace_back([&, t] {
                class_csv after = draft;
                for (size_t target = t; target < n_slots; target += n_threads) {
                    if (target == source || draft.timetable.colles[target].line == 0) continue;
                    judged[target] = judge_drop(c, year, before, after, source, target);
                }
            });
        }
    }
    std::vector<drop_verdict> verdicts;
    for (std::optional<drop_verdict>& verdict : judged) {
        if (verdict && (!verdict->hard.empty() || !verdict->rotation.empty())) {
            verdicts.push_back(std::move(*verdict));
        }
    }
    return verdicts;
}

nlohmann::ordered_json class_draft_view(const class_model& c, const class_year& year,
                                        const class_csv& draft) {
    const class_check_report report = check_class_timetable(c, year, draft);
    return {
        {"csv", class_draft_text(c, draft)},
        {"check", class_check_json(report)},
        {"total_line", class_total_line(report)},
        {"html", page_parts_json(html_parts(shown_of(c, year, draft), report.conflicts, true))}};
}
