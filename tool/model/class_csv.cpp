// Reader of a timetable CSV over a class: the lines are read as the plain
// reader reads them (quoting, `;` or `,`, CRLF), then matched with the dated
// slots of the year by their start through an index, so that the reading
// stays near-linear in the lines.
#include "model/class_csv.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "model/timetable_csv.h"
#include "model/year.h"
#include "util/dates.h"

// Turns the text of a timetable CSV into one colle for each dated slot of the year, and records
// what does not fit as conflicts so that the rest can still be read. read_lines parses the records
// and leaves out unreadable and repeated ones; line_matcher then pairs the remaining lines with
// slots in two passes, fills the timetable and reports the slots left without a line. The matcher
// writes by slot index into vectors that parse_class_csv must size beforehand, and the conflicts
// are sorted by line at the end. as_written makes the same structure from a timetable, without any
// text.
conflict repeated_line_conflict(const wording& say, int line, int first_line) {
    return {line, conflict_kind::repeated_line,
            say("the same colle as on line ", "la même colle qu'en ligne ") +
                std::to_string(first_line) +
                say(", written twice: this line is left out",
                    ", écrite deux fois : cette ligne est écartée"),
            first_line};
}

conflict missing_slot_conflict(const wording& say, const dated_slot& slot, int line) {
    return {line, conflict_kind::missing_slot,
            say("the slot of ", "le créneau de ") + say.start(slot.start) + " (" +
                std::to_string(slot.hours) + say(" h) has no line", " h) n'a pas de ligne"),
            0};
}

namespace {

// One line of the CSV that reads as a slot.
struct class_line {
    // Counted from 1 with the header line included; unmatched_slot derives the expected slot from
    // it.
    int line;
    slot_start start;
    // The trimmed text as written, "none" when the line has no examiner; the subject's counterpart
    // is "_".
    std::string examiner;
    std::string subject;
    std::string room;  // empty when the CSV has no room column
    // False only when group, examiner and subject are all blank, which is a free slot.
    bool taken;
};

constexpr size_t fields_per_line = 8;

// Packs a start into one number to serve as hash key. Each factor is larger than the part added
// after it (month below 13, day below 32, hour below 24), so different starts never share a code.
// 16 September 2024 at 18 h gives 2024 * 13 + 9 = 26321, then * 32 + 16 = 842288, then * 24 + 18 =
// 20214930.
long long start_code(date d) {
    return ((static_cast<long long>(d.year) * 13 + d.month) * 32 + d.day) * 24 + d.hour;
}

// Reads a record as a slot line; returns what is wrong, empty when nothing is.
std::string read_line(const csv_record& record, bool with_rooms, const wording& say,
                      class_line& out) {
    if (!record.error.empty()) return record.error;
    const size_t wanted = fields_per_line + (with_rooms ? 1 : 0);
    // Too few fields is an error, but extra ones pass. This check must come before the indexing
    // from the end below.
    if (record.fields.size() < wanted) {
        return say.count(static_cast<int>(record.fields.size()), "field", "fields", "champ",
                         "champs") +
               say(" where a slot line has ", " là où une ligne de créneau en a ") +
               std::to_string(wanted);
    }
    const std::string error = read_slot_start(record.fields, out.start, say.french());
    if (!error.empty()) return error;
    // The subject is found from the end of the record, so extra fields fall to the examiner's
    // part. With rooms, a record of 9 fields has its subject at index 7 and one of 10 fields at
    // index 8.
    const size_t subject_field = record.fields.size() - (with_rooms ? 2 : 1);
    out.line = record.line;
    out.examiner = trimmed(examiner_field(record.fields, subject_field));
    out.subject = trimmed(record.fields[subject_field]);
    if (with_rooms) out.room = trimmed(record.fields.back());
    // One filled part is enough to make the line a colle, so that a half-written line reaches
    // check_complete instead of passing for a free slot.
    out.taken = out.start.group != 0 || out.examiner != "none" || out.subject != "_";
    return "";
}

std::vector<class_line> read_lines(std::string_view text, const wording& say,
                                   std::vector<conflict>& conflicts) {
    const std::vector<csv_record> records = csv_records(text, say.french());
    // Only the header can announce a room column. Without a header the last field is read as the
    // subject.
    bool with_rooms = false;
    size_t first = 0;
    if (!records.empty()) {
        const header_columns header = header_of(records[0]);
        with_rooms = header == header_columns::with_rooms;
        if (header != header_columns::none) first = 1;
    }
    std::vector<class_line> lines;
    std::unordered_map<std::string, int> first_colle_line;
    for (size_t r = first; r < records.size(); ++r) {
        class_line line{};
        const std::string error = read_line(records[r], with_rooms, say, line);
        if (!error.empty()) {
            // Record 0 gets here only when it was not recognised as a header, so its error names
            // both things it could have been.
            const std::string hint = r == 0 ? say("neither the header line nor a slot line: ",
                                                  "ni la ligne d'en-tête ni un créneau : ")
                                            : "";
            conflicts.push_back({records[r].line, conflict_kind::malformed_line, hint + error, 0});
            continue;
        }
        // The line itself reads, so it is kept as a slot line after the conflict; the conflict's
        // kind still makes require_readable refuse the text.
        if (r == 0) {
            conflicts.push_back({line.line, conflict_kind::malformed_line,
                                 say("the header line \"", "la ligne d'en-tête \"") +
                                     std::string(csv_header) + say("\" is missing", "\" manque"),
                                 0});
        }
        // Free lines repeat one another wherever parallel slots are free.
        if (line.taken) {
            // try_emplace keeps the first line number, so a third copy is also reported against
            // the first. The key is built before the line is moved into the result.
            const auto [first_line, added] = first_colle_line.try_emplace(
                colle_key(line.start, line.examiner, line.subject), line.line);
            if (!added) {
                conflicts.push_back(repeated_line_conflict(say, line.line, first_line->second));
                continue;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Expects a day that is_day_off has already found to be off: whatever is neither past the last day
// nor in a holiday is described as a closed day.
std::string day_off_text(const class_calendar& calendar, civil_day day, const wording& say) {
    if (calendar.last_day && *calendar.last_day < day) {
        return say("after the last day of colles, ", "après le dernier jour de colles, le ") +
               day_text(date_of(*calendar.last_day, 0));
    }
    for (const day_range& range : calendar.holidays) {
        // Both ends of a holiday belong to it.
        if (range.first <= day && day <= range.last) {
            return say("a holiday, from ", "pendant les vacances, du ") +
                   day_text(date_of(range.first, 0)) + say(" to ", " au ") +
                   day_text(date_of(range.last, 0));
        }
    }
    return say("a closed day", "un jour sans colles");
}

std::string room_words(const std::string& room, const wording& say) {
    return room.empty() ? "" : say(" in room ", " en salle ") + room;
}

}  // namespace

// Gives at most one conflict, and `examiner` must be a valid index. Ownership is tested first, so
// a colle in someone else's slot is reported with the owner's name rather than as mere
// unavailability.
std::optional<conflict> examiner_slot_conflict(const class_model& c, const dated_slot& slot,
                                               int examiner, int line) {
    const wording say(c);
    const class_examiner& who = c.examiners[static_cast<size_t>(examiner)];
    const class_slot& weekly = c.slots[static_cast<size_t>(slot.slot)];
    // A negative owner marks a slot that belongs to no examiner in particular.
    if (weekly.owner >= 0 && weekly.owner != examiner) {
        return conflict{line, conflict_kind::other_examiners_slot,
                        say("the colle of \"", "la colle de \"") + who.name +
                            say("\" is in the slot of \"", "\" est dans le créneau de \"") +
                            c.examiners[static_cast<size_t>(weekly.owner)].name + "\"" +
                            room_words(weekly.room, say) + ", " + say.start(slot.start),
                        0};
    }
    if (!takes_slot(c, examiner, weekly)) {
        return conflict{line, conflict_kind::unavailable_examiner,
                        say("examiner \"", "l'examinateur \"") + who.name +
                            say("\" is not available at ", "\" n'est pas disponible ") +
                            say.start(slot.start),
                        0};
    }
    return std::nullopt;
}

namespace {

// Matches lines and dated slots, and fills the timetable.
class line_matcher {
  public:
    // `out` must already hold the year's slots, since matched_ takes its size and slots_at_ its
    // contents from them. Indices are added in ascending order, which makes the earliest free slot
    // the default choice later.
    line_matcher(const class_model& c, class_csv& out)
        : class_(c), out_(out), say_(c), matched_(out.timetable.slots.size(), false) {
        for (size_t i = 0; i < out.timetable.slots.size(); ++i) {
            slots_at_[start_code(out.timetable.slots[i].start)].push_back(static_cast<int>(i));
        }
        for (size_t e = 0; e < c.examiners.size(); ++e) examiner_of_[c.examiners[e].name] = e;
        has_own_slots_ = std::any_of(c.slots.begin(), c.slots.end(),
                                     [](const class_slot& s) { return s.owner >= 0; });
    }

    void match(const std::vector<class_line>& lines) {
        // Pointers into `lines`, which stays unchanged while they are used.
        std::vector<const class_line*> left_over;
        for (const class_line& line : lines) {
            // Exact lengths are matched for all lines before any other length is accepted. With
            // slots of 1 h and 2 h at one start and lines of 3 h then 2 h, the second line gets
            // its 2 h slot and the first is left with the 1 h slot and a wrong_length conflict. A
            // single pass would let the 3 h line take either.
            const int slot = unmatched_slot(line, true);
            if (slot < 0) {
                left_over.push_back(&line);
            } else {
                fill(slot, line);
            }
        }
        for (const class_line* line : left_over) match_left_over(*line);
        // Has to wait for both passes, as a slot free after the first may be filled by the second.
        report_missing_slots();
    }

  private:
    // An unmatched slot with the line's start, and its length when
    // `same_length`; -1 when none. Among parallel slots an examiner's slot
    // in the line's room or of the line's examiner comes first, then the one
    // that belongs on the line itself (line 1 is the header, slot i of the
    // year belongs on line i + 2), so that a missing one is reported where
    // it belongs.
    int unmatched_slot(const class_line& line, bool same_length) const {
        const auto found = slots_at_.find(start_code(line.start.start));
        if (found == slots_at_.end()) return -1;
        const auto fits = [&](int i) {
            const dated_slot& slot = out_.timetable.slots[static_cast<size_t>(i)];
            return !matched_[static_cast<size_t>(i)] &&
                   (!same_length || slot.hours == line.start.length);
        };
        if (has_own_slots_) {
            const int slot = own_slot_of_line(line, found->second, fits);
            if (slot >= 0) return slot;
        }
        const int own = line.line - 2;
        if (std::find(found->second.begin(), found->second.end(), own) != found->second.end() &&
            fits(own)) {
            return own;
        }
        // When lines have shifted, the lowest free index is taken, which keeps parallel slots in
        // file order.
        for (int i : found->second) {
            if (fits(i)) return i;
        }
        return -1;
    }

    // Among parallel examiners' slots, the one in the line's room, then the
    // one of the line's examiner: so that a colle written in another
    // examiner's room is found there. -1 when none fits so.
    template <class fitting>
    int own_slot_of_line(const class_line& line, const std::vector<int>& parallel,
                         const fitting& fits) const {
        const auto found = examiner_of_.find(line.examiner);
        // An examiner unknown to the class gets -1 and can then be placed only by the room.
        const int examiner = found == examiner_of_.end() ? -1 : static_cast<int>(found->second);
        // 0: in the line's room and of its examiner, 1: in its room, 2: of its examiner.
        const auto rank = [&](int i) {
            const dated_slot& dated = out_.timetable.slots[static_cast<size_t>(i)];
            const class_slot& s = class_.slots[static_cast<size_t>(dated.slot)];
            const bool in_room = !line.room.empty() && s.room == line.room;
            const bool of_examiner = examiner >= 0 && s.owner == examiner;
            // The room weighs 2 and the examiner 1, so a slot in the right room with another
            // examiner (1) beats the examiner's own slot in another room (2). Neither gives 3.
            return (in_room ? 0 : 2) + (of_examiner ? 0 : 1);
        };
        int best = -1;
        for (int i : parallel) {
            // Rank 3 is left to the caller, which goes on by line position. The strict comparison
            // keeps the earlier slot when two rank the same.
            if (fits(i) && rank(i) < 3 && (best < 0 || rank(i) < rank(best))) best = i;
        }
        return best;
    }

    void match_left_over(const class_line& line) {
        // Dropping the length test means that a slot found here has another length than the line.
        const int slot = unmatched_slot(line, false);
        const date start = line.start.start;
        if (slot >= 0) {
            add(line.line, conflict_kind::wrong_length,
                say_("the slot of ", "le créneau de ") + say_.start(start) +
                    say_(" lasts ", " dure ") +
                    std::to_string(out_.timetable.slots[static_cast<size_t>(slot)].hours) +
                    say_(" h in the class, not ", " h dans la classe, pas ") +
                    std::to_string(line.start.length) + " h");
            // The colle is still put in the slot, so a wrong length doesn't also leave the slot
            // reported as missing.
            fill(slot, line);
            return;
        }
        // The line has no slot in the timetable, so its contents are kept here; the cases below
        // only choose the explanation, from the most specific to the plainest.
        out_.outside.push_back(
            {line.line, start, line.start.length, line.start.group, line.examiner, line.subject});
        if (is_day_off(class_.calendar, civil_day_of(start))) {
            add(line.line, conflict_kind::day_off,
                (line.taken ? say_("a colle on ", "une colle le ")
                            : say_("a slot on ", "un créneau le ")) +
                    say_.start(start) + ", " +
                    day_off_text(class_.calendar, civil_day_of(start), say_));
        } else if (const auto parallel = slots_at_.find(start_code(start));
                   parallel != slots_at_.end()) {
            // Slots do start at this time but all are matched already. With two slots and three
            // lines, two lines fill them and the third is reported with a count of 2.
            add(line.line, conflict_kind::not_a_slot,
                say_("one line too many at ", "une ligne de trop ") + say_.start(start) +
                    say_(": the class has ", " : la classe a ") +
                    std::to_string(parallel->second.size()) +
                    say_(" slot(s) starting then", " créneau(x) qui commencent alors"));
        } else if (const class_slot* closed = closed_own_slot(line)) {
            add(line.line, conflict_kind::not_a_slot,
                (line.taken ? say_("a colle on ", "une colle le ")
                            : say_("a slot on ", "un créneau le ")) +
                    say_.start(start) +
                    say_(", outside the days and weeks of the slot of \"",
                         ", hors des jours et des semaines du créneau de \"") +
                    class_.examiners[static_cast<size_t>(closed->owner)].name +
                    say_("\" at that hour (", "\" à cette heure (") + closed->place.file + ":" +
                    std::to_string(closed->place.line) + ")");
        } else {
            add(line.line, conflict_kind::not_a_slot,
                say_("no slot of the class starts at ", "aucun créneau de la classe ne commence ") +
                    say_.start(start));
        }
    }

    // An examiner's own slot at the line's weekday and hour, which holds no
    // colle on the line's day for its first_day, last_day or weeks: the
    // line's examiner's first. Nothing when there is none.
    const class_slot* closed_own_slot(const class_line& line) const {
        const date start = line.start.start;
        const class_slot* found = nullptr;
        for (const class_slot& s : class_.slots) {
            // Compares the weekly pattern only, without weeks or dates: a hit means the hour is
            // right and the day is not.
            if (s.owner < 0 || s.weekday != weekday(start) || s.hour != start.hour) continue;
            const bool of_line =
                class_.examiners[static_cast<size_t>(s.owner)].name == line.examiner;
            // The first owned slot found is kept as a fallback; one that belongs to the line's
            // examiner replaces it and ends the search.
            if (found == nullptr || of_line) found = &s;
            if (of_line) break;
        }
        return found;
    }

    void fill(int slot, const class_line& line) {
        matched_[static_cast<size_t>(slot)] = true;
        class_colle& colle = out_.timetable.colles[static_cast<size_t>(slot)];
        // Set for free lines too, because report_missing_slots follows the line numbers of all
        // matched slots.
        colle.line = line.line;
        // The written text is kept beside the index, so a name the class doesn't know is still
        // there when the index is -1.
        out_.examiners_written[static_cast<size_t>(slot)] = line.examiner;
        out_.subjects_written[static_cast<size_t>(slot)] = line.subject;
        if (!line.taken) return;
        colle.group = line.start.group;
        // Both indices must be set before check_colle, which reads them from the colle.
        colle.examiner = examiner_index(line);
        colle.subject = subject_index(line);
        check_colle(out_.timetable.slots[static_cast<size_t>(slot)], colle, line);
    }

    int examiner_index(const class_line& line) {
        // No examiner and an unknown one both give -1, but only the unknown one is reported here;
        // the absent one is left to check_complete.
        if (line.examiner == "none") return -1;
        // The name must match exactly, unlike subjects, which are compared without regard to case.
        const auto found = examiner_of_.find(line.examiner);
        if (found != examiner_of_.end()) return static_cast<int>(found->second);
        add(line.line, conflict_kind::unknown_examiner,
            say_("examiner \"", "l'examinateur \"") + line.examiner +
                say_("\" is not one of the class", "\" n'est pas de la classe"));
        return -1;
    }

    int subject_index(const class_line& line) {
        if (line.subject == "_") return -1;
        // The first subject whose name or alias matches wins, so the order of the class's subjects
        // settles an alias shared by two of them.
        for (size_t s = 0; s < class_.subjects.size(); ++s) {
            const class_subject& subject = class_.subjects[s];
            const auto same = [&](const std::string& name) {
                return equal_ignoring_case(name, line.subject);
            };
            if (same(subject.name) ||
                std::any_of(subject.aliases.begin(), subject.aliases.end(), same)) {
                return static_cast<int>(s);
            }
        }
        add(line.line, conflict_kind::unknown_subject,
            say_("subject \"", "la matière \"") + line.subject +
                say_("\" is not one of the class", "\" n'est pas de la classe"));
        return -1;
    }

    void check_colle(const dated_slot& slot, const class_colle& colle, const class_line& line) {
        check_complete(colle, line);
        // Groups are numbered from 1, so a number equal to the class's count is still valid; 0 is
        // dealt with by check_complete.
        if (colle.group > class_.groups) {
            add(line.line, conflict_kind::group_out_of_range,
                say_("group ", "groupe ") + std::to_string(colle.group) +
                    say_(" in a class of ", " dans une classe de ") +
                    std::to_string(class_.groups) + say_(" groups", " groupes"));
        }
        // The checks below need an examiner of the class. His absence or unknown name has been
        // reported by now.
        if (colle.examiner < 0) return;
        const class_examiner& who = class_.examiners[static_cast<size_t>(colle.examiner)];
        // A subject of -1 is passed over, as it already has its own conflict.
        if (colle.subject >= 0 && colle.subject != who.subject) {
            add(line.line, conflict_kind::wrong_subject,
                say_("subject ", "matière ") + line.subject + say_(", but \"", ", mais \"") +
                    who.name + say_("\" examines ", "\" interroge en ") +
                    class_.subjects[static_cast<size_t>(who.subject)].name);
        }
        if (const auto found = examiner_slot_conflict(class_, slot, colle.examiner, line.line)) {
            out_.conflicts.push_back(*found);
        }
    }

    // Looks at the written text rather than the indices, so an unknown examiner or subject is not
    // called missing as well. Since only taken lines come here, at least one of the three parts is
    // present.
    void check_complete(const class_colle& colle, const class_line& line) {
        std::vector<std::string> missing;
        if (colle.group == 0) missing.push_back(say_("group (0)", "groupe (0)"));
        if (line.examiner == "none")
            missing.push_back(say_("examiner (none)", "examinateur (none)"));
        if (line.subject == "_") missing.push_back(say_("subject (_)", "matière (_)"));
        if (missing.empty()) return;
        std::string what = say_("a colle without its ", "une colle sans ") + missing[0];
        // A line with only a subject reads "a colle without its group (0) and examiner (none)".
        for (size_t i = 1; i < missing.size(); ++i) what += say_(" and ", " ni ") + missing[i];
        add(line.line, conflict_kind::colle_incomplete, what);
    }

    // A slot without line is reported where it belongs: after the line of
    // the slot before it, unless a line there does not read (it stands for
    // the slot already).
    void report_missing_slots() {
        // Gathered before the loop below adds conflicts, so that each slot needs only a lookup.
        std::set<int> malformed;
        for (const conflict& c : out_.conflicts) {
            if (c.kind == conflict_kind::malformed_line) malformed.insert(c.line);
        }
        int previous_line = 1;
        const std::vector<class_colle>& colles = out_.timetable.colles;
        for (size_t i = 0; i < colles.size(); ++i) {
            const dated_slot& slot = out_.timetable.slots[i];
            if (matched_[i]) {
                // Parallel slots can be matched out of order, and the maximum keeps the position
                // from moving back.
                previous_line = std::max(previous_line, colles[i].line);
                continue;
            }
            if (malformed.contains(previous_line + 1)) continue;
            out_.conflicts.push_back(missing_slot_conflict(say_, slot, previous_line + 1));
        }
    }

    void add(int line, conflict_kind kind, const std::string& message) {
        out_.conflicts.push_back({line, kind, message, 0});
    }

    // Both are references, so the class and the result must outlive the matcher; parse_class_csv
    // uses it within one statement.
    const class_model& class_;
    class_csv& out_;
    wording say_;
    // Indexed like out_.timetable.slots. A slot marked here is never offered again, which keeps
    // two lines from filling the same one.
    std::vector<bool> matched_;
    std::unordered_map<long long, std::vector<int>> slots_at_;
    std::unordered_map<std::string, size_t> examiner_of_;
    bool has_own_slots_ = false;
};

}  // namespace

class_csv parse_class_csv(const class_model& c, const class_year& year, std::string_view text,
                          const std::string& path) {
    class_csv out{path, {year.slots, {}}, {}, {}, {}, {}};
    // These three vectors run parallel to the slots and need their full size now, because fill
    // assigns by index. A slot that no line fills keeps "none" and "_", the same marks as a free
    // line.
    out.timetable.colles.assign(out.timetable.slots.size(), class_colle{});
    out.examiners_written.assign(out.timetable.slots.size(), "none");
    out.subjects_written.assign(out.timetable.slots.size(), "_");
    const std::vector<class_line> lines = read_lines(text, wording(c), out.conflicts);
    line_matcher(c, out).match(lines);
    // Stability keeps conflicts of one line in the order they were found, those from reading
    // before those from matching.
    std::stable_sort(out.conflicts.begin(), out.conflicts.end(),
                     [](const conflict& a, const conflict& b) { return a.line < b.line; });
    return out;
}

std::vector<conflict> unreadable_lines(std::string_view text, const wording& say) {
    std::vector<conflict> conflicts;
    // The lines are dropped and only the conflicts kept. No class is needed, since nothing is
    // matched with slots.
    read_lines(text, say, conflicts);
    // Repeated lines do read, so their conflicts go; a missing header counts as malformed and
    // stays.
    std::erase_if(conflicts,
                  [](const conflict& c) { return c.kind != conflict_kind::malformed_line; });
    return conflicts;
}

void require_readable(std::string_view text, const std::string& path, const wording& say) {
    const std::vector<conflict> unreadable = unreadable_lines(text, say);
    if (unreadable.empty()) return;
    // read_lines works from top to bottom, so the front is the first unreadable line of the file.
    // With three of them, its message is followed by a note on 2 others.
    const conflict& first = unreadable.front();
    const int more = static_cast<int>(unreadable.size()) - 1;
    const std::string others =
        more == 0
            ? ""
            : say(" (and ", " (et ") +
                  say.count(more, "other line that does not read", "other lines that do not read",
                            "autre ligne qui ne se lit pas", "autres lignes qui ne se lisent pas") +
                  ")";
    throw input_error(path, first.line, first.message + others);
}

class_csv as_written(const class_model& c, const class_timetable& timetable,
                     const std::string& path) {
    class_csv out{path, timetable, {}, {}, {}, {}};
    for (size_t i = 0; i < timetable.colles.size(); ++i) {
        class_colle& colle = out.timetable.colles[i];
        colle.line = static_cast<int>(i) + 2;
        out.examiners_written.push_back(
            colle.examiner < 0 ? "none" : c.examiners[static_cast<size_t>(colle.examiner)].name);
        out.subjects_written.push_back(
            colle.subject < 0 ? "_" : c.subjects[static_cast<size_t>(colle.subject)].name);
    }
    return out;
}

class_csv read_class_csv(const class_model& c, const class_year& year, const std::string& path) {
    return parse_class_csv(c, year,
                           read_regular_file(path.c_str(), "a timetable CSV", max_csv_bytes), path);
}
