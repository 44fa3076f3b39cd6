// rota_tool plan --school: the classes of a school planned one after
// another in the school file's order, each around the examiners' times and
// the rooms that the classes before it took; then, when some class lost
// colles, once more with the classes that lost the most first, keeping the
// better school. The timetables are written as one set: every CSV or none.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "plan/plan_class.h"
#include "school/school_clash.h"
#include "school/school_file.h"

struct school_plan_request {
    plan_options run;  // its output unused: each class's is DIR/<stem>.csv
    std::string dir;
    // A repair: `keep` is the folder of the timetables to keep, each class's
    // at its own name.
    std::optional<repair_request> repair;
    bool details = false;
    bool progress = false;  // a bar per class on standard error
};

struct school_plan_result {
    std::vector<class_plan_result> classes;  // in the school's order
    std::vector<school_colle> colles;        // of every class's timetable planned
    std::vector<school_clash> clashes;
};

// Plans every class, writing nothing. Throws as plan_class does, naming the
// class at fault.
school_plan_result plan_school(const school_model& school, const school_plan_request& request);

// Writes every class's CSV into the folder, which stands: each to a
// temporary file first, then all renamed into place, so that a failure
// before the renaming leaves the folder as it was. Throws output_error.
void write_school_timetables(const school_model& school, const school_plan_result& result,
                             const std::string& dir);

// Each class's summary as plan --class prints it, then the school's: the
// clashes between classes and each shared examiner's hours a week.
std::string school_plan_summary(const school_model& school, const school_plan_result& result,
                                bool details);
nlohmann::ordered_json school_plan_json(const school_model& school,
                                        const school_plan_result& result);

// The exit status's conflicts: each class's own, and the clashes.
int school_plan_conflicts(const school_plan_result& result);

// The hours of the examiner's colles in each week of the school (by
// Monday, every class's weeks of colles), and those weeks' Mondays.
struct weekly_load {
    std::vector<civil_day> mondays;
    std::vector<int> hours;
};
weekly_load load_of(const school_model& school, const std::vector<school_colle>& colles,
                    const std::string& key);

// "M. Martin (MPSI, PCSI): 6 h a week at most, 4.5 on average"
std::string shared_examiner_text(const school_model& school, const shared_examiner& examiner,
                                 const std::vector<school_colle>& colles);
