// The timetable CSV of a class: today's eight columns, the subject's name in
// matiere, and a ninth column, salle, when the class has rooms.
#pragma once

#include <string>

#include "model/class_model.h"

// The whole CSV: a header line, then one line per dated slot of the year,
// free slots as group 0, examiner none and subject _.
std::string class_timetable_csv(const class_model& c, const class_timetable& timetable);

// Replaces the file at `path` with the CSV at once (see replace_file_content);
// throws output_error when it cannot be written.
void write_class_timetable(const std::string& path, const class_model& c,
                           const class_timetable& timetable);
