// Runs of the real programs for the end-to-end tests.
#include "program_runs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Runs programs as child processes, captures their two output streams in files and returns how
// they ended, and supplies paths and folder listings for tests to compare. run_program is the
// centre: start_program spawns the child, then run_program waits for it and reads the files back.
// run_bounded puts the command behind timeout and run_at_clock behind env and faketime, and both
// then go through run_program.
extern char** environ;

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no fixed order; sorting lets a test compare with a
    // written list.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> snapshot(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        // Links come first because the two other tests follow them: a link to a file would be
        // recorded by its target's content.
        if (entry.is_symlink()) {
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            entries[name] = read_file(entry.path());
        } else if (entry.is_directory()) {
            entries[name] = "folder";
        }
    }
    return entries;
}

std::string example_path(const std::string& name) {
    return (std::filesystem::path(ROTA_SOURCE_DIR) / "examples" / name).string();
}

std::string class_fixture_path(const std::string& name) {
    return (std::filesystem::path(ROTA_SOURCE_DIR) / "tests" / "fixtures" / "class" / name).string();
}

std::string program_path(const std::string& name) {
    return std::string(ROTA_BINARY_DIR) + "/" + name;
}

pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                    const std::string& out, const std::string& err) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must not grow or move until the spawn
    // is done.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno. It takes a path and does not
    // search PATH.
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    // Released before the throw, so a failed start leaves nothing allocated.
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start " + program);
    return pid;
}

program_result run_program(const std::string& program, const std::vector<std::string>& args) {
    const scratch_dir capture;
    const std::string out = (capture.path() / "out").string();
    const std::string err = (capture.path() / "err").string();
    const pid_t pid = start_program(program, args, out, err);
    int status = 0;
    waitpid(pid, &status, 0);
    const bool signaled = WIFSIGNALED(status);
    // WEXITSTATUS has a meaning just for a normal exit, hence the choice. The files are read
    // before `capture` goes out of scope.
    return program_result{signaled, signaled ? WTERMSIG(status) : WEXITSTATUS(status),
                          read_file(out), read_file(err)};
}

program_result run_bounded(const std::string& seconds, const std::string& program,
                           std::vector<std::string> args) {
    // Gives timeout -s KILL 120 program, then the program's own arguments.
    args.insert(args.begin(), {"-s", "KILL", seconds, program});
    return run_program("/usr/bin/timeout", args);
}

program_result run_rota_tool(std::vector<std::string> args) {
    return run_bounded("120", program_path("rota_tool"), std::move(args));
}

std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    // A quote cannot be escaped inside single quotes, so it closes them, adds \' and opens them
    // again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A sanitizer build must accept faketime's library loaded ahead of its own.
program_result run_at_clock(long seconds, const std::string& program,
                            std::vector<std::string> args) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // env takes the NAME=value words before the command as variables. Options already in
    // ASAN_OPTIONS are kept, joined to the new one by a colon.
    std::vector<std::string> command{
        "FAKETIME_FMT=%s",
        "ASAN_OPTIONS=" + std::string(asan ? std::string(asan) + ":" : "") +
            "verify_asan_link_order=0",
        "faketime",
        "-f",
        std::to_string(seconds),
        program};
    command.insert(command.end(), args.begin(), args.end());
    return run_program("/usr/bin/env", command);
}

testing::AssertionResult faketime_is_installed() {
    // command is a shell builtin, which works here because std::system runs a shell.
    if (std::system("command -v faketime >/dev/null 2>&1") == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the faketime program is needed (Debian package faketime)";
}
