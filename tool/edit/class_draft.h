// The editor's draft of a class's timetable: the class CSV that a page holds,
// read over the class file, the drop of a colle on another dated slot, what
// such a drop would break by check --class, and the view that a page shows.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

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

// The verdict of every dated slot, other than `from`'s, as a target of the
// colle of line `from`: the conflicts and deviations that check --class would
// report of the draft's text after the drop and does not now. Slots where nothing would break are
// left out.
std::vector<drop_verdict> class_drop_verdicts(const class_model& c, const class_year& year,
                                              const class_csv& draft, int from);

// What a page shows of a draft: its text, check --class's report and the
// class export page's pieces with the CSV line of every cell.
nlohmann::ordered_json class_draft_view(const class_model& c, const class_year& year,
                                        const class_csv& draft);
