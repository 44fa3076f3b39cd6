// The largest timetable CSV that a class can be written as, against the
// bound of the CSV's readers: a name far too long for it is refused where the
// class names it, before a plan writes a file that check and export refuse.
#pragma once

#include <optional>
#include <string>

#include "model/class_model.h"

struct name_fault {
    source_place place;
    std::string what;
};

// The name (a room, an examiner or a subject) that makes the class's
// largest timetable CSV larger than max_csv_bytes, when it makes up more than
// half of it: with its place and, in the class's language, why; nothing when
// the CSV fits, or when what makes it too large is the number of its lines.
std::optional<name_fault> too_long_name(const class_model& c);
