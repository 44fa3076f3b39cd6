// Building and judging timetables: slot and examiner queries, the weekly
// placement, the group score, the search driver, the CSV writer, and beside
// the search the week-boundary lookups and the spacing heuristic.
#pragma once

#include <stdexcept>
#include <vector>

#include "structure.h"

// Where the placement takes its random numbers from. The programs draw from
// the C library's rand(), seeded once with srand; other front ends may give
// each search thread a generator of its own.
class random_source {
public:
    virtual ~random_source() = default;
    // A number from 0 to RAND_MAX.
    virtual int draw() = 0;
};

// The C library's rand().
random_source& c_library_rand();

bool is_equal_date(date d1, date d2);

// Slot and examiner queries.
std::vector<colleur> get_colleurs(const colleur* cl, int len_cl, date d, int* how_many);
void swap(int* arr, int i, int j);
void generate_random_perm(int* arr, int len, random_source& rng = c_library_rand());
void print_arr(const int* arr, int len);
void add_colle(creneau* edt, const colleur* chads, int grp, int id_edt, int id_chad);
void remove_colle(creneau* edt, int id_edt);
bool is_overlap(const creneau* edt, int len_edt, int id);
bool is_overlap_creneau(const creneau* edt, int len_edt, int id, int grp);
int free_math_space(const creneau* edt, int len_edt, int id);

// Places the colles of group `grp` for every week, counting in `skip_count`
// every colle that found no slot and examiner.
void add_colles_for_group_MP2I(const int* weeks_len, creneau* edt, int len_edt,
                               const colleur* chads, int len_chads, int n_weeks, int grp,
                               topic start_rotation, int mth, int inf, int* skip_count,
                               random_source& rng = c_library_rand());

int min(int x, int y);
int max(int x, int y);

// What one pair of a group's colles costs in the score, the earlier slot of
// the timetable first; each field is 0 or its negative number of points.
struct score_penalty {
    int same_day;             // both on one day
    int same_hour_next_week;  // exactly 7 days apart at the same hour
    int both_at_18;           // both at 18h, at most 4 days apart
};
score_penalty score_pair(date earlier, date later);
inline int penalty_points(const score_penalty& cost) {
    return cost.same_day + cost.same_hour_next_week + cost.both_at_18;
}

// How well the colles of group `grp` are spread: 100 less the penalties of
// every pair of its colles.
int score(const creneau* edt, int len_edt, int grp);

// A timetable that does not cut into the weeks the run asks for.
class week_split_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Slots in each week: a week ends where consecutive slots lie two days or
// more apart. Throws week_split_error unless there are exactly `n_weeks`.
std::vector<int> split_weeks(const creneau* edt, int len_edt, int n_weeks);

// The search: up to `n_sim` attempts, the best one written to `outname`.
void aux_2(creneau* edt, int len_edt, const colleur* chads, int len_chads, int n_groups,
           int n_weeks, int n_sim, const char* outname);

// The word of the CSV's matiere column for a subject.
const char* subject_word(topic mat);

// Replaces the content of `filename` with the timetable as CSV, at once (see
// replace_file_content); throws output_error when the file cannot be written.
void write_to_file(const char* filename, const creneau* edt, int len_edt);

// Week-boundary lookups.
int get_date_index(const creneau* edt, int len_creneau, date d);
array get_all_date_index(const creneau* edt, int len_edt, date d);
int get_next_friday(const creneau* edt, int len_creneau, date d);
int get_fst_offset(const creneau* edt, date d);

// Crowding penalties of group `grp` over the weeks up to the one holding `end`.
int heuristique_MP2I(const creneau* edt, int len_edt, int grp, date end);

// The week-closing rule with which the heuristic and the validator cut the
// timetable into weeks: slot `i` closes a week when it is slot 0, or the last
// slot of a day whose offset from the first slot's day is 4 modulo 7 (the
// Friday when the timetable starts on a Monday). Reads slot i + 1 when i > 0.
bool is_week_closing(const creneau* edt, int i);

// What a week's check tells the backward week scan.
enum class scan_step { go_on, stop };

// The backward week scan: visits the slots from end_id - 1 down to 0. At a
// week-closing slot it first hands the index to `close_week`, which checks
// the week gathered since the previous one and says whether to go on; only
// then is the slot itself handed to `tally`, opening the earlier week. So the
// slot at end_id is seen by nobody, and slot 0 only after the last check.
// True when the scan reached the end, false when `close_week` stopped it.
template <class CloseWeek, class Tally>
bool backward_week_scan(const creneau* edt, int end_id, CloseWeek close_week, Tally tally) {
    for (int i = end_id - 1; i >= 0; --i) {
        if (is_week_closing(edt, i) && close_week(i) == scan_step::stop) return false;
        tally(edt[i]);
    }
    return true;
}
