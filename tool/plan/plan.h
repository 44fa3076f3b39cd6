// rota_tool plan: the search of rota on several threads, with a seed given
// or taken from the clock, bounded in attempts and in time, and optionally
// polished; the best timetable is written with a summary and check's verdict.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "check/check.h"
#include "plan/cadence.h"
#include "plan/polish.h"
#include "plan/progress_bar.h"

struct plan_options {
    std::string slots;
    std::string colleurs;
    // The two files' bytes when the run has read them already, so that the
    // search opens neither again; read from the paths otherwise.
    std::optional<std::string> slots_bytes;
    std::optional<std::string> colleurs_bytes;
    std::string output;
    int n_weeks = 0;
    int n_groups = 0;
    unsigned seed = 0;
    std::optional<int> attempts;  // default: plan_attempts, or polish_attempts with polishing
    int jobs = 1;
    std::optional<double> time_limit;  // seconds, for the whole run
    // When the run started, if before the search: plan --class counts the
    // reading of its class within the time limit.
    std::optional<plan_clock::time_point> started;
    bool polish = false;
    // How hard the polishing searches: this many times its budget of moves
    // and its patience, for a better timetable in about as many times the time.
    int effort = 1;
};

// Attempts of the search by default; fewer when polishing follows, which
// makes better use of the time than more attempts.
inline constexpr int plan_attempts = 5000;
inline constexpr int polish_attempts = 100;
inline constexpr int most_effort = 1000;

double seconds_since(plan_clock::time_point start);

// " (effort N)" when the run asks for more than the default effort, for the
// summary's line of the polishing; empty otherwise.
std::string effort_words(const plan_options& options);

// `value` with `decimals` digits after the point: "1.25".
std::string decimal_text(double value, int decimals);

// When a run of `options` started at `start` must stop, if ever.
std::optional<plan_clock::time_point> deadline_of(const plan_options& options,
                                                  plan_clock::time_point start);

// Whether today's search takes the slot file of `options`: its week
// repeated cuts into the weeks asked for, at its gaps of two days.
bool splits_into_weeks(const plan_options& options);

// The attempts that a run of `options` makes at most.
int attempts_of(const plan_options& options);

struct plan_result {
    plan_options options;
    int attempts = 0;  // asked for
    search_result search;
    double search_seconds = 0;
    std::optional<polish_outcome> polished;
    double polish_seconds = 0;
    bool out_of_time = false;
    std::vector<creneau> timetable;  // the best one, to be written
    std::vector<int> group_scores;   // of the timetable written
    std::vector<due_colle> skipped;
    int total = 0;
    std::string text;   // the timetable's CSV, to be written
    timetable_csv csv;  // the same, as the CSV reader reads it
    check_report check;
};

// Reads the two files, searches and polishes when asked, writing nothing:
// the timetable to write, its scores and its skipped colles. Sizes that no
// run can have, or that the memory cannot hold, are refused (argument_error,
// run.h) after one week of each file is read and before the weeks are made.
plan_result search_and_polish(const plan_options& options, plan_progress& progress);

// Reads the two files, searches, polishes when asked, and checks the CSV of
// the timetable as the output would hold it, writing nothing: the caller
// writes `text` last, so that a run failing before leaves the output as it
// was. Throws input_error for a file that cannot be read or is malformed,
// argument_error (run.h) for sizes that no run can have or that the memory
// cannot hold, output_error when the output cannot be written.
plan_result checked_plan(const plan_options& options, plan_progress& progress);

// What plan prints when it is done.
std::string plan_summary(const plan_result& result);

// The same as one JSON document, for other programs: the search, the
// polishing with its bound and gap, the totals, the skipped colles and the
// report of check.
nlohmann::ordered_json plan_json(const plan_result& result);
