// rota_tool export --xlsx: the timetable as the workbook a school hands out
// and keeps, the class grid on one sheet and each group's and examiner's
// colles on sheets of their own.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "export/export.h"

// One class of a workbook: its timetable and the conflicts marked in it.
struct workbook_class {
    const shown_timetable& shown;
    const std::vector<conflict>& conflicts;
};

// Writes an .xlsx workbook in the class's language: the sheet "Colloscope",
// the class grid (two header rows with the weeks and their Mondays, frozen
// with the row headings, printed landscape one page wide with the header
// rows on every page), then a sheet per group and per examiner, a row per
// colle. Every name is a text cell, never a formula; the conflicts' cells
// are red. The file is replaced whole, as the page is (replace_file_by);
// throws output_error, in the class's language where the workbook itself
// fails, when it cannot be written.
void write_xlsx(const shown_timetable& shown, const std::vector<conflict>& conflicts,
                const std::string& path);

// The same for several classes in one workbook, each class's sheets after
// the last one's, their names led by the class's name; errors are worded in
// the first class's language.
void write_xlsx(const std::vector<workbook_class>& classes, const std::string& path);

// A sheet's name as Excel takes it: at most 31 characters, none of
// [ ] : * ? / \ nor a control character, no apostrophe at either end. Each name is made
// unique, ignoring case, by a number after it: "Group 3 (2)".
class sheet_names {
  public:
    std::string take(const std::string& wanted);

  private:
    // Folded to lower case; Excel keeps the name History for itself.
    std::set<std::string> taken_{"history"};
};
