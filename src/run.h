// The run sequence both programs share: read the two files, search, write.
#pragma once

#include <stdexcept>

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
    exit_usage = 1,       // wrong argument count, or sizes that no run can have
    exit_bad_input = 2,   // a slot or examiner file that cannot be read or is malformed
    exit_bad_output = 3,  // the output file cannot be written
};

// A command line that does not describe a run.
class argument_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The size argument `text` through str_to_int, named `name` in errors. Throws
// argument_error when ten times its value does not fit an int, as the
// conversion needs.
int size_argument(const char* name, const char* text);

// Throws argument_error for sizes that no run can have: no slot per week, no
// week, a negative count, or a timetable or a total score beyond an int.
void check_sizes(const run_config& config);

// Seeds the C library's generator with `seed`, checks the sizes and that the
// output path can be written, reads the slot and examiner files, runs the
// search and writes the best timetable to the output path. Errors are
// reported on standard error; the result is the exit status.
int run_sequence(const run_config& config, unsigned seed);
