// A class check report as a teacher reads it, in the class's language, and
// as programs read it (JSON).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "check/check_class.h"

// The exit status of a check: 0 without hard conflict, 1 with one.
int class_check_status(const class_check_report& report);

// The report; with `details`, the pairs of colles that cost points too.
std::string class_check_text(const class_check_report& report, bool details);

nlohmann::ordered_json class_check_json(const class_check_report& report);

// The one line that ends the text: conflicts, deviations, skipped colles, score.
std::string class_total_line(const class_check_report& report);
