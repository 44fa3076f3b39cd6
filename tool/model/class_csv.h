// Reading a timetable CSV over a class: each line matched with a dated slot
// of the class's year, its examiner and subject with the class's own. What
// does not fit the class is kept as a conflict with its line, so that check
// and export can show it instead of failing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/class_model.h"
#include "model/conflict.h"
#include "model/wording.h"
#include "model/year.h"

// A line that matches no dated slot of the year (a colle on a holiday or a
// closed day, or at a start where the class has no slot left), as written.
struct outside_line {
    int line;
    date start;
    int length;
    int group;
    std::string examiner;
    std::string subject;
};

struct class_csv {
    std::string path;
    class_timetable timetable;        // every dated slot of the year, free unless a line fills it
    std::vector<conflict> conflicts;  // by line
    // Per slot of the timetable, the examiner and the subject as its line
    // wrote them (a name that is none of the class's included), for the page.
    std::vector<std::string> examiners_written;
    std::vector<std::string> subjects_written;
    std::vector<outside_line> outside;  // by line
};

// A timetable made in memory (by plan) as if read from the CSV written of
// it at `path`: each slot on line i + 2, its names the class's, no conflict
// of reading. Check and export then work on it without reading it back.
class_csv as_written(const class_model& c, const class_timetable& timetable,
                     const std::string& path);

// What the reading reports of a colle of `examiner` (one of the class's) in a
// dated slot, on `line`: in another examiner's own slot, or at a time when
// the examiner does not take the slot; nothing when it fits.
std::optional<conflict> examiner_slot_conflict(const class_model& c, const dated_slot& slot,
                                               int examiner, int line);

// What the reading reports of a colle line that repeats the one on
// `first_line`, which it leaves out, and of a dated slot that no line fills,
// reported on `line`.
conflict repeated_line_conflict(const wording& say, int line, int first_line);
conflict missing_slot_conflict(const wording& say, const dated_slot& slot, int line);

// Reads the CSV at `path` over the class; throws input_error only when the
// file cannot be read.
class_csv read_class_csv(const class_model& c, const class_year& year, const std::string& path);

// The same on text already in memory; `path` only names it in reports.
class_csv parse_class_csv(const class_model& c, const class_year& year, std::string_view text,
                          const std::string& path);

// The lines of a timetable CSV that do not read as a slot, and why, in the
// words of `say`: what check --class reports of them, without a class.
std::vector<conflict> unreadable_lines(std::string_view text, const wording& say);

// Throws input_error at the first line of the text that does not read as a
// slot, saying what is wrong with it and how many others there are: a
// reader that left such a line out would misreport its colle.
void require_readable(std::string_view text, const std::string& path, const wording& say);
