// An independent judge of a finished timetable CSV: every hard rule and the
// total, worked out again from the CSV text and the input files alone, so
// that the tests of the search and of the polishing trust neither.
#pragma once

#include <string>
#include <vector>

#include "structure.h"

struct judgement {
    std::vector<std::string> broken;  // one line per broken rule
    int total = 0;                    // group scores less 30 per missing colle
    int missing = 0;
};

// `slots` is the free timetable the slot reader makes (one week repeated),
// `chads` the examiners with their repeated availabilities.
judgement judge_timetable(const std::string& csv, const std::vector<creneau>& slots,
                          const std::vector<colleur>& chads, int n_weeks, int n_groups);
