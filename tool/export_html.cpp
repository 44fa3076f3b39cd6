// The printable page of a timetable: the class grid that is pinned on the
// wall, then a table per group and per examiner. One file with its style
// inside, no script and nothing fetched, laid out for A4 landscape.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "dates.h"
#include "export.h"
#include "report.h"

namespace {

// Makes one pass, a byte at a time, so an ampersand it has just written is never escaped again and
// the bytes of accented UTF-8 letters go through untouched. The double quote is covered because
// results also land in double-quoted attributes such as title and data-examiner. A single quote is
// left as it is, so a result must not be put inside a single-quoted attribute.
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

std::string hours_span(const creneau& slot) { return span_text(slot.date.hour, slot.length); }

// Day then month without padding or year, so 3 November gives "3/11". The week headings of the
// grid carry the full date in their title.
std::string short_day(date d) { return std::to_string(d.day) + "/" + std::to_string(d.month); }

// The weeks of the page: the Monday of every week that holds a line.
class week_columns {
  public:
    // Free slots count as well as colles, so a week that holds nothing but free slots still gets
    // its column.
    explicit week_columns(const timetable_csv& csv) {
        std::set<std::tuple<int, int, int>> seen;
        for (const csv_slot& row : csv.slots) {
            const date monday = monday_of(row.slot.date);
            // The insertion succeeds only the first time a Monday is seen, which keeps mondays_
            // free of duplicates however many lines share a week.
            if (seen.insert(day_key(monday)).second) mondays_.push_back(monday);
        }
        // The lines may come in any order, while monday(0) has to be the earliest week and
        // colle_table walks the weeks forward in time.
        std::sort(mondays_.begin(), mondays_.end(),
                  [](date a, date b) { return day_key(a) < day_key(b); });
    }

    int count() const { return static_cast<int>(mondays_.size()); }
    // The index is not checked: it must lie in 0 to count() - 1, so a page without lines must not
    // ask for monday(0).
    date monday(int week) const { return mondays_[week]; }

    // Any day of a week finds its column, because both sides are compared by their Monday. A date
    // in a week without lines gives -1. class_grid and week_cell use the result as an index
    // unchecked, which holds only because their rows come from the same timetable that built the
    // weeks.
    int week_of(date d) const {
        const auto key = day_key(monday_of(d));
        for (int w = 0; w < count(); ++w) {
            if (day_key(mondays_[w]) == key) return w;
        }
        return -1;
    }

    // Numbers count the weeks on the page, not calendar weeks: if a week without lines lies
    // between two others, those two are still W1 and W2.
    std::string label(int week) const { return "W" + std::to_string(week + 1); }

  private:
    std::vector<date> mondays_;
};

// The conflict messages of every line that has one.
using conflict_marks = std::map<int, std::vector<std::string>>;

conflict_marks marks_of(const std::vector<conflict>& conflicts) {
    conflict_marks marks;
    for (const conflict& c : conflicts) {
        marks[c.line].push_back("line " + std::to_string(c.line) + ": " + c.message);
        // An other_line of zero or less means that the conflict concerns a single line.
        if (c.other_line > 0) {
            marks[c.other_line].push_back("line " + std::to_string(c.other_line) + ": see line " +
                                          std::to_string(c.line) + ": " + c.message);
        }
    }
    return marks;
}

// Opening tag of a cell, marked when one of its lines is in conflict.
std::string cell_open(const std::vector<const csv_slot*>& rows, const conflict_marks& marks,
                      const std::string& attributes) {
    // Each stored message starts with "line N: ", so an empty title can only mean that no row of
    // the cell has a conflict. An empty list of rows therefore gives a plain cell.
    std::string title;
    for (const csv_slot* row : rows) {
        const auto found = marks.find(row->line);
        if (found == marks.end()) continue;
        for (const std::string& message : found->second) {
            // Messages are parted by a line break, which escaped leaves alone, so each keeps its
            // own line in the tooltip.
            title += (title.empty() ? "" : "\n") + message;
        }
    }
    // The attributes are pasted right after the tag name or class, so a caller must pass them with
    // a leading space.
    if (title.empty()) return "<td" + attributes + ">";
    return "<td class=\"conflict\"" + attributes + " title=\"" + escaped(title) + "\">";
}

std::string mark_if(bool conflicting) { return conflicting ? "<span class=\"mark\">!</span>" : ""; }

// A row of the class grid: one examiner at one weekly start.
struct grid_key {
    topic mat;
    std::string name;
    int weekday;
    int hour;
    int length;
    // The order of these members is the order of the rows on the page: subject, then examiner,
    // day, hour and length. Two lines share a row only if all five are equal, so an examiner with
    // a one-hour and a two-hour slot at the same start gets two rows. The tuple holds references
    // and must not outlive the key.
    auto tied() const { return std::tie(mat, name, weekday, hour, length); }
    bool operator<(const grid_key& other) const { return tied() < other.tied(); }
};

grid_key key_of(const creneau& slot) {
    return grid_key{slot.mat, slot.name, weekday(slot.date), slot.date.hour, slot.length};
}

using grid_cells = std::vector<std::vector<const csv_slot*>>;  // per week, the lines of a cell

// Both forms fill the four heading columns of class_grid: a free slot spans Subject and Examiner
// with one cell. A change to the number of columns has to be made here and in the table head
// together.
std::string row_heading(const grid_key& key, bool free) {
    const std::string span = span_text(key.hour, key.length);
    if (free) {
        return "<th colspan=\"2\" class=\"label\">free slot</th><td class=\"label\">" +
               std::string(weekday_name(key.weekday)) + "</td><td class=\"label\">" + span +
               "</td>";
    }
    return "<td class=\"label\">" + std::string(subject_word(key.mat)) +
           "</td><th class=\"label examiner\">" + escaped(key.name) + "</th><td class=\"label\">" +
           weekday_name(key.weekday) + "</td><td class=\"label\">" + span + "</td>";
}

// The editor's page finds the CSV line of every colle and free slot by the
// grid's data-line attributes.
std::string line_attribute(const csv_slot& row, bool lines) {
    return lines ? " data-line=\"" + std::to_string(row.line) + "\"" : "";
}

std::string colle_cell(const std::vector<const csv_slot*>& rows, const conflict_marks& marks,
                       const std::string& attributes, bool lines) {
    std::string cell = cell_open(rows, marks, attributes);
    for (const csv_slot* row : rows) {
        // Each group has its own span, with its own line number and mark, so in a cell of several
        // colles the mark follows the group whose line is in conflict.
        cell += "<span class=\"g\"" + line_attribute(*row, lines) + ">" +
                std::to_string(row->slot.group) + "</span>" + mark_if(marks.count(row->line) > 0);
    }
    return cell + "</td>";
}

std::string free_cell(const std::vector<const csv_slot*>& rows, const conflict_marks& marks,
                      const std::string& attributes, bool lines) {
    if (rows.empty()) return "<td" + attributes + "></td>";
    // A lone slot reads "free", three in the same cell read "3 free".
    const std::string count = rows.size() == 1 ? "" : std::to_string(rows.size()) + " ";
    // One cell stands for all its free slots: data-free gives how many there are, and data-line
    // names the first of them.
    return cell_open(rows, marks,
                     attributes + " data-free=\"" + std::to_string(rows.size()) + "\"" +
                         line_attribute(*rows.front(), lines)) +
           "<span class=\"free\">" + count + "free</span></td>";
}

// Writes the rows in key order, with one cell per week even where it is empty, so that the columns
// stay aligned. Each entry of the map must hold exactly weeks.count() cells.
std::string grid_body(const std::map<grid_key, grid_cells>& rows, const week_columns& weeks,
                      const conflict_marks& marks, bool free, bool lines) {
    std::string html;
    for (const auto& [key, cells] : rows) {
        html += free ? "<tr class=\"free-row\"" : "<tr class=\"colle-row\"";
        html += " data-examiner=\"" + escaped(key.name) + "\" data-day=\"" +
                weekday_name(key.weekday) + "\" data-hour=\"" + std::to_string(key.hour) + "\">";
        html += row_heading(key, free);
        for (int w = 0; w < weeks.count(); ++w) {
            // The same Monday text is written in the head of the column, so cells and headings can
            // be matched by week.
            const std::string attributes = " data-week=\"" + iso_day(weeks.monday(w)) + "\"";
            html += free ? free_cell(cells[w], marks, attributes, lines)
                         : colle_cell(cells[w], marks, attributes, lines);
        }
        html += "</tr>\n";
    }
    return html;
}

// Sorts every line into one of two maps, taken or free, then prints them as two table bodies under
// one head, colles first. The maps hold pointers into csv.slots, which must stay unchanged until
// the text is built.
std::string class_grid(const timetable_csv& csv, const week_columns& weeks,
                       const conflict_marks& marks, bool lines) {
    std::map<grid_key, grid_cells> colle_rows;
    std::map<grid_key, grid_cells> free_rows;
    for (const csv_slot& row : csv.slots) {
        const bool taken = is_taken(row.slot);
        grid_key key = key_of(row.slot);
        // Free lines that differ only in the name they carry then fall into the same row and are
        // counted together.
        if (!taken) key.name = "";
        auto& rows = taken ? colle_rows : free_rows;
        // Creates the row with one empty cell per week on the first line of its key; later lines
        // find the existing row and add to it.
        auto [it, added] = rows.try_emplace(key, grid_cells(weeks.count()));
        it->second[weeks.week_of(row.slot.date)].push_back(&row);
    }
    std::string html =
        "<table id=\"class-grid\" class=\"grid\">\n<thead><tr><th>Subject</th>"
        "<th>Examiner</th><th>Day</th><th>Hour</th>";
    for (int w = 0; w < weeks.count(); ++w) {
        html += "<th class=\"week\" data-week=\"" + iso_day(weeks.monday(w)) +
                "\" title=\"Monday " + day_text(weeks.monday(w)) + "\">" + weeks.label(w) + "<br>" +
                short_day(weeks.monday(w)) + "</th>";
    }
    html += "</tr></thead>\n<tbody>\n" + grid_body(colle_rows, weeks, marks, false, lines) +
            "</tbody>\n<tbody class=\"free-slots\">\n" +
            grid_body(free_rows, weeks, marks, true, lines) + "</tbody>\n</table>\n";
    return html;
}

std::string week_cell(const week_columns& weeks, date d) {
    const int w = weeks.week_of(d);
    return "<td>" + weeks.label(w) + " " + short_day(weeks.monday(w)) + "</td>";
}

// A small table of colles, week by week; `columns` heads the per-colle cells.
template <class Cells>
std::string colle_table(const std::vector<const csv_slot*>& colles, const week_columns& weeks,
                        const conflict_marks& marks, const char* columns, int n_columns,
                        Cells cells) {
    // The Week column is written here, so the columns passed in, n_columns and what cells returns
    // must all agree on the columns after it.
    std::string html = "<table class=\"small\"><thead><tr><th>Week</th>" + std::string(columns) +
                       "</tr></thead><tbody>\n";
    // Moves forward only and is kept across the weeks, so colles must already be in week order.
    // One out of order would stop the inner loop for good, and it and all after it would be
    // missing from the table.
    size_t next = 0;
    for (int w = 0; w < weeks.count(); ++w) {
        // Tests the next colle not yet written. With colles in W1 and W3 only, at W2 the next
        // colle belongs to W3, so W2 gets a "no colle" row and that colle waits for its own week.
        const bool none = next == colles.size() || weeks.week_of(colles[next]->slot.date) != w;
        if (none) {
            html += "<tr class=\"none\"><td>" + weeks.label(w) + " " + short_day(weeks.monday(w)) +
                    "</td><td colspan=\"" + std::to_string(n_columns) + "\">no colle</td></tr>\n";
        }
        for (; next < colles.size() && weeks.week_of(colles[next]->slot.date) == w; ++next) {
            const csv_slot& row = *colles[next];
            const bool conflicting = marks.count(row.line) > 0;
            html += std::string(conflicting ? "<tr class=\"conflict\">" : "<tr>") +
                    week_cell(weeks, row.slot.date) + "<td>" + weekday_short_name(row.slot.date) +
                    " " + short_day(row.slot.date) + "</td><td>" + hours_span(row.slot) + "</td>" +
                    cells(row) + "</tr>\n";
        }
    }
    return html + "</tbody></table>\n";
}

std::string group_tables(const std::vector<int>& groups, const std::vector<csv_slot>& colles,
                         const week_columns& weeks, const conflict_marks& marks) {
    // A listed group without any colle still gets its card, filled with "no colle" rows. Picking
    // from colles in order keeps each group's list in the week order that colle_table needs.
    std::string html;
    for (int g : groups) {
        std::vector<const csv_slot*> mine;
        for (const csv_slot& row : colles) {
            if (row.slot.group == g) mine.push_back(&row);
        }
        html += "<section class=\"card\" id=\"group-" + std::to_string(g) + "\"><h3>Group " +
                std::to_string(g) + "</h3>\n";
        html += colle_table(mine, weeks, marks,
                            "<th>Day</th><th>Hour</th><th>Subject</th><th>Examiner</th>", 4,
                            [](const csv_slot& row) {
                                return "<td>" + std::string(subject_word(row.slot.mat)) +
                                       "</td><td>" + escaped(row.slot.name) + "</td>";
                            });
        html += "</section>\n";
    }
    return html;
}

std::string examiner_tables(const std::vector<csv_slot>& colles, const week_columns& weeks,
                            const conflict_marks& marks) {
    // The key is subject and name together, so an examiner who appears under two subjects gets a
    // card for each. Cards come out by subject, then by name.
    std::map<std::pair<topic, std::string>, std::vector<const csv_slot*>> by_examiner;
    for (const csv_slot& row : colles) {
        if (has_examiner(row.slot)) by_examiner[{row.slot.mat, row.slot.name}].push_back(&row);
    }
    std::string html;
    for (const auto& [who, mine] : by_examiner) {
        html += "<section class=\"card examiner\"><h3>" + escaped(who.second) + " <small>" +
                subject_word(who.first) + "</small></h3>\n";
        html += colle_table(
            mine, weeks, marks, "<th>Day</th><th>Hour</th><th>Group</th>", 3,
            [](const csv_slot& row) { return "<td>" + std::to_string(row.slot.group) + "</td>"; });
        html += "</section>\n";
    }
    return html;
}

// Each conflict appears once here, under its first line; only the marks in the tables repeat it on
// the other line.
std::string conflict_list(const std::vector<conflict>& conflicts) {
    if (conflicts.empty()) return "<p class=\"clean\">No conflict found.</p>\n";
    std::string html = "<section id=\"conflicts\"><h2>Conflicts</h2><ul>\n";
    for (const conflict& c : conflicts) {
        html += "<li><span class=\"mark\">!</span> line " + std::to_string(c.line) + ": " +
                escaped(c.message) + "</li>\n";
    }
    return html + "</ul></section>\n";
}

// The class names and ids here must match those written by the functions above. The text goes into
// the style element unescaped, and being static it stays valid for callers that keep the pointer
// from html_page_style.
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

}  // namespace

page_parts html_parts(const timetable_csv& csv, const std::vector<conflict>& conflicts,
                      bool lines) {
    const week_columns weeks(csv);
    const conflict_marks marks = marks_of(conflicts);
    const std::vector<csv_slot> colles = colles_by_start(csv);
    page_parts parts;
    // Without lines there is no first Monday to name, so the summary stays empty while the other
    // parts are still built.
    if (weeks.count() > 0) {
        parts.summary = "<p class=\"meta\">" + plural(weeks.count(), "week", "weeks") +
                        " from Monday " + day_text(weeks.monday(0)) +
                        "; a cell holds the group that has the colle.</p>\n";
    }
    parts.conflicts = conflict_list(conflicts);
    // Only the grid takes the lines flag; the tables of groups and examiners never carry
    // data-line.
    parts.grid = class_grid(csv, weeks, marks, lines);
    parts.groups = group_tables(listed_groups(csv), colles, weeks, marks);
    parts.examiners = examiner_tables(colles, weeks, marks);
    return parts;
}

const char* html_page_style() { return page_style; }

namespace {

std::string page(const timetable_csv& csv, const std::vector<conflict>& conflicts) {
    const page_parts parts = html_parts(csv, conflicts, false);
    // Uses the file name without its folders. It is escaped once here, then used both as title and
    // as heading.
    const std::string title =
        "Colles \u2014 " + escaped(std::filesystem::path(csv.path).filename().string());
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>" +
        title + "</title>\n<style>" + page_style + "</style>\n</head>\n<body>\n<h1>" + title +
        "</h1>\n";
    html += parts.summary + parts.conflicts + parts.grid;
    html += "<section class=\"page\"><h2>Groups</h2><div class=\"cards\">\n" + parts.groups +
            "</div></section>\n";
    html += "<section class=\"page\"><h2>Examiners</h2><div class=\"cards\">\n" + parts.examiners +
            "</div></section>\n";
    return html + "</body>\n</html>\n";
}

}  // namespace

void write_html(const timetable_csv& csv, const std::vector<conflict>& conflicts,
                const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << page(csv, conflicts);
    // Closing flushes what is still buffered, so the test after it also catches a write that fails
    // at the very end. A file that could not be opened is caught by the same test, as the stream
    // is then already in a failed state.
    out.close();
    if (!out) throw input_error(path, "cannot write the page");
}
