// The judge keeps its own calendar (std::chrono), its own copy of the
// rotation's counters, and its own score rules.
#include "timetable_judge.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "algorithm.h"

namespace {

// Works out afresh, from the CSV text, whether a timetable keeps the rules and what it scores.
// Each line is cut into fields, paired by position with its slot and checked on its own and
// against earlier rows; colles with a known examiner are then filed by examiner, by group and by
// week. A second pass over the groups compares what was held with the rotation and takes off
// points for pairs of colles. Broken rules are gathered, and judging stops early only when a line
// or the number of rows does not fit.
struct csv_row {
    int hour, day, month, year, length, group;
    std::string name, subject;
};

// A trailing comma adds no empty field, because getline finds nothing left to read: "a,b," gives
// two. Quotes have no meaning here, so a comma inside a name makes one field more.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    return fields;
}

// Days since 1 January 1970, so differences hold across the ends of months and years: 30 September
// and 2 October are 2 apart.
int day_number(int day, int month, int year) {
    using namespace std::chrono;
    return sys_days{std::chrono::year{year} / month / day}.time_since_epoch().count();
}

// The rotation as the placement's counters run it, week after week.
std::vector<std::set<std::string>> due_by_week(int grp, int n_weeks) {
    std::vector<std::set<std::string>> due(static_cast<size_t>(n_weeks));
    topic rotation = grp % 2 == 1 ? PHYSICS : ENGLISH;
    // Weeks left before one without maths. Group 1 starts at 0, so week 0 has none and weeks 1 to
    // 3 have it; group 2 starts at 1 and has none in week 1.
    int math = (grp - 1) % 4;
    int info = -20;
    for (int w = 0; w < n_weeks; ++w) {
        if (math == 0) {
            math = 3;
        } else {
            --math;
            due[w].insert("Maths");
        }
        // Turned before it is used, so an odd group, set to physics above, begins with English.
        rotation = rotation == ENGLISH ? PHYSICS : ENGLISH;
        due[w].insert(subject_word(rotation));
        // From -20 the count first reaches 6 in week 25, counting from 0; after the reset info is
        // due every sixth week, in 31, 37 and so on.
        if (++info > 5) {
            due[w].insert("Info");
            info = 0;
        }
    }
    return due;
}

struct placed {
    int row, day, hour, length;
};

bool overlapping(const placed& a, const placed& b) {
    // The end hour is not part of a slot: 14h for two hours overlaps 15h, 14h for one hour does
    // not.
    return a.day == b.day && a.hour < b.hour + b.length && b.hour < a.hour + a.length;
}

// Points lost by two colles of one group; the cases add up. Weeks do not matter, only days: Friday
// 18h and the next Monday 18h are 3 apart and cost 10.
int pair_points(const placed& a, const placed& b) {
    const int days = std::abs(a.day - b.day);
    int points = 0;
    if (days == 0) points += 4;
    if (days == 7 && a.hour == b.hour) points += 5;
    if (days <= 4 && a.hour == 18 && b.hour == 18) points += 10;
    return points;
}

}  // namespace

judgement judge_timetable(const std::string& csv, const std::vector<creneau>& slots,
                          const std::vector<colleur>& chads, int n_weeks, int n_groups) {
    judgement verdict;
    // Row 0 is the first line after the header, but it also stands for faults that belong to no
    // single row.
    auto broken = [&](int row, const std::string& what) {
        verdict.broken.push_back("row " + std::to_string(row) + ": " + what);
    };
    std::stringstream in(csv);
    std::string line;
    std::getline(in, line);
    if (line != "hour,day,month,year,length,group,colleur,matiere") broken(0, "header " + line);
    std::vector<csv_row> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = split(line);
        if (f.size() != 8) {
            broken(static_cast<int>(rows.size()), "not eight fields: " + line);
            return verdict;
        }
        rows.push_back(csv_row{std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]),
                               std::stoi(f[4]), std::stoi(f[5]), f[6], f[7]});
    }
    if (rows.size() != slots.size()) {
        broken(0, std::to_string(rows.size()) + " rows for " + std::to_string(slots.size()) +
                      " slots");
        return verdict;
    }
    // A row's week comes from its position: 14 slots over 2 weeks give 7, so row 7 opens week 1.
    // This rests on slots in week order, equally many in each week.
    const int per_week = static_cast<int>(slots.size()) / n_weeks;
    std::map<std::string, std::vector<placed>> by_examiner;
    std::map<int, std::vector<placed>> by_group;
    std::map<std::pair<int, int>, std::vector<std::string>> subjects;  // group, week
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const csv_row& row = rows[r];
        const creneau& slot = slots[r];
        if (row.hour != slot.date.hour || row.day != slot.date.day ||
            row.month != slot.date.month || row.year != slot.date.year ||
            row.length != slot.length) {
            broken(r, "not the slot of the slot file");
        }
        if (row.group == 0) {
            if (row.name != "none" || row.subject != "_") broken(r, "free slot with a colle");
            continue;
        }
        if (row.group < 1 || row.group > n_groups) broken(r, "no such group");
        const colleur* guy = nullptr;
        for (const colleur& c : chads) {
            if (row.name == c.name && row.subject == subject_word(c.mat)) guy = &c;
        }
        if (guy == nullptr) {
            broken(r, row.name + " is no examiner of " + row.subject);
            // The colle is not filed, so if its subject was due it also counts as missing.
            continue;
        }
        bool available = false;
        for (const date& d : guy->disp) {
            available |= d.hour == row.hour && d.day == row.day && d.month == row.month &&
                         d.year == row.year;
        }
        if (!available) broken(r, row.name + " is not available");
        if ((row.subject == "Info") != (row.length == 2)) broken(r, "wrong slot length");
        const placed here{r, day_number(row.day, row.month, row.year), row.hour, row.length};
        // Only earlier rows are filed yet, so a clash is reported once, at the later row. The key
        // is the name alone, so someone listed for two subjects is still one person.
        for (const placed& other : by_examiner[row.name]) {
            if (overlapping(here, other))
                broken(r, row.name + " also in row " + std::to_string(other.row));
        }
        for (const placed& other : by_group[row.group]) {
            if (overlapping(here, other)) {
                broken(r, "group " + std::to_string(row.group) + " also in row " +
                              std::to_string(other.row));
            }
        }
        by_examiner[row.name].push_back(here);
        by_group[row.group].push_back(here);
        subjects[{row.group, r / per_week}].push_back(row.subject);
    }
    for (int g = 1; g <= n_groups; ++g) {
        const std::vector<std::set<std::string>> due = due_by_week(g, n_weeks);
        for (int w = 0; w < n_weeks; ++w) {
            const std::vector<std::string>& held = subjects[{g, w}];
            const std::set<std::string> distinct(held.begin(), held.end());
            if (distinct.size() != held.size()) broken(0, "a subject twice in a week");
            for (const std::string& s : held) {
                if (due[w].count(s) == 0) broken(0, s + " not due to group " + std::to_string(g));
            }
            for (const std::string& s : due[w]) verdict.missing += distinct.count(s) == 0;
        }
        int score = 100;
        const std::vector<placed>& colles = by_group[g];
        for (size_t i = 0; i < colles.size(); ++i) {
            for (size_t j = i + 1; j < colles.size(); ++j)
                score -= pair_points(colles[i], colles[j]);
        }
        verdict.total += score;
    }
    // The count already covers all groups, so it is taken off once, after the loop.
    verdict.total -= 30 * verdict.missing;
    return verdict;
}
