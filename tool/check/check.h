// rota_tool check: proves a timetable CSV against the slot file and the
// examiner file, and reports each group's rotation and spacing. The report is
// plain data, printed as text or JSON by report.h and read by other verbs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "algorithm.h"
#include "model/conflict.h"
#include "model/timetable_csv.h"
#include "structure.h"

// One of the group's colles, with its CSV line.
struct colle_at {
    int line;
    creneau slot;
};

// A week in which a group's colles leave the rotation that the search follows.
struct deviation {
    int line;          // the colle at fault, 0 when a colle is missing
    std::string rule;  // "english_physics", "maths" or "info"
    std::string message;
};

struct group_week {
    int week;                      // from 0
    date first_day;                // the week's first day, at the hour of the first slot
    std::vector<colle_at> colles;  // in time order
    std::vector<deviation> deviations;
    int heuristic;  // heuristique_MP2I with the week's first day as end
};

struct penalised_pair {
    colle_at earlier;
    colle_at later;
    score_penalty cost;
};

struct validator_verdict {
    date end;  // the date handed to the validator: the last week's first day
    bool allowed;
    int counter;  // the tally counter that the call raised, -1 when none
    // For an examiner clash, the lines of the two slots at `end` whose names
    // the validator found equal, and that name (free slots share "none");
    // 0, 0 and empty otherwise.
    std::pair<int, int> clash_lines;
    std::string clash_name;
};

struct group_check {
    int group;
    std::vector<group_week> weeks;
    int score;
    std::vector<penalised_pair> pairs;  // every pair that costs points, in timetable order
    validator_verdict validator;
};

struct check_report {
    std::string timetable_path;
    std::string slots_path;
    std::string colleurs_path;
    int slots_per_week;
    int n_colleurs;
    int n_weeks;
    int n_groups;
    date first_day;                   // the first slot of the slot file
    std::vector<conflict> conflicts;  // by line
    std::vector<group_check> groups;
    std::array<int, 5> validator_tally;  // what the validator's tally counted in this check
};

struct check_files {
    std::string slots;
    std::string colleurs;
    std::string timetable;
    int n_groups;  // 0: the class size of the timetable (class_size)
};

// What a check reads besides the timetable: the slot file's week, repeated
// over the weeks that the timetable covers, and the examiners.
struct check_class {
    std::string slots_path;
    std::string colleurs_path;
    std::vector<creneau> week0;  // the slot file
    int n_weeks;
    std::vector<creneau> slots;  // week0 repeated n_weeks times
    std::vector<colleur> guys;
};

// Reads the slot and examiner files over the weeks of `csv`. Throws
// input_error when a file cannot be read or is malformed.
check_class read_check_class(const std::string& slots, const std::string& colleurs,
                             const timetable_csv& csv);

// The check of a timetable in memory against a class already read;
// `n_groups` as in check_files.
check_report check_timetable(const timetable_csv& csv, const check_class& cls, int n_groups);

// The hard conflicts of `csv` against `slots`, which may be the class's slots
// of a few days only with `csv` holding the lines of those days: each rule
// reads one line or lines of one day, so such a part is judged as the whole.
std::vector<conflict> hard_conflicts(const timetable_csv& csv, const std::vector<creneau>& slots,
                                     const std::vector<colleur>& guys);

// Group `grp`'s weeks with their rotation deviations, as the check reports them.
std::vector<group_week> rotation_of(const timetable_csv& csv, const check_class& cls, int grp);

// Reads the three files and checks the timetable. Throws input_error when a
// file cannot be read or the slot or examiner file is malformed; whatever is
// wrong in the timetable is in the report.
check_report run_check(const check_files& files);

// The same on a timetable already read, or made in memory: `files.timetable`
// only names it. A --groups beyond the CSV's slot lines is refused
// (input_error) rather than reported group by group.
check_report run_check(const check_files& files, const timetable_csv& csv);

// The conflicts that the timetable shows on its own, without the slot and
// examiner files: malformed lines, colles without group, examiner or subject,
// examiners in two slots at once and groups in overlapping slots.
std::vector<conflict> timetable_conflicts(const timetable_csv& csv);

int count_deviations(const check_report& report);
int count_allowed(const check_report& report);
int total_score(const check_report& report);
