// The figures a teacher checks on a timetable, counted once for the page
// and the spreadsheet: per group, the colles of each subject over the year
// and those missing; per examiner, the colles of each week and in all.
#pragma once

#include <string>
#include <vector>

#include "export/export.h"

struct group_figures {
    int group = 0;
    std::vector<int> colles;   // by subject of timetable_figures::subjects
    std::vector<int> missing;  // the same, the due colles left out
};

struct examiner_figures {
    std::string examiner;
    std::string subject;
    std::vector<int> weeks;  // colles in each week of colles, from 0
    int total = 0;
};

struct timetable_figures {
    std::vector<std::string> subjects;  // of the colles and missing colles, in the grid's order
    std::vector<group_figures> groups;  // one per group of the timetable, in its order
    std::vector<examiner_figures> examiners;  // in subject and name order
};

// The colles counted are those in the timetable's weeks of colles; the
// missing ones are the check's (none when nothing was checked).
timetable_figures figures_of(const shown_timetable& shown);
