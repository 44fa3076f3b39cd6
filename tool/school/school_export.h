// rota_tool export --school: one page with a section per class and the
// shared examiners' weeks across classes, a folder of calendars per class
// (one per group) and one calendar per examiner across every class.
#pragma once

#include <string>

#include "school/school_file.h"

struct school_export_request {
    std::string dir;   // the timetables, DIR/<stem>.csv
    std::string html;  // the page, or empty
    std::string ics;   // the calendars' folder, or empty
    std::string zone;
    bool hide_free = false;
};

// Writes what is asked for and returns what was written, to print. Throws
// input_error when a timetable cannot be read or the zone is unknown,
// output_error when a file cannot be written; every output is refused
// before anything is written when it would replace an input.
std::string export_school(const school_model& school, const school_export_request& request);

// Where the group calendars of a class go: DIR2/<stem>.
std::string class_calendar_dir(const std::string& ics, const school_class& c);
