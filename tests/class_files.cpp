// Reading the test classes without the readers' messages on standard output.
#include "class_files.h"

#include <gtest/gtest.h>

#include "algorithm.h"
#include "support.h"

// Supplies tests with fixed descriptions of classes and the steps that turn one into a timetable.
// Each description is a function-local static, built at the first call and handed out by
// reference. load_class reads the two text files a description names, search_class runs the
// threaded search on the result, and csv_of turns slots into CSV text. Loading comes first,
// because the search takes its slots, examiners, week count and group count from the loaded_class.
const class_files& example_class() {
    static const class_files files{
        "example", "examples/creneaux.txt", 33, "examples/colleurs.txt", 16, 6, 15};
    return files;
}

const class_files& year_class() {
    static const class_files files{
        "year", "examples/year/creneaux.txt", 26, "examples/year/colleurs.txt", 14, 30, 12};
    return files;
}

const class_files& crowded_class() {
    static const class_files files{
        "crowded", "examples/creneaux.txt", 33, "examples/colleurs.txt", 16, 6, 18};
    return files;
}

const class_files& small_class() {
    static const class_files files{
        "small", "tests/fixtures/small_creneaux.txt", 8, "tests/fixtures/small_colleurs.txt", 5, 3,
        4};
    return files;
}

const class_files& info_week_class() {
    static const class_files files{"info_week",
                                   "tests/fixtures/info_week_creneaux.txt",
                                   22,
                                   "tests/fixtures/info_week_colleurs.txt",
                                   12,
                                   26,
                                   12};
    return files;
}

const class_files& one_info_examiner_class() {
    static const class_files files{"one info examiner",
                                   "tests/fixtures/one_info_creneaux.txt",
                                   6,
                                   "tests/fixtures/one_info_colleurs.txt",
                                   4,
                                   26,
                                   2};
    return files;
}

namespace {

// A relative path is put under ROTA_SOURCE_DIR, so the tests do not depend on the directory they
// are started from. The path must not be empty, since front() needs a first character.
std::string in_tree(const std::string& path) {
    return path.front() == '/' ? path : std::string(ROTA_SOURCE_DIR) + "/" + path;
}

}  // namespace

loaded_class load_class(const class_files& files) {
    loaded_class loaded{files, {}, {}, {}};
    const reader_outcome read = run_reader([&] {
        loaded.edt =
            import_creneaux_oneweek(in_tree(files.slots).c_str(), files.n_slots, files.n_weeks);
        loaded.chads = import_colleurs_oneweek(in_tree(files.colleurs).c_str(), files.n_colleurs,
                                               files.n_weeks, files.n_slots);
    });
    // Thrown before the week split, so slots from a failed read are never split or returned.
    if (read.failed) throw input_error(files.name, read.error);
    loaded.weeks_len =
        split_weeks(loaded.edt.data(), static_cast<int>(loaded.edt.size()), files.n_weeks);
    return loaded;
}

std::string csv_of(const std::vector<creneau>& edt) {
    const scratch_dir dir;
    const std::string path = dir.path("timetable.csv");
    write_to_file(path.c_str(), edt.data(), static_cast<int>(edt.size()));
    return read_file(path);
}

// Options not set here keep the defaults of search_options. The progress object is local, so a
// caller sees only the final result.
search_result search_class(const loaded_class& c, unsigned seed, int attempts, int jobs) {
    search_options options;
    options.seed = seed;
    options.attempts = attempts;
    options.jobs = jobs;
    search_progress progress;
    return parallel_search(c.edt, c.chads, c.files.n_weeks, c.files.n_groups, options, progress);
}
