// The editor's draft: drops of colles, and what each possible drop would break,
// judged by the check itself on the days that the drop touches.
#include "edit/draft.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "algorithm.h"
#include "check/report.h"
#include "export/export.h"
#include "util/dates.h"

timetable_csv read_draft(std::string_view text, const std::string& path) {
    timetable_csv draft = parse_timetable_csv(text, path);
    if (!draft.problems.empty()) {
        throw input_error(path, draft.problems.front().line, draft.problems.front().what);
    }
    if (draft.slots.empty()) throw input_error(path, "the timetable holds no slot");
    return draft;
}

namespace {

// A draft with rooms: each line as the search writes it, then its slot's
// room, which stays with the slot when colles move.
std::string text_with_rooms(const timetable_csv& draft) {
    std::string csv = std::string(csv_header_with_rooms) + "\n";
    for (const csv_slot& row : draft.slots) {
        const std::string one = timetable_csv_text(&row.slot, 1);
        csv.append(one, one.find('\n') + 1, std::string::npos);
        csv.back() = ',';
        csv += csv_field(row.room) + "\n";
    }
    return csv;
}

}  // namespace

std::string draft_text(const timetable_csv& draft) {
    if (draft.has_rooms) return text_with_rooms(draft);
    std::vector<creneau> slots;
    for (const csv_slot& row : draft.slots) slots.push_back(row.slot);
    return timetable_csv_text(slots.data(), static_cast<int>(slots.size()));
}

namespace {

size_t index_of(const timetable_csv& draft, int line) {
    for (size_t i = 0; i < draft.slots.size(); ++i) {
        if (draft.slots[i].line == line) return i;
    }
    throw input_error(draft.path, line, "no slot of the timetable starts on this line");
}

// The length of the slot file's slot at the start of `slot`: its own when one
// has it, since parallel slots may differ.
int slot_length(const check_class& cls, const creneau& slot) {
    int length = slot.length;
    bool found = false;
    for (const creneau& own : cls.slots) {
        if (!is_equal_date(own.date, slot.date)) continue;
        if (own.length == slot.length) return own.length;
        if (!found) length = own.length;
        found = true;
    }
    return length;
}

// What a colle carries when it goes to another slot.
void swap_colles(creneau& a, creneau& b) {
    std::swap(a.group, b.group);
    std::swap(a.name, b.name);
    std::swap(a.namelen, b.namelen);
    std::swap(a.mat, b.mat);
    std::swap(a.length, b.length);
}

}  // namespace

timetable_csv dropped(const timetable_csv& draft, const check_class& cls, int from, int to) {
    timetable_csv after = draft;
    creneau& source = after.slots[index_of(after, from)].slot;
    creneau& target = after.slots[index_of(after, to)].slot;
    if (!is_taken(source)) throw input_error(draft.path, from, "this slot holds no colle to move");
    if (from == to) return after;
    const bool onto_free = !is_taken(target);
    swap_colles(source, target);
    if (onto_free) {
        remove_colle(&source, 0);
        source.length = slot_length(cls, source);
    }
    return after;
}

namespace {

auto conflict_key(const conflict& c) { return std::tie(c.line, c.kind, c.other_line, c.message); }

}  // namespace

// The conflicts of `after` that `before` does not have.
std::vector<broken_rule> new_conflicts(const std::vector<conflict>& before,
                                       const std::vector<conflict>& after) {
    std::vector<broken_rule> found;
    for (const conflict& c : after) {
        const bool known = std::any_of(before.begin(), before.end(), [&](const conflict& old) {
            return conflict_key(old) == conflict_key(c);
        });
        if (!known) {
            found.push_back(
                {conflict_kind_name(c.kind), "line " + std::to_string(c.line) + ": " + c.message});
        }
    }
    return found;
}

namespace {

using day = std::tuple<int, int, int>;

timetable_csv lines_on(const timetable_csv& draft, const std::set<day>& days) {
    timetable_csv part;
    part.path = draft.path;
    for (const csv_slot& row : draft.slots) {
        if (days.count(day_key(row.slot.date)) > 0) part.slots.push_back(row);
    }
    return part;
}

std::vector<creneau> slots_on(const check_class& cls, const std::set<day>& days) {
    std::vector<creneau> part;
    for (const creneau& slot : cls.slots) {
        if (days.count(day_key(slot.date)) > 0) part.push_back(slot);
    }
    return part;
}

// The examiners with their availability on those days only, which is all
// that the lines of those days are checked against.
std::vector<colleur> examiners_on(const check_class& cls, const std::set<day>& days) {
    std::vector<colleur> part = cls.guys;
    for (colleur& guy : part) {
        std::erase_if(guy.disp, [&](date d) { return days.count(day_key(d)) == 0; });
        guy.n_disp = static_cast<int>(guy.disp.size());
    }
    return part;
}

// The key of a rotation rule in the page's words.
const char* rotation_rule(const std::string& rule) {
    if (rule == "maths") return "maths_week";
    if (rule == "info") return "info_week";
    return "subject_week";
}

// A group's deviations as texts that a move does not change unless it changes
// the deviation: the week, the rule and the message.
using deviation_set = std::set<std::tuple<int, std::string, std::string>>;

deviation_set deviations_of(const timetable_csv& draft, const check_class& cls, int grp) {
    // A group's rotation reads its own colles only: the check of them alone is
    // the check of the whole timetable, and far quicker.
    timetable_csv own;
    own.path = draft.path;
    for (const csv_slot& row : draft.slots) {
        if (row.slot.group == grp) own.slots.push_back(row);
    }
    deviation_set found;
    for (const group_week& week : rotation_of(own, cls, grp)) {
        for (const deviation& dev : week.deviations) {
            found.insert({week.week, dev.rule, dev.message});
        }
    }
    return found;
}

// The judge of every drop of one colle, which keeps what it learnt of the
// timetable as it is.
class drop_judge {
  public:
    drop_judge(const timetable_csv& draft, const check_class& cls, int from)
        : draft_(draft), cls_(cls), from_(from), source_(draft.slots[index_of(draft, from)].slot) {}

    drop_verdict judge(const csv_slot& target) {
        const timetable_csv after = dropped(draft_, cls_, from_, target.line);
        const std::set<day> days{day_key(source_.date), day_key(target.slot.date)};
        const std::vector<creneau> slots = slots_on(cls_, days);
        const std::vector<colleur> guys = examiners_on(cls_, days);
        drop_verdict verdict{target.line,
                             new_conflicts(hard_conflicts(lines_on(draft_, days), slots, guys),
                                           hard_conflicts(lines_on(after, days), slots, guys)),
                             {},
                             {},
                             false};
        std::set<int> groups{source_.group};
        if (is_taken(target.slot)) groups.insert(target.slot.group);
        for (int grp : groups) add_rotation(verdict, after, grp);
        return verdict;
    }

  private:
    // The rotation reads the weeks and subjects of a group's colles only: drops
    // that leave the same ones share their deviations.
    using rotation_key = std::pair<int, std::vector<std::pair<int, topic>>>;

    rotation_key key_of(const timetable_csv& draft, int grp) const {
        rotation_key key{grp, {}};
        const date first = cls_.week0.front().date;
        for (const csv_slot& row : draft.slots) {
            if (row.slot.group != grp) continue;
            const int offset = date_dist(first, row.slot.date);
            const bool in_run = offset >= 0 && offset / 7 < cls_.n_weeks;
            key.second.push_back({in_run ? offset / 7 : -1, row.slot.mat});
        }
        std::sort(key.second.begin(), key.second.end());
        return key;
    }

    const deviation_set& deviations(const timetable_csv& draft, int grp) {
        rotation_key key = key_of(draft, grp);
        auto known = seen_.find(key);
        if (known == seen_.end()) {
            known = seen_.emplace(std::move(key), deviations_of(draft, cls_, grp)).first;
        }
        return known->second;
    }

    void add_rotation(drop_verdict& verdict, const timetable_csv& after, int grp) {
        const deviation_set& before = deviations(draft_, grp);
        for (const auto& [week, rule, message] : deviations(after, grp)) {
            if (before.count({week, rule, message}) > 0) continue;
            verdict.rotation.push_back(
                {rotation_rule(rule), "group " + std::to_string(grp) + ", week " +
                                          std::to_string(week + 1) + ": " + message});
        }
    }

    const timetable_csv& draft_;
    const check_class& cls_;
    int from_;
    creneau source_;
    std::map<rotation_key, deviation_set> seen_;
};

// Two slots holding the same colle: a drop of one on the other changes nothing.
bool is_same_colle(const creneau& a, const creneau& b) {
    return a.group == b.group && a.mat == b.mat && a.length == b.length &&
           std::string_view(a.name, static_cast<size_t>(a.namelen)) ==
               std::string_view(b.name, static_cast<size_t>(b.namelen));
}

nlohmann::ordered_json rules_json(const std::vector<broken_rule>& rules) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const broken_rule& rule : rules) {
        list.push_back({{"rule", rule.rule}, {"message", rule.message}});
    }
    return list;
}

}  // namespace

std::vector<drop_verdict> drop_verdicts(const timetable_csv& draft, const check_class& cls,
                                        int from) {
    drop_judge judge(draft, cls, from);
    std::vector<drop_verdict> verdicts;
    const creneau& source = draft.slots[index_of(draft, from)].slot;
    for (const csv_slot& target : draft.slots) {
        if (target.line == from) continue;
        if (is_same_colle(source, target.slot)) {
            verdicts.push_back({target.line, {}, {}, {}, true});
            continue;
        }
        drop_verdict verdict = judge.judge(target);
        if (!verdict.hard.empty() || !verdict.rotation.empty()) {
            verdicts.push_back(std::move(verdict));
        }
    }
    return verdicts;
}

nlohmann::ordered_json verdicts_json(const std::vector<drop_verdict>& verdicts) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const drop_verdict& verdict : verdicts) {
        list.push_back({{"line", verdict.line},
                        {"hard", rules_json(verdict.hard)},
                        {"rotation", rules_json(verdict.rotation)},
                        {"missing", verdict.missing},
                        {"changes_nothing", verdict.changes_nothing}});
    }
    return list;
}

namespace {

// Every slot as the page names it: its line, its week from the first slot's
// (from 0), the subject of its colle (empty when free) and its name, "Group
// 3, Maths, Alpha, Monday 14h, 8/9/2025".
nlohmann::ordered_json cells_json(const timetable_csv& draft) {
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    const date first = draft.slots.front().slot.date;
    for (const csv_slot& row : draft.slots) {
        const creneau& slot = row.slot;
        const std::string when = std::string(weekday_name(slot.date)) + " " +
                                 std::to_string(slot.date.hour) + "h, " + day_text(slot.date);
        const std::string subject = is_taken(slot) ? subject_word(slot.mat) : "";
        const std::string name =
            is_taken(slot)
                ? "Group " + std::to_string(slot.group) + ", " + subject + ", " +
                      std::string(slot.name, static_cast<size_t>(slot.namelen)) + ", " + when
                : "Free slot, " + when;
        cells.push_back({row.line, date_dist(first, slot.date) / 7, subject, name});
    }
    return cells;
}

}  // namespace

nlohmann::ordered_json page_parts_json(const page_parts& parts) {
    return {{"summary", parts.summary},
            {"conflicts", parts.conflicts},
            {"grid", parts.grid},
            {"groups", parts.groups},
            {"examiners", parts.examiners}};
}

nlohmann::ordered_json draft_view(const timetable_csv& draft, const check_class& cls,
                                  int n_groups) {
    const check_report report = check_timetable(draft, cls, n_groups);
    return {{"csv", draft_text(draft)},
            {"check", check_json(report)},
            {"total_line", total_line(report)},
            {"cells", cells_json(draft)},
            {"html", page_parts_json(html_parts(draft, report.conflicts, true))}};
}
