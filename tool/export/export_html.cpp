// The printable page of a timetable: the class grid that is pinned on the
// wall, then a table per group and per examiner. One file with its style
// inside, no script and nothing fetched, laid out for A4 landscape.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "export/export.h"
#include "export/export_grid.h"
#include "model/wording.h"
#include "output_file.h"
#include "util/dates.h"

namespace {

std::string escaped(std::string_view text) {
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
            default:
                out += c;
        }
    }
    return out;
}

// "16h–17h"
std::string span_text(int hour, int length) {
    return std::to_string(hour) + "h\u2013" + std::to_string(hour + length) + "h";
}

std::string hours_span(const shown_line& row) { return span_text(row.start.hour, row.length); }

std::string short_day(date d) { return std::to_string(d.day) + "/" + std::to_string(d.month); }

// The weeks of the page, one column each.
class week_columns {
  public:
    week_columns(const shown_timetable& shown, const wording& say)
        : mondays_(shown.mondays), letter_(say("W", "S")) {}

    int count() const { return static_cast<int>(mondays_.size()); }
    date monday(int week) const { return mondays_[static_cast<size_t>(week)]; }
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
    std::string title;
    for (const shown_line* row : rows) {
        const auto found = marks.find(row->line);
        if (found == marks.end()) continue;
        for (const std::string& message : found->second) {
            title += (title.empty() ? "" : "\n") + message;
        }
    }
    if (title.empty()) return "<td" + attributes + ">";
    return "<td class=\"conflict\"" + attributes + " title=\"" + escaped(title) + "\">";
}

std::string mark_if(bool conflicting) { return conflicting ? "<span class=\"mark\">!</span>" : ""; }

// What every part of the page shares: the words, the weeks and the marks.
struct page_context {
    const shown_timetable& shown;
    wording say;
    week_columns weeks;
    conflict_marks marks;
    bool lines = false;  // each colle and free slot of the grid names its CSV line
};

std::string row_heading(const page_context& page, const grid_row& row) {
    const std::string span = span_text(row.hour, row.length);
    const std::string room =
        page.shown.has_rooms ? "<td class=\"label room\">" + escaped(row.room) + "</td>" : "";
    const std::string day = page.say.weekday(row.weekday);
    if (row.free_slots) {
        return std::string("<th colspan=\"2\" class=\"label\">") +
               page.say("free slot", "cr\u00e9neau libre") + "</th><td class=\"label\">" + day +
               "</td><td class=\"label\">" + span + "</td>" + room;
    }
    return "<td class=\"label\">" + escaped(row.subject) + "</td><th class=\"label examiner\">" +
           escaped(row.examiner) + "</th><td class=\"label\">" + day + "</td><td class=\"label\">" +
           span + "</td>" + room;
}

// The editor's page finds the CSV line of every colle and free slot by the
// grid's data-line attributes.
std::string line_attribute(const page_context& page, const shown_line& row) {
    return page.lines ? " data-line=\"" + std::to_string(row.line) + "\"" : "";
}

// A room named in a cell, when the row's rooms differ.
std::string room_mark(const std::string& room) {
    return room.empty() ? "" : "<span class=\"r\">" + escaped(room) + "</span>";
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
    if (off == day_off_kind::none) return "";
    const bool closed = off == day_off_kind::closed;
    return std::string("<span class=\"off\" title=\"") +
           (closed ? page.say("closed day", "jour ferm\u00e9") : page.say("holiday", "vacances")) +
           "\">" + (closed ? page.say("closed", "ferm\u00e9") : page.say("hol.", "vac.")) +
           "</span>";
}

std::string cell_tag(const page_context& page, const grid_cell& cell, const std::string& week) {
    std::vector<const shown_line*> lines = cell.colles;
    lines.insert(lines.end(), cell.free.begin(), cell.free.end());
    const std::string off = cell.off == day_off_kind::none || !lines.empty() ? "" : " class=\"off\"";
    return cell_open(lines, page.marks, off + " data-week=\"" + week + "\"" +
                                            free_attributes(page, cell.free));
}

// A cell of an examiner's row: the groups of its colles, empty for an unused
// slot of that examiner.
std::string colle_cell(const page_context& page, const grid_row& row, const grid_cell& cell,
                       const std::string& week) {
    std::string html = cell_tag(page, cell, week);
    for (const shown_line* colle : cell.colles) {
        html += "<span class=\"g\"" + line_attribute(page, *colle) + ">" +
                std::to_string(colle->group) + "</span>" +
                mark_if(page.marks.count(colle->line) > 0) + room_mark(cell_room(row, *colle));
    }
    if (cell.colles.empty() && cell.free.empty()) html += day_off_mark(page, cell.off);
    return html + "</td>";
}

// A cell of a row of free slots: how many are free.
std::string free_cell(const page_context& page, const grid_row& row, const grid_cell& cell,
                      const std::string& week) {
    if (cell.free.empty()) return cell_tag(page, cell, week) + day_off_mark(page, cell.off) + "</td>";
    const std::string count = cell.free.size() == 1 ? "" : std::to_string(cell.free.size()) + " ";
    return cell_tag(page, cell, week) + "<span class=\"free\">" + count +
           page.say("free", "libre") + "</span>" + room_mark(cell_room(row, *cell.free.front())) +
           "</td>";
}

// The text down a holiday column, one cell over the rows of its part of the grid.
std::string holiday_band(const page_context& page, const grid_column& column, size_t rows) {
    return "<td class=\"holiday\" rowspan=\"" + std::to_string(rows) + "\"><span>" +
           escaped(column.holiday.empty()
                       ? std::string(page.say("Holidays", "Vacances"))
                       : page.say("Holidays: ", "Vacances de la ") + column.holiday) +
           "</span></td>";
}

std::string grid_body(const page_context& page, const timetable_grid& grid, bool free) {
    std::vector<const grid_row*> rows;
    for (const grid_row& row : grid.rows) {
        if (row.free_slots == free) rows.push_back(&row);
    }
    std::string html;
    for (const grid_row* row : rows) {
        html += free ? "<tr class=\"free-row\"" : "<tr class=\"colle-row\"";
        html += " data-examiner=\"" + escaped(row->examiner) + "\" data-day=\"" +
                weekday_name(row->weekday) + "\" data-hour=\"" + std::to_string(row->hour) + "\">";
        html += row_heading(page, *row);
        for (size_t k = 0; k < grid.columns.size(); ++k) {
            const grid_column& column = grid.columns[k];
            if (column.is_holiday()) {
                if (row == rows.front()) html += holiday_band(page, column, rows.size());
                continue;
            }
            const std::string week = iso_day(column.monday);
            html += free ? free_cell(page, *row, row->cells[k], week)
                         : colle_cell(page, *row, row->cells[k], week);
        }
        html += "</tr>\n";
    }
    return html;
}

std::string grid_head(const page_context& page, const timetable_grid& grid) {
    const wording& say = page.say;
    std::string html = std::string("<table id=\"class-grid\" class=\"grid\">\n<thead><tr><th>") +
                       say("Subject", "Mati\u00e8re") + "</th><th>" +
                       say("Examiner", "Examinateur") + "</th><th>" + say("Day", "Jour") +
                       "</th><th>" + say("Hour", "Heure") + "</th>";
    if (page.shown.has_rooms) html += std::string("<th>") + say("Room", "Salle") + "</th>";
    for (const grid_column& column : grid.columns) {
        const std::string monday = iso_day(column.monday);
        if (column.is_holiday()) {
            html += "<th class=\"week holiday\" data-week=\"" + monday + "\" title=\"" +
                    say("Monday ", "lundi ") + day_text(column.monday) + "\">" +
                    short_day(column.monday) + "</th>";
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
    const int shown_rows = static_cast<int>(std::min<long long>(rows, INT_MAX));
    return std::string("<p id=\"class-grid\" class=\"meta\">") +
           say("The class grid is left out: ", "La grille de la classe est omise : ") +
           say.count(page.weeks.count(), "week", "weeks", "semaine", "semaines") +
           say(" and ", " et ") + say.count(shown_rows, "row", "rows", "ligne", "lignes") +
           say(" make more than ", " d\u00e9passent ") + std::to_string(grid_weeks_at_most) +
           say(" weeks or ", " semaines ou ") + std::to_string(grid_cells_at_most) +
           say(" cells. The tables of the groups and of the examiners follow.",
               " cases. Les tableaux des groupes et des examinateurs suivent.") +
           "</p>\n";
}

std::string class_grid(const page_context& page) {
    const timetable_grid grid = grid_of(page.shown);
    if (grid.left_out) return grid_left_out(page, grid.row_count);
    return grid_head(page, grid) + "<tbody>\n" + grid_body(page, grid, false) +
           "</tbody>\n<tbody class=\"free-slots\">\n" + grid_body(page, grid, true) +
           "</tbody>\n</table>\n";
}

std::string week_text(const page_context& page, int week) {
    return page.weeks.label(week) + " " + short_day(page.weeks.monday(week));
}

// One line outside the class's slots, red and marked as every conflict is,
// with what is wrong with it.
std::string outside_row(const page_context& page, const shown_line& row) {
    const wording& say = page.say;
    std::string why;
    if (const auto found = page.marks.find(row.line); found != page.marks.end()) {
        for (const std::string& message : found->second) {
            why += (why.empty() ? "" : "<br>") + escaped(message);
        }
    }
    const std::string week = row.week < 0 ? "\u2013" : week_text(page, row.week);
    return "<tr class=\"conflict\"><td>" + std::to_string(row.line) +
           "<span class=\"mark\">!</span></td><td>" + week + "</td><td>" +
           say.weekday_short(weekday(row.start)) + " " + short_day(row.start) + "/" +
           std::to_string(row.start.year) + "</td><td>" + hours_span(row) + "</td><td>" +
           (row.taken ? std::to_string(row.group) : "") + "</td><td>" + escaped(row.subject) +
           "</td><td>" + escaped(row.examiner) + "</td><td class=\"why\">" + why + "</td></tr>\n";
}

// The lines that match no slot of the class's year (a colle on a holiday or
// a closed day, or at a start without slot): the grid has no cell for them.
std::string outside_table(const page_context& page) {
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

std::string week_cell(const page_context& page, int week) {
    return "<td>" + week_text(page, week) + "</td>";
}

// A row for the weeks from `first` to `last` that hold no colle: one row for
// a run of such weeks, so that a table grows with its colles and not with
// the weeks of the page.
std::string no_colle_row(const page_context& page, int first, int last, int n_columns) {
    const std::string span =
        week_text(page, first) + (first == last ? "" : " \u2013 " + week_text(page, last));
    return "<tr class=\"none\"><td>" + span + "</td><td colspan=\"" + std::to_string(n_columns) +
           "\">" + page.say("no colle", "pas de colle") + "</td></tr>\n";
}

// A small table of colles, week by week; `columns` heads the per-colle cells.
template <class Cells>
std::string colle_table(const page_context& page, const std::vector<const shown_line*>& colles,
                        const std::string& columns, int n_columns, Cells cells) {
    const wording& say = page.say;
    std::string html = std::string("<table class=\"small\"><thead><tr><th>") +
                       say("Week", "Semaine") + "</th><th>" + say("Day", "Jour") + "</th><th>" +
                       say("Hour", "Heure") + "</th>" + columns + "</tr></thead><tbody>\n";
    int next_week = 0;  // the first week not yet shown
    for (const shown_line* colle : colles) {
        const shown_line& row = *colle;
        if (row.week < 0) continue;  // outside the weeks of the page
        if (row.week > next_week) html += no_colle_row(page, next_week, row.week - 1, n_columns);
        next_week = std::max(next_week, row.week + 1);
        const bool conflicting = page.marks.count(row.line) > 0;
        html += std::string(conflicting ? "<tr class=\"conflict\">" : "<tr>") +
                week_cell(page, row.week) + "<td>" + say.weekday_short(weekday(row.start)) + " " +
                short_day(row.start) + "</td><td>" + hours_span(row) + "</td>" + cells(row) +
                "</tr>\n";
    }
    if (page.weeks.count() > next_week) {
        html += no_colle_row(page, next_week, page.weeks.count() - 1, n_columns);
    }
    return html + "</tbody></table>\n";
}

std::string room_cell(const page_context& page, const shown_line& row) {
    return page.shown.has_rooms ? "<td>" + escaped(row.room) + "</td>" : "";
}

std::string room_column(const page_context& page) {
    return page.shown.has_rooms ? std::string("<th>") + page.say("Room", "Salle") + "</th>" : "";
}

std::string group_tables(const page_context& page, const std::vector<const shown_line*>& colles) {
    const wording& say = page.say;
    std::map<int, std::vector<const shown_line*>> by_group;
    for (const shown_line* row : colles) by_group[row->group].push_back(row);
    std::string html;
    for (int g : page.shown.groups) {
        html += "<section class=\"card\" id=\"group-" + std::to_string(g) + "\"><h3>" +
                say("Group ", "Groupe ") + std::to_string(g) + "</h3>\n";
        const std::string columns = std::string("<th>") + say("Subject", "Mati\u00e8re") +
                                    "</th><th>" + say("Examiner", "Examinateur") + "</th>" +
                                    room_column(page);
        html += colle_table(page, by_group[g], columns, page.shown.has_rooms ? 5 : 4,
                            [&](const shown_line& row) {
                                return "<td>" + escaped(row.subject) + "</td><td>" +
                                       escaped(row.examiner) + "</td>" + room_cell(page, row);
                            });
        html += "</section>\n";
    }
    return html;
}

std::string examiner_tables(const page_context& page,
                            const std::vector<const shown_line*>& colles) {
    std::map<std::tuple<int, std::string, std::string>, std::vector<const shown_line*>> by_examiner;
    for (const shown_line* row : colles) {
        if (row->has_examiner)
            by_examiner[{row->subject_rank, row->subject, row->examiner}].push_back(row);
    }
    const std::string columns =
        std::string("<th>") + page.say("Group", "Groupe") + "</th>" + room_column(page);
    std::string html;
    for (const auto& [who, mine] : by_examiner) {
        html += "<section class=\"card examiner\"><h3>" + escaped(std::get<2>(who)) + " <small>" +
                escaped(std::get<1>(who)) + "</small></h3>\n";
        html += colle_table(
            page, mine, columns, page.shown.has_rooms ? 4 : 3, [&](const shown_line& row) {
                return "<td>" + std::to_string(row.group) + "</td>" + room_cell(page, row);
            });
        html += "</section>\n";
    }
    return html;
}

std::string conflict_list(const page_context& page, const std::vector<conflict>& conflicts) {
    const wording& say = page.say;
    if (conflicts.empty()) {
        return std::string("<p class=\"clean\">") + say("No conflict found.", "Aucun conflit.") +
               "</p>\n";
    }
    std::string html = std::string("<section id=\"conflicts\"><h2>") +
                       say("Conflicts", "Conflits") + "</h2><ul>\n";
    for (const conflict& c : conflicts) {
        html += "<li><span class=\"mark\">!</span> " + std::string(say("line ", "ligne ")) +
                std::to_string(c.line) + ": " + escaped(c.message) + "</li>\n";
    }
    return html + "</ul></section>\n";
}

const char* const page_style = R"(
@page { size: A4 landscape; margin: 8mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 9pt; color: #000; margin: 0 4mm; }
h1 { font-size: 14pt; margin: 2mm 0; }
h2 { font-size: 11pt; margin: 4mm 0 2mm; }
h3 { font-size: 9.5pt; margin: 0 0 1mm; }
p.meta { margin: 0 0 2mm; }
table { border-collapse: collapse; }
th, td { border: 0.3mm solid #888; padding: 0.4mm 1mm; text-align: center; }
table.grid { width: 100%; font-size: 8pt; }
table.grid .label { width: 1%; white-space: nowrap; }
table.grid th.examiner { text-align: left; font-weight: normal; }
table.grid th.week { font-size: 7pt; }
table.grid td span.g { font-weight: bold; }
table.grid td span.g + span.g::before { content: " "; }
tbody.free-slots td, tbody.free-slots th { background: #f3f3f3; color: #555; font-style: italic; }
td.conflict, tr.conflict td { background: #ffd6d6; outline: 0.5mm solid #c00; }
span.mark { color: #c00; font-weight: bold; margin-left: 0.5mm; }
.cards { display: flex; flex-wrap: wrap; gap: 4mm; }
section.card { break-inside: avoid; }
table.small { font-size: 7.5pt; }
tr.none td { color: #777; font-style: italic; }
section.page { break-before: page; }
#conflicts ul { margin: 0; padding-left: 5mm; }
@media print { body { margin: 0; } }
)";

// What the class's page adds: a box that hides the free slots, on screen
// and in print, and print breaks that keep each heading with what follows
// and each group's or examiner's table on one page.
const char* const class_page_style = R"(
input#hide-free:checked ~ table.grid tbody.free-slots { display: none; }
#outside td.why { text-align: left; }
label.toggle { display: inline-block; margin: 0 0 2mm 1mm; }
h1, h2, h3 { break-after: avoid; page-break-after: avoid; }
table.grid tr, table.small { break-inside: avoid; page-break-inside: avoid; }
thead { display: table-header-group; }
@media print {
  input#hide-free, label.toggle { display: none; }
  .cards { display: block; }
  section.card { display: inline-block; vertical-align: top; margin: 0 4mm 4mm 0; }
}
)";

std::string free_slots_toggle(const page_context& page) {
    return std::string("<input type=\"checkbox\" id=\"hide-free\"") +
           (page.shown.hide_free ? " checked" : "") +
           "><label class=\"toggle\" for=\"hide-free\">" +
           page.say("Hide the free slots", "Masquer les cr\u00e9neaux libres") + "</label>\n";
}

page_parts parts_of(const shown_timetable& shown, const std::vector<conflict>& conflicts,
                    bool lines) {
    const wording say(shown.language);
    const page_context context{shown, say, week_columns(shown, say), marks_of(conflicts, say),
                               lines};
    std::vector<const shown_line*> colles;
    for (const shown_line& row : shown.lines) {
        if (row.taken) colles.push_back(&row);
    }
    std::stable_sort(colles.begin(), colles.end(), [](const shown_line* a, const shown_line* b) {
        return start_key(a->start) < start_key(b->start);
    });
    page_parts parts;
    if (context.weeks.count() > 0) {
        parts.summary = "<p class=\"meta\">" +
                        say.count(context.weeks.count(), "week", "weeks", "semaine", "semaines") +
                        say(" from Monday ", " \u00e0 partir du lundi ") +
                        day_text(context.weeks.monday(0)) +
                        say("; a cell holds the group that has the colle.</p>\n",
                            " ; une case donne le groupe qui a la colle.</p>\n");
    }
    parts.conflicts = conflict_list(context, conflicts);
    if (shown.class_page || shown.hide_free) parts.free_toggle = free_slots_toggle(context);
    parts.grid = class_grid(context) + outside_table(context);
    parts.groups = group_tables(context, colles);
    parts.examiners = examiner_tables(context, colles);
    return parts;
}

std::string page(const shown_timetable& shown, const std::vector<conflict>& conflicts) {
    const wording say(shown.language);
    const page_parts parts = parts_of(shown, conflicts, false);
    const std::string title = escaped(shown.title);
    std::string html = "<!DOCTYPE html>\n<html lang=\"" + shown.language +
                       "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
                       "</title>\n<style>" + page_style +
                       (shown.class_page || shown.hide_free ? class_page_style : "") +
                       "</style>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
    html += parts.summary + parts.conflicts + parts.free_toggle + parts.grid;
    html += std::string("<section class=\"page\"><h2>") + say("Groups", "Groupes") +
            "</h2><div class=\"cards\">\n" + parts.groups + "</div></section>\n";
    html += std::string("<section class=\"page\"><h2>") + say("Examiners", "Examinateurs") +
            "</h2><div class=\"cards\">\n" + parts.examiners + "</div></section>\n";
    return html + "</body>\n</html>\n";
}

}  // namespace

page_parts html_parts(const timetable_csv& csv, const std::vector<conflict>& conflicts,
                      bool lines) {
    return parts_of(shown_of(csv), conflicts, lines);
}

page_parts html_parts(const shown_timetable& shown, const std::vector<conflict>& conflicts,
                      bool lines) {
    return parts_of(shown, conflicts, lines);
}

const char* html_page_style() { return page_style; }

void write_html(const shown_timetable& shown, const std::vector<conflict>& conflicts,
                const std::string& path) {
    replace_file_content(path.c_str(), page(shown, conflicts));
}

void write_html(const timetable_csv& csv, const std::vector<conflict>& conflicts,
                const std::string& path) {
    write_html(shown_of(csv), conflicts, path);
}
