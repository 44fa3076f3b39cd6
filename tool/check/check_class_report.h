// A class check report as a teacher reads it, in the class's language, and
// as programs read it (JSON).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "check/check_class.h"

// The exit status of a check: 0 without hard conflict, 1 with one.
int class_check_status(const class_check_report& report);

// The report, its missing colles counted by subject and group; with
// `details`, every missing colle and the pairs of colles that cost points too.
std::string class_check_text(const class_check_report& report, bool details);

nlohmann::ordered_json class_check_json(const class_check_report& report);

// The missing colles, a line per subject led by `indent` ("Physique: 12
// (groups 3 ×2, 5, 7 and 4 more)"); with `details`, each of them beneath its
// subject, indented two more spaces.
std::string skipped_by_subject_text(const class_check_report& report, const std::string& indent,
                                    bool details);

// "Fewest colles in all: group 13, 29 colles (6 missing)" and its line end,
// when any colle is missing; nothing otherwise.
std::string fewest_colles_line(const class_check_report& report);

// The one line that ends the text: conflicts, deviations, skipped colles, score.
std::string class_total_line(const class_check_report& report);
