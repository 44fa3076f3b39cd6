// The editor's draft of a timetable: the CSV that a page holds and sends
// back, read and written as the programs write it, the drop of a colle on
// another slot, what such a drop would break, and the view that a page shows.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "check/check.h"
#include "export/export.h"
#include "model/timetable_csv.h"

// Reads a draft; throws input_error naming `path` and the first line that
// does not read as a slot, since a draft is edited line by line.
timetable_csv read_draft(std::string_view text, const std::string& path);

// The draft as CSV text, one line per slot in its order, as the search writes
// it, with the `salle` column when the draft has it.
std::string draft_text(const timetable_csv& draft);

// The draft after the colle of line `from` is dropped on the slot of line
// `to`: onto a free slot it moves there, onto a colle the two change places.
// A colle keeps its group, examiner, subject and length; a slot left free
// takes back its length from the slot file. Throws input_error when `from`
// holds no colle or either line is not a slot of the draft.
timetable_csv dropped(const timetable_csv& draft, const check_class& cls, int from, int to);

// A rule that a drop would break, and how.
struct broken_rule {
    std::string rule;  // a conflict's kind or a deviation's rule: "unavailable_examiner", ...
    std::string message;
};

// The conflicts of `after` that `before` does not have, as broken rules.
std::vector<broken_rule> new_conflicts(const std::vector<conflict>& before,
                                       const std::vector<conflict>& after);

// What dropping a colle on the slot of `line` would bring: the hard conflicts
// and the rotation deviations that the check would then report and does not
// now, and the colles it would leave missing; or that it would change nothing.
struct drop_verdict {
    int line;
    std::vector<broken_rule> hard;
    std::vector<broken_rule> rotation;
    std::vector<std::string> missing = {};
    bool changes_nothing = false;
};

// The verdict of every slot of the draft, other than `from`'s, as a target of
// the colle of line `from`; the slots where nothing would break are left out.
std::vector<drop_verdict> drop_verdicts(const timetable_csv& draft, const check_class& cls,
                                        int from);

nlohmann::ordered_json verdicts_json(const std::vector<drop_verdict>& verdicts);

// The export page's pieces, as the page receives them.
nlohmann::ordered_json page_parts_json(const page_parts& parts);

// What a page shows of a draft: its text, the check's report and the export
// page's pieces with the CSV line of every cell.
nlohmann::ordered_json draft_view(const timetable_csv& draft, const check_class& cls, int n_groups);
