// The warnings of a school, from its classes' template weeks and years.
#include "school/school_warnings.h"

#include <algorithm>
#include <map>
#include <set>

#include "model/class_warnings.h"
#include "model/wording.h"
#include "plan/overlap.h"
#include "util/printable.h"

namespace {

std::string place_text(const source_place& place) {
    return place.line > 0 ? place.file + ":" + std::to_string(place.line) : place.file;
}

// The colle-hours of the subject due in the class's busiest week.
int busiest_hours(const school_class& c, int subject) {
    int busiest = 0;
    for (int w = 0; w < c.year.n_weeks(); ++w) {
        int due = 0;
        for (int g = 1; g <= c.model.groups; ++g) {
            const std::span<const int> subjects = c.year.due_subjects(g, w);
            due += static_cast<int>(std::count(subjects.begin(), subjects.end(), subject));
        }
        busiest = std::max(busiest, due);
    }
    return busiest * c.model.subjects[static_cast<size_t>(subject)].hours;
}

// The hours a week that the examiner's slots in the class hold, within
// their weekly limit.
int hours_held(const school_class& c, int examiner) {
    const class_examiner& e = c.model.examiners[static_cast<size_t>(examiner)];
    const int length = c.model.subjects[static_cast<size_t>(e.subject)].hours;
    int hours = 0;
    for (const class_slot& slot : c.model.slots) {
        if (slot.hours == length && takes_slot(c.model, examiner, slot)) hours += slot.hours;
    }
    return e.most_per_week ? std::min(hours, *e.most_per_week * length) : hours;
}

// The colle-hours of the busiest week that the examiner must take in the
// class whatever the timetable: what the subject's other examiners cannot.
int hours_needed(const school_class& c, int examiner) {
    const int subject = c.model.examiners[static_cast<size_t>(examiner)].subject;
    int others = 0;
    for (size_t e = 0; e < c.model.examiners.size(); ++e) {
        if (static_cast<int>(e) != examiner && c.model.examiners[e].subject == subject) {
            others += hours_held(c, static_cast<int>(e));
        }
    }
    return std::max(0, busiest_hours(c, subject) - others);
}

// The hours of the template week that the examiner's slots cover in the
// class, added to `cells` as (weekday, hour).
void add_slot_hours(const school_class& c, int examiner, std::set<std::pair<int, int>>& cells) {
    for (const class_slot& slot : c.model.slots) {
        if (!takes_slot(c.model, examiner, slot)) continue;
        for (int h = slot.hour; h < slot.hour + slot.hours; ++h) cells.insert({slot.weekday, h});
    }
}

int examiner_named(const class_model& model, const std::string& key) {
    for (size_t e = 0; e < model.examiners.size(); ++e) {
        if (person_key(model.examiners[e].name) == key) return static_cast<int>(e);
    }
    return -1;
}

// An examiner whose classes need more hours of them, each at its busiest
// week, than the template week's hours that their slots cover in all.
void overbooked_examiner_warnings(const school_model& school, const wording& say,
                                  std::vector<std::string>& out) {
    for (const shared_examiner& shared : shared_examiners(school)) {
        int needed = 0;
        std::set<std::pair<int, int>> cells;
        std::vector<std::string> names;
        for (int k : shared.classes) {
            const school_class& c = school.classes[static_cast<size_t>(k)];
            const int e = examiner_named(c.model, shared.key);
            needed += hours_needed(c, e);
            add_slot_hours(c, e, cells);
            names.push_back(c.model.name);
        }
        if (needed <= static_cast<int>(cells.size())) continue;
        const school_class& first = school.classes[static_cast<size_t>(shared.classes.front())];
        const int e = examiner_named(first.model, shared.key);
        out.push_back(place_text(first.model.examiners[static_cast<size_t>(e)].place) + ": " +
                      shared.name + say(": the classes ", " : les classes ") +
                      say.first_named(names, names.size()) +
                      say(" need at least ", " demandent au moins ") + std::to_string(needed) +
                      say(" h of colles a week of this examiner at the busiest, which their "
                          "other examiners cannot take, and the slots hold ",
                          " h de colles par semaine à ce colleur au plus fort, que leurs autres "
                          "colleurs ne peuvent prendre, et ses créneaux en tiennent ") +
                      std::to_string(cells.size()) +
                      say(" h: some colles will be missing", " h : des colles manqueront"));
    }
}

bool template_overlap(const class_slot& a, const class_slot& b) {
    return a.weekday == b.weekday && spans_overlap(a.hour, a.hours, b.hour, b.hours);
}

// Whether the two classes' years have a week in common.
bool years_meet(const class_year& a, const class_year& b) {
    if (a.mondays.empty() || b.mondays.empty()) return false;
    return a.mondays.front() <= b.mondays.back() && b.mondays.front() <= a.mondays.back();
}

// The times of the template week at which a room is in both classes' slots,
// as "Mon 17h", and the first such slot of each class.
struct room_meeting {
    const class_slot* first = nullptr;
    const class_slot* second = nullptr;
    std::vector<std::string> times;
};

std::map<std::string, room_meeting> rooms_met(const school_class& a, const school_class& b,
                                              const wording& say) {
    std::map<std::string, room_meeting> met;
    for (const class_slot& x : a.model.slots) {
        for (const class_slot& y : b.model.slots) {
            if (x.room.empty() || person_key(x.room) != person_key(y.room)) continue;
            if (!template_overlap(x, y)) continue;
            room_meeting& meeting = met[person_key(x.room)];
            if (meeting.first == nullptr) meeting = {&x, &y, {}};
            meeting.times.push_back(std::string(say.weekday_short(x.weekday)) + " " +
                                    std::to_string(x.hour) + "h");
        }
    }
    return met;
}

// A warning a room and pair of classes, or with `details` one for each time.
void shared_room_warnings(const school_model& school, const wording& say, bool details,
                          std::vector<std::string>& out) {
    for (size_t i = 0; i < school.classes.size(); ++i) {
        for (size_t j = i + 1; j < school.classes.size(); ++j) {
            const school_class& a = school.classes[i];
            const school_class& b = school.classes[j];
            if (!years_meet(a.year, b.year)) continue;
            for (const auto& [key, meeting] : rooms_met(a, b, say)) {
                out.push_back(place_text(meeting.first->place) + say(": room ", ": la salle ") +
                              meeting.first->room + say(" is booked by ", " est réservée par ") +
                              a.model.name + say(" and by ", " et par ") + b.model.name + " (" +
                              place_text(meeting.second->place) +
                              say(") at the same time, ", ") en même temps, ") +
                              say.first_named(meeting.times, details ? meeting.times.size() : 3) +
                              say(": one class at a time holds colles there",
                                  " : une seule classe à la fois y tient des colles"));
            }
        }
    }
}

}  // namespace

std::vector<std::string> school_warnings(const school_model& school, bool details) {
    const wording say(school.language);
    std::vector<std::string> warnings;
    overbooked_examiner_warnings(school, say, warnings);
    shared_room_warnings(school, say, details, warnings);
    return warnings;
}

std::string school_warnings_text(const school_model& school, bool details) {
    std::string text;
    for (const school_class& c : school.classes) text += warnings_text(c.model, c.year, details);
    const wording say(school.language);
    for (const std::string& warning : school_warnings(school, details)) {
        text += printable(say("warning: ", "attention : ") + warning) + "\n";
    }
    return text;
}
