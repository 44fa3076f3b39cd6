// The judge of a class's timetable CSV, written apart from the planner.
#include "class_judge.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

namespace {

// Days since 1 March of year 0, for dates of the Gregorian calendar.
long day_number(int y, int m, int d) {
    // January and February count as months 13 and 14 of the year before, so a leap day falls at
    // the end of the counted year. 29 February 2024 and 1 March 2024 thus get consecutive numbers.
    // The callers use the results only in comparisons and differences.
    if (m <= 2) {
        --y;
        m += 12;
    }
    return 365L * y + y / 4 - y / 100 + y / 400 + (153 * (m - 3) + 2) / 5 + d;
}

long day_number(civil_day d) { return day_number(d.year, d.month, d.day); }

bool off(const class_calendar& cal, long n) {
    for (const day_range& r : cal.holidays) {
        if (n >= day_number(r.first) && n <= day_number(r.last)) return true;
    }
    for (const civil_day& d : cal.closed) {
        if (day_number(d) == n) return true;
    }
    return false;
}

// Splits on commas outside quotes and drops the enclosing quotes, so 7,"a, ""b""" gives the two
// fields 7 and a, "b". An empty line still gives one empty field.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        // The doubled quote has to be tested before the single one, which would otherwise toggle
        // the quoted state twice and lose the character.
        if (quoted && ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += ch;
        }
    }
    return fields;
}

// One line of the CSV with a group in it. Groups count from 1, weeks of colles from 0, and
// examiner and subject are indices into the class model.
struct held_colle {
    int line;
    long day;
    int hour;
    int hours;
    int group;
    int examiner;
    int subject;
    int week;
};

// Hours are half-open: a colle from 14 to 16 does not overlap one that starts at 16 on the same
// day.
bool overlap(const held_colle& a, const held_colle& b) {
    return a.day == b.day && a.hour < b.hour + b.hours && b.hour < a.hour + a.hours;
}

// Tells whether the cadence wants a colle in `week`, counted from 0, while from_week and
// until_week count from 1. With every 3, weeks 1, phase 1 and from_week 1, the weeks due are 1, 4,
// 7 and so on.
bool due(const cadence& when, int phase, int week) {
    const int counted = week + 1 - when.from_week;
    if (counted < 0 || week + 1 > when.until_week) return false;
    // The remainder is taken twice because % keeps the sign of a negative left side, as when the
    // phase exceeds the counted remainder.
    return ((counted % when.every - phase) % when.every + when.every) % when.every < when.weeks;
}

// Whether an examiner's slot holds colles in week `week` of colles (from 0)
// on day `day`: between its first and last days, both included, and in the
// weeks w (from 1) where w - 1 - offset is a multiple of `every`.
bool slot_open(const class_slot& s, int week, long day) {
    // A bound that is not set leaves that side open.
    if (s.first_day && day < day_number(*s.first_day)) return false;
    if (s.last_day && day > day_number(*s.last_day)) return false;
    return ((week - s.offset) % s.every + s.every) % s.every == 0;
}

// The group's place among the subject's groups, from 0; nothing when it
// does not take the subject.
std::optional<int> rank_in(const class_subject& subject, int group) {
    // An empty list means that the whole class takes the subject.
    if (subject.groups.empty()) return group - 1;
    const auto it = std::find(subject.groups.begin(), subject.groups.end(), group);
    if (it == subject.groups.end()) return std::nullopt;
    // The rank follows the order of the list, not the group numbers: in {4, 2}, group 4 has rank 0
    // and group 2 rank 1. Reordering the list therefore shifts the stated phases.
    return static_cast<int>(it - subject.groups.begin());
}

// Carries the state of one judgement through its steps. list_weeks fills the week map that the
// slots, lines and cadences depend on, read_line collects the colles, and the later checks read
// them. The model is held by reference and must outlive the judge.
struct judge {
    const class_model& c;
    class_judgement out;
    std::map<long, int> week_of_monday;  // weeks of colles by their Monday
    std::vector<held_colle> colles;

    void fail(int line, const std::string& what) {
        out.broken.push_back("line " + std::to_string(line) + ": " + what);
    }

    // Numbers the weeks of colles, skipping a week whose slot weekdays are all off. With the
    // second calendar week off, the first, third and fourth become 0, 1 and 2, so a holiday does
    // not advance the cadences.
    void list_weeks() {
        std::set<int> days;
        for (const class_slot& s : c.slots) days.insert(s.weekday);
        long monday = day_number(c.calendar.first_monday);
        int week = 0;
        // Without slots no week could ever count and the loop would not end, hence the test on
        // `days`.
        while (week < c.calendar.weeks && !days.empty()) {
            const bool counts = std::any_of(days.begin(), days.end(),
                                            [&](int d) { return !off(c.calendar, monday + d); });
            if (counts) week_of_monday[monday] = week++;
            monday += 7;
        }
    }

    // The lines that the calendar asks for: every template slot of every
    // week of colles on a day that is not off, by day and hour.
    std::multiset<std::tuple<long, int, int>> expected_slots() const {
        // A multiset, because several slots may share day, hour and length, and each needs its own
        // line.
        std::multiset<std::tuple<long, int, int>> expected;
        for (const auto& [monday, week] : week_of_monday) {
            for (const class_slot& s : c.slots) {
                const long day = monday + s.weekday;
                if (!off(c.calendar, day) && slot_open(s, week, day))
                    expected.insert({day, s.hour, s.hours});
            }
        }
        return expected;
    }

    int examiner_index(const std::string& name) const {
        for (size_t e = 0; e < c.examiners.size(); ++e) {
            if (c.examiners[e].name == name) return static_cast<int>(e);
        }
        return -1;
    }

    // Uses up one expected slot and, for a group's line, records a colle. Failures that leave
    // nothing sensible to check return at once; the others are noted and the checks go on.
    void read_line(int number, const std::string& line,
                   std::multiset<std::tuple<long, int, int>>& expected) {
        const std::vector<std::string> f = fields_of(line);
        const size_t width = c.has_rooms() ? 9 : 8;
        if (f.size() != width) return fail(number, "wrong number of fields");
        const int hour = std::stoi(f[0]), hours = std::stoi(f[4]), group = std::stoi(f[5]);
        const long day = day_number(std::stoi(f[3]), std::stoi(f[2]), std::stoi(f[1]));
        const auto slot = expected.find({day, hour, hours});
        if (slot == expected.end()) return fail(number, "no slot of the calendar");
        // Erasing by iterator removes a single copy; erasing by value would drop the equal slots
        // too.
        expected.erase(slot);
        // Group 0 marks a free slot, which uses up its place in the calendar but adds no colle.
        if (group == 0) {
            if (f[6] != "none" || f[7] != "_") fail(number, "a free slot with a colle");
            return;
        }
        if (group < 1 || group > c.groups) return fail(number, "group beyond the class");
        const int e = examiner_index(f[6]);
        if (e < 0) return fail(number, "unknown examiner");
        const class_examiner& examiner = c.examiners[static_cast<size_t>(e)];
        const class_subject& subject = c.subjects[static_cast<size_t>(examiner.subject)];
        if (subject.name != f[7]) fail(number, "not the examiner's subject");
        if (subject.hours != hours) fail(number, "a slot of the wrong length");
        // 1 January 2024 was a Monday.
        const long monday = day - ((day - day_number(2024, 1, 1)) % 7 + 7) % 7;
        // Weekdays run from 0 for Monday. Sunday 31 December 2023 is -1 day from the reference,
        // which the double remainder turns into 6, so its Monday is 25 December.
        const int weekday = static_cast<int>(day - monday);
        const bool free = std::any_of(
            examiner.free.begin(), examiner.free.end(),
            [&](const weekly_start& s) { return s.weekday == weekday && s.hour == hour; });
        // An examiner's own slot is theirs alone, in its room, on its days.
        const std::string room = c.has_rooms() ? f[8] : "";
        // The lookup relies on the match above: an expected day was built from a Monday in this
        // map plus a slot's weekday.
        const int week = week_of_monday.at(monday);
        const bool own = std::any_of(c.slots.begin(), c.slots.end(), [&](const class_slot& s) {
            return s.owner == e && s.weekday == weekday && s.hour == hour && s.hours == hours &&
                   s.room == room && slot_open(s, week, day);
        });
        if (!free && !own) fail(number, "examiner not free at that start");
        for (const day_range& r : examiner.absent) {
            if (day >= day_number(r.first) && day <= day_number(r.last))
                fail(number, "examiner absent");
        }
        for (const busy_time& b : c.busy) {
            // A busy time that names no groups applies to the whole class.
            const bool named =
                b.groups.empty() || std::count(b.groups.begin(), b.groups.end(), group) > 0;
            if (named && b.weekday == weekday && week + 1 >= b.first_week &&
                week + 1 <= b.last_week &&
                hour < b.to && b.from < hour + hours) {
                fail(number, "group busy");
            }
        }
        // A colle is kept even when a check from the subject's name onwards failed, so clashes and
        // cadences still see it. Its subject is the examiner's, not the one written on the line.
        colles.push_back({number, day, hour, hours, group, e, examiner.subject, week});
    }

    void check_clashes() {
        for (size_t i = 0; i < colles.size(); ++i) {
            for (size_t j = i + 1; j < colles.size(); ++j) {
                // Each pair is met once and reported on its later line; it can fail for both the
                // group and the examiner.
                if (!overlap(colles[i], colles[j])) continue;
                if (colles[i].group == colles[j].group) fail(colles[j].line, "group in two places");
                if (colles[i].examiner == colles[j].examiner)
                    fail(colles[j].line, "examiner in two places");
            }
        }
        // The limit counts colles, not hours, per week of colles.
        std::map<std::pair<int, int>, int> per_week;
        for (const held_colle& h : colles) ++per_week[{h.examiner, h.week}];
        for (const auto& [key, n] : per_week) {
            const std::optional<int>& most =
                c.examiners[static_cast<size_t>(key.first)].most_per_week;
            if (most && n > *most) out.broken.push_back("examiner over its weekly limit");
        }
    }

    // Held colles of a group and subject, by week.
    std::map<int, int> held_weeks(int group, int subject) const {
        std::map<int, int> weeks;
        for (const held_colle& h : colles) {
            if (h.group == group && h.subject == subject) ++weeks[h.week];
        }
        return weeks;
    }

    // Tries the allowed phases for each group and subject. A colle too many rules a phase out,
    // while absent ones are only counted, and the smallest count among the fitting phases goes to
    // `missing`.
    void check_cadences() {
        const int n_weeks = static_cast<int>(week_of_monday.size());
        for (int g = 1; g <= c.groups; ++g) {
            for (size_t s = 0; s < c.subjects.size(); ++s) {
                const cadence& when = c.subjects[s].when;
                const std::map<int, int> held = held_weeks(g, static_cast<int>(s));
                const std::optional<int> rank = rank_in(c.subjects[s], g);
                if (!rank) {
                    if (!held.empty())
                        out.broken.push_back("group " + std::to_string(g) + " without " +
                                             c.subjects[s].name + " has its colles");
                    continue;
                }
                int fewest_missing = -1;
                bool fits = false;
                // A free phase may be any; the others are the one the class states.
                for (int p = 0; p < when.every; ++p) {
                    const int base = when.phase == phase_kind::together ? 0 : *rank;
                    // With every 3, offset 1 and rank 4, the stated phase is (4 + 1) % 3 = 2.
                    const int stated =
                        ((base + when.offset) % when.every + when.every) % when.every;
                    if (when.phase != phase_kind::free && p != stated) continue;
                    int missing = 0;
                    bool extra = false;
                    for (int w = 0; w < n_weeks; ++w) {
                        const int n = held.count(w) ? held.at(w) : 0;
                        if (due(when, p, w)) {
                            missing += n == 0;
                            extra |= n > 1;
                        } else {
                            extra |= n > 0;
                        }
                    }
                    // Take a free cadence of every 2, weeks 1, from week 1 to 4, with one colle in
                    // week 0. Phase 1 is ruled out by that colle; phase 0 fits with one missing,
                    // in week 2.
                    if (extra) continue;
                    if (!fits || missing < fewest_missing) fewest_missing = missing;
                    fits = true;
                }
                if (!fits) {
                    out.broken.push_back("group " + std::to_string(g) + " off the cadence of " +
                                         c.subjects[s].name);
                } else {
                    out.missing += fewest_missing;
                }
            }
        }
    }

    void count_breaches() {
        if (!c.rules.same_examiner_within) return;
        const int within = *c.rules.same_examiner_within;
        for (int g = 1; g <= c.groups; ++g) {
            for (size_t s = 0; s < c.subjects.size(); ++s) {
                std::vector<held_colle> mine;
                for (const held_colle& h : colles) {
                    if (h.group == g && h.subject == static_cast<int>(s)) mine.push_back(h);
                }
                // Sorted by day, so that neighbours in `mine` are successive colles whatever the
                // order of the lines.
                std::sort(mine.begin(), mine.end(),
                          [](const held_colle& a, const held_colle& b) { return a.day < b.day; });
                for (size_t i = 0; i < mine.size(); ++i) {
                    // The window counts colles, not weeks. For examiners A, B, A, a value of 3
                    // finds one breach and a value of 2 finds none.
                    for (size_t j = i + 1; j < mine.size() && j - i < static_cast<size_t>(within);
                         ++j) {
                        out.breaches += mine[i].examiner == mine[j].examiner;
                    }
                }
            }
        }
    }

    // Starts each group at 100 points and adds the rule values for each pair of its colles. It
    // must run after check_cadences, which sets `missing`.
    void add_scores() {
        for (int g = 1; g <= c.groups; ++g) {
            int points = 100;
            std::vector<held_colle> mine;
            for (const held_colle& h : colles) {
                if (h.group == g) mine.push_back(h);
            }
            for (size_t i = 0; i < mine.size(); ++i) {
                for (size_t j = i + 1; j < mine.size(); ++j) {
                    const long dist = std::labs(mine[i].day - mine[j].day);
                    if (dist == 0) points += c.rules.same_day;
                    if (dist == 7 && mine[i].hour == mine[j].hour)
                        points += c.rules.same_hour_next_week;
                    // The tests are not exclusive, and four days apart still counts: Monday and
                    // Friday at 18h match, while two Mondays in a row match only the rule above.
                    if (dist <= 4 && mine[i].hour == 18 && mine[j].hour == 18) {
                        points += c.rules.both_evenings_within_4_days;
                    }
                }
            }
            out.total += points;
        }
        // Fifteen groups without a scoring pair and with two missing colles give 1500 - 60 = 1440.
        out.total -= 30 * out.missing;
    }
};

}  // namespace

// Weeks come first, then the expected slots, then the lines, and the checks last, since each step
// reads what the earlier ones left. An empty CSV fails on its header and leaves every expected
// slot without a line.
class_judgement judge_class_csv(const std::string& csv, const class_model& c) {
    judge j{c, {}, {}, {}};
    j.list_weeks();
    std::multiset<std::tuple<long, int, int>> expected = j.expected_slots();
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    const std::string header = std::string("hour,day,month,year,length,group,colleur,matiere") +
                               (c.has_rooms() ? ",salle" : "");
    if (line != header) j.fail(1, "header " + line);
    for (int number = 2; std::getline(in, line); ++number) j.read_line(number, line, expected);
    if (!expected.empty())
        j.out.broken.push_back(std::to_string(expected.size()) + " slots without a line");
    j.check_clashes();
    j.check_cadences();
    j.count_breaches();
    j.add_scores();
    return j.out;
}
