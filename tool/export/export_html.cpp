// The printable page of a timetable: the class grid that is pinned on the
// wall, then a table per group and per examiner. One file with its style
// inside, no script and nothing fetched, laid out for A4 landscape.
#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "export/export.h"
#include "export/export_figures.h"
#include "export/export_grid.h"
#include "model/wording.h"
#include "output_file.h"
#include "util/dates.h"

namespace {


// "16h–17h"
std::string span_text(int hour, int length) {
    // The second number is the start plus the length, so 14 and 2 give "14h–16h"; the length
    // counts whole hours.
    return std::to_string(hour) + "h\u2013" + std::to_string(hour + length) + "h";
}

std::string hours_span(const shown_line& row) { return span_text(row.start.hour, row.length); }

// No leading zero and no year: 5 January gives "5/1".
std::string short_day(date d) { return std::to_string(d.day) + "/" + std::to_string(d.month); }

// The weeks of the page, one column each.
class week_columns {
  public:
    // The Mondays are copied, so the columns stay valid apart from the timetable; the letter is
    // fixed here by the page's language.
    week_columns(const shown_timetable& shown, const wording& say)
        : mondays_(shown.mondays), letter_(say("W", "S")) {}

    int count() const { return static_cast<int>(mondays_.size()); }
    // The index is not checked: callers pass a week from 0 to count() - 1, and test for the -1 of
    // a line outside the weeks beforehand.
    date monday(int week) const { return mondays_[static_cast<size_t>(week)]; }
    // Weeks are stored from 0 but shown from 1, so week 0 reads "W1", or "S1" in French.
    std::string label(int week) const { return letter_ + std::to_string(week + 1); }

  private:
    std::vector<date> mondays_;
    std::string letter_;
};

// The conflict messages of every line that has one.
using conflict_marks = std::map<int, std::vector<std::string>>;

conflict_marks marks_of(const std::vector<conflict>& conflicts, const wording& say) {
    conflict_marks marks;
    const std::string line_word = say("line ", "ligne ");
    for (const conflict& c : conflicts) {
        marks[c.line].push_back(line_word + std::to_string(c.line) + ": " + c.message);
        // Zero or less means that the conflict names no second line.
        if (c.other_line > 0) {
            marks[c.other_line].push_back(line_word + std::to_string(c.other_line) +
                                          say(": see line ", ": voir ligne ") +
                                          std::to_string(c.line) + ": " + c.message);
        }
    }
    return marks;
}

// Opening tag of a cell, marked when one of its lines is in conflict.
std::string cell_open(const std::vector<const shown_line*>& rows, const conflict_marks& marks,
                      const std::string& attributes) {
    // The messages are gathered raw and escaped once, when the title is written. They are joined
    // by line breaks because a title attribute can hold no markup.
    std::string title;
    for (const shown_line* row : rows) {
        const auto found = marks.find(row->line);
        if (found == marks.end()) continue;
        for (const std::string& message : found->second) {
            title += (title.empty() ? "" : "\n") + message;
        }
    }
    // The attributes go in as they are: callers begin them with a space and escape their values.
    // They must hold no class when a line is in conflict, since this function then writes one
    // itself and HTML keeps the first of two.
    if (title.empty()) return "<td" + attributes + ">";
    return "<td class=\"conflict\"" + attributes + " title=\"" + html_escaped(title) + "\">";
}

std::string mark_if(bool conflicting) { return conflicting ? "<span class=\"mark\">!</span>" : ""; }

// What every part of the page shares: the words, the weeks and the marks.
struct page_context {
    // The timetable is held by reference, as the lines in the tables are by pointer, so it must
    // outlive the context and whatever is built with it.
    const shown_timetable& shown;
    wording say;
    week_columns weeks;
    conflict_marks marks;
    bool lines = false;  // each colle and free slot of the grid names its CSV line
};

std::string row_heading(const page_context& page, const timetable_grid& grid,
                        const grid_row& row) {
    const std::string span = span_text(row.hour, row.length);
    // When the grid has a room column, a row without a room of its own still writes an empty cell;
    // otherwise its weeks would slide one column to the left.
    const std::string room =
        grid.room_column ? "<td class=\"label room\">" + html_escaped(row.room) + "</td>" : "";
    const std::string day = page.say.weekday_short(row.weekday);
    // A row of free slots has neither subject nor examiner, so one heading spans both columns. Two
    // spanned columns, the day and the hours make the same four as on a colle row, which keeps the
    // weeks under their headings.
    if (row.free_slots) {
        return std::string("<th colspan=\"2\" class=\"label\">") +
               page.say("free slot", "cr\u00e9neau libre") + "</th><td class=\"label\">" + day +
               "</td><td class=\"label\">" + span + "</td>" + room;
    }
    return "<td class=\"label\">" + html_escaped(row.subject) + "</td><th class=\"label examiner\">" +
           html_escaped(row.examiner) + "</th><td class=\"label\">" + day + "</td><td class=\"label\">" +
           span + "</td>" + room;
}

// The editor's page finds the CSV line of every colle and free slot by the
// grid's data-line attributes.
std::string line_attribute(const page_context& page, const shown_line& row) {
    // The leading space lets the result be appended straight to a tag's name or to other
    // attributes.
    return page.lines ? " data-line=\"" + std::to_string(row.line) + "\"" : "";
}

// A room named in a cell, when the row's rooms differ.
std::string room_mark(const std::string& room) {
    return room.empty() ? "" : "<span class=\"r\">" + html_escaped(room) + "</span>";
}

// What a free slot adds to its cell's tag: how many there are, and the first
// one's line, so that the editor drops a colle there.
std::string free_attributes(const page_context& page, const std::vector<const shown_line*>& free) {
    if (free.empty()) return "";
    return " data-free=\"" + std::to_string(free.size()) + "\"" +
           line_attribute(page, *free.front());
}

// A day off that empties a cell of a week of colles.
std::string day_off_mark(const page_context& page, day_off_kind off) {
    // The result is empty for a working day, so callers can append it without a test. The cell
    // shows a short word and its title the longer one.
    if (off == day_off_kind::none) return "";
    const bool closed = off == day_off_kind::closed;
    return std::string("<span class=\"off\" title=\"") +
           (closed ? page.say("closed day", "jour ferm\u00e9") : page.say("holiday", "vacances")) +
           "\">" + (closed ? page.say("closed", "ferm\u00e9") : page.say("hol.", "vac.")) +
           "</span>";
}

// Both kinds of cell open through here, so a conflict on a free line reddens the cell just as one
// on a colle does.
std::string cell_tag(const page_context& page, const grid_cell& cell, const std::string& week) {
    std::vector<const shown_line*> lines = cell.colles;
    lines.insert(lines.end(), cell.free.begin(), cell.free.end());
    // The day-off class is given only to a cell without any line. A colle placed on a day off may
    // be in conflict, and cell_open would then add a second class attribute to the same tag.
    const std::string off =
        cell.off == day_off_kind::none || !lines.empty() ? "" : " class=\"off\"";
    return cell_open(lines, page.marks,
                     off + " data-week=\"" + week + "\"" + free_attributes(page, cell.free));
}

// A cell of an examiner's row: the groups of its colles, empty for an unused
// slot of that examiner.
std::string colle_cell(const page_context& page, const grid_row& row, const grid_cell& cell,
                       const std::string& week) {
    // Colles sharing a cell get a span each, with its own line, mark and room, so that the one in
    // conflict can be told from its neighbours though the whole cell is red.
    std::string html = cell_tag(page, cell, week);
    for (const shown_line* colle : cell.colles) {
        html += "<span class=\"g\"" + line_attribute(page, *colle) + ">" +
                std::to_string(colle->group) + "</span>" +
                mark_if(page.marks.count(colle->line) > 0) + room_mark(cell_room(row, *colle));
    }
    // An unused slot of the examiner shows no text, but its tag still carries the count of free
    // lines. The day-off word is kept for cells where there is neither colle nor slot.
    if (cell.colles.empty() && cell.free.empty()) html += day_off_mark(page, cell.off);
    return html + "</td>";
}

// A cell of a row of free slots: how many are free (the word left out of
// print, for narrow columns), and the room of one alone when the row's rooms differ.
std::string free_cell(const page_context& page, const grid_row& row, const grid_cell& cell,
                      const std::string& week) {
    // Leaving early here guarantees a first free line to the code below.
    if (cell.free.empty()) {
        return cell_tag(page, cell, week) + day_off_mark(page, cell.off) + "</td>";
    }
    const int n = static_cast<int>(cell.free.size());
    const std::string word = n == 1 ? page.say("free", "libre") : page.say("free", "libres");
    // Several free slots may be in different rooms, so a room is shown only beside a count of one.
    const std::string room = n == 1 ? room_mark(cell_room(row, *cell.free.front())) : "";
    return cell_tag(page, cell, week) + "<span class=\"free\">" + std::to_string(n) +
           "<span class=\"w\"> " + word + "</span></span>" + room + "</td>";
}

// class_grid calls this once for the colle rows and once for the free ones, so that the free rows
// sit in a table body of their own, which the style can hide as a whole.
std::string grid_body(const page_context& page, const timetable_grid& grid, bool free) {
    std::vector<const grid_row*> rows;
    for (const grid_row& row : grid.rows) {
        if (row.free_slots == free) rows.push_back(&row);
    }
    std::string html;
    for (const grid_row* row : rows) {
        html += free ? "<tr class=\"free-row\"" : "<tr class=\"colle-row\"";
        // These attributes describe the row by its raw values, apart from the text of its heading:
        // the day's name here is not taken from the page's wording. The examiner is empty on a row
        // of free slots.
        html += " data-examiner=\"" + html_escaped(row->examiner) + "\" data-day=\"" +
                weekday_name(row->weekday) + "\" data-hour=\"" + std::to_string(row->hour) + "\">";
        html += row_heading(page, grid, *row);
        for (size_t k = 0; k < grid.columns.size(); ++k) {
            const grid_column& column = grid.columns[k];
            // The heading may span several holiday weeks, but the body writes one cell for each of
            // them, so the rows add up to the width of the heading.
            if (column.is_holiday()) {
                html += "<td class=\"holiday\"></td>";
                continue;
            }
            // Cells and headings name their week by its Monday, which identifies it even where the
            // label, counted over the weeks of colles alone, skips the holidays.
            const std::string week = iso_day(column.monday);
            html += free ? free_cell(page, *row, row->cells[k], week)
                         : colle_cell(page, *row, row->cells[k], week);
        }
        html += "</tr>\n";
    }
    return html;
}

// The heading over a run of holiday weeks of one name: the holiday's name
// written down the run's narrow columns.
std::string holiday_heading(const page_context& page, const std::vector<grid_column>& columns,
                            size_t first, size_t last) {
    // Escaped once here, as the title is written twice below, in an attribute and as text.
    const std::string title = html_escaped(holiday_title(page.say, columns[first].holiday));
    // The dates are the Mondays of the first and last weeks of the run, not the days on which the
    // holiday begins and ends.
    const std::string days =
        short_day(columns[first].monday) + " \u2013 " + short_day(columns[last].monday);
    // Both ends are included: a run from column 7 to column 8 spans 8 - 7 + 1 = 2 columns.
    return "<th class=\"week holiday\" colspan=\"" + std::to_string(last - first + 1) +
           "\" data-week=\"" + iso_day(columns[first].monday) + "\" title=\"" + title + " (" +
           page.say("weeks of ", "semaines du ") + days + ")\"><span>" + title + "</span></th>";
}

std::string grid_head(const page_context& page, const timetable_grid& grid) {
    const wording& say = page.say;
    // Four fixed headings, and the room's when there is one, must match the cells that row_heading
    // writes at the left of each row.
    std::string html = std::string("<table id=\"class-grid\" class=\"grid\">\n<thead><tr><th>") +
                       say("Subject", "Mati\u00e8re") + "</th><th>" +
                       say("Examiner", "Examinateur") + "</th><th>" + say("Day", "Jour") +
                       "</th><th>" + say("Hour", "Heure") + "</th>";
    if (grid.room_column) html += std::string("<th>") + say("Room", "Salle") + "</th>";
    for (size_t k = 0; k < grid.columns.size(); ++k) {
        const grid_column& column = grid.columns[k];
        const std::string monday = iso_day(column.monday);
        if (column.is_holiday()) {
            // A run of neighbouring holiday weeks with the same name is taken in one go. If
            // columns 7 and 8 share a name, k moves on to 8, one heading covers both, and the
            // outer loop resumes at 9. Two holidays that touch but differ in name get a heading
            // each.
            const size_t first = k;
            while (k + 1 < grid.columns.size() && grid.columns[k + 1].is_holiday() &&
                   grid.columns[k + 1].holiday == column.holiday) {
                ++k;
            }
            html += holiday_heading(page, grid.columns, first, k);
            continue;
        }
        html += "<th class=\"week\" data-week=\"" + monday + "\" title=\"" +
                say("Monday ", "lundi ") + day_text(column.monday) + "\">" +
                page.weeks.label(column.week) + "<br>" + short_day(column.monday) + "</th>";
    }
    return html + "</tr></thead>\n";
}

std::string grid_left_out(const page_context& page, long long rows) {
    const wording& say = page.say;
    // The row count is a long long while the wording is given an int, so a larger count is capped
    // at INT_MAX rather than wrapped to a wrong number.
    const int shown_rows = static_cast<int>(std::min<long long>(rows, INT_MAX));
    // The paragraph stands where the grid would and keeps its ids, so the index's link to the grid
    // still leads somewhere.
    return std::string("<div id=\"grid\"><p id=\"class-grid\" class=\"meta\">") +
           say("The class grid is left out: ", "La grille de la classe est omise : ") +
           say.count(page.weeks.count(), "week", "weeks", "semaine", "semaines") +
           say(" and ", " et ") + say.count(shown_rows, "row", "rows", "ligne", "lignes") +
           say(" make more than ", " d\u00e9passent ") + std::to_string(grid_weeks_at_most) +
           say(" weeks or ", " semaines ou ") + std::to_string(grid_cells_at_most) +
           say(" cells. The tables of the groups and of the examiners follow.",
               " cases. Les tableaux des groupes et des examinateurs suivent.") +
           "</p></div>\n";
}

std::string class_grid(const page_context& page, const timetable_grid& grid) {
    // This test comes first because a grid left out has columns and a row count but no rows: the
    // code below would print an empty table.
    if (grid.left_out) return grid_left_out(page, grid.row_count);
    // The class of the outer block and that of the second body are the ones the style names to
    // hide the free slots, so they must change together.
    return "<div class=\"grid-scroll\" id=\"grid\">" + grid_head(page, grid) + "<tbody>\n" +
           grid_body(page, grid, false) + "</tbody>\n<tbody class=\"free-slots\">\n" +
           grid_body(page, grid, true) + "</tbody>\n</table></div>\n";
}

// Week 2 with its Monday on 15 September reads "W3 15/9".
std::string week_text(const page_context& page, int week) {
    return page.weeks.label(week) + " " + short_day(page.weeks.monday(week));
}

// One line outside the class's slots, red and marked as every conflict is,
// with what is wrong with it.
std::string outside_row(const page_context& page, const shown_line& row) {
    const wording& say = page.say;
    std::string why;
    if (const auto found = page.marks.find(row.line); found != page.marks.end()) {
        // Each message is escaped before it is joined, so that the line breaks between them stay
        // markup. In cell_open, where the text ends up in an attribute, it is the joined text that
        // is escaped.
        for (const std::string& message : found->second) {
            why += (why.empty() ? "" : "<br>") + html_escaped(message);
        }
    }
    // A line may lie outside every week of colles and then has no label; testing for it also keeps
    // a negative index from the list of Mondays.
    const std::string week = row.week < 0 ? "\u2013" : week_text(page, row.week);
    // The row is red whether or not a message was found for its line. The full date is written
    // with its year, since the week column may be blank of any date, and a free line leaves the
    // group empty.
    return "<tr class=\"conflict\"><td>" + std::to_string(row.line) +
           "<span class=\"mark\">!</span></td><td>" + week + "</td><td>" +
           say.weekday_short(weekday(row.start)) + " " + short_day(row.start) + "/" +
           std::to_string(row.start.year) + "</td><td>" + hours_span(row) + "</td><td>" +
           (row.taken ? std::to_string(row.group) : "") + "</td><td>" + html_escaped(row.subject) +
           "</td><td>" + html_escaped(row.examiner) + "</td><td class=\"why\">" + why + "</td></tr>\n";
}

// The lines that match no slot of the class's year (a colle on a holiday or
// a closed day, or at a start without slot): the grid has no cell for them.
std::string outside_table(const page_context& page) {
    // Without such lines the whole section goes, heading included.
    if (page.shown.outside.empty()) return "";
    const wording& say = page.say;
    std::string html =
        std::string("<section id=\"outside\"><h2>") +
        say("Lines outside the class's slots", "Lignes hors des cr\u00e9neaux de la classe") +
        "</h2>\n<table class=\"small\"><thead><tr><th>" + say("Line", "Ligne") + "</th><th>" +
        say("Week", "Semaine") + "</th><th>" + say("Day", "Jour") + "</th><th>" +
        say("Hour", "Heure") + "</th><th>" + say("Group", "Groupe") + "</th><th>" +
        say("Subject", "Mati\u00e8re") + "</th><th>" + say("Examiner", "Examinateur") +
        "</th><th>" + say("Conflict", "Conflit") + "</th></tr></thead><tbody>\n";
    for (const shown_line& row : page.shown.outside) html += outside_row(page, row);
    return html + "</tbody></table></section>\n";
}

// The closed days of the week of `monday`, as its row in a table marks them.
std::string closed_mark(const page_context& page, date monday) {
    std::string days;
    // The offset from Monday serves as the weekday's number too, 0 being Monday, so d both finds
    // the day and names it.
    for (int d = 0; d < 7; ++d) {
        const civil_day day = day_in_week(civil_day_of(monday), d);
        if (std::find(page.shown.closed.begin(), page.shown.closed.end(), day) ==
            page.shown.closed.end()) {
            continue;
        }
        days += std::string(days.empty() ? "" : ", ") + page.say.weekday_short(d) + " " +
                short_day(date_of(day, 0));
    }
    // The text starts with a space because it is appended straight after a week's label; a week
    // without closed day adds nothing.
    return days.empty() ? ""
                        : " <span class=\"off\">" +
                              std::string(page.say("closed ", "ferm\u00e9 ")) + days + "</span>";
}

// The rows of the runs of weeks that hold no colle and of holiday weeks,
// each run in one row written into `out` when it ends, so that a table grows
// with its colles and not with its weeks.
class week_runs {
  public:
    // The rows are written into the caller's own string. The caller must therefore end the run
    // before it appends a row itself, and again after the last week, or the rows would come out of
    // order or be lost.
    week_runs(const page_context& page, int n_columns, std::string& out)
        : page_(page), n_columns_(n_columns), out_(out) {}

    // The two entries count differently: a week without colle is given by its week number, a
    // holiday by its column in the grid. A run never mixes them, because a change of kind ends it.
    void add_empty(int week) { add(week, "", false); }
    void add_holiday(int column, const std::string& name) { add(column, name, true); }

    void end() {
        // Ending twice, or with nothing begun, does no harm, so callers need not know whether a
        // run is open.
        if (first_ < 0) return;
        out_ += holiday_ ? holiday_row() : empty_row();
        first_ = -1;
    }

  private:
    void add(int index, const std::string& name, bool holiday) {
        // A run goes on while the kind and the name stay the same. Empty weeks all pass an empty
        // name, so only a holiday breaks them, while two holidays of different names give two
        // rows.
        if (first_ >= 0 && (holiday != holiday_ || name != name_)) end();
        if (first_ < 0) {
            first_ = index;
            holiday_ = holiday;
            name_ = name;
        }
        // Only the ends of a run are kept, so weeks must be added in rising order without gaps.
        // Adding 4, 5 and 6 leaves first_ at 4 and last_ at 6, which prints as one row from W5 to
        // W7.
        last_ = index;
    }

    std::string empty_row() const {
        std::string span = week_text(page_, first_) +
                           (first_ == last_ ? "" : " \u2013 " + week_text(page_, last_));
        // Merging weeks must not hide their closed days, so those of every week of the run are
        // listed after its span.
        for (int w = first_; w <= last_; ++w) span += closed_mark(page_, page_.weeks.monday(w));
        // The first cell takes the week column, and the second spans the table's other columns.
        return "<tr class=\"none\"><td>" + span + "</td><td colspan=\"" +
               std::to_string(n_columns_) + "\">" + page_.say("no colle", "pas de colle") +
               "</td></tr>\n";
    }

    std::string holiday_row() const {
        // One more than n_columns_, since this row has no cell for the week and covers its column
        // as well.
        return "<tr class=\"holiday\"><td colspan=\"" + std::to_string(n_columns_ + 1) + "\">" +
               html_escaped(holiday_title(page_.say, name_)) + "</td></tr>\n";
    }

    // The page and the output are held by reference: both must outlive this object.
    const page_context& page_;
    int n_columns_;
    std::string& out_;
    int first_ = -1;  // a week, or a column of the grid for holidays; -1: no run
    int last_ = -1;
    bool holiday_ = false;
    std::string name_;
};

// One group's or examiner's table: its title over the weeks and its column
// headings in one row, repeated on every page it runs over, a row per week of colles with its
// colles in the column that `column_of` gives, and runs of weeks without colle and of holiday weeks
// in a row each.
template <class Column, class Text>
std::string week_table(const page_context& page, const timetable_grid& grid,
                       const std::string& title, const std::vector<std::string>& headings,
                       const std::vector<const shown_line*>& colles, Column column_of, Text text) {
    // A table without colle keeps one empty column, for its rows of weeks without colle.
    const int n_columns = std::max(1, static_cast<int>(headings.size()));
    // Only the weeks that hold a colle: a plain CSV may span thousands of weeks.
    std::map<int, std::vector<std::vector<const shown_line*>>> cells;
    for (const shown_line* colle : colles) {
        if (colle->week < 0) continue;  // outside the weeks of the page
        auto& week = cells[colle->week];
        // The first colle of a week creates a list per column, and later ones find the size
        // already right. Columns without colle thus keep an empty list, and each row gets its full
        // number of cells.
        week.resize(headings.size());
        // The column is used without a check: column_of must return an index below the number of
        // headings for every colle passed in.
        week[static_cast<size_t>(column_of(*colle))].push_back(colle);
    }
    // The title and the headings are written as they come, since a title may contain markup:
    // callers escape the names in them.
    std::string html = "<table class=\"small\"><thead><tr><th class=\"title\">" + title + "</th>";
    for (const std::string& heading : headings) html += "<th>" + heading + "</th>";
    // Stands for the one column that n_columns reserves, so the heading is as wide as the rows
    // below.
    if (headings.empty()) html += "<th></th>";
    html += "</tr></thead><tbody>\n";
    // The runs append to the same string as the loop below, which is why the loop calls end() at
    // the points where it writes itself.
    week_runs runs(page, n_columns, html);
    // The rows follow the grid's columns, which are filled even when the grid's cells are left
    // out, so these tables do not depend on the grid's size.
    for (size_t k = 0; k < grid.columns.size(); ++k) {
        const grid_column& column = grid.columns[k];
        if (column.is_holiday()) {
            runs.add_holiday(static_cast<int>(k), column.holiday);
            continue;
        }
        const auto found = cells.find(column.week);
        if (found == cells.end()) {
            runs.add_empty(column.week);
            continue;
        }
        const auto& week = found->second;
        // The pending run covers earlier weeks, so its row has to be written before this week's.
        runs.end();
        html +=
            "<tr><td>" + week_text(page, column.week) + closed_mark(page, column.monday) + "</td>";
        for (size_t c = 0; c < week.size(); ++c) {
            const auto& cell = week[c];
            // The label repeats the column's heading for narrow screens, where the style hides the
            // heading row and prints the label before the cell. An empty cell must hold nothing,
            // not even a space: the style hides it there by its emptiness.
            html += cell_open(cell, page.marks, " data-label=\"" + headings[c] + "\"");
            for (const shown_line* colle : cell) {
                // The pointers are distinct, so comparing with the front one tells the first
                // colle, which needs no line break before it. What text returns is taken as
                // finished HTML.
                html += std::string(colle == cell.front() ? "" : "<br>") + text(*colle) +
                        mark_if(page.marks.count(colle->line) > 0);
            }
            html += "</td>";
        }
        html += "</tr>\n";
    }
    // A table that finishes on holidays or weeks without colle still has a run open here, and its
    // row belongs inside the table's body.
    runs.end();
    return html + "</tbody></table>\n";
}

std::string day_and_hours(const page_context& page, const shown_line& row) {
    return std::string(page.say.weekday_short(weekday(row.start))) + " " + hours_span(row);
}

std::string room_suffix(const shown_line& row) {
    // Unlike room_mark, this begins with a space, as it follows other text on the same line.
    return row.room.empty() ? "" : " <span class=\"r\">" + html_escaped(row.room) + "</span>";
}

// A column per subject of the group's colles, in the grid's order.
std::string group_table(const page_context& page, const timetable_grid& grid, int group,
                        const std::vector<const shown_line*>& colles) {
    // The subjects are collected first and numbered after, when the map has put them in order.
    // Only those the group has a colle in get a column, so the tables of two groups may differ in
    // width.
    std::map<std::pair<int, std::string>, int> subjects;
    for (const shown_line* colle : colles)
        subjects.try_emplace({colle->subject_rank, colle->subject}, 0);
    std::vector<std::string> headings;
    for (auto& [subject, column] : subjects) {
        // The number of headings so far is the index of the one about to be added, which ties each
        // subject to its heading.
        column = static_cast<int>(headings.size());
        headings.push_back(html_escaped(subject.second));
    }
    return week_table(
        page, grid, page.say("Group ", "Groupe ") + std::to_string(group), headings, colles,
        [&](const shown_line& row) {
            // The map was filled from the very colles that week_table goes through, so at() finds
            // each of them.
            return subjects.at({row.subject_rank, row.subject});
        },
        [&](const shown_line& row) {
            return day_and_hours(page, row) + " " + html_escaped(row.examiner) + room_suffix(row);
        });
}

std::string group_tables(const page_context& page, const timetable_grid& grid,
                         const std::vector<const shown_line*>& colles) {
    std::map<int, std::vector<const shown_line*>> by_group;
    for (const shown_line* row : colles) by_group[row->group].push_back(row);
    std::string html;
    for (int g : page.shown.groups) {
        // The lookup creates an empty list for a group without colle: its table is still written,
        // showing runs of weeks, and the index's link to it has a target.
        html += "<section class=\"card\" id=\"group-" + std::to_string(g) + "\">\n" +
                group_table(page, grid, g, by_group[g]) + "</section>\n";
    }
    return html;
}

// A column per weekly start of the examiner's colles; a cell gives the
// group, and the room when the examiner's rooms differ.
std::string examiner_table(const page_context& page, const timetable_grid& grid,
                           const std::string& title, const std::vector<const shown_line*>& mine) {
    std::map<std::tuple<int, int, int>, int> starts;
    std::set<std::string> rooms;
    for (const shown_line* colle : mine) {
        // The length is part of the key, so starts at 16h of one and of two hours get separate
        // columns. Day, then hour, then length set the order of the columns.
        starts.try_emplace({weekday(colle->start), colle->start.hour, colle->length}, 0);
        // A missing room counts as a value: colles in "B12" and others without room make two, and
        // the room is then shown cell by cell.
        rooms.insert(colle->room);
    }
    std::vector<std::string> headings;
    for (auto& [start, column] : starts) {
        column = static_cast<int>(headings.size());
        const auto [day, hour, length] = start;
        headings.push_back(std::string(page.say.weekday_short(day)) + " " +
                           span_text(hour, length));
    }
    const bool room_per_cell = rooms.size() > 1;
    // One shared room goes into the title instead. The test for an empty set must come before
    // front(), which needs at least one colle.
    const std::string room = room_per_cell || rooms.empty() ? "" : room_suffix(*mine.front());
    return week_table(
        page, grid, title + room, headings, mine,
        [&](const shown_line& row) {
            return starts.at({weekday(row.start), row.start.hour, row.length});
        },
        [&](const shown_line& row) {
            return std::to_string(row.group) + (room_per_cell ? room_suffix(row) : "");
        });
}

// The colles of each examiner, in subject and name order: a table each,
// and a link each in the index.
using examiner_colles =
    std::map<std::tuple<int, std::string, std::string>, std::vector<const shown_line*>>;

examiner_colles by_examiner(const std::vector<const shown_line*>& colles) {
    examiner_colles mine;
    // A colle without examiner gets no table here, though it still appears in its group's. The key
    // includes the subject, so an examiner who holds colles in two subjects has two tables.
    for (const shown_line* row : colles) {
        if (row->has_examiner)
            mine[{row->subject_rank, row->subject, row->examiner}].push_back(row);
    }
    return mine;
}

std::string examiner_tables(const page_context& page, const timetable_grid& grid,
                            const examiner_colles& examiners) {
    std::string html;
    // Sections are numbered from 1 in the map's order. page_index numbers its links in the same
    // way over the same map: a filter added to one loop alone would make the links lead to the
    // wrong tables.
    int n = 0;
    for (const auto& [who, mine] : examiners) {
        // The title is built as markup, which is why both names are escaped here and week_table
        // leaves it untouched.
        const std::string title =
            html_escaped(std::get<2>(who)) + " <small>" + html_escaped(std::get<1>(who)) + "</small>";
        html += "<section class=\"card examiner\" id=\"examiner-" + std::to_string(++n) + "\">\n" +
                examiner_table(page, grid, title, mine) + "</section>\n";
    }
    return html;
}

// The links at the top of the page, kept in view on a phone: the grid, the
// statistics and each group's table on one line, each examiner's table on
// another, each line scrolled sideways when it runs past the screen.
std::string page_index(const page_context& page, const examiner_colles& examiners) {
    const wording& say = page.say;
    std::string html = std::string("<nav id=\"index\"><div><a href=\"#grid\">") +
                       say("Grid", "Grille") + "</a> <a href=\"#statistics\">" +
                       say("Statistics", "Statistiques") + "</a> " +
                       say("Groups:", "Groupes\u00a0:");
    // The links follow shown.groups, as group_tables does, so each has its section.
    for (int g : page.shown.groups) {
        html += " <a href=\"#group-" + std::to_string(g) + "\">" + std::to_string(g) + "</a>";
    }
    html += std::string("</div><div>") + say("Examiners:", "Examinateurs\u00a0:");
    int n = 0;
    // An examiner of two subjects appears twice, by name alone, with a link to each table.
    for (const auto& [who, mine] : examiners) {
        html += " <a href=\"#examiner-" + std::to_string(++n) + "\">" + html_escaped(std::get<2>(who)) +
                "</a>";
    }
    return html + "</div></nav>\n";
}

std::string conflict_list(const page_context& page, const std::vector<conflict>& conflicts) {
    const wording& say = page.say;
    if (conflicts.empty()) return "";
    std::string html = std::string("<section id=\"conflicts\"><h2>") +
                       say("Conflicts", "Conflits") + "</h2><ul>\n";
    // Each conflict is listed once, under its own line; the cross-reference that marks_of adds for
    // the second line would only repeat it here.
    for (const conflict& c : conflicts) {
        html += "<li><span class=\"mark\">!</span> " + std::string(say("line ", "ligne ")) +
                std::to_string(c.line) + ": " + html_escaped(c.message) + "</li>\n";
    }
    return html + "</ul></section>\n";
}

// Per group, a column for each subject's colles over the year, and over a
// class one beside it for the due ones missing.
std::string group_figures_table(const page_context& page, const timetable_figures& figures) {
    const wording& say = page.say;
    // This flag also decides the shape of the heading: with it, the group's heading spans two rows
    // and each subject two columns; without it, there is one row of headings and a column per
    // subject.
    const bool missing = page.shown.counts_missing;  // a second column per subject
    std::string html = std::string("<table class=\"figures\" id=\"group-figures\"><thead><tr>") +
                       "<th" + (missing ? " rowspan=\"2\"" : "") + " class=\"title\">" +
                       say("Group", "Groupe") + "</th>";
    for (const std::string& subject : figures.subjects) {
        html += std::string(missing ? "<th colspan=\"2\">" : "<th>") + html_escaped(subject) + "</th>";
    }
    html += "</tr>";
    if (missing) {
        html += "<tr>";
        // One pair of subheadings per subject. The group's column has none, as its heading reaches
        // down into this row.
        for (size_t s = 0; s < figures.subjects.size(); ++s) {
            html += std::string("<th>") + say("colles", "colles") + "</th><th>" +
                    say("missing", "manquantes") + "</th>";
        }
        html += "</tr>";
    }
    html += "</thead><tbody>\n";
    for (const group_figures& g : figures.groups) {
        html += "<tr><td>" + std::to_string(g.group) + "</td>";
        // The lists of a group run parallel to figures.subjects, so one index serves the heading
        // and both counts. Zeros are printed, unlike in the examiners' table.
        for (size_t s = 0; s < figures.subjects.size(); ++s) {
            html += "<td>" + std::to_string(g.colles[s]) + "</td>";
            if (!missing) continue;
            html += std::string("<td") + (g.missing[s] > 0 ? " class=\"missing\"" : "") + ">" +
                    std::to_string(g.missing[s]) + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</tbody></table>\n";
}

// Per examiner, the colles of each week of colles and in all.
std::string examiner_figures_table(const page_context& page, const timetable_figures& figures) {
    const wording& say = page.say;
    std::string html = std::string("<table class=\"figures\" id=\"examiner-figures\"><thead><tr>") +
                       "<th class=\"title\">" + say("Examiner", "Examinateur") + "</th>";
    // Week by week only as far as the grid goes: beyond, the totals alone.
    const bool by_week = page.weeks.count() <= grid_weeks_at_most;
    // When the timetable has too many weeks, this loop and the one over the cells both stop at
    // once, so headings and rows shrink together to the name and the total.
    for (int w = 0; by_week && w < page.weeks.count(); ++w) {
        html += "<th>" + page.weeks.label(w) + "</th>";
    }
    html += std::string("<th>") + say("Total", "Total") + "</th></tr></thead><tbody>\n";
    for (const examiner_figures& e : figures.examiners) {
        html += "<tr><td class=\"name\">" + html_escaped(e.examiner) + " <small>" + html_escaped(e.subject) +
                "</small></td>";
        // The list holds one count per week of the page, including weeks without colle, so it
        // matches the headings. A zero is left blank.
        for (size_t w = 0; by_week && w < e.weeks.size(); ++w) {
            html += "<td>" + (e.weeks[w] == 0 ? std::string() : std::to_string(e.weeks[w])) + "</td>";
        }
        html += "<td class=\"total\">" + std::to_string(e.total) + "</td></tr>\n";
    }
    return html + "</tbody></table>\n";
}

std::string statistics(const page_context& page) {
    // Counted once for both tables, which therefore rest on the same figures.
    const timetable_figures figures = figures_of(page.shown);
    const wording& say = page.say;
    return std::string("<h3>") + say("Colles of each group", "Colles de chaque groupe") +
           "</h3>\n" + group_figures_table(page, figures) + "<h3>" +
           say("Colles of each examiner, week by week",
               "Colles de chaque examinateur, semaine par semaine") +
           "</h3>\n" + examiner_figures_table(page, figures);
}

// The groups of a subject's missing colles, each with how many it misses
// when more than one: "3 ×2, 5, 7".
std::string missing_groups(const std::map<int, int>& by_group) {
    std::string text;
    // The map gives the groups in rising order, and a count of one is not written out.
    for (const auto& [group, count] : by_group) {
        text += (text.empty() ? "" : ", ") + std::to_string(group) +
                (count > 1 ? " \u00d7" + std::to_string(count) : "");
    }
    return text;
}

// The missing colles, a row per subject with the groups that miss them.
std::string missing_table(const page_context& page) {
    const wording& say = page.say;
    std::map<std::pair<int, std::string>, std::map<int, int>> by_subject;
    for (const shown_missing& m : page.shown.missing) {
        // Each entry stands for one missing colle, so a group that lacks two in a subject appears
        // twice in the list and ends with a count of 2.
        ++by_subject[{m.subject_rank, m.subject}][m.group];
    }
    std::string html = std::string("<table class=\"small missing\"><thead><tr><th>") +
                       say("Subject", "Mati\u00e8re") + "</th><th>" +
                       say("Missing colles", "Colles manquantes") + "</th><th>" +
                       say("Groups", "Groupes") + "</th></tr></thead><tbody>\n";
    for (const auto& [subject, by_group] : by_subject) {
        int count = 0;
        // The total counts colles and not groups: with group 3 missing two and groups 5 and 7 one
        // each, it is 4 beside three groups.
        for (const auto& [group, n] : by_group) count += n;
        html += "<tr><td>" + html_escaped(subject.second) + "</td><td data-label=\"" +
                say("Missing colles", "Colles manquantes") + "\">" + std::to_string(count) +
                "</td><td class=\"groups\" data-label=\"" + say("Groups", "Groupes") + "\">" +
                missing_groups(by_group) + "</td></tr>\n";
    }
    return html + "</tbody></table>\n";
}

// What opens the page: the conflicts, and what the check found besides, the
// rotation's deviations and the missing colles.
std::string totals(const page_context& page, const std::vector<conflict>& conflicts) {
    const wording& say = page.say;
    const int n_conflicts = static_cast<int>(conflicts.size());
    std::string text = n_conflicts == 0
                           ? std::string(say("No conflict found", "Aucun conflit"))
                           : say.count(n_conflicts, "conflict", "conflicts", "conflit", "conflits");
    // A timetable that was not checked says nothing of deviations, which is different from saying
    // there are none.
    if (page.shown.checked) {
        text += say("; ", " ; ") +
                (page.shown.deviations == 0
                     ? std::string(say("no deviation", "aucun \u00e9cart"))
                     : say.count(page.shown.deviations, "deviation", "deviations", "\u00e9cart",
                                 "\u00e9carts"));
    }
    // Likewise, the count of missing colles is given only when they were counted, so that an empty
    // list is not taken for a complete timetable.
    if (page.shown.counts_missing) {
        const int missing = static_cast<int>(page.shown.missing.size());
        text += say("; ", " ; ") +
                (missing == 0 ? std::string(say("no missing colle", "aucune colle manquante"))
                              : say.count(missing, "missing colle", "missing colles",
                                          "colle manquante", "colles manquantes"));
    }
    // Only conflicts turn the line red: deviations and missing colles are told in the text but
    // leave the class as it is.
    const std::string kind = n_conflicts == 0 ? "clean" : "faulty";
    return "<section id=\"totals\"><p class=\"" + kind + "\">" + text + ".</p>\n" +
           (page.shown.missing.empty() ? "" : missing_table(page)) + "</section>\n";
}

// The selectors rely on the ids, classes and data-label attributes written by the functions above,
// so a name changed there has to be changed here too. The page named "tables" takes effect only
// through class_page_style, which assigns the sections to it.
const char* const page_style = R"(
@page { size: A4 landscape; margin: 8mm; }
@page tables { size: A4 portrait; margin: 8mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 9pt; color: #000; margin: 0 4mm; }
h1 { font-size: 14pt; margin: 2mm 0; }
h2 { font-size: 11pt; margin: 4mm 0 2mm; }
p.meta { margin: 0 0 2mm; }
table { border-collapse: collapse; }
th, td { border: 0.3mm solid #888; padding: 0.4mm 1mm; text-align: center; }
table.grid { font-size: 7.5pt; }
table.grid .label { white-space: nowrap; }
table.grid th.examiner { text-align: left; font-weight: normal; }
table.grid th.week { font-size: 6.5pt; padding: 0.2mm; }
table.grid td { padding: 0.2mm 0.2mm; }
table.grid td span.g { font-weight: bold; }
table.grid td span.g + span.g::before { content: " "; }
span.r { font-size: 85%; color: #444; margin-left: 0.6mm; white-space: nowrap; }
table.grid span.r { display: block; margin: 0; font-size: 5pt; line-height: 1; }
.holiday { background: repeating-linear-gradient(135deg, #e4e4e4 0 0.8mm, #fff 0.8mm 1.6mm); }
table.grid th.holiday, table.grid td.holiday { padding: 0; min-width: 2.5mm; font-weight: normal; }
table.grid th.holiday span { writing-mode: vertical-rl; transform: rotate(180deg); }
table.grid th.holiday span { display: inline-block; max-height: 12mm; font-size: 6pt; font-style: italic; }
tr.holiday td { text-align: left; font-style: italic; }
td.off, span.off { color: #666; font-style: italic; font-size: 85%; }
td.off { background: #e8e8e8; }
tbody.free-slots td, tbody.free-slots th { background: #f3f3f3; color: #555; font-style: italic; }
td.conflict, tr.conflict td { background: #ffd6d6; outline: 0.5mm solid #c00; }
span.mark { color: #c00; font-weight: bold; margin-left: 0.5mm; }
.cards { display: flex; flex-wrap: wrap; gap: 4mm; align-items: flex-start; }
table.small { font-size: 7.5pt; }
table.small th.title { text-align: left; font-size: 120%; background: #eee; }
table.small th.title small { font-weight: normal; }
table.small td { white-space: nowrap; }
tr.none td { color: #777; font-style: italic; }
section.page { break-before: page; }
#conflicts ul { margin: 0; padding-left: 5mm; }
nav#index { position: sticky; top: 0; z-index: 2; background: #fff; border-bottom: 1px solid #888;
  padding: 1mm 0; line-height: 1.9; }
nav#index a { display: inline-block; min-width: 1.6em; padding: 0 0.4em; text-align: center;
  border: 1px solid #bbb; border-radius: 0.3em; text-decoration: none; color: #024; }
nav#index div { white-space: nowrap; overflow-x: auto; }
section.card, #grid, #statistics { scroll-margin-top: 5em; }
@media screen and (max-width: 640px) {
  body { margin: 0 2mm; font-size: 11pt; }
  nav#index { font-size: 9.5pt; line-height: 1.75; }
  nav#index a { min-width: 1.4em; padding: 0 0.25em; }
  .grid-scroll { overflow-x: auto; }
  table.grid th.examiner, table.grid tbody.free-slots th {
    position: sticky; left: 0; z-index: 1; background: #fff; }
  .cards { display: block; }
  section.card { margin: 0 0 4mm; }
  table.small, table.small thead, table.small tbody, table.small tr, table.small td {
    display: block; width: auto; }
  table.small thead tr { display: flex; flex-wrap: wrap; }
  table.small thead th { display: none; }
  table.small thead th.title { display: block; flex: 1; border: 0; }
  table.small td { white-space: normal; text-align: left; border: 0; padding: 0.3mm 1mm; }
  table.small tr { border-top: 1px solid #888; padding: 0.5mm 0; }
  table.small td:first-child { font-weight: bold; }
  table.small td[data-label]:empty { display: none; }
  table.small td[data-label]::before { content: attr(data-label) "\a0\2014\a0"; color: #555; }
  #statistics { overflow-x: auto; }
}
@media print { nav#index { display: none; } }
#totals p { font-weight: bold; margin: 0 0 2mm; }
#totals p.faulty { color: #c00; }
#totals table { margin: 0 0 2mm; }
#totals td.groups { text-align: left; white-space: normal; }
h3 { font-size: 9.5pt; margin: 3mm 0 1mm; }
table.figures { font-size: 7.5pt; break-inside: avoid; }
table.figures th.title { text-align: left; }
table.figures td.missing { color: #c00; font-weight: bold; }
table.figures td.name { text-align: left; }
table.figures td.total { font-weight: bold; }
@media print { body { margin: 0; } }
)";

// What the class's page adds: a box that hides the free slots, on screen
// and in print, and print breaks that keep each heading with what follows
// and each group's or examiner's table on one page: the grid landscape, the
// tables portrait, two to a row where they fit.
const char* const class_page_style = R"(
input#hide-free:checked ~ .grid-scroll tbody.free-slots { display: none; }
#outside td.why { text-align: left; }
label.toggle { display: inline-block; margin: 0 0 2mm 1mm; }
h1, h2, h3 { break-after: avoid; page-break-after: avoid; }
table.grid tr, table.small { break-inside: avoid; page-break-inside: avoid; }
thead { display: table-header-group; }
@media print {
  input#hide-free, label.toggle { display: none; }
  table.grid { width: calc(100% - 0.6mm); font-size: 6.5pt; }
  table.grid th, table.grid td { border-width: 0.2mm; }
  table.grid th.week { font-size: 5.5pt; }
  table.grid span.free span.w { display: none; }
  section.page > h2 { margin: 0 0 1mm; }
  section.page { page: tables; }
  .cards { display: block; }
  section.card { break-inside: avoid; margin: 0 0 2mm; }
  section.card.examiner { display: inline-block; vertical-align: top; margin: 0 2mm 2mm 0; }
  table.small { font-size: 6.4pt; line-height: 1; }
  table.small td, table.small th { padding: 0 0.8mm; border-width: 0.2mm; }
  table.small tr.holiday td { font-size: 5.5pt; line-height: 1; }
  table.figures { font-size: 6.4pt; }
}
)";

std::string free_slots_toggle(const page_context& page) {
    // The box must come before the grid and beside it under the same parent: the style reaches the
    // grid as a later sibling of the checked box, which is how the page does without a script.
    return std::string("<input type=\"checkbox\" id=\"hide-free\"") +
           (page.shown.hide_free ? " checked" : "") +
           "><label class=\"toggle\" for=\"hide-free\">" +
           page.say("Hide the free slots", "Masquer les cr\u00e9neaux libres") + "</label>\n";
}

page_parts parts_of(const shown_timetable& shown, const std::vector<conflict>& conflicts,
                    bool lines) {
    const wording say(shown.language);
    // The values follow the order of page_context's members. Each later part reads its words,
    // weeks and marks from here.
    const page_context context{shown, say, week_columns(shown, say), marks_of(conflicts, say),
                               lines};
    // Pointers into the timetable's own lines, used only while the parts are built; what is
    // returned is text.
    std::vector<const shown_line*> colles;
    for (const shown_line& row : shown.lines) {
        if (row.taken) colles.push_back(&row);
    }
    // Files need not be in time order, but the colles of one cell are read from top to bottom. The
    // sort is stable so that colles with the same start stay in file order.
    std::stable_sort(colles.begin(), colles.end(), [](const shown_line* a, const shown_line* b) {
        return start_key(a->start) < start_key(b->start);
    });
    page_parts parts;
    // Without weeks there is no first Monday to name, and reading one would go past the end of the
    // list.
    if (context.weeks.count() > 0) {
        parts.summary = "<p class=\"meta\">" +
                        say.count(context.weeks.count(), "week", "weeks", "semaine", "semaines") +
                        say(" from Monday ", " \u00e0 partir du lundi ") +
                        day_text(context.weeks.monday(0)) +
                        say("; a cell holds the group that has the colle.</p>\n",
                            " ; une case donne le groupe qui a la colle.</p>\n");
    }
    parts.totals = totals(context, conflicts);
    parts.conflicts = conflict_list(context, conflicts);
    // The same condition decides in page() whether class_page_style is added; without that style
    // the box would have no effect.
    if (shown.class_page || shown.hide_free) parts.free_toggle = free_slots_toggle(context);
    // Laid out once and shared: the tables of the groups and examiners walk its columns for their
    // weeks and holidays.
    const timetable_grid grid = grid_of(shown);
    parts.grid = class_grid(context, grid) + outside_table(context);
    parts.groups = group_tables(context, grid, colles);
    // One map feeds both the index and the tables, which keeps their numbers in step.
    const examiner_colles examiners = by_examiner(colles);
    parts.index = page_index(context, examiners);
    parts.examiners = examiner_tables(context, grid, examiners);
    parts.statistics = statistics(context);
    return parts;
}

std::string page(const shown_timetable& shown, const std::vector<conflict>& conflicts) {
    const wording say(shown.language);
    // The printed page asks for no line numbers: the data-line attributes serve the editor's page
    // alone.
    const page_parts parts = parts_of(shown, conflicts, false);
    const std::string title = html_escaped(shown.title);
    // The class's style, when used, comes after the common one, because rules of equal weight are
    // settled by the later one: its print sizes replace those of page_style.
    std::string html = "<!DOCTYPE html>\n<html lang=\"" + shown.language +
                       "\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" "
                       "content=\"width=device-width, initial-scale=1\">\n<title>" +
                       title + "</title>\n<style>" + page_style +
                       (shown.class_page || shown.hide_free ? class_page_style : "") +
                       "</style>\n</head>\n<body>\n" + parts.index + "<h1>" + title + "</h1>\n";
    // The box for the free slots has to stay ahead of the grid, as its style acts on what follows
    // it.
    html += parts.summary + parts.totals + parts.conflicts + parts.free_toggle + parts.grid;
    html += std::string("<section class=\"page\"><h2>") + say("Groups", "Groupes") +
            "</h2><div class=\"cards\">\n" + parts.groups + "</div></section>\n";
    html += std::string("<section class=\"page\"><h2>") + say("Examiners", "Examinateurs") +
            "</h2><div class=\"cards\">\n" + parts.examiners + "</div></section>\n";
    // The index links to this id, which is written here and not in the part itself.
    html += std::string("<section class=\"page\" id=\"statistics\"><h2>") +
            say("Statistics", "Statistiques") + "</h2>\n" + parts.statistics + "</section>\n";
    return html + "</body>\n</html>\n";
}

}  // namespace

page_parts html_parts(const timetable_csv& csv, const std::vector<conflict>& conflicts,
                      bool lines) {
    // The temporary timetable lives until parts_of returns, and the parts hold strings of their
    // own, so nothing points into it afterwards.
    return parts_of(shown_of(csv), conflicts, lines);
}

page_parts html_parts(const shown_timetable& shown, const std::vector<conflict>& conflicts,
                      bool lines) {
    return parts_of(shown, conflicts, lines);
}

// The text is a constant of the program: the caller neither frees it nor needs to copy it.
const char* html_page_style() { return page_style; }

const char* html_class_page_style() { return class_page_style; }

void write_html(const shown_timetable& shown, const std::vector<conflict>& conflicts,
                const std::string& path) {
    // The page is complete in memory before the file is replaced, so an exception while building
    // it leaves the file as it was.
    replace_file_content(path.c_str(), page(shown, conflicts));
}

void write_html(const timetable_csv& csv, const std::vector<conflict>& conflicts,
                const std::string& path) {
    // The converted timetable lasts for the whole call, which is as long as the page's pointers
    // into its lines are used.
    write_html(shown_of(csv), conflicts, path);
}

// Goes through the text once, so the ampersands it writes are not escaped again: "A & B" becomes
// "A &amp; B". Calling it on its own result would escape them twice, so each text must pass here
// once. The apostrophe is left alone, which is why attributes holding such text are written in
// double quotes.
std::string html_escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // The bytes of accented letters in UTF-8 never equal one of the four characters above,
            // so they pass unchanged.
            default:
                out += c;
        }
    }
    return out;
}
