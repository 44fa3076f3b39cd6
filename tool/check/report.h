// A check report as people read it (text) and as programs read it (JSON).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "check/check.h"

// A finding as the terminal shows it, "path:line: what", with the path and
// the text escaped (printable.h); `what` alone when the line is 0.
std::string located(const std::string& path, int line, const std::string& what);

// The exit status of a check: 0 without hard conflict, 1 with one.
int check_status(const check_report& report);

// The report; with `details`, the spacing heuristic of every week and the
// rule validator's verdicts and tally too.
std::string check_text(const check_report& report, bool details = false);

// The same report as one JSON document.
nlohmann::ordered_json check_json(const check_report& report);

// The one line that ends the text: conflicts, deviations and the one total.
std::string total_line(const check_report& report);

// The validator's verdicts and tally in one line: "Validator: allows 2 of 2 groups; ...".
std::string validator_line(const check_report& report);
