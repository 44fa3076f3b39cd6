// rota_tool plan --class: the timetable of a class file. Today's track runs
// today's search and polishing; any other class the general planner, whose
// result is bounded by the most any timetable can total. The timetable
// written is checked over the class, from the text written.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_class.h"
#include "diff/diff.h"
#include "export/run_outputs.h"
#include "model/class_csv.h"
#include "model/class_model.h"
#include "plan/plan.h"

// Constructions of the general planner by default, and with polishing.
inline constexpr int class_attempts = 50;
inline constexpr int class_polish_attempts = 20;

// A repair: the timetable to keep, and the first week of colles (from 1)
// that may change, or a day that names it: the week of colles that holds the
// day, or the first one after it.
struct repair_request {
    std::string keep;
    int from_week = 1;
    std::optional<civil_day> from_day = std::nullopt;
};

struct class_plan_result {
    class_model model;
    class_year year;  // of the model, as the run was given it
    plan_options run;
    std::optional<repair_request> repair;
    std::vector<colle_change> changes;  // from the kept timetable, for a repair
    // The kept timetable's colles from the repair's first week on: where
    // they were, moved or dropped; and the colles it lacked, added.
    struct repair_tally {
        int kept = 0;
        int moved = 0;
        int dropped = 0;
        int added = 0;
    } tally;
    int kept_lines = 0;         // of the kept timetable, copied as they were
    bool todays_track = false;  // planned by today's search
    int attempts = 0;           // asked for
    int attempts_made = 0;
    int attempt = -1;  // the best, from 0
    std::optional<int> total_before_polish;
    double seconds = 0;
    bool out_of_time = false;
    int ceiling = 0;  // no timetable of the class totals more
    // Colles due beyond what each week's slots, examiners and groups can
    // hold, by week: skips that no timetable avoids.
    std::vector<int> forced_skips;
    std::string text;  // the timetable's CSV, to be written
    class_csv csv;     // the same, read over the class
    class_check_report check;
    int total = 0;  // of the timetable written, as check counts it
};

// The files the class was read from, and the kept timetable of a repair,
// which no output may replace.
std::vector<run_input> class_inputs(const class_model& model,
                                    const std::optional<repair_request>& repair = std::nullopt);

// The constructions a general class's run of `run` makes at most.
int class_attempts_of(const plan_options& run);

// The attempts or constructions that planning the class makes at most.
int class_plan_attempts(const class_model& model, const plan_options& run);

// Plans the class with the seed, bounds and output of `run` (its slot and
// examiner files and sizes unused) and checks the timetable CSV as the output
// would hold it, writing nothing: a run that fails in its check leaves the
// output as it was. Throws as plan_class does.
class_plan_result checked_class_plan(const class_model& model, const class_year& year,
                                     const plan_options& run, plan_progress& progress,
                                     const std::optional<repair_request>& repair = std::nullopt);

// The same, then writes the timetable CSV: checked_class_plan's text.
// With a repair, the kept timetable's lines dated before its first week stay
// as they were, in their order, and the later weeks change as few of its
// colles as the class allows. Throws input_error when the kept timetable
// cannot be read or is refused (no header, a line that does not read, a
// line of another year, most colles foreign to the class, a kept week
// without line) or the repair's week is beyond the class's, output_error
// when the CSV cannot be written.
class_plan_result plan_class(const class_model& model, const class_year& year,
                             const plan_options& run, plan_progress& progress,
                             const std::optional<repair_request>& repair = std::nullopt);

// The same repair of a timetable held in memory, `repair.keep` only naming
// it: nothing is read or written, and the result's CSV is read from the text
// planned. Throws input_error when the text or the repair's week is refused,
// as plan_class does.
class_plan_result repair_class_text(const class_model& model, const class_year& year,
                                    const plan_options& run, std::string_view old_text,
                                    const repair_request& repair, plan_progress& progress);

// The hard conflicts of the timetable written that are the planner's own:
// for a repair, those of the lines it did not keep.
int planned_conflicts(const class_plan_result& result);

// What plan --class prints when it is done, in the class's language: the
// missing colles counted by subject and group, and with `details` each one.
std::string class_plan_summary(const class_plan_result& result, bool details);

// The same as one JSON document, with check's report.
nlohmann::ordered_json class_plan_json(const class_plan_result& result);
