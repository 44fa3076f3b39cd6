// The editor's draft of a class's timetable: the class CSV that a page holds,
// read over the class file, the drop of a colle on another dated slot, what
// such a drop would break by check --class, and the view that a page shows.
#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "check/check_class.h"
#include "edit/draft.h"
#include "model/class_csv.h"
#include "model/class_model.h"
#include "model/year.h"

// Reads a draft over the class; throws input_error naming `path` and the
// first line that does not read as a slot, since a draft is edited line by line.
class_csv read_class_draft(const class_model& c, const class_year& year, std::string_view text,
                           const std::string& path);

// The draft as the class's CSV: every dated slot of the year in time order
// with the names as written (rooms in the ninth column when the class has
// them), then the lines that match no slot of the year, as written.
std::string class_draft_text(const class_model& c, const class_csv& draft);

// The draft after the colle of line `from` is dropped on the slot of line
// `to`: onto a free slot it moves there, onto a colle the two change places.
// A slot keeps its start, length and room; the result is read again from its
// text, as the file would be. Throws input_error when `from` holds no colle
// or either line is not a dated slot of the draft.
class_csv class_dropped(const class_model& c, const class_year& year, const class_csv& draft,
                        int from, int to);

// What check --class would report of the draft's text after a drop, and
// does not report now.
struct drop_findings {
    int line;              // of the target
    size_t slot;           // the target's, of the draft's timetable
    bool changes_nothing;  // the two slots hold the same colle
    std::vector<conflict> conflicts;
    std::vector<class_deviation> deviations;
    std::vector<skipped_colle> skipped;
};

// The findings of every dated slot, other than `from`'s, as a target of the
// colle of line `from`. Each drop is judged on what it touches (the days and
// weeks of the two slots, the groups and examiners of their colles, those
// groups' cadences), and on the whole text read back when the reading could
// place its colles otherwise.
std::vector<drop_findings> class_drop_findings(const class_model& c, const class_year& year,
                                               const class_csv& draft, int from);

// The same findings as verdicts in the class's words, each colle named by
// group, subject, examiner, day, hour and week; the targets where nothing
// would change or break are left out.
std::vector<drop_verdict> class_drop_verdicts(const class_model& c, const class_year& year,
                                              const class_csv& draft, int from);

// The verdicts of the draft that `text` holds, as a page sends it; throws
// as read_class_draft does.
std::vector<drop_verdict> class_text_drop_verdicts(const class_model& c, const class_year& year,
                                                   std::string_view text, const std::string& path,
                                                   int from);

// The colles that a timetable leaves missing: (group, subject, week).
using missing_set = std::set<std::tuple<int, int, int>>;

missing_set missing_of(const class_model& c, const class_year& year, const class_csv& csv);

// What a page shows of a draft: its text, check --class's report, the panel
// in the class's words (every colle named, never by its line; the cause of
// each missing colle, taken out by hand unless the file `in_file` misses it
// too), the name of every cell, and the class export page's pieces with the
// CSV line of every cell.
nlohmann::ordered_json class_draft_view(const class_model& c, const class_year& year,
                                        const class_csv& draft, const missing_set& in_file);
