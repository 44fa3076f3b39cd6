// Tests of the class grid that the page and the spreadsheet lay out: its
// rows per examiner and start, the free slots in their examiner's row or in
// a row per start, the rooms in the cells when a row's rooms differ, and the
// holiday weeks and closed days of the calendar.
#include "export/export_grid.h"

#include <gtest/gtest.h>

#include "model/class_file.h"
#include "support.h"
#include "util/dates.h"

namespace {

// An item without a room gets no "@", so the expected texts read "1" when the row gives the room
// and "1@R1" when the cell has to.
std::string at_room(const std::string& room) { return room.empty() ? "" : "@" + room; }

// A grid in words: its columns, then a line per row, "Maths M. A Mon 16
// [B12]: 1 | free | closed | hol | 2@R1".
std::string grid_text(const timetable_grid& grid) {
    std::string text;
    for (const grid_column& column : grid.columns) {
        // Cuts the year off the ISO date, so 2025-09-15 becomes 09-15. A holiday week adds "=" and
        // its name, or "hol" when it has none.
        text +=
            (text.empty() ? "" : " ") + iso_day(column.monday).substr(5) +
            (column.is_holiday() ? "=" + (column.holiday.empty() ? "hol" : column.holiday) : "");
    }
    if (grid.room_column) text += " +room";
    for (const grid_row& row : grid.rows) {
        text += "\n" + (row.free_slots ? std::string("free") : row.subject + " " + row.examiner) +
                " " + weekday_short_name(row.weekday) + " " + std::to_string(row.hour) + " [" +
                row.room + "]:";
        for (size_t k = 0; k < grid.columns.size(); ++k) {
            // A holiday column is named in the heading and has no cell in the rows below, so a row
            // of the first case has three cells under four columns.
            if (grid.columns[k].is_holiday()) continue;
            const grid_cell& cell = row.cells[k];
            std::vector<std::string> items;
            for (const shown_line* colle : cell.colles) {
                items.push_back(std::to_string(colle->group) + at_room(cell_room(row, *colle)));
            }
            for (const shown_line* free : cell.free) {
                items.push_back("free" + at_room(cell_room(row, *free)));
            }
            std::string shown;
            for (const std::string& item : items) shown += (shown.empty() ? "" : ",") + item;
            // The reason for a day off is written only when the cell holds neither a colle nor a
            // free slot. A day off inside an ordinary week shows "hol" too: Saturday 27/9 is in
            // the holidays while the Tuesday of the same week still has a colle. A "." is a cell
            // with nothing at all.
            if (shown.empty() && cell.off == day_off_kind::closed) shown = "closed";
            if (shown.empty() && cell.off == day_off_kind::holiday) shown = "hol";
            text += (k == 0 ? " " : " | ") + (shown.empty() ? "." : shown);
        }
    }
    return text;
}

const char* const header = "hour,day,month,year,length,group,colleur,matiere,salle\n";

// Two groups over two weeks, two slots at Monday 16h in rooms R1 and R2, M. A free then.
const std::string two_rooms = R"(name = "G"
groups = 2
[calendar]
first_monday = 2025-09-15
weeks = 2
[[subject]]
name = "Maths"
[[slot]]
day = "Mon"
hour = 16
room = "R1"
[[slot]]
day = "Mon"
hour = 16
room = "R2"
[[examiner]]
name = "M. A"
subject = "Maths"
free = ["Mon 16"]
)";

struct grid_case {
    const char* what;
    std::string class_file;
    const char* csv;  // after the header
    const char* grid;
};

// In the first case "Mon 16-18" makes two rows, 16 and 17, and the closed 22/9 empties both. In
// the second, M. A uses R1 then R2, so his row has no room and his cells do, while Mme B keeps R2
// on the row; one such row is enough for the room column. In the third no row has a single room,
// and the column goes.
const grid_case grid_cases[] = {
    {"examiners' own slots: an unused slot is an empty cell of its examiner's row; a closed "
     "Monday and a holiday week between weeks of colles",
     R"(name = "G"
groups = 2
[calendar]
first_monday = 2025-09-15
weeks = 3
holidays = [[2025-09-27, 2025-10-05]]
closed = [2025-09-22]
[[subject]]
name = "Maths"
[[examiner]]
name = "M. A"
subject = "Maths"
slots = ["Mon 16-18 B12"]
[[examiner]]
name = "Mme B"
subject = "Maths"
slots = ["Tue 10-11 B14", "Sat 8-9 B14"]
)",
     "16,15,9,2025,1,1,M. A,Maths,B12\n"
     "17,15,9,2025,1,0,none,_,B12\n"
     "10,16,9,2025,1,2,Mme B,Maths,B14\n"
     "10,23,9,2025,1,1,Mme B,Maths,B14\n"
     "8,20,9,2025,1,0,none,_,B14\n"
     "16,6,10,2025,1,2,M. A,Maths,B12\n"
     "17,6,10,2025,1,1,M. A,Maths,B12\n"
     "10,7,10,2025,1,0,none,_,B14\n"
     "8,11,10,2025,1,2,Mme B,Maths,B14\n",
     "09-15 09-22 09-29=hol 10-06 +room\n"
     "Maths M. A Mon 16 [B12]: 1 | closed | 2\n"
     "Maths M. A Mon 17 [B12]: free | closed | 1\n"
     "Maths Mme B Tue 10 [B14]: 2 | 1 | free\n"
     "Maths Mme B Sat 8 [B14]: free | hol | 2"},
    {"slots for any free examiner, in two rooms at one start: one row per examiner and one of "
     "free slots, the rooms in the cells where a row's differ",
     two_rooms + R"([[examiner]]
name = "Mme B"
subject = "Maths"
free = ["Mon 16"]
)",
     "16,15,9,2025,1,1,M. A,Maths,R1\n"
     "16,15,9,2025,1,2,Mme B,Maths,R2\n"
     "16,22,9,2025,1,0,none,_,R1\n"
     "16,22,9,2025,1,2,M. A,Maths,R2\n",
     "09-15 09-22 +room\n"
     "Maths M. A Mon 16 []: 1@R1 | 2@R2\n"
     "Maths Mme B Mon 16 [R2]: 2 | .\n"
     "free Mon 16 [R1]: . | free"},
    {"every row's rooms differ: no room column, each cell its room",
     two_rooms,
     "16,15,9,2025,1,1,M. A,Maths,R1\n"
     "16,15,9,2025,1,0,none,_,R2\n"
     "16,22,9,2025,1,0,none,_,R1\n"
     "16,22,9,2025,1,2,M. A,Maths,R2\n",
     "09-15 09-22\n"
     "Maths M. A Mon 16 []: 1@R1 | 2@R2\n"
     "free Mon 16 []: free@R2 | free@R1"},
};

// GoogleTest finds this by its name and argument and prints the description for a case, instead of
// the bytes of the struct.
void PrintTo(const grid_case& one, std::ostream* out) { *out << one.what; }

class GridLayout : public testing::TestWithParam<grid_case> {};

// The class goes through a real class file, so the cases also depend on how slots, holidays and
// closed days are read from TOML.
TEST_P(GridLayout, RowsColumnsAndCellsAsTheTimetableSays) {
    const grid_case& one = GetParam();
    const scratch_dir scratch;
    const class_model c = read_class_file(scratch.write("class.toml", one.class_file));
    const class_year year = year_of(c);
    const class_csv csv = parse_class_csv(c, year, std::string(header) + one.csv, "t.csv");
    // A conflict would mean that the case's CSV does not fit its class, and the grid would then be
    // compared for nothing. The message is evaluated only on failure, when front() has an element
    // to return.
    ASSERT_TRUE(csv.conflicts.empty()) << csv.conflicts.front().message;
    const shown_timetable shown = shown_of(c, year, csv);
    EXPECT_EQ(grid_text(grid_of(shown)), one.grid) << one.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, GridLayout, testing::ValuesIn(grid_cases));

}  // namespace
