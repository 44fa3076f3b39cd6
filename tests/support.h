// Helpers shared by the tests: hand-built slots and examiners, scripted random
// draws for the placement, scratch directories and whole-file reads.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "algorithm.h"
#include "structure.h"

// A date in September 2023 unless told otherwise; 11 September 2023 is a Monday.
date at(int hour, int day, int month = 9, int year = 2023);

// A free slot starting at `d`.
creneau slot_at(date d, int length = 1);

colleur examiner(const std::string& name, topic mat, const std::vector<date>& disp);

// `prefix` followed by the number, as a name: "E" and 3 give "E3".
std::string numbered(const std::string& prefix, int n);

// Group 0, no subject and the name "none", as the readers leave every slot.
bool is_free(const creneau& slot);

// The distinct starts of the slots, in timetable order.
std::vector<date> starts_of(const std::vector<creneau>& edt);

// The week given repeated `n_weeks` times, seven days apart.
std::vector<creneau> repeat_weekly(const std::vector<creneau>& week, int n_weeks);

// Random draws chosen by the test: the script first, then `after` for ever.
class scripted_draws : public random_source {
  public:
    explicit scripted_draws(std::vector<int> script = {}, int after = 0);
    int draw() override;
    int count() const { return count_; }

  private:
    std::vector<int> script_;
    int after_;
    int count_ = 0;
};

// A directory of its own for one test, removed with everything in it.
class scratch_dir {
  public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    std::string path(const std::string& name) const;
    // Writes `content` byte for byte into a file of the directory; returns its path.
    std::string write(const std::string& name, const std::string& content) const;

  private:
    std::filesystem::path dir_;
};

std::string read_file(const std::filesystem::path& path);

// The lines of a text, each without its line feed.
std::vector<std::string> lines_of(const std::string& text);

// A case's words as the name of a parameterised test: its letters and digits.
std::string test_name_of(const char* words);

// The lines of a timetable CSV after its header, each cut at its commas
// (for CSVs without quoted fields).
std::vector<std::vector<std::string>> csv_rows(const std::string& csv);

// What a reader printed on standard output, and the input error it threw if any.
struct reader_outcome {
    std::string printed;
    bool failed = false;
    std::string error;
};

template <class Read>
reader_outcome run_reader(Read read) {
    reader_outcome outcome;
    testing::internal::CaptureStdout();
    try {
        read();
    } catch (const input_error& e) {
        outcome.failed = true;
        outcome.error = e.what();
    }
    outcome.printed = testing::internal::GetCapturedStdout();
    return outcome;
}

// True when `message` is `path` followed by `where` and more: ":12: " or ": ";
// a line may be followed by its column, as in ":12:7: ".
bool names_place(const std::string& message, const std::string& path, const std::string& where);
