// Reading a timetable CSV as the search writes it, or as a person has edited
// it: every line that does not read as a slot is kept as a problem with its
// line number, so that a report can show it instead of failing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "structure.h"

// The header line of the timetable CSV.
inline constexpr std::string_view csv_header = "hour,day,month,year,length,group,colleur,matiere";

// The header of a timetable CSV whose slots have rooms: a ninth column.
inline constexpr std::string_view csv_header_with_rooms =
    "hour,day,month,year,length,group,colleur,matiere,salle";

// One line of the CSV that reads as a slot, free or holding a colle.
struct csv_slot {
    int line;          // line of the file where the record starts, from 1
    creneau slot;      // start, length, group, examiner name and subject as written
    std::string room;  // of the `salle` column, empty without it
};

// A line that does not read as a slot, and why.
struct csv_problem {
    int line;
    std::string what;
};

// A colle line that repeats an earlier colle line exactly: it stands for no
// slot of its own, and is left out of `slots`.
struct csv_repeat {
    int line;
    int first_line;  // the line it repeats
};

struct timetable_csv {
    std::string path;
    std::vector<csv_slot> slots;        // in file order
    std::vector<csv_problem> problems;  // in file order
    std::vector<csv_repeat> repeats;    // in file order
    bool has_rooms = false;             // the header has the `salle` column
};

// One record of a CSV file: its fields, or why its quoting is broken.
struct csv_record {
    int line;  // where the record starts, from 1
    std::vector<std::string> fields;
    std::string error;
};

// A French spreadsheet saves its CSV with `;` between fields, since `,` is
// its decimal mark: the first line, the header, tells which one the file uses.
char field_separator(std::string_view text);

// The records of a CSV text, blank ones left out. Fields are separated by `,`
// or, when the first line has more of them, by `;`; a text that is not UTF-8
// is read as Windows-1252: both as a French spreadsheet saves its CSV. A
// record's error is in French when asked.
std::vector<csv_record> csv_records(std::string_view text, bool french = false);

// Whether a record is the header line `header`, in any case and spacing.
bool is_header_line(const csv_record& record, std::string_view header);

// Which header line a record is: none, today's, or the one with `salle`.
enum class header_columns { none, plain, with_rooms };
header_columns header_of(const csv_record& record);

// The start, length and group of a slot line, from its first six fields.
struct slot_start {
    date start;
    int length = 1;
    int group = 0;
};

// Everything a colle line says, as one key: two colle lines with the same
// key are one colle written twice.
std::string colle_key(const slot_start& start, std::string_view examiner, std::string_view subject);

// Reads the first six fields of a slot line (there must be six at least);
// returns what is wrong, empty when nothing is, in French when asked.
std::string read_slot_start(const std::vector<std::string>& fields, slot_start& out,
                            bool french = false);

// The examiner's name of a slot line whose subject is field `subject_field`:
// every field between the group and the subject, so that a name with commas
// written unquoted still reads whole.
std::string examiner_field(const std::vector<std::string>& fields, size_t subject_field);

// The text without its leading and trailing blanks and carriage returns.
std::string trimmed(std::string_view text);

// Whether two texts are equal, ASCII letters in any case.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// Far more than the timetable of a year of the largest class (plan writes it
// in memory and checks it there, so it never reads its own file back).
inline constexpr size_t max_csv_bytes = size_t{1} << 30;

// Reads the CSV at `path`; throws input_error only when the file cannot be
// read or is larger than max_csv_bytes.
timetable_csv read_timetable_csv(const std::string& path);

// The same on text already in memory; `path` only names it in reports.
timetable_csv parse_timetable_csv(std::string_view text, const std::string& path);

// Whether a slot of the CSV holds a colle: anything but group 0, "none" and "_".
bool is_taken(const creneau& slot);

// Whether it holds a colle with an examiner's name.
bool has_examiner(const creneau& slot);

// The groups of the class that the CSV stands for over `n_weeks` weeks: 1 up
// to its highest group number that is no more than its number of colles a
// week, since every group of a class holds a colle every week. A larger
// number is a group number typed wrong, and does not make a class of
// thousands of groups.
int class_size(const timetable_csv& csv, int n_weeks = 1);

// The groups that tables and calendars list: 1 to the class size, then every
// larger group number that holds a colle.
std::vector<int> listed_groups(const timetable_csv& csv);

// The lines that hold a colle, by start, and in file order at one start.
std::vector<csv_slot> colles_by_start(const timetable_csv& csv);
