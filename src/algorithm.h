// Building and judging timetables: slot and examiner queries, the weekly
// placement, the group score, the search driver, the CSV writer, and beside
// the search the week-boundary lookups and the spacing heuristic.
#pragma once

#include <cstdint>
#include <memory>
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

// Seeds the C library's generator with `seed` and returns a source that draws
// what rand() draws from then on, faster than rand() where it can.
std::unique_ptr<random_source> seed_c_library_rand(unsigned seed);

// A generator of its own that draws what glibc's rand() draws after
// srand(seed), on any platform, without reading or changing the C library's
// state: one for each thread of a search.
std::unique_ptr<random_source> make_rand_replica(unsigned seed);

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

// The points that the spacing score takes off a group for a pair of its
// colles, each 0 or less: the one source of them for rota's search, its score,
// check and the polishing. A class may choose its own; these are rota's.
struct spacing_weights {
    int same_day = -4;                      // both on one day
    int same_hour_next_week = -5;           // exactly 7 days apart at the same hour
    int both_evenings_within_4_days = -10;  // both at 18h, at most 4 days apart
};
inline constexpr spacing_weights default_spacing{};

// The hour of the evening colles.
inline constexpr int evening_hour = 18;

// What a pair of a group's colles, `dist` days apart (0 or more) at these
// hours, costs: sums of the tests rather than branches on them, which would
// mostly go either way at random.
inline score_penalty pair_cost(int dist, int hour_a, int hour_b,
                               const spacing_weights& weights = default_spacing) {
    const bool same_hour = hour_a == hour_b;
    const bool both_evenings = (hour_a == evening_hour) & (hour_b == evening_hour);
    return {weights.same_day * (dist == 0), weights.same_hour_next_week * ((dist == 7) & same_hour),
            weights.both_evenings_within_4_days * ((dist <= 4) & both_evenings)};
}

// The same as the points the group loses, 0 or more.
inline int pair_penalty(int dist, int hour_a, int hour_b,
                        const spacing_weights& weights = default_spacing) {
    return -penalty_points(pair_cost(dist, hour_a, hour_b, weights));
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

// The remainder of a draw by a divisor fixed ahead, by multiplications
// instead of a division (Lemire, Kaser and Kurz, "Faster remainder by direct
// computation", 2019); exact for every dividend from 0 to 2^32 - 1.
struct remainder_by {
    std::uint32_t divisor;
    std::uint64_t magic;

    explicit remainder_by(std::uint32_t d) : divisor(d), magic(~std::uint64_t{0} / d + 1) {}

    // The high half of the 128-bit product of (magic * a) and the divisor.
    std::uint32_t of(std::uint32_t a) const {
        const std::uint64_t low = magic * a;
        const std::uint64_t cross = (low & 0xFFFFFFFFu) * divisor;
        return static_cast<std::uint32_t>(((low >> 32) * divisor + (cross >> 32)) >> 32);
    }
};

// The examiners free at each slot's start, as get_colleurs lists them: at
// start s, dudes[from[s]] to dudes[from[s + 1] - 1], indices into the
// examiner array in examiner order. Those of subject m are also listed apart:
// candidates c from subject_from[s * n_topics + m] to
// subject_from[s * n_topics + m + 1] - 1, examiner candidate_dude[c].
struct free_examiners {
    static constexpr int n_topics = INFO + 1;
    std::vector<int> from;
    std::vector<int> dudes;
    std::vector<int> subject_from;
    std::vector<int> candidate_dude;
    // What a visit of slot id reads first, together: its start's list
    // (from `first`, `len` long), how many of them teach maths, and where its
    // start's entries of subject_from begin.
    struct at_slot {
        int first;
        int len;
        int math;
        int subjects;
    };
    std::vector<at_slot> slot;
    int most = 0;  // the longest list
    // Entry n divides by n, for drawing the order of a list of n (entry 0 by 1).
    std::vector<remainder_by> by_length;
};

free_examiners list_free_examiners(const creneau* edt, int len_edt, const colleur* chads,
                                   int len_chads);

// A set of slot indices, as bits.
struct slot_set {
    std::vector<std::uint64_t> words;

    slot_set() = default;
    explicit slot_set(int n_slots) : words(static_cast<size_t>(n_slots + 63) / 64) {}
    bool has(int id) const { return (words[static_cast<size_t>(id) / 64] >> (id % 64)) & 1; }
    void put(int id, bool in) {
        std::uint64_t& word = words[static_cast<size_t>(id) / 64];
        const std::uint64_t bit = std::uint64_t{1} << (id % 64);
        word = in ? word | bit : word & ~bit;
    }
    void remove(int id) { words[static_cast<size_t>(id) / 64] &= ~(std::uint64_t{1} << (id % 64)); }
    // The smallest member from `from` to `to` - 1, or -1.
    int first_in(int from, int to) const;
};

// The slots of a timetable as an attempt reads and changes them: the fields
// of the records that the placement reads, and counts kept beside them. An
// attempt works on these alone; its colles are written into the records
// only when wanted (write_attempt).
struct slot_tracking {
    std::vector<int> group_in_slot;
    std::vector<topic> mat_in_slot;
    std::vector<int> name_in_slot;  // number of each slot's name text
    // Per run, bit (number % 64) set for the name text of every slot in it.
    std::vector<std::uint64_t> names_in_run;
    std::vector<int> open_in_run;  // per run, slots free or holding maths
    slot_set one_hour_free;        // the slots the maths and rotation phases may take
    slot_set two_hour_free;        // the slots the info phase may take
};

// What every attempt of a search on one timetable reads, prepared once.
struct search_instance {
    int len_edt;
    const colleur* chads;
    int n_groups;
    int n_weeks;
    std::vector<int> weeks_len;
    std::vector<remainder_by> by_week_len;  // per week, divides by its length
    std::vector<date> dates;                // of the slots, which never change,
    std::vector<int> lengths;               // nor do their lengths
    free_examiners free;
    // Slots with the same start lie next to each other: slot id lies in run
    // run_of[id], which holds slots run_first[r] to run_first[r + 1] - 1.
    std::vector<int> run_of;
    std::vector<int> run_first;
    // Name texts as numbers, equal texts alike: the text that add_colle writes
    // for each examiner, and "none".
    std::vector<int> name_of_dude;
    std::vector<int> candidate_name;  // beside free.candidate_dude
    int no_name;
    slot_tracking slots;  // the timetable as it was when prepared
    // Per slot when no slot lies on an earlier day than the one before it
    // (days_in_order): the days from the first slot's day, and the hour.
    struct slot_clock {
        int day;
        int hour;
    };
    std::vector<slot_clock> clock;
    bool days_in_order;
    // A group's colles up to a week before one of its colles are among the
    // last score_window it took before it.
    int score_window;
};

// Throws week_split_error like split_weeks.
search_instance prepare_search(const creneau* edt, int len_edt, const colleur* chads, int len_chads,
                               int n_groups, int n_weeks);

// The working space of one attempt and its results, reused from one attempt
// to the next so that an attempt allocates nothing.
struct attempt_state {
    std::vector<int> perm;        // room for the longest free-examiner list
    int per_group;                // room for one group's colles: three a week
    std::vector<int> taken;       // group g's slots from taken[(g - 1) * per_group]
    std::vector<int> taken_dude;  // and their examiners
    std::vector<int> scratch;     // room for one group's colles
    std::vector<int> n_taken;     // per group
    std::vector<int> lost;        // per group, points lost to pairs of its colles
    // Per group, the days and hours of the colles it took, after some places
    // standing for colles long past.
    std::vector<int> recent_day;
    std::vector<int> recent_hour;
    slot_tracking slots;          // the timetable with the attempt's colles
    std::vector<int> group_temp;  // score of group g at index g - 1
    int skipped = 0;              // colles left unplaced
};

// For the timetable as it was when the search was prepared, every slot free.
attempt_state make_attempt_state(const search_instance& instance);

// One attempt: places the colles of groups 1 to n_groups in turn, as aux_2
// does, into the state's tracking of the timetable, and scores every group.
void run_attempt(const search_instance& instance, random_source& rng, attempt_state& state);

// Writes the attempt's colles into the timetable, and takes them out again.
void write_attempt(const search_instance& instance, const attempt_state& state, creneau* edt);
void erase_attempt(const attempt_state& state, creneau* edt);

// Frees the slots that the last attempt took, ready for the next one.
void clear_attempt(const search_instance& instance, attempt_state& state);

// Points an attempt loses for every colle it leaves without a slot.
inline constexpr int skip_penalty = 30;

// The search: up to `n_sim` attempts, the best one written to `outname`.
void aux_2(creneau* edt, int len_edt, const colleur* chads, int len_chads, int n_groups,
           int n_weeks, int n_sim, const char* outname, random_source& rng = c_library_rand());

// The word of the CSV's matiere column for a subject.
const char* subject_word(topic mat);

// A field of the timetable CSV: a text holding the separator (a comma, or
// the semicolon of a French spreadsheet's CSV), a double quote or a line
// break is quoted, with its quotes doubled, so that every reader still sees
// every field.
std::string csv_field(const std::string& field, char separator = ',');

// The timetable as the CSV file holds it, whole, so that a file receives it in
// one write and a check can read it without the file.
std::string timetable_csv_text(const creneau* edt, int len_edt);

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

// The same over the weeks up to the one whose last slot is `end_id`, as
// get_next_friday finds it (-1 when there is none), for a caller that has
// found it already.
int heuristic_up_to(const creneau* edt, int end_id, int grp);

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
