// Classes built in the tests: slots, subjects and examiners in a line each.
#pragma once

#include <algorithm>
#include <string>

#include "model/class_model.h"

inline class_slot slot(int weekday, int hour, int hours = 1) {
    class_slot s;
    s.weekday = weekday;
    s.hour = hour;
    s.hours = hours;
    return s;
}

inline class_subject subject(const std::string& name, cadence when, int hours = 1) {
    class_subject s;
    s.name = name;
    s.hours = hours;
    s.when = when;
    return s;
}

// An examiner of subject `s` free at every start of the class's slots of
// the subject's length.
inline class_examiner examiner_of(const class_model& c, const std::string& name, int s) {
    class_examiner e;
    e.name = name;
    e.subject = s;
    for (const class_slot& at : c.slots) {
        if (at.hours != c.subjects[static_cast<size_t>(s)].hours) continue;
        const weekly_start start{at.weekday, at.hour, 0};
        if (std::find(e.free.begin(), e.free.end(), start) == e.free.end()) e.free.push_back(start);
    }
    return e;
}

// A class of `groups` groups over `weeks` weeks of colles from Monday 15
// September 2025, without slots, subjects or examiners yet.
inline class_model class_from_september(const std::string& name, int groups, int weeks) {
    class_model c;
    c.name = name;
    c.groups = groups;
    c.calendar.first_monday = {2025, 9, 15};
    c.calendar.weeks = weeks;
    return c;
}
