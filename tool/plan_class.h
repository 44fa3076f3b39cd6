// rota_tool plan --class: the timetable of a class file. Today's track runs
// today's search and polishing; any other class the general planner, whose
// result is bounded by the most any timetable can total.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/class_model.h"
#include "plan.h"
#include "planning/class_ceiling.h"

// Constructions of the general planner by default, and with polishing.
inline constexpr int class_attempts = 200;
inline constexpr int class_polish_attempts = 20;

struct skipped_class_colle {
    int group = 0;
    int week = 0;  // from 0
    int subject = 0;
    skip_cause cause = skip_cause::search;
};

struct class_plan_result {
    class_model model;
    plan_options run;
    std::optional<plan_result> track;  // today's search, when the class is today's track
    int attempts = 0;                  // asked for
    int attempts_made = 0;
    int attempt = -1;  // the best, from 0
    std::optional<int> total_before_polish;
    double seconds = 0;
    bool out_of_time = false;
    class_timetable timetable;
    int total = 0;
    std::vector<int> group_scores;
    std::vector<skipped_class_colle> skipped;
    int ceiling = 0;
};

// The constructions a general class's run of `run` makes at most.
int class_attempts_of(const plan_options& run);

// Plans the class with the seed, bounds and output of `run` (its slot and
// examiner files and sizes unused), writes the timetable CSV and returns it
// with its figures. Throws output_error when the CSV cannot be written, or
// names one of the class's files.
class_plan_result plan_class(const class_model& model, const plan_options& run,
                             plan_progress& progress);

// What plan --class prints when it is done, in the class's language.
std::string class_plan_summary(const class_plan_result& result);
