// rota_tool export: the timetable in the forms people read, a printable page
// and one calendar per group and per examiner.
#pragma once

#include <string>
#include <vector>

#include "check.h"
#include "timetable_csv.h"

// Writes one self-contained HTML page: the class grid (a row per examiner and
// weekly start, a column per week), a table per group and one per examiner.
// Free slots are shown, and the lines of `conflicts` are marked. Throws
// input_error when the file cannot be written.
void write_html(const timetable_csv& csv, const std::vector<conflict>& conflicts,
                const std::string& path);

// Writes into `dir` (created when missing) an iCalendar file per group,
// group-01.ics ..., and per examiner, examiner-<name>.ics, with one event per
// colle at the local time of `zone`, a name of the system's time zone
// database such as "Europe/Paris". Returns the paths written. Throws
// input_error when the zone is unknown or a file cannot be written.
std::vector<std::string> write_ics(const timetable_csv& csv, const std::string& dir,
                                   const std::string& zone);
