// An independent judge of a class's timetable CSV: its calendar, cadences,
// lengths and hard rules, and its total, worked out again from the CSV text
// and the class alone, so that the tests of the planner trust neither.
#pragma once

#include <string>
#include <vector>

#include "model/class_model.h"

struct class_judgement {
    std::vector<std::string> broken;  // one line per broken rule
    int missing = 0;                  // colles due that no line holds
    int breaches = 0;                 // pairs closer than same_examiner_within
    int total = 0;                    // group scores less 30 per missing colle
};

class_judgement judge_class_csv(const std::string& csv, const class_model& c);
