// The school's verbs as the front end runs them: each prints its report
// and returns the exit status, or throws as its steps do.
#pragma once

#include <string>

#include "school/school_export.h"
#include "school/school_plan.h"

struct school_plan_command {
    school_plan_request request;
    bool quiet = false;
    bool json = false;
};

// 0 when done, 1 when a class's timetable or the school holds a conflict.
int run_school_plan(const std::string& school_file, school_plan_command command);

// 0 without hard conflict, 1 with one.
int run_school_check(const std::string& school_file, const std::string& dir, bool json,
                     bool details);

int run_school_export(const std::string& school_file, const school_export_request& request,
                      bool details);
