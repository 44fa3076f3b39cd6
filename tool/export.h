// rota_tool export: the timetable in the forms people read, a printable page
// and one calendar per group and per examiner.
#pragma once

#include <string>
#include <vector>

#include "check.h"
#include "timetable_csv.h"

// Writes one self-contained HTML page: the class grid (a row per examiner and
// weekly start, a column per week), a table per group and one per examiner.
// Free slots are shown, and the lines of `conflicts` are marked. The page is
// replaced whole, as the timetable CSV is (replace_file_content); throws
// output_error when it cannot be written.
void write_html(const timetable_csv& csv, const std::vector<conflict>& conflicts,
                const std::string& path);

// What a writing of the calendars did in their folder.
struct ics_outcome {
    std::vector<std::string> written;  // the paths written
    std::vector<std::string>
        removed;                    // calendars of an earlier export that this one does not write
    std::vector<std::string> left;  // files named as calendars but not written by export
};

// Writes into `dir` (created when missing) an iCalendar file per group,
// group-01.ics ..., and per examiner, examiner-<name>.ics, with one event per
// colle at the local time of `zone`, a name of the system's time zone
// database such as "Europe/Paris". Each is a regular file renamed into place:
// a symbolic link of that name is replaced, never followed. The calendars of
// an earlier export that this one does not write (an examiner gone, groups
// fewer) are removed; a file of a calendar's name that export did not write is
// left and named. Throws input_error when the zone is unknown, output_error
// when a file cannot be written.
ics_outcome write_ics(const timetable_csv& csv, const std::string& dir, const std::string& zone);

// Whether `file`, a name without folder, has the form of a calendar that
// write_ics writes: group-*.ics or examiner-*.ics.
bool is_calendar_name(const std::string& file);
