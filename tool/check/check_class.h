// rota_tool check --class: proves a timetable CSV against a class file: the
// hard conflicts (the slots, examiners and subjects of the class, overlaps,
// the calendar, busy groups, absences, weekly limits), each subject's cadence,
// the skipped colles with their cause, the examiners each group met, and the
// spacing score with the class's weights. Plain data, printed by
// check_class_report.h.
#pragma once

#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "algorithm.h"
#include "check/check.h"
#include "model/class_csv.h"
#include "model/class_model.h"
#include "model/year.h"

// A colle that leaves its subject's cadence, or the class's examiner rule.
struct class_deviation {
    int line;  // the colle at fault
    int group;
    int subject;
    int week;          // week of colles, from 0
    std::string rule;  // "cadence" or "same_examiner_within"
    std::string message;
};

// Why a due colle has no slot.
enum class skip_cause {
    calendar,  // the week's holidays or closed days took the slots it needed
    too_few,   // the week has too few slots or examiners for the colles due
    search,    // there was room: the timetable left it out
};

const char* skip_cause_name(skip_cause cause);

struct skipped_colle {
    int group;
    int subject;
    int week;  // from 0
    skip_cause cause;
    std::string message;  // the cause in the class's words
};

// A pair of a group's colles that costs points, with the class's weights.
struct class_pair {
    int earlier_line;
    int later_line;
    score_penalty cost;
};

struct group_spacing {
    int group;
    int score;  // 100 and the weighted costs of its pairs
    std::vector<class_pair> pairs;
};

// How many times each group met each examiner of a subject.
struct examiner_meetings {
    int subject;
    std::vector<int> examiners;         // the class's examiners of the subject
    std::vector<std::vector<int>> met;  // met[group - 1][k]: with examiners[k]
    std::vector<bool> takes = {};       // takes[group - 1]: whether the group has the subject
};

struct class_check_report {
    std::string class_path;
    std::string timetable_path;
    std::string class_name;
    std::string language;
    int groups = 0;
    int weeks = 0;
    civil_day first_monday;
    std::vector<conflict> conflicts;  // by line
    std::vector<class_deviation> deviations;
    std::vector<skipped_colle> skipped;
    std::vector<group_spacing> spacing;
    std::vector<examiner_meetings> meetings;
    std::vector<int> held;  // held[group - 1]: the group's colles in the timetable
    phase_table phases;     // as checked: a free phase is the one that fits best
    std::vector<std::string> subject_names;
    std::vector<std::string> examiner_names;
};

// What a skipped colle costs in the one total, as the search counts it.
inline constexpr int skipped_colle_points = 30;

// Checks a timetable read over the class.
class_check_report check_class_timetable(const class_model& c, const class_year& year,
                                         const class_csv& csv);

// Reads the CSV at `path` over the class and checks it; throws input_error
// only when the file cannot be read.
class_check_report run_class_check(const class_model& c, const class_year& year,
                                   const std::string& path);

// The spacing scores of every group, less the points of the skipped colles.
int class_total_score(const class_check_report& report);

// The colles that meet an examiner again sooner than same_examiner_within allows.
int examiner_breaches(const class_check_report& report);

// The colles each group misses in each subject: [subject][group - 1], and
// in all subjects: [group - 1].
struct group_losses {
    std::vector<std::vector<int>> of_subject;
    std::vector<int> in_all;
};
group_losses missing_by_group(const class_check_report& report);

// Whether the group takes the subject; every group does in a report
// without the examiners met.
bool takes_in_report(const class_check_report& report, int subject, int group);

// The fewest and the most colles of the subject that one of the groups
// taking it misses.
std::pair<int, int> missing_range(const class_check_report& report, const group_losses& missing,
                                  int subject);

// A group's spacing score less the points of its skipped colles: the
// scores of every group add up to the total.
int group_score_with_missing(const class_check_report& report, const group_spacing& group);

// What check --class finds of its own (beside the conflicts of reading the
// lines) on the part of a timetable that a change of some slots touches.
struct class_findings {
    std::vector<conflict> conflicts;
    std::vector<class_deviation> deviations;
    std::vector<skipped_colle> skipped;
};

// check --class over a timetable whose colles change in a few slots at a
// time, as the editor's drops do: it keeps what it learnt of the timetable
// it starts from (each group's colles of each subject, the phases, the weeks'
// room) and looks again only at what the changed slots touch, so that a
// change is judged in microseconds.
class class_check_around {
  public:
    class_check_around(const class_model& c, const class_year& year, const class_timetable& base);
    ~class_check_around();
    class_check_around(const class_check_around&) = delete;
    class_check_around& operator=(const class_check_around&) = delete;

    // The findings of check --class on `t`, a timetable that differs from the
    // base in the slots `changed` only: on their days and weeks for the
    // groups and examiners of their colles before and after, on those slots
    // themselves, and on the cadences and examiner rule of those groups'
    // subjects. Every finding of the whole check that the change can alter is
    // among them, worded as the whole check words it.
    class_findings findings(const class_timetable& t, std::span<const size_t> changed);

  private:
    // The groups due in subject `s` each week once the groups of `cadences`
    // (subject, group) have the phases of `phases`.
    std::vector<int> due_after(size_t s, const std::set<std::pair<size_t, int>>& cadences,
                               const phase_table& phases) const;

    struct base;
    std::unique_ptr<base> base_;
};
