// The workbook of a timetable, written by libxlsxwriter: the class grid on
// the sheet "Colloscope", then a sheet per group and per examiner, and the
// lines outside the class's slots when there are any.
#include "export/export_xlsx.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "export/export_figures.h"
#include "export/export_grid.h"
#include "model/wording.h"
#include "output_file.h"
#include "util/dates.h"
#include "util/text_encoding.h"

namespace {

// A call of libxlsxwriter that failed, with what it says.
struct workbook_fault {
    std::string what;
};

void must(lxw_error error) {
    if (error != LXW_NO_ERROR) throw workbook_fault{lxw_strerror(error)};
}

size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return lead >= 0xC0 ? 2 : 1;
}

// Excel counts the characters of a name or a cell in UTF-16 units.
int utf16_units(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }

int units_of(std::string_view text) {
    int units = 0;
    for (size_t at = 0; at < text.size(); at += utf8_length(static_cast<unsigned char>(text[at]))) {
        units += utf16_units(static_cast<unsigned char>(text[at]));
    }
    return units;
}

// The first `most` characters of UTF-8 text, never cut inside a character.
std::string cut_to(std::string_view text, int most) {
    size_t at = 0;
    int units = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (units + utf16_units(lead) > most) break;
        units += utf16_units(lead);
        at += utf8_length(lead);
    }
    return std::string(text.substr(0, std::min(at, text.size())));
}

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Whether an escape of the form _x0041_ starts at `at`, which Excel reads
// as the character it names.
bool escape_at(std::string_view text, size_t at) {
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') {
        return false;
    }
    return std::all_of(text.begin() + static_cast<long>(at) + 2,
                       text.begin() + static_cast<long>(at) + 6, is_hex);
}

constexpr int cell_characters_at_most = 32767;

// A name as a text cell holds it: in UTF-8, its own "_x0041_" kept as
// written (Excel would read an A), cut with an ellipsis to what a cell
// holds. libxlsxwriter writes the control characters as such escapes.
std::string cell_text(std::string_view name) {
    const std::string utf8 = as_utf8(name);
    std::string text;
    for (size_t at = 0; at < utf8.size(); ++at) {
        if (escape_at(utf8, at)) text += "_x005F";
        text += utf8[at];
    }
    if (units_of(text) <= cell_characters_at_most) return text;
    return cut_to(text, cell_characters_at_most - 1) + "\u2026";
}

constexpr int sheet_name_at_most = 31;

bool forbidden_in_sheet_name(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || std::string_view("[]:*?/\\").find(c) != std::string::npos;
}

std::string valid_sheet_name(const std::string& wanted) {
    std::string name = as_utf8(wanted);
    std::replace_if(name.begin(), name.end(), forbidden_in_sheet_name, '_');
    if (name.empty()) name = "_";
    if (name.front() == '\'') name.front() = '_';
    name = cut_to(name, sheet_name_at_most);
    if (name.back() == '\'') name.back() = '_';
    return name;
}

// Excel compares sheet names ignoring case: ASCII and the accented
// capitals of Latin-1 (À to Þ) are lowered.
std::string folded(std::string name) {
    for (size_t at = 0; at < name.size(); ++at) {
        const auto byte = static_cast<unsigned char>(name[at]);
        if (byte >= 'A' && byte <= 'Z') name[at] = static_cast<char>(byte + 32);
        if (byte != 0xC3 || at + 1 == name.size()) continue;
        const auto next = static_cast<unsigned char>(name[at + 1]);
        if (next >= 0x80 && next <= 0x9E && next != 0x97)
            name[at + 1] = static_cast<char>(next + 32);
    }
    return name;
}

}  // namespace

std::string sheet_names::take(const std::string& wanted) {
    const std::string base = valid_sheet_name(wanted);
    std::string name = base;
    for (int n = 2; taken_.count(folded(name)) > 0; ++n) {
        const std::string number = " (" + std::to_string(n) + ")";
        name = cut_to(base, sheet_name_at_most - units_of(number)) + number;
    }
    taken_.insert(folded(name));
    return name;
}

namespace {

// The looks of the workbook's cells.
struct cell_formats {
    lxw_format* title;
    lxw_format* subtitle;
    lxw_format* header;
    lxw_format* monday;
    lxw_format* label;
    lxw_format* colle;
    lxw_format* free;
    lxw_format* conflict;
    lxw_format* plain;
    lxw_format* day;
    lxw_format* conflict_day;
    lxw_format* day_off;
    lxw_format* holiday;         // a holiday column's header cell
    lxw_format* holiday_monday;  // and its Monday
    lxw_format* holiday_band;    // its words down the grid
};

// How the dates show: the Mondays over the grid's weeks, a colle's day.
constexpr const char* monday_shape = "d/m";
constexpr const char* day_shape = "d/m/yyyy";

constexpr lxw_color_t header_fill = 0xDDE4EE;
constexpr lxw_color_t free_fill = 0xF3F3F3;
constexpr lxw_color_t conflict_fill = 0xFFD6D6;
constexpr lxw_color_t holiday_fill = 0xD9D9D9;
constexpr lxw_color_t day_off_fill = 0xEDEDED;

lxw_format* bordered(lxw_workbook* book) {
    lxw_format* format = workbook_add_format(book);
    format_set_border(format, LXW_BORDER_THIN);
    format_set_border_color(format, 0x888888);
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    return format;
}

lxw_format* filled(lxw_workbook* book, lxw_color_t fill) {
    lxw_format* format = bordered(book);
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_bg_color(format, fill);
    return format;
}

lxw_format* centered(lxw_format* format) {
    format_set_align(format, LXW_ALIGN_CENTER);
    return format;
}

cell_formats formats_of(lxw_workbook* book) {
    cell_formats f{};
    f.title = workbook_add_format(book);
    format_set_bold(f.title);
    format_set_font_size(f.title, 13);
    f.subtitle = workbook_add_format(book);
    format_set_bold(f.subtitle);
    f.header = centered(filled(book, header_fill));
    format_set_bold(f.header);
    format_set_text_wrap(f.header);
    f.monday = centered(filled(book, header_fill));
    format_set_num_format(f.monday, monday_shape);
    f.label = bordered(book);
    format_set_text_wrap(f.label);
    f.colle = centered(bordered(book));
    format_set_bold(f.colle);
    f.free = centered(filled(book, free_fill));
    format_set_italic(f.free);
    format_set_font_color(f.free, 0x555555);
    f.conflict = centered(filled(book, conflict_fill));
    format_set_bold(f.conflict);
    format_set_font_color(f.conflict, 0xCC0000);
    f.plain = bordered(book);
    format_set_text_wrap(f.plain);
    f.day = centered(bordered(book));
    format_set_num_format(f.day, day_shape);
    f.conflict_day = centered(filled(book, conflict_fill));
    format_set_font_color(f.conflict_day, 0xCC0000);
    format_set_num_format(f.conflict_day, day_shape);
    f.day_off = centered(filled(book, day_off_fill));
    format_set_italic(f.day_off);
    format_set_font_color(f.day_off, 0x555555);
    f.holiday = filled(book, holiday_fill);
    f.holiday_monday = centered(filled(book, holiday_fill));
    format_set_num_format(f.holiday_monday, monday_shape);
    f.holiday_band = centered(filled(book, holiday_fill));
    format_set_rotation(f.holiday_band, 90);
    format_set_italic(f.holiday_band);
    return f;
}

constexpr int column_width_at_most = 40;
constexpr int holiday_column_width = 5;  // its Monday, d/m

// A worksheet being filled, which widens each column to what it holds.
class sheet {
  public:
    sheet(lxw_workbook* book, const std::string& name)
        : ws_(workbook_add_worksheet(book, name.c_str())) {
        if (ws_ == nullptr) throw workbook_fault{"cannot add the sheet " + name};
    }

    void text(int row, int column, std::string_view name, lxw_format* format) {
        const std::string written = cell_text(name);
        must(worksheet_write_string(ws_, static_cast<lxw_row_t>(row),
                                    static_cast<lxw_col_t>(column), written.c_str(), format));
        widen(column, written);
    }

    void number(int row, int column, int value, lxw_format* format) {
        must(worksheet_write_number(ws_, static_cast<lxw_row_t>(row),
                                    static_cast<lxw_col_t>(column), value, format));
        widen(column, std::to_string(value));
    }

    // A date cell, shown as `shape` shows it ("d/m", "d/m/yyyy").
    void day(int row, int column, date d, const char* shape, lxw_format* format) {
        lxw_datetime when{d.year, static_cast<uint8_t>(d.month), static_cast<uint8_t>(d.day), 0, 0,
                          0};
        must(worksheet_write_datetime(ws_, static_cast<lxw_row_t>(row),
                                      static_cast<lxw_col_t>(column), &when, format));
        widen(column, shape);
    }

    void blank(int row, int column, lxw_format* format) {
        must(worksheet_write_blank(ws_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                   format));
    }

    // One cell over the rows `row` to `last_row` and the columns `column` to
    // `last_column`, two cells at least.
    void merged(int row, int column, int last_row, int last_column, std::string_view name,
                lxw_format* format) {
        const std::string written = cell_text(name);
        must(worksheet_merge_range(ws_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                   static_cast<lxw_row_t>(last_row),
                                   static_cast<lxw_col_t>(last_column), written.c_str(), format));
    }

    // A row that a button beside the sheet folds and unfolds, folded from
    // the start when `folded`.
    void outline_row(int row, bool folded) {
        lxw_row_col_options options{static_cast<uint8_t>(folded ? 1 : 0), 1, 0};
        must(worksheet_set_row_opt(ws_, static_cast<lxw_row_t>(row), LXW_DEF_ROW_HEIGHT, nullptr,
                                   &options));
    }

    void set_width(int column, int width) {
        must(worksheet_set_column(ws_, static_cast<lxw_col_t>(column),
                                  static_cast<lxw_col_t>(column), width, nullptr));
    }

    // The widths, once every cell but the title is written.
    void size_columns(int least) {
        for (size_t c = 0; c < widths_.size(); ++c) {
            set_width(static_cast<int>(c), std::clamp(widths_[c] + 2, least, column_width_at_most));
        }
    }

    // Printed with rows 0 to `last_header_row` on each page, frozen below them.
    void print(bool landscape, int last_header_row, int frozen_columns) {
        worksheet_freeze_panes(ws_, static_cast<lxw_row_t>(last_header_row + 1),
                               static_cast<lxw_col_t>(frozen_columns));
        must(worksheet_repeat_rows(ws_, 0, static_cast<lxw_row_t>(last_header_row)));
        if (landscape) {
            worksheet_set_landscape(ws_);
        } else {
            worksheet_set_portrait(ws_);
        }
        worksheet_set_paper(ws_, 9);  // A4
        worksheet_fit_to_pages(ws_, 1, 0);
    }

  private:
    void widen(int column, std::string_view text) {
        if (widths_.size() <= static_cast<size_t>(column))
            widths_.resize(static_cast<size_t>(column) + 1);
        int& width = widths_[static_cast<size_t>(column)];
        size_t line_start = 0;
        while (line_start <= text.size()) {
            const size_t line_end = std::min(text.find('\n', line_start), text.size());
            width = std::max(width, units_of(text.substr(line_start, line_end - line_start)));
            line_start = line_end + 1;
        }
    }

    lxw_worksheet* ws_;
    std::vector<int> widths_;
};

// "16h–17h"
std::string span_text(int hour, int length) {
    return std::to_string(hour) + "h\u2013" + std::to_string(hour + length) + "h";
}

std::string hours_text(const shown_line& row) { return span_text(row.start.hour, row.length); }

// What every sheet of one class shares: its words, its conflicts, the
// workbook's formats and the leading words of its sheets' names.
struct class_context {
    const shown_timetable& shown;
    wording say;
    std::set<int> conflicting;  // lines
    const cell_formats& formats;
    std::string sheet_prefix;  // the class's name and a space, in a workbook of several classes
    int* sheets_left;          // of groups and examiners, in the whole workbook

    std::string week_label(int week) const {
        std::string label = say("W", "S");
        return label + std::to_string(week + 1);
    }
    lxw_format* colle_format(const shown_line& row) const {
        return conflicting.count(row.line) > 0 ? formats.conflict : formats.plain;
    }
};

constexpr int grid_first_row = 3;  // after the title and the two header rows

int label_columns(const shown_timetable& shown) { return shown.has_rooms ? 5 : 4; }

// A holiday column: shaded, its words down the rows of the grid.
void holiday_band(const class_context& page, sheet& out, int c, const grid_column& column,
                  int rows) {
    const cell_formats& f = page.formats;
    const std::string title = holiday_title(page.say, column.holiday);
    if (rows == 1) out.text(grid_first_row, c, title, f.holiday_band);
    if (rows > 1) out.merged(grid_first_row, c, grid_first_row + rows - 1, c, title, f.holiday_band);
    out.set_width(c, holiday_column_width);
}

void grid_header(const class_context& page, const timetable_grid& grid, sheet& out) {
    const wording& say = page.say;
    const cell_formats& f = page.formats;
    std::vector<std::string> labels{say("Subject", "Mati\u00e8re"), say("Examiner", "Examinateur"),
                                    say("Day", "Jour"), say("Hour", "Heure")};
    if (page.shown.has_rooms) labels.emplace_back(say("Room", "Salle"));
    for (size_t c = 0; c < labels.size(); ++c) {
        out.text(1, static_cast<int>(c), labels[c], f.header);
        out.blank(2, static_cast<int>(c), f.header);
    }
    const int first = label_columns(page.shown);
    for (size_t k = 0; k < grid.columns.size(); ++k) {
        const grid_column& column = grid.columns[k];
        const int c = first + static_cast<int>(k);
        if (column.is_holiday()) {
            out.blank(1, c, f.holiday);
            out.day(2, c, column.monday, monday_shape, f.holiday_monday);
        } else {
            out.text(1, c, page.week_label(column.week), f.header);
            out.day(2, c, column.monday, monday_shape, f.monday);
        }
    }
}

void grid_heading(const class_context& page, sheet& out, int r, const grid_row& row) {
    lxw_format* label = page.formats.label;
    if (row.free_slots) {
        out.text(r, 0, page.say("free slot", "cr\u00e9neau libre"), page.formats.free);
        out.blank(r, 1, page.formats.free);
    } else {
        out.text(r, 0, row.subject, label);
        out.text(r, 1, row.examiner, label);
    }
    out.text(r, 2, page.say.weekday(row.weekday), label);
    out.text(r, 3, span_text(row.hour, row.length), label);
    if (page.shown.has_rooms) out.text(r, 4, row.room, label);
}

// A cell's text for its lines with the room of each, when the row's rooms differ.
std::string with_room(std::string text, const std::string& room) {
    return room.empty() ? text : text + " (" + room + ")";
}

bool any_conflicting(const class_context& page, const grid_cell& cell) {
    const auto marked = [&](const shown_line* line) {
        return page.conflicting.count(line->line) > 0;
    };
    return std::any_of(cell.colles.begin(), cell.colles.end(), marked) ||
           std::any_of(cell.free.begin(), cell.free.end(), marked);
}

// The groups of a cell's colles: a number for one group alone, so that a
// spreadsheet counts them; "1 2" for several.
void colles_cell(sheet& out, int r, int c, const grid_row& row, const grid_cell& cell,
                 lxw_format* format) {
    const shown_line& first = *cell.colles.front();
    if (cell.colles.size() == 1 && cell_room(row, first).empty()) {
        return out.number(r, c, first.group, format);
    }
    std::string groups;
    for (const shown_line* colle : cell.colles) {
        if (!groups.empty()) groups += ' ';
        groups += with_room(std::to_string(colle->group), cell_room(row, *colle));
    }
    out.text(r, c, groups, format);
}

// "closed" or "hol." where a day off empties a cell.
std::string day_off_word(const class_context& page, day_off_kind off) {
    return off == day_off_kind::closed ? page.say("closed", "ferm\u00e9")
                                       : page.say("hol.", "vac.");
}

void grid_cell_out(const class_context& page, sheet& out, int r, int c, const grid_row& row,
                   const grid_cell& cell) {
    const cell_formats& f = page.formats;
    const bool conflicting = any_conflicting(page, cell);
    if (!cell.colles.empty()) {
        return colles_cell(out, r, c, row, cell, conflicting ? f.conflict : f.colle);
    }
    if (!cell.free.empty() && row.free_slots) {
        const std::string count =
            cell.free.size() == 1 ? "" : std::to_string(cell.free.size()) + " ";
        return out.text(
            r, c, with_room(count + page.say("free", "libre"), cell_room(row, *cell.free.front())),
            conflicting ? f.conflict : f.free);
    }
    if (cell.free.empty() && cell.off != day_off_kind::none) {
        return out.text(r, c, day_off_word(page, cell.off), f.day_off);
    }
    out.blank(r, c, row.free_slots ? f.free : f.colle);
}

void grid_body(const class_context& page, const timetable_grid& grid, sheet& out) {
    const int first = label_columns(page.shown);
    int r = grid_first_row;
    for (const grid_row& row : grid.rows) {
        if (row.free_slots) out.outline_row(r, page.shown.hide_free);
        grid_heading(page, out, r, row);
        for (size_t k = 0; k < grid.columns.size(); ++k) {
            if (!grid.columns[k].is_holiday()) {
                grid_cell_out(page, out, r, first + static_cast<int>(k), row, row.cells[k]);
            }
        }
        ++r;
    }
}

// In place of a grid too large to be read on a wall: why it is not there.
void grid_left_out(const class_context& page, sheet& out) {
    out.text(1, 0,
             page.say("The class grid is left out, larger than ",
                      "La grille de la classe est omise, plus grande que ") +
                 std::to_string(grid_weeks_at_most) + page.say(" weeks or ", " semaines ou ") +
                 std::to_string(grid_cells_at_most) + page.say(" cells.", " cases."),
             page.formats.plain);
}

void grid_sheet(const class_context& page, lxw_workbook* book, sheet_names& names) {
    sheet out(book, names.take(page.sheet_prefix + "Colloscope"));
    const timetable_grid grid = grid_of(page.shown);
    if (grid.left_out) {
        grid_left_out(page, out);
    } else {
        grid_header(page, grid, out);
        grid_body(page, grid, out);
    }
    out.size_columns(6);
    const int first = label_columns(page.shown);
    for (size_t k = 0; k < grid.columns.size(); ++k) {
        if (!grid.columns[k].is_holiday()) continue;
        holiday_band(page, out, first + static_cast<int>(k), grid.columns[k],
                     static_cast<int>(grid.rows.size()));
    }
    out.text(0, 0, page.shown.title, page.formats.title);
    out.print(true, grid_first_row - 1, label_columns(page.shown));
}

// Per group, a pair of columns for each subject: its colles over the year
// and the due ones missing, from row `row` on; returns the row after.
int group_figures_rows(const class_context& page, const timetable_figures& figures, sheet& out,
                       int row) {
    const wording& say = page.say;
    const cell_formats& f = page.formats;
    out.text(row, 0, say("Colles of each group", "Colles de chaque groupe"), f.subtitle);
    out.merged(row + 1, 0, row + 2, 0, say("Group", "Groupe"), f.header);
    for (size_t s = 0; s < figures.subjects.size(); ++s) {
        const int c = 1 + 2 * static_cast<int>(s);
        out.merged(row + 1, c, row + 1, c + 1, figures.subjects[s], f.header);
        out.text(row + 2, c, say("colles", "colles"), f.header);
        out.text(row + 2, c + 1, say("missing", "manquantes"), f.header);
    }
    row += 3;
    for (const group_figures& g : figures.groups) {
        out.number(row, 0, g.group, f.plain);
        for (size_t s = 0; s < figures.subjects.size(); ++s) {
            const int c = 1 + 2 * static_cast<int>(s);
            out.number(row, c, g.colles[s], f.plain);
            out.number(row, c + 1, g.missing[s], g.missing[s] > 0 ? f.conflict : f.plain);
        }
        ++row;
    }
    return row;
}

// Per examiner, the colles of each week of colles and in all.
void examiner_figures_rows(const class_context& page, const timetable_figures& figures, sheet& out,
                           int row) {
    const wording& say = page.say;
    const cell_formats& f = page.formats;
    out.text(row, 0,
             say("Colles of each examiner, week by week",
                 "Colles de chaque examinateur, semaine par semaine"),
             f.subtitle);
    ++row;
    out.text(row, 0, say("Examiner", "Examinateur"), f.header);
    out.text(row, 1, say("Subject", "Mati\u00e8re"), f.header);
    const int weeks = static_cast<int>(page.shown.mondays.size());
    for (int w = 0; w < weeks; ++w) out.text(row, 2 + w, page.week_label(w), f.header);
    out.text(row, 2 + weeks, say("Total", "Total"), f.header);
    for (const examiner_figures& e : figures.examiners) {
        ++row;
        out.text(row, 0, e.examiner, f.plain);
        out.text(row, 1, e.subject, f.plain);
        for (int w = 0; w < weeks; ++w) {
            const int n = e.weeks[static_cast<size_t>(w)];
            if (n == 0) {
                out.blank(row, 2 + w, f.plain);
            } else {
                out.number(row, 2 + w, n, f.plain);
            }
        }
        out.number(row, 2 + weeks, e.total, f.colle);
    }
}

// The figures a teacher checks, as the page's statistics give them.
void statistics_sheet(const class_context& page, lxw_workbook* book, sheet_names& names) {
    const std::string name = page.say("Statistics", "Statistiques");
    sheet out(book, names.take(page.sheet_prefix + name));
    const timetable_figures figures = figures_of(page.shown);
    const int after_groups = group_figures_rows(page, figures, out, 1);
    examiner_figures_rows(page, figures, out, after_groups + 1);
    out.size_columns(4);
    out.text(0, 0, page.shown.title + " \u2014 " + name, page.formats.title);
    out.print(true, 0, 0);
}

// The columns of a table of colles: the week, day, date and hours of each,
// then what `cells` writes from column 4 on.
template <class Cells>
void colle_table(const class_context& page, lxw_workbook* book, sheet_names& names,
                 const std::string& name, const std::string& title,
                 const std::vector<std::string>& columns,
                 const std::vector<const shown_line*>& colles, Cells cells) {
    const wording& say = page.say;
    sheet table(book, names.take(page.sheet_prefix + name));
    std::vector<std::string> headings{say("Week", "Semaine"), say("Day", "Jour"),
                                      say("Date", "Date"), say("Hour", "Heure")};
    headings.insert(headings.end(), columns.begin(), columns.end());
    for (size_t c = 0; c < headings.size(); ++c) {
        table.text(1, static_cast<int>(c), headings[c], page.formats.header);
    }
    int row = 2;
    for (const shown_line* colle : colles) {
        lxw_format* format = page.colle_format(*colle);
        table.text(row, 0, colle->week < 0 ? "\u2013" : page.week_label(colle->week), format);
        table.text(row, 1, say.weekday_short(weekday(colle->start)), format);
        const bool conflicting = page.conflicting.count(colle->line) > 0;
        table.day(row, 2, colle->start, day_shape,
                  conflicting ? page.formats.conflict_day : page.formats.day);
        table.text(row, 3, hours_text(*colle), format);
        cells(table, row, *colle, format);
        ++row;
    }
    table.size_columns(6);
    table.text(0, 0, title, page.formats.title);
    table.print(false, 1, 0);
}

// In time order, those at one start in the order they came.
void sort_by_start(std::vector<const shown_line*>& lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const shown_line* a, const shown_line* b) {
        return start_key(a->start) < start_key(b->start);
    });
}

std::vector<const shown_line*> colles_by_start(const shown_timetable& shown) {
    std::vector<const shown_line*> colles;
    for (const shown_line& row : shown.lines) {
        if (row.taken) colles.push_back(&row);
    }
    sort_by_start(colles);
    return colles;
}

// A table of lines whatever their group and examiner, each with its line
// of the CSV.
void lines_table(const class_context& page, lxw_workbook* book, sheet_names& names,
                 const std::string& name, const std::string& title,
                 const std::vector<const shown_line*>& lines) {
    const wording& say = page.say;
    std::vector<std::string> columns{say("Group", "Groupe"), say("Subject", "Mati\u00e8re"),
                                     say("Examiner", "Examinateur")};
    if (page.shown.has_rooms) columns.emplace_back(say("Room", "Salle"));
    columns.emplace_back(say("Line", "Ligne"));
    colle_table(page, book, names, name, page.shown.title + " \u2014 " + title, columns, lines,
                [&](sheet& table, int row, const shown_line& line, lxw_format* format) {
                    if (line.taken) {
                        table.number(row, 4, line.group, format);
                    } else {
                        table.blank(row, 4, format);
                    }
                    table.text(row, 5, line.subject, format);
                    table.text(row, 6, line.examiner, format);
                    if (page.shown.has_rooms) table.text(row, 7, line.room, format);
                    table.number(row, page.shown.has_rooms ? 8 : 7, line.line, format);
                });
}

// The lines that match no slot of the class's year: the grid has no cell
// for them.
void outside_sheet(const class_context& page, lxw_workbook* book, sheet_names& names) {
    if (page.shown.outside.empty()) return;
    std::vector<const shown_line*> lines;
    for (const shown_line& row : page.shown.outside) lines.push_back(&row);
    lines_table(
        page, book, names, page.say("Outside the slots", "Hors cr\u00e9neaux"),
        page.say("Lines outside the class's slots", "Lignes hors des cr\u00e9neaux de la classe"),
        lines);
}

// Whether one more sheet of a group or an examiner fits the workbook.
bool takes_sheet(const class_context& page) {
    if (*page.sheets_left == 0) return false;
    --*page.sheets_left;
    return true;
}

// The colles of the groups or examiners left without a sheet of their own,
// on one sheet.
void others_sheet(const class_context& page, lxw_workbook* book, sheet_names& names,
                  const std::string& name, std::vector<const shown_line*> colles) {
    if (colles.empty()) return;
    sort_by_start(colles);
    lines_table(page, book, names, name, name, colles);
}

void group_sheets(const class_context& page, lxw_workbook* book, sheet_names& names,
                  const std::vector<const shown_line*>& colles) {
    const wording& say = page.say;
    std::map<int, std::vector<const shown_line*>> by_group;
    for (const shown_line* row : colles) by_group[row->group].push_back(row);
    std::vector<std::string> columns{say("Subject", "Mati\u00e8re"),
                                     say("Examiner", "Examinateur")};
    if (page.shown.has_rooms) columns.emplace_back(say("Room", "Salle"));
    std::vector<const shown_line*> others;
    for (int g : page.shown.groups) {
        const std::vector<const shown_line*>& mine = by_group[g];
        if (!takes_sheet(page)) {
            others.insert(others.end(), mine.begin(), mine.end());
            continue;
        }
        const std::string name = say("Group ", "Groupe ") + std::to_string(g);
        colle_table(page, book, names, name, page.shown.title + " \u2014 " + name, columns, mine,
                    [&](sheet& table, int row, const shown_line& colle, lxw_format* format) {
                        table.text(row, 4, colle.subject, format);
                        table.text(row, 5, colle.examiner, format);
                        if (page.shown.has_rooms) table.text(row, 6, colle.room, format);
                    });
    }
    others_sheet(page, book, names, say("Other groups", "Autres groupes"), std::move(others));
}

void examiner_sheets(const class_context& page, lxw_workbook* book, sheet_names& names,
                     const std::vector<const shown_line*>& colles) {
    std::map<std::tuple<int, std::string, std::string>, std::vector<const shown_line*>> by_examiner;
    for (const shown_line* row : colles) {
        if (row->has_examiner)
            by_examiner[{row->subject_rank, row->subject, row->examiner}].push_back(row);
    }
    std::vector<std::string> columns{page.say("Group", "Groupe")};
    if (page.shown.has_rooms) columns.emplace_back(page.say("Room", "Salle"));
    std::vector<const shown_line*> others;
    for (const auto& [who, mine] : by_examiner) {
        if (!takes_sheet(page)) {
            others.insert(others.end(), mine.begin(), mine.end());
            continue;
        }
        const auto& [rank, subject, examiner] = who;
        colle_table(page, book, names, examiner, examiner + " \u2014 " + subject, columns, mine,
                    [&](sheet& table, int row, const shown_line& colle, lxw_format* format) {
                        table.number(row, 4, colle.group, format);
                        if (page.shown.has_rooms) table.text(row, 5, colle.room, format);
                    });
    }
    others_sheet(page, book, names, page.say("Other examiners", "Autres examinateurs"),
                 std::move(others));
}

void class_sheets(const workbook_class& part, const std::string& prefix, lxw_workbook* book,
                  const cell_formats& formats, sheet_names& names, int& sheets_left) {
    class_context page{part.shown, wording(part.shown.language), {}, formats, prefix, &sheets_left};
    for (const conflict& c : part.conflicts) {
        page.conflicting.insert(c.line);
        if (c.other_line > 0) page.conflicting.insert(c.other_line);
    }
    const std::vector<const shown_line*> colles = colles_by_start(part.shown);
    grid_sheet(page, book, names);
    statistics_sheet(page, book, names);
    group_sheets(page, book, names, colles);
    examiner_sheets(page, book, names, colles);
    outside_sheet(page, book, names);
}

// The sheets of groups and examiners a workbook holds: far more than a
// school's, and few enough for libxlsxwriter, which counts sheets in 16 bits
// and sorts their print titles in a time that grows with their square.
constexpr int group_and_examiner_sheets_at_most = 1000;

// Writes the whole workbook at `path`; a workbook not closed is freed
// without being written.
void write_workbook(const std::vector<workbook_class>& classes, const std::string& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (book == nullptr) throw workbook_fault{"cannot create the workbook"};
    try {
        const cell_formats formats = formats_of(book);
        sheet_names names;
        int sheets_left = group_and_examiner_sheets_at_most;
        for (const workbook_class& part : classes) {
            const std::string prefix = classes.size() > 1 ? part.shown.calendar_prefix + " " : "";
            class_sheets(part, prefix, book, formats, names, sheets_left);
        }
    } catch (...) {
        lxw_workbook_free(book);
        throw;
    }
    // The system's reason, as the closing's error alone says which step failed.
    errno = 0;
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR && errno != 0) {
        std::string what = lxw_strerror(closed);
        if (what.ends_with('.')) what.pop_back();
        throw workbook_fault{what + ": " + std::strerror(errno)};
    }
    must(closed);
}

// libxlsxwriter prints its failures on standard error, naming the
// temporary file; the run reports each once, as its own error, so standard
// error goes nowhere while the workbook is written.
class silenced_errors {
  public:
    silenced_errors() : saved_(dup(STDERR_FILENO)) {
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0) close(nowhere);
    }
    silenced_errors(const silenced_errors&) = delete;
    silenced_errors& operator=(const silenced_errors&) = delete;
    ~silenced_errors() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }

  private:
    int saved_;
};

}  // namespace

void write_xlsx(const std::vector<workbook_class>& classes, const std::string& path) {
    const wording say(classes.empty() ? "en" : classes.front().shown.language);
    replace_file_by(path.c_str(), [&](const std::string& temporary) {
        try {
            const silenced_errors quiet;
            write_workbook(classes, temporary);
        } catch (const workbook_fault& fault) {
            throw output_error(path, say("cannot write the workbook: ",
                                         "impossible d'\u00e9crire le classeur : ") +
                                         fault.what);
        }
    });
}

void write_xlsx(const shown_timetable& shown, const std::vector<conflict>& conflicts,
                const std::string& path) {
    write_xlsx({workbook_class{shown, conflicts}}, path);
}
