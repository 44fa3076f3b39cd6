// The checks of a run's outputs against its inputs and against each other.
#include "export/run_outputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "export/export.h"
#include "output_file.h"

namespace {

namespace fs = std::filesystem;

// Whether two paths name one file: the same inode when both exist, else the
// same path once the links of its existing part are resolved.
bool same_file(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    const bool a_exists = stat(a.c_str(), &first) == 0;
    const bool b_exists = stat(b.c_str(), &second) == 0;
    if (a_exists && b_exists) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (a_exists != b_exists) return false;
    std::error_code error;
    const fs::path resolved_a = fs::weakly_canonical(a, error);
    if (error) return a == b;
    const fs::path resolved_b = fs::weakly_canonical(b, error);
    return !error && resolved_a == resolved_b;
}

std::string folder_of(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

// Whether a folder takes new entries: one made and removed at once tells,
// where permissions alone do not (a read-only file system, or root).
bool takes_new_entries(const fs::path& folder) {
    std::string probe = (folder / ".rota-probe-XXXXXX").string();
    if (mkdtemp(probe.data()) == nullptr) return false;
    rmdir(probe.c_str());
    return true;
}

// A folder that stands where a calendar goes could not be replaced by it.
void refuse_folders_named_as_calendars(const std::string& dir) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        if (is_calendar_name(entry.path().filename().string()) &&
            fs::is_directory(entry.symlink_status(error))) {
            throw output_error(entry.path().string(), "is a folder, where a calendar would go");
        }
    }
}

// The calendar folder can be written to, or made where it is missing.
void check_calendar_folder(const std::string& dir) {
    struct stat folder;
    if (stat(dir.c_str(), &folder) == 0) {
        if (!S_ISDIR(folder.st_mode)) throw output_error(dir, "is not a folder");
        if (!takes_new_entries(dir)) {
            throw output_error(dir,
                               std::string("cannot write in the folder: ") + std::strerror(errno));
        }
        refuse_folders_named_as_calendars(dir);
        return;
    }
    if (errno != ENOENT) throw output_error(dir, std::strerror(errno));
    // Missing: the first folder above it that exists must take new folders.
    fs::path above = fs::absolute(dir).parent_path();
    std::error_code error;
    while (!fs::exists(above, error) && above.has_relative_path()) above = above.parent_path();
    if (!fs::is_directory(above, error) || !takes_new_entries(above)) {
        throw output_error(dir, "cannot create the folder in " + above.string());
    }
}

// A file that a calendar of `dir` would replace or sweep away.
bool stands_as_calendar(const std::string& path, const std::string& dir) {
    return is_calendar_name(fs::path(path).filename().string()) && same_file(folder_of(path), dir);
}

void check_file_output(const std::string& path, const char* what,
                       const std::vector<run_input>& inputs) {
    check_output_path(path.c_str());
    check_not_an_input(path, what, inputs);
}

}  // namespace

void check_not_an_input(const std::string& path, const char* what,
                        const std::vector<run_input>& inputs) {
    for (const run_input& input : inputs) {
        check_output_is_not_input(path.c_str(), input.path.c_str(), input.role, what);
    }
}

void check_run_outputs(const std::vector<run_input>& inputs, const run_outputs& outputs) {
    // The files written, each checked against the inputs and those before it.
    std::vector<run_input> kept = inputs;
    std::vector<run_input> files;
    for (const run_input& output :
         {run_input{outputs.csv, "the timetable"}, run_input{outputs.html, "the page"},
          run_input{outputs.xlsx, "the workbook"}}) {
        if (output.path.empty()) continue;
        check_file_output(output.path, output.role, inputs);
        for (const run_input& earlier : files) {
            if (same_file(earlier.path, output.path)) {
                throw output_error(output.path, std::string("is also ") + earlier.role +
                                                    "'s path; give " + output.role + " another");
            }
        }
        files.push_back(output);
        kept.push_back(output);
    }
    if (outputs.ics.empty()) return;
    check_calendar_folder(outputs.ics);
    for (const run_input& file : kept) {
        if (same_file(file.path, outputs.ics)) {
            throw output_error(outputs.ics, std::string("is ") + file.role +
                                                "; the calendars need a folder of their own");
        }
        if (stands_as_calendar(file.path, outputs.ics)) {
            throw output_error(file.path, std::string("is ") + file.role +
                                              ", named as a calendar in the calendar folder " +
                                              outputs.ics + ", which the calendars would replace");
        }
    }
}
