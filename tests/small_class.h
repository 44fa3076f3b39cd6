// A small class built in memory for the tests of reading, checking and
// exporting a timetable over a class: two groups over three weeks of colles
// from Monday 15 September 2025, the Tuesday of the second week closed.
// Template week: two parallel one-hour slots on Monday at 16h, a two-hour
// slot on Tuesday at 14h in room "B12", a one-hour slot on Wednesday at 10h.
// Maths every week for each group (M. A, free Monday 16h and Wednesday 10h,
// at most one colle a week; Mme B, free Monday 16h), Info every second week,
// staggered (M. C, free Tuesday 14h). The clean timetable keeps every rule,
// and only group 2's Info of the second week is missing: the closed day took
// its one slot.
#pragma once

#include <string>

#include "model/class_model.h"
#include "tool_fixture.h"

inline class_model small_class_model() {
    class_model c;
    c.name = "MPSI 2";
    c.groups = 2;
    c.language = "en";
    c.place = {"class.toml", 0};
    c.subjects = {
        {"Maths", {"M"}, 1, cadence{1, 1, 1, phase_kind::staggered, 0}, {"class.toml", 10}},
        {"Info", {}, 2, cadence{2, 1, 1, phase_kind::staggered, 0}, {"class.toml", 18}}};
    c.slots = {{0, 16, 1, "", {"creneaux.txt", 1}},
               {0, 16, 1, "", {"creneaux.txt", 2}},
               {1, 14, 2, "B12", {"creneaux.txt", 3}},
               {2, 10, 1, "", {"creneaux.txt", 4}}};
    c.examiners = {{"M. A", 0, {{0, 16, 3}, {2, 10, 4}}, {}, 1, {"colleurs.txt", 1}},
                   {"Mme B", 0, {{0, 16, 8}}, {}, std::nullopt, {"colleurs.txt", 6}},
                   {"M. C", 1, {{1, 14, 12}}, {}, std::nullopt, {"colleurs.txt", 10}}};
    c.calendar = {{2025, 9, 15}, 3, {}, {{2025, 9, 23}}, {"class.toml", 6}};
    return c;
}

inline const std::string small_class_csv = joined_lines({
    "hour,day,month,year,length,group,colleur,matiere",  // 1
    "16,15,9,2025,1,1,M. A,Maths",                       // 2
    "16,15,9,2025,1,2,Mme B,Maths",                      // 3
    "14,16,9,2025,2,1,M. C,Info",                        // 4
    "10,17,9,2025,1,0,none,_",                           // 5
    "16,22,9,2025,1,1,Mme B,Maths",                      // 6
    "16,22,9,2025,1,2,M. A,Maths",                       // 7
    "10,24,9,2025,1,0,none,_",                           // 8
    "16,29,9,2025,1,1,M. A,Maths",                       // 9
    "16,29,9,2025,1,2,Mme B,Maths",                      // 10
    "14,30,9,2025,2,1,M. C,Info",                        // 11
    "10,1,10,2025,1,0,none,_",                           // 12
});

// The clean timetable with line `line` (from 1) replaced by `text`.
inline std::string edited_small_csv(int line, const std::string& text) {
    std::vector<std::string> lines = lines_of(small_class_csv);
    lines[static_cast<size_t>(line - 1)] = text;
    return joined_lines(lines);
}
