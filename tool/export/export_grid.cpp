// The class grid's rows, columns and cells, laid out once for the page and
// the spreadsheet.
#include "export/export_grid.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

#include "model/year.h"
#include "util/dates.h"

namespace {

// The holiday of the class that holds `day`, if any.
const day_range* holiday_holding(const shown_timetable& shown, civil_day day) {
    const auto found =
        std::find_if(shown.holidays.begin(), shown.holidays.end(),
                     [&](const day_range& h) { return h.first <= day && day <= h.last; });
    return found == shown.holidays.end() ? nullptr : &*found;
}

day_off_kind day_off(const shown_timetable& shown, civil_day day) {
    if (holiday_holding(shown, day) != nullptr) return day_off_kind::holiday;
    const bool closed =
        std::find(shown.closed.begin(), shown.closed.end(), day) != shown.closed.end();
    return closed ? day_off_kind::closed : day_off_kind::none;
}

// The name of the first named holiday that falls in the week of `monday`.
std::string holiday_name(const shown_timetable& shown, civil_day monday) {
    for (int d = 0; d < 7; ++d) {
        const day_range* h = holiday_holding(shown, day_in_week(monday, d));
        if (h == nullptr) continue;
        const auto named = shown.holiday_names.find(h->first);
        if (named != shown.holiday_names.end()) return named->second;
    }
    return "";
}

// The weeks of colles, and on a class's page the calendar weeks between
// them, which are holidays since they hold no slot.
std::vector<grid_column> columns_of(const shown_timetable& shown) {
    std::vector<grid_column> columns;
    for (size_t w = 0; w < shown.mondays.size(); ++w) {
        if (shown.class_page && w > 0) {
            civil_day monday = day_in_week(civil_day_of(shown.mondays[w - 1]), 7);
            for (; monday < civil_day_of(shown.mondays[w]); monday = day_in_week(monday, 7)) {
                columns.push_back({date_of(monday, 8), -1, holiday_name(shown, monday)});
            }
        }
        columns.push_back({shown.mondays[w], static_cast<int>(w), ""});
    }
    return columns;
}

// What sets a line's row apart: the examiner whose colle or own slot it is,
// or none for a free slot any examiner may take; then the start.
using row_key = std::tuple<bool, int, std::string, std::string, int, int, int>;

row_key key_of(const shown_line& line) {
    const int day = weekday(line.start);
    if (line.taken) {
        return {false, line.subject_rank, line.subject, line.examiner,
                day,   line.start.hour,   line.length};
    }
    if (line.owner) {
        return {false, line.owner->subject_rank, line.owner->subject, line.owner->examiner,
                day,   line.start.hour,          line.length};
    }
    return {true, -1, "", "", day, line.start.hour, line.length};
}

grid_row row_of(const row_key& key) {
    grid_row row;
    std::tie(row.free_slots, row.subject_rank, row.subject, row.examiner, row.weekday, row.hour,
             row.length) = key;
    return row;
}

// A row's room is that of its lines when they agree, else each cell's own.
void settle_rooms(grid_row& row, const std::vector<const shown_line*>& lines) {
    row.room = lines.front()->room;
    row.rooms_in_cells = std::any_of(
        lines.begin(), lines.end(), [&](const shown_line* line) { return line->room != row.room; });
    if (row.rooms_in_cells) row.room.clear();
}

// The day-off marks of a row's cells in the weeks of colles.
void mark_days_off(const shown_timetable& shown, const std::vector<grid_column>& columns,
                   grid_row& row) {
    for (size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].is_holiday()) continue;
        row.cells[k].off =
            day_off(shown, day_in_week(civil_day_of(columns[k].monday), row.weekday));
    }
}

// Whether a name starts with a vowel or an h, accented or not, which French
// elides "de" before: "d'hiver", "d'été".
bool elides(const std::string& name) {
    static const std::string plain = "aeiouyhAEIOUYH";
    static const std::vector<std::string> accented = {
        "à", "â", "é", "è", "ê", "ë", "î", "ï", "ô",
        "ù", "û", "À", "Â", "É", "È", "Ê", "Î", "Ô"};
    if (name.empty()) return false;
    if (plain.find(name.front()) != std::string::npos) return true;
    return std::any_of(accented.begin(), accented.end(),
                       [&](const std::string& vowel) { return name.starts_with(vowel); });
}

bool starts_with_word(const std::string& name, const std::string& word) {
    if (name.size() < word.size()) return false;
    return std::equal(word.begin(), word.end(), name.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

timetable_grid grid_of(const shown_timetable& shown) {
    timetable_grid grid;
    grid.columns = columns_of(shown);
    std::map<row_key, std::vector<const shown_line*>> lines_of;
    for (const shown_line& line : shown.lines) lines_of[key_of(line)].push_back(&line);
    grid.row_count = static_cast<long long>(lines_of.size());
    const auto n_columns = static_cast<long long>(grid.columns.size());
    if (static_cast<long long>(shown.mondays.size()) > grid_weeks_at_most ||
        grid.row_count * n_columns > grid_cells_at_most) {
        grid.left_out = true;
        return grid;
    }
    std::vector<int> column_of_week;
    for (size_t k = 0; k < grid.columns.size(); ++k) {
        if (!grid.columns[k].is_holiday()) column_of_week.push_back(static_cast<int>(k));
    }
    for (const auto& [key, lines] : lines_of) {
        grid_row row = row_of(key);
        row.cells.resize(grid.columns.size());
        settle_rooms(row, lines);
        for (const shown_line* line : lines) {
            grid_cell& cell =
                row.cells[static_cast<size_t>(column_of_week[static_cast<size_t>(line->week)])];
            (line->taken ? cell.colles : cell.free).push_back(line);
        }
        mark_days_off(shown, grid.columns, row);
        grid.room_column = grid.room_column || !row.room.empty();
        grid.rows.push_back(std::move(row));
    }
    return grid;
}

const std::string& cell_room(const grid_row& row, const shown_line& line) {
    static const std::string none;
    return row.rooms_in_cells ? line.room : none;
}

std::string holiday_title(const wording& say, const std::string& name) {
    if (name.empty()) return say("Holidays", "Vacances");
    if (starts_with_word(name, say("holiday", "vacances"))) return name;
    if (!say.french()) return name + " holidays";
    if (starts_with_word(name, "toussaint")) return "Vacances de la " + name;
    return (elides(name) ? "Vacances d\u2019" : "Vacances de ") + name;
}
