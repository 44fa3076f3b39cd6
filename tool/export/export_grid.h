// The class grid as the page and the spreadsheet lay it out: a row per
// examiner and weekly start, a column per calendar week from the first week
// of colles to the last, holiday weeks included, a cell per row and column.
#pragma once

#include <string>
#include <vector>

#include "export/export.h"
#include "model/wording.h"

// A column of the grid: a week of colles, or a holiday week between two.
struct grid_column {
    date monday;
    int week = -1;        // the week of colles (shown_line::week), -1 for a holiday week
    std::string holiday;  // a holiday week's name as the class file gives it, may be empty
    bool is_holiday() const { return week < 0; }
};

// Why a cell of a week of colles holds no slot: its day is off that week.
enum class day_off_kind { none, closed, holiday };

struct grid_cell {
    std::vector<const shown_line*> colles;  // the colles held, in file order
    std::vector<const shown_line*> free;    // the slot's free lines, in file order
    day_off_kind off = day_off_kind::none;
};

// One examiner at one weekly start, or the free slots at one start that no
// examiner owns.
struct grid_row {
    int subject_rank = -1;
    std::string subject;
    std::string examiner;  // empty on a row of free slots
    int weekday = 0;
    int hour = 0;
    int length = 1;
    bool free_slots = false;  // a row of free slots without examiner
    // The room of every line of the row; when they differ, empty, and each
    // cell names its own.
    std::string room;
    bool rooms_in_cells = false;
    std::vector<grid_cell> cells;  // one per column
};

// The grid of a timetable. Its cells point into the timetable's lines: it
// lives no longer than the timetable.
struct timetable_grid {
    std::vector<grid_column> columns;
    std::vector<grid_row> rows;  // colle rows in subject, examiner and time order, then free ones
    // Beyond grid_cells_at_most cells (or grid_weeks_at_most weeks of colles)
    // the rows are counted but their cells are left out.
    bool left_out = false;
    // Whether some row has a room of its own: the grid's room column, which
    // rows that name their rooms in their cells alone leave out.
    bool room_column = false;
    long long row_count = 0;
};

// The largest grid laid out: beyond it a grid is no longer read on a wall,
// and its cells would grow with the square of the lines.
constexpr int grid_weeks_at_most = 100;
constexpr long long grid_cells_at_most = 1'000'000;

timetable_grid grid_of(const shown_timetable& shown);

// The room a colle or free slot of the row shows in its cell: its own when
// the row's rooms differ, nothing otherwise.
const std::string& cell_room(const grid_row& row, const shown_line& line);

// A holiday as the page and the workbook name it: "Vacances de la Toussaint",
// "Vacances de Noël", "Vacances d'hiver", "Christmas holidays"; a name that
// already says "Vacances" or "holidays" as written; "Vacances" or "Holidays"
// without name.
std::string holiday_title(const wording& say, const std::string& name);
