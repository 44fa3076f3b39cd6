// rota_tool check --school: each class's timetable in the school's folder
// checked with its class file, then the clashes between classes.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check/check_class.h"
#include "school/school_clash.h"
#include "school/school_file.h"

struct school_check_report {
    std::vector<class_csv> csvs;  // in the school's order
    std::vector<class_check_report> classes;
    std::vector<school_colle> colles;
    std::vector<school_clash> clashes;
};

// Reads DIR/<stem>.csv of every class over its class and checks it; throws
// input_error when a file cannot be read.
school_check_report check_school(const school_model& school, const std::string& dir);

// Each class's report as check --class prints it, then the clashes.
std::string school_check_text(const school_model& school, const school_check_report& report,
                              bool details);
nlohmann::ordered_json school_check_json(const school_model& school,
                                         const school_check_report& report);

// 0 without hard conflict in any class nor clash between classes, 1 otherwise.
int school_check_status(const school_check_report& report);

// The clashes of the school, a line each, led by a heading in its words.
std::string clashes_text(const school_model& school, const std::vector<school_clash>& clashes);
