// Fuzzes the timetable CSV reader and check. The input is the CSV; it is
// checked against the small class of the tool tests (7 slots a week from
// Monday 2 September 2024, 5 examiners), held in memory. Every CSV gives a
// report, each finding on a line of the file, and the text and JSON forms of
// the report; an exception, a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check/check.h"
#include "check/report.h"
#include "memory_file.h"
#include "util/printable.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

constexpr std::string_view slot_file =
    "8 2 9 2024\n14 3 9 2024\n14 3 9 2024\n10 4 9 2024\n16 5 9 2024\n12 6 9 2024\n14 6 9 2024 \n";

constexpr std::string_view examiner_file =
    "Alpha, Anne\nMaths\n8 2 9 2024\n10 4 9 2024\n14 3 9 2024\n+\n"
    "Beta\nMaths\n8 2 9 2024\n16 5 9 2024\n14 3 9 2024\n+\n"
    "Gamma\nEnglish\n14 3 9 2024\n12 6 9 2024\n+\n"
    "Delta\nPhysique\n14 3 9 2024\n12 6 9 2024\n16 5 9 2024\n+\n"
    "Epsilon\nInfo\n14 6 9 2024\n+\n";

bool hold(memory_file& file, std::string_view text) {
    return file.hold(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Lines of the text, counting a last line without its line feed.
int lines_in(std::string_view text) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

void check_findings(const check_report& report, int last_line) {
    for (const conflict& c : report.conflicts) {
        require(c.line >= 1 && c.other_line >= 0 && c.other_line <= last_line);
        // A slot without line is shown where it belongs, past the end if need be.
        require(c.kind == conflict_kind::missing_slot || c.line <= last_line);
    }
    for (const group_check& group : report.groups) {
        require(static_cast<int>(group.weeks.size()) == report.n_weeks);
    }
    const std::string text = check_text(report, true);
    require(printable_lines(text) == text);
    check_json(report).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static memory_file slots;
    static memory_file colleurs;
    static const bool ready = hold(slots, slot_file) && hold(colleurs, examiner_file);
    if (!ready) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const timetable_csv csv = parse_timetable_csv(text, "fuzz.csv");
    for (const csv_slot& row : csv.slots) require(row.line >= 1 && row.line <= lines_in(text));
    const check_class cls = read_check_class(slots.path(), colleurs.path(), csv);
    check_findings(check_timetable(csv, cls, 0), lines_in(text));
    return 0;
}
