// Reading the test classes without the readers' messages on standard output.
#include "class_files.h"

#include <gtest/gtest.h>

#include "algorithm.h"
#include "support.h"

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

loaded_class load_class(const class_files& files) {
    const std::string root = std::string(ROTA_SOURCE_DIR) + "/";
    loaded_class loaded{files, {}, {}, {}};
    testing::internal::CaptureStdout();
    loaded.edt =
        import_creneaux_oneweek((root + files.slots).c_str(), files.n_slots, files.n_weeks);
    loaded.chads = import_colleurs_oneweek((root + files.colleurs).c_str(), files.n_colleurs,
                                           files.n_weeks, files.n_slots);
    testing::internal::GetCapturedStdout();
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
