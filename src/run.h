// The run sequence both programs share: read the two files, search, write.
#pragma once

struct run_config {
    const char* path_creneaux;
    int n_creneaux;
    const char* path_colleurs;
    int n_colleurs;
    int n_weeks;
    int n_groups;
    const char* path_output;
};

// Number of attempts of a run.
inline constexpr int attempts_per_run = 5000;

// Exit statuses of the programs.
enum exit_status : int {
    exit_ok = 0,
    exit_usage = 1,
    exit_bad_input = 2,
    exit_bad_output = 3,
};

// Seeds the C library's generator with `seed`, reads the slot and examiner
// files, runs the search and writes the best timetable to the output path.
// Errors are reported on standard error; the result is the exit status.
int run_sequence(const run_config& config, unsigned seed);
