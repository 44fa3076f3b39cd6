// What the classes of a school make impossible together, said before any
// search in the school's words.
#pragma once

#include <string>
#include <vector>

#include "school/school_file.h"

// What the school's classes give before the search, each line led by its
// file and line: an examiner whose classes need more hours of them (what
// the other examiners of each class cannot take) than their slots hold; a
// room in two classes' slots at the same times, a line for each room and
// pair of classes naming the first times, or with `details` every time.
std::vector<std::string> school_warnings(const school_model& school, bool details);

// Every class's warnings, then the school's, as printed before a run.
std::string school_warnings_text(const school_model& school, bool details);
