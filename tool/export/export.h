// rota_tool export: the timetable in the forms people read, a printable page
// and one calendar per group and per examiner.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "check/check_class.h"
#include "model/class_csv.h"
#include "model/class_model.h"
#include "model/timetable_csv.h"
#include "model/year.h"

// The examiner whose own slot a line is in, whose row of the grid holds it
// even free.
struct slot_owner {
    std::string examiner;
    std::string subject;
    int subject_rank = -1;
};

// One line of a timetable as the page and the calendars show it.
struct shown_line {
    int line;  // of the CSV
    date start;
    int length;
    int group;             // 0 for a free slot
    std::string examiner;  // "none" for a free slot
    std::string subject;   // as written, "_" for a free slot
    int subject_rank;      // orders the subjects in the grid
    std::string room;      // empty when the slot has none
    int week;              // column of the page, from 0
    bool taken;            // holds a colle
    bool has_examiner;     // holds a colle with an examiner's name
    std::optional<slot_owner> owner;  // none: a slot for any examiner free at its start
};

// A due colle that the timetable leaves out, as the check finds it.
struct shown_missing {
    int group;
    int subject_rank;  // as shown_line's
    std::string subject;
    int week;  // from 0
};

// A timetable ready to show: read from a plain CSV, or over a class.
struct shown_timetable {
    std::string title;              // "Colles — MPSI 2"
    std::string language;           // "en" or "fr"
    std::vector<shown_line> lines;  // in file order
    // Lines that match no slot of the class's year (a colle on a holiday, a
    // closed day or at a start without slot), in file order: the grid has no
    // cell for them, so the page lists them apart.
    std::vector<shown_line> outside;
    std::vector<date> mondays;  // of the page's weeks
    // The class's holidays, with their names, and closed days: the grid's
    // holiday columns and the cells that a day off empties. None for a plain CSV.
    std::vector<day_range> holidays;
    std::map<civil_day, std::string> holiday_names;  // by first day
    std::vector<civil_day> closed;
    int class_size = 0;         // groups 1 to this are the class's
    std::vector<int> groups;    // each with a table and a calendar
    // Examiners that have a calendar even without colle, so that a
    // subscription never breaks.
    std::vector<std::string> examiners;
    std::string calendar_prefix;  // before each calendar's title: the class's name
    // Before each group event's UID, in a school's calendars: the class, so that two classes'
    // groups imported into one agenda never share a UID. Empty for a class alone, whose UIDs
    // its subscribers already hold.
    std::string uid_prefix;
    bool has_rooms = false;
    // The class's page: a box to hide the free slots, print breaks that keep
    // headings with their tables.
    bool class_page = false;
    bool hide_free = false;  // the box there and ticked from the start, on any page
    // What the check found besides the conflicts, which the page's totals
    // and statistics give: `checked` false when no check but the timetable's
    // own conflicts was made; the missing colles counted over a class only.
    bool checked = false;
    int deviations = 0;
    bool counts_missing = false;
    std::vector<shown_missing> missing;  // by group, subject and week
};

// The timetable as today's track shows it: every line of the CSV, a week per
// Monday that holds one, the file's name as title.
shown_timetable shown_of(const timetable_csv& csv);

// The timetable over its class: the class's weeks of colles, names and rooms,
// in its language.
shown_timetable shown_of(const class_model& c, const class_year& year, const class_csv& csv);

// The same with what their check found: the deviations, and over a class
// the missing colles.
shown_timetable shown_of(const timetable_csv& csv, const check_report& report);
shown_timetable shown_of(const class_model& c, const class_year& year, const class_csv& csv,
                         const class_check_report& report);

// Writes one self-contained HTML page: the class grid (a row per examiner and
// weekly start, a column per week), a table per group and one per examiner.
// Free slots are shown, and the lines of `conflicts` are marked. The page is
// replaced whole, as the timetable CSV is (replace_file_content); throws
// output_error when it cannot be written.
void write_html(const timetable_csv& csv, const std::vector<conflict>& conflicts,
                const std::string& path);
void write_html(const shown_timetable& shown, const std::vector<conflict>& conflicts,
                const std::string& path);

// The page's pieces, each a fragment of HTML: the index, the line on the weeks, the
// totals of what the check found, the list of conflicts, the box that hides the free slots (on a
// class's page), the class grid, the tables per group and per examiner, the statistics. With
// `lines`, every colle and free slot of the grid names its CSV line in a data-line attribute, for
// the editor's page.
struct page_parts {
    std::string index;  // the links to the grid and to each table, kept at the top
    std::string summary;
    std::string totals;  // conflicts, deviations and missing colles
    std::string conflicts;
    std::string free_toggle;
    std::string grid;
    std::string groups;
    std::string examiners;
    std::string statistics;  // the colles counted per group and subject, per examiner and week
};
page_parts html_parts(const timetable_csv& csv, const std::vector<conflict>& conflicts, bool lines);
page_parts html_parts(const shown_timetable& shown, const std::vector<conflict>& conflicts,
                      bool lines);

// The style sheet of the page.
const char* html_page_style();

// The text as HTML character data and attribute values: & < > " escaped.
std::string html_escaped(std::string_view text);
// What a class's page adds to it: the box hiding the free slots, the print breaks.
const char* html_class_page_style();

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
ics_outcome write_ics(const shown_timetable& shown, const std::string& dir,
                      const std::string& zone);

// Whether `file`, a name without folder, has the form of a calendar that
// write_ics writes: group-*.ics or examiner-*.ics.
bool is_calendar_name(const std::string& file);

// What a writing of the calendars did, to print, in the words of `language`
// ("en" or "fr"): how many were written where, which were removed or left.
std::string calendars_text(const ics_outcome& outcome, const std::string& dir,
                           const std::string& language);

// "Wrote PATH" / "Écrit PATH", a line to print after an output is written.
std::string wrote_text(const std::string& path, const std::string& language);
