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

// The page's pieces, each a fragment of HTML: the line on the weeks, the list
// of conflicts, the class grid, the tables per group and per examiner. With
// `lines`, every colle and free slot of the grid names its CSV line in a
// data-line attribute, for the editor's page.
struct page_parts {
    std::string summary;
    std::string conflicts;
    std::string grid;
    std::string groups;
    std::string examiners;
};
page_parts html_parts(const timetable_csv& csv, const std::vector<conflict>& conflicts, bool lines);

// The style sheet of the page.
const char* html_page_style();

// Writes into `dir` (created when missing) an iCalendar file per group,
// group-01.ics ..., and per examiner, examiner-<name>.ics, with one event per
// colle at the local time of `zone`, a name of the system's time zone
// database such as "Europe/Paris". Returns the paths written. Throws
// input_error when the zone is unknown or a file cannot be written.
std::vector<std::string> write_ics(const timetable_csv& csv, const std::string& dir,
                                   const std::string& zone);
