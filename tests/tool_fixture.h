// The small class that the rota_tool tests check and export, in
// tests/fixtures/tool/: 7 slots a week from Monday 2 September 2024 (two of
// them on Tuesday at 14h, a two-hour one on Friday at 14h), 5 examiners, one
// of them "Alpha, Anne" with a comma, and a clean timetable of 4 weeks for 2
// groups that keeps the rotation and loses no point of score.
#pragma once

#include <string>
#include <vector>

#include "support.h"

inline std::string tool_fixture(const std::string& name) {
    return std::string(ROTA_SOURCE_DIR) + "/tests/fixtures/tool/" + name;
}

inline const std::string tool_slots = tool_fixture("creneaux.txt");
inline const std::string tool_colleurs = tool_fixture("colleurs.txt");
inline const std::string clean_csv = tool_fixture("clean.csv");

inline std::string joined_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The clean timetable with the `salle` column, the room of each line
// "R<line>", as a class with rooms writes it.
inline std::string clean_csv_with_rooms() {
    std::vector<std::string> lines = lines_of(read_file(clean_csv));
    lines[0] += ",salle";
    for (size_t i = 1; i < lines.size(); ++i) lines[i] += ",R" + std::to_string(i + 1);
    return joined_lines(lines);
}

// The clean timetable with line `line` (from 1) replaced by `text`, or
// deleted when `text` is null.
inline std::string edited_clean_csv(int line, const char* text) {
    std::vector<std::string> lines = lines_of(read_file(clean_csv));
    if (text == nullptr) {
        lines.erase(lines.begin() + (line - 1));
    } else {
        lines[static_cast<size_t>(line - 1)] = text;
    }
    return joined_lines(lines);
}
