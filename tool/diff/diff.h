// rota_tool diff: the colles that differ between two timetables, group by
// group, as a teacher reads them ("group 4, week 12: Maths moved from
// M. Bernard Mon 16h to Mme Petit Tue 17h") and as JSON. plan --keep prints
// the same for its repair.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/class_model.h"
#include "model/wording.h"
#include "structure.h"

// The week of a colle that falls in none of the class's weeks of colles
// (before or after its year, or in a week of holidays).
inline constexpr int no_week = -1;

// One colle of a timetable CSV.
struct listed_colle {
    int line = 0;
    date start{};
    int length = 1;
    int group = 0;
    int week = 0;  // from 0, or no_week
    std::string examiner;
    std::string subject;
};

// The colles of a timetable CSV text (lines that do not read as a slot left
// out), with their week: the rank of the line's calendar week among
// `mondays`, the Mondays of a class's weeks of colles (class_year) or those of
// the CSVs themselves (mondays_of_csvs).
std::vector<listed_colle> colles_of_csv(std::string_view text,
                                        const std::vector<civil_day>& mondays);

// The Mondays of the calendar weeks that hold a line of any of the texts, in order.
std::vector<civil_day> mondays_of_csvs(const std::vector<std::string_view>& texts);

struct colle_change {
    enum class kind { moved, added, removed };
    kind what = kind::moved;
    int group = 0;
    int week = 0;  // from 0, or no_week
    std::string subject;
    std::optional<listed_colle> before;
    std::optional<listed_colle> after;
};

// The changes from `before` to `after`, by group, week and subject: a colle
// of a group, week and subject at another start, length or examiner has
// moved; one only in `after` is added, one only in `before` removed. A colle
// of no week is one of its calendar week.
std::vector<colle_change> colle_changes(const std::vector<listed_colle>& before,
                                        const std::vector<listed_colle>& after);

// Every change on a line of its own, in the words of `say`, escaped as by
// printable so that a name cannot break its line.
std::string changes_text(const std::vector<colle_change>& changes, const wording& say);

nlohmann::ordered_json changes_json(const std::vector<colle_change>& changes);

struct diff_options {
    std::string before;
    std::string after;
    std::string class_file;  // empty: weeks counted from the CSVs' own Mondays
    bool json = false;
};

// What diff prints: the changes from the timetable `before` to `after`, as
// text in the class's language (English without a class) or as JSON.
// Throws input_error when a file cannot be read or holds a line that does
// not read as a slot.
std::string run_diff(const diff_options& options);
