// The start of a repair and the CSV it writes.
#include "planning/class_repair.h"

#include <algorithm>

#include "model/year.h"
#include "timetable_csv.h"

namespace {

bool still_allowed(const class_placement& p, int colle, int row, int examiner) {
    const std::vector<int>& rows = p.problem().candidates(colle);
    const std::vector<int>& examiners =
        p.problem().examiners_at(row, p.problem().colles()[colle].subject);
    return std::find(rows.begin(), rows.end(), row) != rows.end() && p.colle_at(row) < 0 &&
           p.group_free(colle, row) &&
           std::find(examiners.begin(), examiners.end(), examiner) != examiners.end() &&
           p.examiner_free(examiner, row);
}

// The offset in `text` where line `line` (from 1) starts, or its size.
size_t line_start(std::string_view text, int line) {
    size_t at = 0;
    for (int l = 1; l < line && at < text.size(); ++l) {
        const size_t end = text.find('\n', at);
        at = end == std::string_view::npos ? text.size() : end + 1;
    }
    return at;
}

// The line of the first record of the old CSV whose slot starts on or after `monday`.
int first_line_from(std::string_view text, civil_day monday) {
    for (const csv_record& record : csv_records(text)) {
        slot_start start;
        if (record.fields.size() < 6 || !read_slot_start(record.fields, start).empty()) continue;
        if (civil_day_of(start.start) >= monday) return record.line;
    }
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 2;
}

}  // namespace

class_placement repair_start(const class_problem& problem, const class_timetable& old,
                             int first_week) {
    class_placement p = class_placement::of_timetable(problem, old);
    std::vector<std::pair<int, int>> targets(
        problem.colles().size(), {class_placement::no_target, class_placement::no_target});
    for (int c = 0; c < static_cast<int>(targets.size()); ++c) {
        if (problem.colles()[c].week < first_week) continue;
        targets[static_cast<size_t>(c)] = {p.row_of(c), p.examiner_of(c)};
        if (p.is_placed(c)) p.unplace(c);
    }
    p.set_targets(targets);
    for (int c = 0; c < static_cast<int>(targets.size()); ++c) {
        const auto [row, examiner] = targets[static_cast<size_t>(c)];
        if (row >= 0 && still_allowed(p, c, row, examiner)) p.place(c, row, examiner);
    }
    return p;
}

std::string spliced_csv(std::string_view old_text, std::string_view new_text, civil_day monday,
                        int first_row, int& kept_lines) {
    const int first_new = first_line_from(old_text, monday);
    std::string text(old_text.substr(0, line_start(old_text, first_new)));
    if (!text.empty() && text.back() != '\n') text += '\n';
    kept_lines = first_new - 1;
    // Line 1 of the new CSV is its header; slot r is on line r + 2.
    text += new_text.substr(line_start(new_text, first_row + 2));
    return text;
}
