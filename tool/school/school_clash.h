// What the classes of a school hold at the same time: each class's colles
// on the school's one clock, the clashes between classes (an examiner or a
// room in two colles at once), and a class's year with the times that the
// other classes took out of it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/class_csv.h"
#include "school/school_file.h"

// A colle of one class of the school, with what makes it meet another's.
struct school_colle {
    int school_class = 0;  // index into school_model::classes
    std::string file;      // the CSV it is read from
    int line = 0;
    date start;
    int hours = 1;
    int group = 0;
    std::string subject;   // as written
    std::string examiner;  // as written
    std::string examiner_key;
    std::string room_key;  // empty when the slot has no room
    std::string room;
};

// The colles of a timetable read over the class, its lines outside the year
// included.
std::vector<school_colle> colles_of_class(const school_model& school, int index,
                                          const class_csv& csv);

// Two colles of two classes at overlapping times with one examiner or in
// one room; `first` is the earlier class's.
struct school_clash {
    school_colle first;
    school_colle second;
    bool room = false;  // the room is shared; otherwise the examiner
};

// Every clash between two colles of different classes, in time order.
std::vector<school_clash> cross_class_clashes(const std::vector<school_colle>& colles);

// "mpsi.csv:12 (MPSI) and pcsi.csv:40 (PCSI): M. Martin in two colles at
// once, Mon 8/9/2025 17h", in the school's language.
std::string clash_text(const school_model& school, const school_clash& clash);
nlohmann::ordered_json clash_json(const school_model& school, const school_clash& clash);

// The class's year where no colle can take an examiner at a time that
// another class's colle holds them, nor a slot whose room another class's
// colle holds then: those examiners are left out of the dated slot's list.
class_year year_around(const school_class& c, const std::vector<school_colle>& taken);
