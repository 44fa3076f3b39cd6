// The colles of a school's classes side by side.
#include "school/school_clash.h"

#include <algorithm>
#include <map>
#include <set>

#include "model/wording.h"
#include "plan/overlap.h"
#include "util/dates.h"

namespace {

// A written examiner that names nobody: a free slot's, or none at all.
bool names_somebody(const std::string& key) { return !key.empty() && key != "none"; }

// Compares the day alone; overlap leaves the hours to spans_overlap.
bool same_day(date a, date b) { return day_key(a) == day_key(b); }

bool overlap(const school_colle& a, const school_colle& b) {
    return same_day(a.start, b.start) &&
           spans_overlap(a.start.hour, a.hours, b.start.hour, b.hours);
}

// Gives file:line and then the class's name, so that a clash can be found in the CSV it was read
// from.
std::string place_text(const school_model& school, const school_colle& colle) {
    return colle.file + ":" + std::to_string(colle.line) + " (" +
           school.classes[static_cast<size_t>(colle.school_class)].model.name + ")";
}

}  // namespace

// Entry i of the timetable's colles and slots and of the CSV's written subjects and examiners
// describes the same line, so one index walks them all. Names are kept as written for messages,
// and as person_key for comparison.
std::vector<school_colle> colles_of_class(const school_model& school, int index,
                                          const class_csv& csv) {
    const school_class& c = school.classes[static_cast<size_t>(index)];
    std::vector<school_colle> colles;
    const class_timetable& timetable = csv.timetable;
    for (size_t i = 0; i < timetable.colles.size(); ++i) {
        const class_colle& colle = timetable.colles[i];
        // Group 0 means that no group has the slot, so it holds nobody and cannot clash.
        if (colle.group == 0) continue;
        const dated_slot& slot = timetable.slots[i];
        const std::string& room = c.model.slots[static_cast<size_t>(slot.slot)].room;
        const std::string& examiner = csv.examiners_written[i];
        colles.push_back({index, csv.path, colle.line, slot.start, slot.hours, colle.group,
                          csv.subjects_written[i], examiner, person_key(examiner), person_key(room),
                          room});
    }
    // Lines outside the year match no slot of the class, so their room stays empty: they can clash
    // over an examiner but never over a room.
    for (const outside_line& line : csv.outside) {
        if (line.group == 0) continue;
        colles.push_back({index, csv.path, line.line, line.start, line.length, line.group,
                          line.subject, line.examiner, person_key(line.examiner), "", ""});
    }
    return colles;
}

// Sorts by start, then compares each colle with those that follow it while they overlap. For a
// colle at 14h lasting 2 hours, one at 15h is compared and one at 17h that day ends the scan.
std::vector<school_clash> cross_class_clashes(const std::vector<school_colle>& colles) {
    std::vector<const school_colle*> by_start;
    for (const school_colle& colle : colles) by_start.push_back(&colle);
    // Pointers are sorted rather than the colles, and a stable sort keeps colles of equal start in
    // the order they were given.
    std::stable_sort(by_start.begin(), by_start.end(),
                     [](const school_colle* a, const school_colle* b) {
                         return start_key(a->start) < start_key(b->start);
                     });
    std::vector<school_clash> clashes;
    for (size_t i = 0; i < by_start.size(); ++i) {
        const school_colle& a = *by_start[i];
        // Sorted by start: the colles that overlap this one follow it at once.
        for (size_t j = i + 1; j < by_start.size() && overlap(a, *by_start[j]); ++j) {
            const school_colle& b = *by_start[j];
            // Goes on rather than stops, since a colle of another class may still follow within
            // the same span.
            if (a.school_class == b.school_class) continue;
            // Without names_somebody, two colles with no examiner would share an empty key and
            // count as a clash.
            const bool examiner =
                names_somebody(a.examiner_key) && a.examiner_key == b.examiner_key;
            const bool room = !a.room_key.empty() && a.room_key == b.room_key;
            if (!examiner && !room) continue;
            // The sides are ordered by class index, whichever colle starts first.
            const bool in_order = a.school_class < b.school_class;
            // A pair that shares both examiner and room gives a single clash, told as the
            // examiner's.
            clashes.push_back({in_order ? a : b, in_order ? b : a, !examiner});
        }
    }
    return clashes;
}

// The time given is the first side's start; the second may begin at another hour, as an overlap is
// enough.
std::string clash_text(const school_model& school, const school_clash& clash) {
    const wording say(school.language);
    const std::string who =
        clash.room ? say("room ", "la salle ") + clash.first.room : clash.first.examiner;
    return place_text(school, clash.first) + say(" and ", " et ") +
           place_text(school, clash.second) + say(": ", " : ") + who +
           say(" in two colles at once, ", " dans deux colles à la fois, ") +
           say.start(clash.first.start);
}

nlohmann::ordered_json clash_json(const school_model& school, const school_clash& clash) {
    nlohmann::ordered_json json;
    json["kind"] = clash.room ? "room" : "examiner";
    json["who"] = clash.room ? clash.first.room : clash.first.examiner;
    nlohmann::ordered_json sides = nlohmann::ordered_json::array();
    for (const school_colle* side : {&clash.first, &clash.second}) {
        const school_class& c = school.classes[static_cast<size_t>(side->school_class)];
        sides.push_back(
            {{"class", c.model.name},
             {"class_file", c.path},
             {"file", side->file},
             {"line", side->line},
             {"start", iso_day(side->start) + " " + std::to_string(side->start.hour) + "h"},
             {"hours", side->hours}});
    }
    json["colles"] = sides;
    json["message"] = clash_text(school, clash);
    return json;
}

namespace {

// The other classes' colles by day, each day's in no order.
using colles_by_day = std::map<std::tuple<int, int, int>, std::vector<const school_colle*>>;

// The map points into `taken`, which must outlive it and stay unchanged meanwhile.
colles_by_day by_day(const std::vector<school_colle>& taken) {
    colles_by_day days;
    for (const school_colle& colle : taken) days[day_key(colle.start)].push_back(&colle);
    return days;
}

// The examiners of the dated slot that the others leave it, or nothing at
// all when they hold its room.
std::vector<int> examiners_left(const school_class& c, const dated_slot& slot,
                                std::span<const int> examiners,
                                const std::vector<const school_colle*>& that_day) {
    // The room goes through person_key because colles_of_class made the other colles' room keys
    // that way.
    const std::string room = person_key(c.model.slots[static_cast<size_t>(slot.slot)].room);
    std::set<std::string> busy;
    for (const school_colle* other : that_day) {
        if (!spans_overlap(slot.start.hour, slot.hours, other->start.hour, other->hours)) continue;
        // A held room rules out every examiner at once, so the empty list closes the slot.
        if (!room.empty() && other->room_key == room) return {};
        busy.insert(other->examiner_key);
    }
    std::vector<int> left;
    for (int e : examiners) {
        // An examiner's index means something only within its own class, so people are matched
        // across classes by key.
        if (busy.count(person_key(c.model.examiners[static_cast<size_t>(e)].name)) == 0) {
            left.push_back(e);
        }
    }
    return left;
}

}  // namespace

// Works on a copy of the class's year, in which only the examiner lists and the slots' list
// numbers change; the slots keep their count and order.
class_year year_around(const school_class& c, const std::vector<school_colle>& taken) {
    class_year year = c.year;
    const colles_by_day days = by_day(taken);
    // The old lists keep their numbers; a narrowed slot takes a new one.
    year.examiner_lists = index_lists{};
    // Copied in the same order, so the numbers in examiner_list_of still lead to the same
    // examiners.
    for (size_t list = 0; list < c.year.examiner_lists.size(); ++list) {
        for (int e : c.year.examiner_lists[list]) year.examiner_lists.add(e);
        year.examiner_lists.end_list();
    }
    for (size_t r = 0; r < year.slots.size(); ++r) {
        const auto day = days.find(day_key(year.slots[r].start));
        if (day == days.end()) continue;
        // Read from c.year, which stays as it was while lists are being added to the copy.
        const std::span<const int> examiners = c.year.examiners(r);
        const std::vector<int> left = examiners_left(c, year.slots[r], examiners, day->second);
        // What is left is always a part of the slot's examiners, so an equal size means that
        // nobody was taken and the slot can keep its list.
        if (left.size() == examiners.size()) continue;
        // A new list is added instead of shortening the old one, which would narrow any other slot
        // with the same list number. An empty list is added too when nobody is left.
        for (int e : left) year.examiner_lists.add(e);
        year.examiner_lists.end_list();
        // The list just ended is the last: with 5 lists before it, the size is now 6 and its
        // number 5.
        year.examiner_list_of[r] = static_cast<int>(year.examiner_lists.size()) - 1;
    }
    return year;
}
