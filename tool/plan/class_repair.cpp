// The start of a repair and the CSV it writes.
#include "plan/class_repair.h"

#include <algorithm>
#include <optional>

#include "algorithm.h"
#include "model/timetable_csv.h"
#include "model/year.h"
#include "util/text_encoding.h"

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

// The offset in `text` where each line starts, line 1 first.
std::vector<size_t> line_starts(std::string_view text) {
    std::vector<size_t> starts{0};
    for (size_t end = text.find('\n'); end != std::string_view::npos;
         end = text.find('\n', end + 1)) {
        starts.push_back(end + 1);
    }
    return starts;
}

// Whether a record is a slot line whose slot starts before `monday`.
bool starts_before(const csv_record& record, civil_day monday) {
    slot_start start;
    return record.error.empty() && record.fields.size() >= 6 &&
           read_slot_start(record.fields, start).empty() && civil_day_of(start.start) < monday;
}

// How a CSV was saved. A repair writes its new lines the same way, so that
// the file stays one CSV of one form that a spreadsheet and the readers take
// whole: a French spreadsheet's (`;`, Windows-1252, CRLF), and the columns of
// its header, with the `salle` column or without it, whether the class has
// rooms now or not (the class's rooms are on its page either way).
struct csv_form {
    char separator = ',';
    bool windows_1252 = false;
    bool crlf = false;
    bool rooms = false;
};

csv_form form_of(std::string_view text) {
    const size_t end = text.find('\n');
    const std::vector<csv_record> first = csv_records(text.substr(0, end));
    return {field_separator(text), !is_utf8(text),
            end != std::string_view::npos && end > 0 && text[end - 1] == '\r',
            !first.empty() && header_of(first.front()) == header_columns::with_rooms};
}

// The lines of the planner's CSV (`written`, their form) with the separator,
// line ends and columns of `form`, still in UTF-8.
std::string lines_in_form(std::string_view lines, const csv_form& written, const csv_form& form) {
    std::string out;
    if (form.separator == written.separator && form.crlf == written.crlf &&
        form.rooms == written.rooms) {
        out = lines;
    } else {
        for (csv_record& record : csv_records(lines)) {
            if (written.rooms && !form.rooms) record.fields.pop_back();
            if (!written.rooms && form.rooms) record.fields.emplace_back();
            for (size_t i = 0; i < record.fields.size(); ++i) {
                if (i > 0) out += form.separator;
                out += csv_field(record.fields[i], form.separator);
            }
            out += form.crlf ? "\r\n" : "\n";
        }
    }
    return out;
}

// The old CSV's header and its records dated before `monday`, in its order
// and bytes: each with its line end and the blank lines after it, the last
// one given a line end of the file's form if the file lacks it.
std::string kept_part(std::string_view text, civil_day monday, const csv_form& form) {
    const std::vector<csv_record> records = csv_records(text);
    const std::vector<size_t> starts = line_starts(text);
    const auto start_of = [&](size_t r) {
        return starts[static_cast<size_t>(records[r].line - 1)];
    };
    std::string kept;
    for (size_t r = 0; r < records.size(); ++r) {
        const bool header = r == 0 && header_of(records[r]) != header_columns::none;
        if (!header && !starts_before(records[r], monday)) continue;
        const size_t end = r + 1 < records.size() ? start_of(r + 1) : text.size();
        kept += text.substr(start_of(r), end - start_of(r));
        if (kept.back() != '\n') kept += form.crlf ? "\r\n" : "\n";
    }
    return kept;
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
    p.hold_the_kept();
    return p;
}

std::string spliced_csv(std::string_view old_text, std::string_view new_text, civil_day monday,
                        int first_row, int& kept_lines) {
    const csv_form form = form_of(old_text);
    std::string text = kept_part(old_text, monday, form);
    kept_lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // Line 1 of the new CSV is its header; slot r is on line r + 2.
    std::string added = lines_in_form(new_text.substr(line_start(new_text, first_row + 2)),
                                      form_of(new_text), form);
    if (form.windows_1252) {
        // A name that Windows-1252 lacks puts the whole file in UTF-8, the
        // kept lines' letters with it: one file never holds two encodings.
        if (std::optional<std::string> encoded = as_windows_1252(added)) {
            added = std::move(*encoded);
        } else {
            text = as_utf8(text);
        }
    }
    return text + added;
}
