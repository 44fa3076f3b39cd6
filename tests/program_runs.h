// Runs of the real programs for the end-to-end tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support.h"

// The names of the entries of `folder`, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);

// Every entry below `root`, with its content, or the target of a link: two
// snapshots differ when a run changed, added or removed anything there.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root);

// Path of a file of the sample class in examples/, such as "creneaux.txt".
std::string example_path(const std::string& name);

// Path of a class file of tests/fixtures/class/, such as "mpsi_free_form.toml".
std::string class_fixture_path(const std::string& name);

// How a program ended and what it printed.
struct program_result {
    bool signaled;    // ended by a signal rather than an exit
    int status;       // the exit status, or the signal's number
    std::string out;  // standard output
    std::string err;  // standard error
};

// Path of a program of the build, such as "rota_fixed".
std::string program_path(const std::string& name);

// Starts `program` with `args`, standard input empty and standard output
// and error going to the files `out` and `err`; returns its process id.
pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                    const std::string& out, const std::string& err);

// Runs `program` with `args` and waits for it.
program_result run_program(const std::string& program, const std::vector<std::string>& args);

// The same, killed after `seconds` if it has not ended: a run that hangs
// then ends with the status of SIGKILL (137) instead of holding the suite.
program_result run_bounded(const std::string& seconds, const std::string& program,
                           std::vector<std::string> args);

// The build's rota_tool with `args`, bounded as above at two minutes.
program_result run_rota_tool(std::vector<std::string> args);

// `text` quoted for the shell.
std::string shell_quoted(const std::string& text);

// Runs `program` under faketime with the clock stopped at `seconds` since 1970,
// whatever the time zone, so that the programs seeded from it draw the same
// numbers however long the run takes.
program_result run_at_clock(long seconds, const std::string& program,
                            std::vector<std::string> args);

// Whether the faketime program is there to stop the clock.
testing::AssertionResult faketime_is_installed();
