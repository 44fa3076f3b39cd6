// The counting of the page's and the spreadsheet's statistics.
#include "export/export_figures.h"

#include <map>
#include <tuple>
#include <utility>

namespace {

using subject_key = std::pair<int, std::string>;  // rank and name, the grid's order

// The column of every subject that a colle or a missing colle names.
std::map<subject_key, size_t> subject_columns(const shown_timetable& shown) {
    std::map<subject_key, size_t> columns;
    for (const shown_line& line : shown.lines) {
        // The column numbers wait until the map is full, since a subject met late may sort first.
        // Free lines and colles outside the weeks are left out, by the same test as in figures_of.
        if (line.taken && line.week >= 0) columns.try_emplace({line.subject_rank, line.subject}, 0);
    }
    for (const shown_missing& m : shown.missing)
        columns.try_emplace({m.subject_rank, m.subject}, 0);
    size_t next = 0;
    // The map's order numbers the columns from 0: rank 0 "Maths" and rank 2 "English" get columns
    // 0 and 1, whatever line named them first.
    for (auto& [subject, column] : columns) column = next++;
    return columns;
}

}  // namespace

timetable_figures figures_of(const shown_timetable& shown) {
    timetable_figures figures;
    const std::map<subject_key, size_t> columns = subject_columns(shown);
    for (const auto& [subject, column] : columns) figures.subjects.push_back(subject.second);
    std::map<int, group_figures> groups;
    for (int g : shown.groups) {
        // A group without colle still gets its row, filled with a zero per subject.
        groups[g] = {g, std::vector<int>(columns.size()), std::vector<int>(columns.size())};
    }
    std::map<std::tuple<int, std::string, std::string>, examiner_figures> examiners;
    for (const shown_line& line : shown.lines) {
        // This must stay the test of subject_columns: a colle let through here alone would make
        // columns.at throw.
        if (!line.taken || line.week < 0) continue;
        const size_t column = columns.at({line.subject_rank, line.subject});
        // A colle whose group is not among the timetable's groups counts for its examiner but for
        // no group.
        if (const auto found = groups.find(line.group); found != groups.end()) {
            ++found->second.colles[column];
        }
        if (!line.has_examiner) continue;
        examiner_figures& e = examiners[{line.subject_rank, line.subject, line.examiner}];
        // Empty weeks mean the entry was just created by the lookup above.
        if (e.weeks.empty()) {
            e = {line.examiner, line.subject, std::vector<int>(shown.mondays.size()), 0};
        }
        ++e.weeks[static_cast<size_t>(line.week)];
        ++e.total;
    }
    for (const shown_missing& m : shown.missing) {
        if (const auto found = groups.find(m.group); found != groups.end()) {
            ++found->second.missing[columns.at({m.subject_rank, m.subject})];
        }
    }
    // The output follows the order of shown.groups, not the map's ascending one.
    for (int g : shown.groups) figures.groups.push_back(groups.at(g));
    for (auto& [key, e] : examiners) figures.examiners.push_back(std::move(e));
    return figures;
}
