// The files a run of rota_tool writes, checked all together before it reads
// or writes anything: each can be written, none replaces one of the run's
// inputs or another of its outputs, so that a failing run leaves every file
// as it was.
#pragma once

#include <string>
#include <vector>

// A file the run reads, which no output may replace; `role` names it in
// messages, as in "the slot file".
struct run_input {
    std::string path;
    const char* role;
};

// What a run writes; an empty path is an output not asked for.
struct run_outputs {
    std::string csv;     // the timetable
    std::string html;    // the page
    std::string ics;     // the folder of the calendars
    std::string xlsx{};  // the workbook
};

// Throws output_error when the file that `path` names, by any name, is one
// of the inputs; `what` names what would replace it, as in "the page".
void check_not_an_input(const std::string& path, const char* what,
                        const std::vector<run_input>& inputs);

// Throws output_error unless every output asked for can be written, and no
// two of them, nor any output and input, are the same file (by any name or
// link). An input or the page standing in the calendar folder under a
// calendar's name counts as one the calendars would replace.
void check_run_outputs(const std::vector<run_input>& inputs, const run_outputs& outputs);
