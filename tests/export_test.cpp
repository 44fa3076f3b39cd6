// Tests of rota_tool export: the page is opened in headless Chromium and its
// class grid read back from the DOM, and the calendars are read with the
// icalendar package of Python; both are held against the CSV they came from.
#include <unistd.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "calendars.h"
#include "program_runs.h"
#include "tool_fixture.h"

namespace {

// One line of a timetable CSV, read here on its own so as not to lean on the
// reader under test: the name may be quoted, and holds no doubled quote.
struct csv_line {
    int line;
    int hour, day, month, year, length, group;
    std::string colleur, matiere;
};

// Starts with one field, so an empty text gives one empty field, and a trailing comma one more.
// Quotes switch the quoted state and are dropped: "Alpha, Anne" in quotes comes out as one field
// with its comma.
std::vector<std::string> split_fields(const std::string& text) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Skips the header and expects eight fields with whole numbers in the first six; stoi throws on
// anything else. The file is split into lines first, so a quoted name with a line break in it
// cannot be read here.
std::vector<csv_line> read_csv(const std::string& path) {
    std::vector<csv_line> rows;
    const std::vector<std::string> lines = lines_of(read_file(path));
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = split_fields(lines[i]);
        rows.push_back({static_cast<int>(i) + 1, std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2]),
                        std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), f[6], f[7]});
    }
    return rows;
}

std::chrono::sys_days day_of(const csv_line& row) {
    return std::chrono::year{row.year} / row.month / row.day;
}

std::string iso(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

std::string monday_iso(const csv_line& row) {
    const std::chrono::sys_days day = day_of(row);
    // c_encoding counts from Sunday as 0, so adding 6 modulo 7 gives the days since Monday: Monday
    // 1 becomes 0, Sunday 0 becomes 6 and goes back to the Monday before it.
    const unsigned from_monday = (std::chrono::weekday(day).c_encoding() + 6) % 7;
    return iso(day - std::chrono::days(from_monday));
}

std::string weekday_of(const csv_line& row) {
    // Starts with Sunday because c_encoding does. The full English names are those the page writes
    // in data-day, which the keys of both grids must share.
    const char* const names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
    return names[std::chrono::weekday(day_of(row)).c_encoding()];
}

// A cell of the class grid: whose row (examiner, or "" for free slots),
// which weekly start, which week; and what it shows.
using cell_key = std::tuple<std::string, std::string, int, std::string>;

// Builds from the CSV what read_grid should find in the page. Groups that share an examiner, start
// and week are joined in the order of the file, as "1 2"; free slots have no examiner in their
// key, so they are counted per start and week.
std::map<cell_key, std::string> expected_grid(const std::vector<csv_line>& rows) {
    std::map<cell_key, std::string> grid;
    std::map<cell_key, int> free;
    for (const csv_line& row : rows) {
        const bool taken = row.group != 0;
        const cell_key key{taken ? row.colleur : "", weekday_of(row), row.hour, monday_iso(row)};
        if (taken) {
            std::string& cell = grid[key];
            cell += (cell.empty() ? "" : " ") + std::to_string(row.group);
        } else {
            ++free[key];
        }
    }
    // Written after the loop, once the counts are complete. A free key has an empty examiner and
    // so does not meet the key of a taken slot.
    for (const auto& [key, count] : free) grid[key] = std::to_string(count) + " free";
    return grid;
}

// The value of attribute `name` in an opening tag, "" when it has none.
std::string attribute(const std::string& tag, const std::string& name) {
    // The leading space and the =" after the name make it match a whole attribute name, so that
    // asking for one does not find the tail of a longer one.
    std::string key(" ");
    key += name;
    key += "=\"";
    const size_t at = tag.find(key);
    if (at == std::string::npos) return "";
    const size_t start = at + key.size();
    std::string value = tag.substr(start, tag.find('"', start) - start);
    // Turns "&amp;" back into "&" by erasing the four characters after the ampersand. Other
    // entities are left as they are, so names compared through this function should not need them.
    for (size_t amp; (amp = value.find("&amp;")) != std::string::npos;) value.erase(amp + 1, 4);
    return value;
}

// An element of the DOM: its opening tag and what stands before its closing tag.
struct element {
    std::string tag;
    std::string content;
};

// The elements named `name` in `text`, none of them inside another of the same name.
std::vector<element> elements(const std::string& text, const std::string& name) {
    std::string open("<");
    open += name;
    std::string close("</");
    close += name;
    close += '>';
    std::vector<element> found;
    size_t at = text.find(open);
    while (at != std::string::npos) {
        const size_t tag_end = text.find('>', at);
        // The character after the name decides whether the tag is the one asked for: "<th" also
        // begins "<thead>", where this character is "e".
        const char after = text[at + open.size()];
        if (after != ' ' && after != '>') {  // another name that starts the same, as <thead>
            at = text.find(open, tag_end);
            continue;
        }
        const size_t close_at = text.find(close, tag_end);
        found.push_back(
            {text.substr(at, tag_end - at + 1), text.substr(tag_end + 1, close_at - tag_end - 1)});
        // Goes on from the closing tag, past the content of the element just taken. This is why an
        // element nested in another of the same name would not be read properly.
        at = text.find(open, close_at);
    }
    return found;
}

struct dom_grid {
    std::vector<std::string> weeks;         // data-week of the headings
    std::map<cell_key, std::string> cells;  // non-empty cells
    std::set<cell_key> conflicts;           // cells marked as in conflict
};

// What a cell of the grid shows: its groups, or how many slots are free.
std::string shown_in(const element& cell, bool free) {
    // Words the cell as expected_grid does, "2 free", so that the two maps can be compared
    // directly. For colles only spans of class "g" are groups; other spans, such as a room or a
    // conflict mark, are passed over.
    if (free) {
        return cell.content.empty() ? "" : attribute(cell.tag, "data-free") + " free";
    }
    std::string shown;
    for (const element& span : elements(cell.content, "span")) {
        if (attribute(span.tag, "class") != "g") continue;
        if (!shown.empty()) shown += ' ';
        shown += span.content;
    }
    return shown;
}

// Reads the class grid back from the DOM that Chromium printed.
dom_grid read_grid(const std::string& dom) {
    dom_grid grid;
    // The table has to be in the DOM: when it is missing, the substring from npos throws. Tests of
    // a page without a grid must not call this.
    const size_t start = dom.find("<table id=\"class-grid\"");
    const std::string table = dom.substr(start, dom.find("</table>", start) - start);
    for (const element& heading : elements(table, "th")) {
        if (attribute(heading.tag, "class") == "week") {
            grid.weeks.push_back(attribute(heading.tag, "data-week"));
        }
    }
    for (const element& row : elements(table, "tr")) {
        const std::string kind = attribute(row.tag, "class");
        // Rows of other classes, such as the heading, hold no cells of the timetable.
        if (kind != "colle-row" && kind != "free-row") continue;
        const bool free = kind == "free-row";
        for (const element& cell : elements(row.content, "td")) {
            const std::string week = attribute(cell.tag, "data-week");
            // Cells that belong to no week, such as the labels at the start of a row, carry no
            // data-week.
            if (week.empty()) continue;
            const cell_key key{free ? "" : attribute(row.tag, "data-examiner"),
                               attribute(row.tag, "data-day"),
                               std::stoi(attribute(row.tag, "data-hour")), week};
            const std::string shown = shown_in(cell, free);
            // Empty cells are left out because expected_grid has a key only where the CSV has a
            // line. A conflict is noted whether or not the cell shows anything.
            if (!shown.empty()) grid.cells[key] = shown;
            if (attribute(cell.tag, "class") == "conflict") grid.conflicts.insert(key);
        }
    }
    return grid;
}

// The page after Chromium has loaded it, as its DOM.
std::string chromium_dom(const std::string& page, const scratch_dir& scratch) {
    // A profile inside the scratch directory keeps the run apart from the user's own browser and
    // from other tests. The DOM is printed on standard output, which is what read_grid takes.
    std::vector<std::string> args{"--headless",
                                  "--disable-gpu",
                                  "--no-first-run",
                                  "--disable-background-networking",
                                  "--disable-component-update",
                                  "--disable-sync",
                                  "--user-data-dir=" + scratch.path("profile"),
                                  "--dump-dom",
                                  "file://" + page};
    if (geteuid() == 0) args.insert(args.begin(), "--no-sandbox");  // refused as root otherwise
    const program_result run = run_program("/usr/bin/chromium", args);
    // ASSERT cannot be used in a function that returns a value, so a failed start is reported here
    // and the caller goes on with whatever was printed.
    EXPECT_EQ(run.status, 0) << "Debian's chromium must be installed (.ci/deps does it)";
    return run.out;
}

// Runs the built program rather than calling the exporter, so the tests that use it also cover the
// reading of options and the exit status.
program_result run_export(const std::string& csv, const std::vector<std::string>& options) {
    std::vector<std::string> args{"export", csv};
    args.insert(args.end(), options.begin(), options.end());
    return run_program(program_path("rota_tool"), args);
}

}  // namespace

TEST(ExportHtml, ChromiumShowsTheGridOfTheCsv) {
    const scratch_dir scratch;
    const std::string page = scratch.path("page.html");
    ASSERT_EQ(run_export(clean_csv, {"--html", page}).status, 0);

    const dom_grid grid = read_grid(chromium_dom(page, scratch));
    EXPECT_EQ(grid.weeks,
              (std::vector<std::string>{"2024-09-02", "2024-09-09", "2024-09-16", "2024-09-23"}));
    // Comparing the whole maps catches a missing cell, a cell too many and a wrong text alike.
    EXPECT_EQ(grid.cells, expected_grid(read_csv(clean_csv)));
    EXPECT_TRUE(grid.conflicts.empty());

    // Self-contained and printable: nothing to fetch, nothing to run.
    const std::string html = read_file(page);
    // Searches the written file, not the DOM, since the browser may add to or rewrite what it
    // loads. The fragments cover scripts, linked styles, images and addresses in the style sheet.
    for (const char* outside : {"<script", "<link", "src=", "url(", "http:", "https:"}) {
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    }
    EXPECT_NE(html.find("@page { size: A4 landscape"), std::string::npos);
}

TEST(ExportHtml, ConflictsAreMarkedInTheGrid) {
    const struct {
        const char* name;
        int line;
        const char* text;
        // The examiner and slot files are passed only for the conflict that cannot be seen without
        // them; the first two cases have to be found from the CSV alone.
        bool with_input_files;
        std::set<cell_key> marked;
    } cases[] = {
        // Group 1 in both Tuesday 14h slots of the first week: seen in the CSV alone.
        {"overlap",
         4,
         "14,3,9,2024,1,1,Delta,Physique",
         false,
         {{"Gamma", "Tuesday", 14, "2024-09-02"}, {"Delta", "Tuesday", 14, "2024-09-02"}}},
        // Group 1's two-hour colle on Friday at 14h, and a colle of group 1 at 15h.
        {"second_hour",
         8,
         "14,6,9,2024,2,1,Epsilon,Info\n15,6,9,2024,1,1,Delta,Physique",
         false,
         {{"Epsilon", "Friday", 14, "2024-09-02"}, {"Delta", "Friday", 15, "2024-09-02"}}},
        // Beta is not free on Wednesday at 10h: only the examiner file tells.
        {"unavailable",
         12,
         "10,11,9,2024,1,2,Beta,Maths",
         true,
         {{"Beta", "Wednesday", 10, "2024-09-09"}}},
    };
    for (const auto& c : cases) {
        const scratch_dir scratch;
        const std::string csv = scratch.write("edited.csv", edited_clean_csv(c.line, c.text));
        const std::string page = scratch.path("page.html");
        std::vector<std::string> options{"--html", page};
        if (c.with_input_files) {
            options.insert(options.end(), {"--slots", tool_slots, "--examiners", tool_colleurs});
        }
        // The status is 0 although there are conflicts: they are part of the page and do not make
        // the export fail.
        ASSERT_EQ(run_export(csv, options).status, 0) << c.name;
        const dom_grid grid = read_grid(chromium_dom(page, scratch));
        EXPECT_EQ(grid.conflicts, c.marked) << c.name;
        // A line in conflict is marked and still shown, so the cells must match the edited CSV in
        // full. In "second_hour" one line is replaced by two: the colle from 14h lasts until 16h
        // and overlaps the one at 15h, and both starts are marked.
        EXPECT_EQ(grid.cells, expected_grid(read_csv(csv))) << c.name;
    }
}

TEST(ExportHtml, EveryHtmlSpecialCharacterIsEscapedWhereverTextFromTheFilesGoes) {
    // A name, a file name and a malformed field that hold every character
    // with a meaning in HTML, and Gamma twice at one start for a conflict
    // whose message quotes the name.
    const std::string name = "<Gamma & \"Co\"> 'x'";
    // The apostrophe stays as it is, which is enough because the attributes are written between
    // double quotes.
    const std::string shown = "&lt;Gamma &amp; &quot;Co&quot;&gt; 'x'";
    std::vector<std::string> lines = lines_of(read_file(clean_csv));
    lines[2] = "14,3,9,2024,1,1,\"<Gamma & \"\"Co\"\"> 'x'\",Anglais";
    lines[3] = "14,3,9,2024,1,2,\"<Gamma & \"\"Co\"\"> 'x'\",Anglais";
    lines.push_back("<b>&\",2,9,2024,1,0,none,_");
    const scratch_dir scratch;
    // Without a class the page takes its title from the file name, so the special characters are
    // put there too.
    const std::string csv = scratch.write("a<&\">.csv", joined_lines(lines));
    const std::string page = scratch.path("page.html");
    ASSERT_EQ(run_export(csv, {"--html", page}).status, 0);
    const std::string html = read_file(page);

    // The page uses no bold element of its own, so "<b>" could only come from the malformed field.
    for (const std::string& raw : {name, std::string("a<&\">"), std::string("<b>")}) {
        EXPECT_EQ(html.find(raw), std::string::npos) << raw;
    }
    const std::string title = "Colles \u2014 a&lt;&amp;&quot;&gt;.csv";
    for (const std::string& escaped : {
             "<title>" + title + "</title>",
             "<h1>" + title + "</h1>",
             "data-examiner=\"" + shown + "\"",
             "<th class=\"label examiner\">" + shown + "</th>",
             std::string("<th>Anglais</th>"),
             "15h " + shown + "<span class=\"mark\">!</span>",
             "<th class=\"title\">" + shown + " <small>",
             "line 4: examiner &quot;" + shown + "&quot; is in two slots",
             "title=\"line 3: see line 4: examiner &quot;" + shown,
             std::string("line 30: hour &quot;&lt;b&gt;&amp;&quot;&quot; is not a whole number"),
         }) {
        EXPECT_NE(html.find(escaped), std::string::npos) << escaped;
    }
}

TEST(ExportHtml, GridHoldsTheWeeksPresentUpToItsBound) {
    // The clean timetable's first week, then a colle of group 2 in each of
    // the next weeks: a column per week, up to the bound, and in group 1's
    // table one row for the run of weeks without its colles.
    const struct {
        int weeks_after;
        bool grid;
        const char* no_colle;
    } cases[] = {{3, true, "<td>W2 9/9 \u2013 W4 23/9</td>"},
                 {100, false, "<td>W2 9/9 \u2013 W101 3/8</td>"}};
    for (const auto& c : cases) {
        std::vector<std::string> lines = lines_of(read_file(clean_csv));
        // Keeps the header and the seven lines of the first week, so the weeks after it hold
        // nothing but the colles added below.
        lines.resize(8);
        for (int k = 1; k <= c.weeks_after; ++k) {
            // Steps in weeks from Friday 6/9/2024, leaving months and years to the calendar. With
            // k = 3 the last colle is on 27/9, in W4 from 23/9; with k = 100 it is on 7/8/2026, in
            // W101 from 3/8.
            const std::chrono::year_month_day ymd(
                std::chrono::sys_days(std::chrono::year{2024} / 9 / 6) + std::chrono::weeks(k));
            lines.push_back("12," + std::to_string(static_cast<unsigned>(ymd.day())) + "," +
                            std::to_string(static_cast<unsigned>(ymd.month())) + "," +
                            std::to_string(static_cast<int>(ymd.year())) + ",1,2,Delta,Physique");
        }
        const scratch_dir scratch;
        const std::string csv = scratch.write("weeks.csv", joined_lines(lines));
        const std::string page = scratch.path("page.html");
        ASSERT_EQ(run_export(csv, {"--html", page}).status, 0) << c.weeks_after;
        const std::string html = read_file(page);
        EXPECT_EQ(html.find("<table id=\"class-grid\"") != std::string::npos, c.grid);
        // The page must hold either the grid or the sentence that says it is left out, so both
        // checks compare with the same flag.
        EXPECT_EQ(html.find("The class grid is left out") == std::string::npos, c.grid);
        const size_t group_1 = html.find("id=\"group-1\"");
        const size_t group_2 = html.find("id=\"group-2\"");
        ASSERT_LT(group_1, group_2);
        const std::string table_1 = html.substr(group_1, group_2 - group_1);
        // The first and last match being at the same place means there is at most one; the next
        // check, for the row's weeks, makes sure it is there.
        EXPECT_EQ(table_1.find("no colle"), table_1.rfind("no colle")) << "one row for the run";
        EXPECT_NE(table_1.find(c.no_colle), std::string::npos) << table_1;
        const size_t examiners = html.find("<h2>Examiners</h2>");
        EXPECT_EQ(html.substr(group_2, examiners - group_2).find("no colle"), std::string::npos)
            << "group 2 has a colle every week";
        // The browser is started only when there is a grid, because read_grid needs the table.
        if (c.grid) {
            const dom_grid grid = read_grid(chromium_dom(page, scratch));
            EXPECT_EQ(grid.weeks.size(), 4u);
            EXPECT_EQ(grid.cells, expected_grid(read_csv(csv)));
        }
    }
}

namespace {

// The hour may pass midnight: 23h plus 2 is 25, which gives one day more and 01:00. With 0 hours
// added it is the start of the colle.
std::string local_time(const csv_line& row, int hours_later) {
    const std::chrono::sys_days day =
        day_of(row) + std::chrono::days((row.hour + hours_later) / 24);
    char text[32];
    std::snprintf(text, sizeof text, "T%02d:00:00", (row.hour + hours_later) % 24);
    return iso(day) + text;
}

// Every physical line ends with CRLF and holds at most 75 octets.
void expect_folded(const std::string& text, const std::string& file) {
    // `start` moves past each CRLF in turn, so it equals the size of the text only if nothing
    // follows the last one. The size counts bytes, not letters, as the limit of iCalendar does.
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = text.substr(start, end - start);
        EXPECT_LE(line.size(), 75u) << file << ": " << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << file << ": a bare line break";
    }
    EXPECT_EQ(start, text.size()) << file << " does not end with CRLF";
}

void expect_all_folded(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        expect_folded(read_file(entry.path()), entry.path().filename().string());
    }
}

// A timetable of one line, for the calendar tests.
std::string one_line_csv(const std::string& line) {
    // Has no salle column, so the events made from it have no room.
    return "hour,day,month,year,length,group,colleur,matiere\n" + line + "\n";
}

}  // namespace

TEST(ExportIcs, OneCalendarPerGroupAndExaminerWithTheRightTimes) {
    const scratch_dir scratch;
    const std::string dir = scratch.path("calendars");
    ASSERT_EQ(run_export(clean_csv, {"--ics", dir}).status, 0);
    const nlohmann::json calendars = parsed_calendars(dir);

    const std::vector<csv_line> rows = read_csv(clean_csv);
    // The pointers refer to elements of `rows`, which must stay alive and unchanged while they are
    // used. They are kept in the order of the file, and the events are compared with them by
    // position.
    std::map<std::string, std::vector<const csv_line*>> expected;
    for (const csv_line& row : rows) {
        if (row.group != 0)
            expected["group-0" + std::to_string(row.group) + ".ics"].push_back(&row);
        if (row.colleur == "Alpha, Anne") expected["examiner-alpha-anne.ics"].push_back(&row);
    }
    EXPECT_EQ(names_in(dir),
              (std::vector<std::string>{"examiner-alpha-anne.ics", "examiner-beta.ics",
                                        "examiner-delta.ics", "examiner-gamma.ics", "group-01.ics",
                                        "group-02.ics"}));

    for (const auto& [file, colles] : expected) {
        const nlohmann::json& events = calendars[file]["events"];
        // Stops when the numbers differ, as the loop below indexes both lists with the same i.
        ASSERT_EQ(events.size(), colles.size()) << file;
        std::set<std::string> uids;
        for (size_t i = 0; i < colles.size(); ++i) {
            const csv_line& row = *colles[i];
            const nlohmann::json& event = events[i];
            // Start and end are local times without an offset; the zone is checked apart from
            // them, once by its name and twice by the offset it gives.
            EXPECT_EQ(event["start"], local_time(row, 0)) << file;
            EXPECT_EQ(event["end"], local_time(row, row.length)) << file;
            EXPECT_EQ(event["tzid"], "Europe/Paris");
            EXPECT_EQ(event["offset"], 120) << "summer time in September";
            EXPECT_EQ(event["own_offset"], 120) << "the file's own VTIMEZONE agrees";
            const std::string summary = event["summary"];
            EXPECT_NE(summary.find(row.matiere), std::string::npos) << summary;
            EXPECT_NE(summary.find(row.colleur), std::string::npos) << summary;
            // The CSV has no rooms, and then the property is to be absent rather than present and
            // empty.
            EXPECT_FALSE(event["has_location"].get<bool>());
            EXPECT_FALSE(event["stamp"].get<std::string>().empty());
            uids.insert(event["uid"]);
        }
        EXPECT_EQ(uids.size(), colles.size()) << file << ": every UID is its own";
    }
    expect_all_folded(dir);
}

TEST(ExportRooms, SalleColumnReachesThePageAndTheCalendars) {
    const scratch_dir scratch;
    const std::string csv = scratch.write("rooms.csv", clean_csv_with_rooms());
    const std::string page = scratch.path("page.html");
    const std::string dir = scratch.path("calendars");
    const program_result run = run_export(csv, {"--html", page, "--ics", dir});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string html = read_file(page);
    EXPECT_NE(html.find("No conflict found."), std::string::npos);
    EXPECT_NE(html.find("<th>Room</th>"), std::string::npos);
    // Each line has a room of its own: an examiner's row names them in its cells.
    EXPECT_NE(html.find("<span class=\"r\">R3</span>"), std::string::npos);

    std::vector<std::string> expected;
    // Each line of the CSV with rooms is given R and its own line number, so the expected rooms
    // follow from the CSV without them. A room that slipped to a neighbouring event would show up
    // as a wrong number.
    for (const csv_line& row : read_csv(clean_csv)) {
        if (row.group == 1) expected.push_back("R" + std::to_string(row.line));
    }
    std::vector<std::string> locations;
    const nlohmann::json calendars = parsed_calendars(dir);
    for (const nlohmann::json& event : calendars["group-01.ics"]["events"]) {
        locations.push_back(event["location"]);
    }
    EXPECT_EQ(locations, expected);
}

// A group number far above the others must not bring with it calendars or tables for the numbers
// in between: from 1, 2 and 20000 come three files, and the page has no group 3.
TEST(ExportIcs, GroupNumberTypedWrongMakesOneCalendarNotThousands) {
    const scratch_dir scratch;
    const std::string csv =
        scratch.write("typo.csv", edited_clean_csv(3, "14,3,9,2024,1,20000,Gamma,Anglais"));
    ASSERT_EQ(
        run_export(csv, {"--ics", scratch.path("ics"), "--html", scratch.path("page.html")}).status,
        0);
    std::vector<std::string> groups;
    for (const std::string& name : names_in(scratch.path("ics"))) {
        if (name.starts_with("group-")) groups.push_back(name);
    }
    EXPECT_EQ(groups,
              (std::vector<std::string>{"group-01.ics", "group-02.ics", "group-20000.ics"}));
    const std::string page = read_file(scratch.path("page.html"));
    EXPECT_NE(page.find("id=\"group-20000\""), std::string::npos);
    EXPECT_EQ(page.find("id=\"group-3\""), std::string::npos);
}

// Most zones are tried on both sides of a change. Paris leaves summer time on 27/10/2024, so the
// 25th is at 120 minutes and the 28th at 60; Sydney goes the other way on 6/10, from 600 to 660.
// Tokyo has no change and stands for a zone with a single offset.
TEST(ExportIcs, TimesAreLocalToTheZoneAcrossItsChanges) {
    const struct {
        const char* zone;
        const char* line;
        int offset;  // minutes east of UTC
    } cases[] = {
        {"Europe/Paris", "14,25,10,2024,2,1,Gamma,Anglais", 120},
        {"Europe/Paris", "8,28,10,2024,1,1,Gamma,Anglais", 60},
        {"America/New_York", "14,1,11,2024,1,1,Gamma,Anglais", -240},
        {"America/New_York", "14,4,11,2024,1,1,Gamma,Anglais", -300},
        {"Australia/Sydney", "9,1,10,2024,1,1,Gamma,Anglais", 600},
        {"Australia/Sydney", "9,7,10,2024,1,1,Gamma,Anglais", 660},
        {"Asia/Tokyo", "9,7,10,2024,1,1,Gamma,Anglais", 540},
        // Changes that a yearly rule does not say: Morocco's month of +00
        // around Ramadan, and changes at 26h, 24h or -1h of their day.
        {"Africa/Casablanca", "9,3,3,2025,1,1,Gamma,Anglais", 0},
        {"Africa/Casablanca", "9,14,4,2025,1,1,Gamma,Anglais", 60},
        {"Asia/Jerusalem", "9,27,3,2025,1,1,Gamma,Anglais", 120},
        {"Asia/Jerusalem", "9,28,3,2025,1,1,Gamma,Anglais", 180},
        {"America/Santiago", "9,5,4,2025,1,1,Gamma,Anglais", -180},
        {"America/Santiago", "9,7,4,2025,1,1,Gamma,Anglais", -240},
        {"America/Nuuk", "9,29,3,2025,1,1,Gamma,Anglais", -120},
        {"America/Nuuk", "9,30,3,2025,1,1,Gamma,Anglais", -60},
    };
    for (const auto& c : cases) {
        const scratch_dir scratch;
        const std::string csv = scratch.write("one.csv", one_line_csv(c.line));
        ASSERT_EQ(run_export(csv, {"--ics", scratch.path("ics"), "--tz", c.zone}).status, 0)
            << c.zone;
        const nlohmann::json calendars = parsed_calendars(scratch.path("ics"));
        const nlohmann::json& event = calendars["group-01.ics"]["events"][0];
        EXPECT_EQ(event["tzid"], c.zone);
        // own_offset comes from the VTIMEZONE written in the file, so a wrong rule there is caught
        // even if the zone's name alone would lead a reader to the right time.
        EXPECT_EQ(event["own_offset"], c.offset) << c.zone << " " << c.line;
        EXPECT_EQ(event["offset"], c.offset) << c.zone << " " << c.line;
    }
}

TEST(ExportIcs, LongTextIsEscapedAndFoldedAndReadsBackWhole) {
    // 34 bytes, the most a slot holds: letters of two bytes, a semicolon, a
    // backslash and commas, all of which the summary escapes.
    const std::string name = "\xC3\x87,\xC3\xA9;\\\xC3\x9F" + std::string(25, ',');
    const scratch_dir scratch;
    // The literal is split after \xA7 because a hexadecimal escape takes as many digits as follow,
    // and the "a" of "ais" would be read as one of them.
    const std::string csv = scratch.write("long.csv", one_line_csv("23,2,9,2024,2,1,\"" + name +
                                                                   "\",Fran\xC3\xA7"
                                                                   "ais"));
    ASSERT_EQ(run_export(csv, {"--ics", scratch.path("ics")}).status, 0);
    const nlohmann::json calendars = parsed_calendars(scratch.path("ics"));
    const nlohmann::json& event = calendars["group-01.ics"]["events"][0];
    EXPECT_EQ(event["summary"],
              "Fran\xC3\xA7"
              "ais with " +
                  name + " (group 1)");
    // From 23h on 2 September a length of 2 ends at 1h the next day.
    EXPECT_EQ(event["end"], "2024-09-03T01:00:00");
    expect_all_folded(scratch.path("ics"));
    EXPECT_NE(read_file(scratch.path("ics/group-01.ics")).find("\r\n "), std::string::npos)
        << "the summary is long enough to be folded";
}

TEST(ExportIcs, EveryTextSpecialCharacterIsEscapedOnTheRawLine) {
    const struct {
        std::string csv_name;  // as the CSV's colleur field holds it
        std::string read_back;
        std::string escaped;
    } cases[] = {
        {"\"Alpha, Anne\"", "Alpha, Anne", "Alpha\\, Anne"},
        {"A;B", "A;B", "A\\;B"},
        {"A\\B", "A\\B", "A\\\\B"},
        {"\"Two\nlines\"", "Two\nlines", "Two\\nlines"},
        {"\"Two\r\nlines\"", "Two\nlines", "Two\\nlines"},
    };
    for (const auto& c : cases) {
        const scratch_dir scratch;
        const std::string csv =
            scratch.write("one.csv", one_line_csv("14,3,9,2024,1,1," + c.csv_name + ",Maths"));
        ASSERT_EQ(run_export(csv, {"--ics", scratch.path("ics")}).status, 0) << c.read_back;
        std::string group = read_file(scratch.path("ics/group-01.ics"));
        // Joins folded lines again by removing the CRLF and the space after it, so that the
        // summary can be searched for as one line wherever it was broken.
        for (size_t fold; (fold = group.find("\r\n ")) != std::string::npos;) group.erase(fold, 3);
        // The line breaks on both sides make this the whole property: nothing may precede or
        // follow the escaped text. A line break in the name must have become a backslash and an n,
        // and CRLF gives the same result as LF.
        EXPECT_NE(group.find("\r\nSUMMARY:Maths with " + c.escaped + " (group 1)\r\n"),
                  std::string::npos)
            << group;
        // The file's name depends on the examiner's, so the directory is searched for it. The flag
        // makes the test fail if no examiner file exists, when the loop would check nothing.
        bool examiner_calendar = false;
        for (const std::string& file : names_in(scratch.path("ics"))) {
            if (!file.starts_with("examiner-")) continue;
            examiner_calendar = true;
            EXPECT_NE(read_file(scratch.path("ics/" + file))
                          .find("\r\nX-WR-CALNAME:Colles of " + c.escaped + "\r\n"),
                      std::string::npos)
                << file;
        }
        EXPECT_TRUE(examiner_calendar);
        // The raw line shows how the text is escaped; reading it with the icalendar package shows
        // that the escapes give the name back.
        const nlohmann::json calendars = parsed_calendars(scratch.path("ics"));
        EXPECT_EQ(calendars["group-01.ics"]["events"][0]["summary"],
                  "Maths with " + c.read_back + " (group 1)");
    }
}

TEST(ExportIcs, UnknownZoneEndsWithStatusTwo) {
    const scratch_dir scratch;
    // A well-formed name of no zone, a relative path and an empty name must all end in the same
    // message, and neither of the last two may be taken as a file or as a default zone.
    for (const char* zone : {"Mars/Olympus_Mons", "../../etc/passwd", ""}) {
        const program_result run =
            run_export(clean_csv, {"--ics", scratch.path("ics"), "--tz", zone});
        EXPECT_EQ(run.status, 2) << zone;
        EXPECT_NE(run.err.find("unknown time zone"), std::string::npos) << run.err;
    }
}

TEST(ExportIcs, AZoneItsFileCannotSayInTheYearsShownEndsWithStatusTwo) {
    // The zone file lists Jerusalem's changes up to 2037, and its rule for
    // the years after changes at 26h, which no yearly rule of iCalendar says.
    const scratch_dir scratch;
    const std::string csv = scratch.write("far.csv", one_line_csv("9,17,9,2040,1,1,Gamma,Anglais"));
    const program_result run =
        run_export(csv, {"--ics", scratch.path("ics"), "--tz", "Asia/Jerusalem"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("of this zone in these years"), std::string::npos) << run.err;
    // The zone has to be judged before anything is written: not even the directory is left behind.
    EXPECT_FALSE(std::filesystem::exists(scratch.path("ics")));
}

TEST(ExportCommandLine, NeedsAnOutput) {
    // A CSV without an output option is a mistake in the command line, and the message names the
    // three options that would do.
    const program_result run = run_export(clean_csv, {});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--html, --ics or --xlsx"), std::string::npos) << run.err;
}
