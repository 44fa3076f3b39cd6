// The calendars of a folder as the icalendar package of Python reads them,
// for the tests of the calendars that export writes.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "program_runs.h"

// Every calendar of `dir` by file name: its name and its events, each with
// its UID, summary, local start and end, offsets and location.
inline nlohmann::json parsed_calendars(const std::string& dir) {
    const program_result run = run_program(
        "/usr/bin/python3", {std::string(ROTA_SOURCE_DIR) + "/tests/ics_events.py", dir});
    EXPECT_EQ(run.status, 0) << "Debian's python3-icalendar must be installed: " << run.err;
    return run.status == 0 ? nlohmann::json::parse(run.out) : nlohmann::json::object();
}
