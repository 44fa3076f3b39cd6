// Queries and edits on slots and examiners, the weekly placement, the group
// score, the search driver and the CSV writer.
#include "algorithm.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "output_file.h"

namespace {

class c_rand_source : public random_source {
public:
    int draw() override { return std::rand(); }
};

}  // namespace

random_source& c_library_rand() {
    static c_rand_source source;
    return source;
}

bool is_equal_date(date d1, date d2) {
    return d1.hour == d2.hour && d1.day == d2.day && d1.month == d2.month && d1.year == d2.year;
}

std::vector<colleur> get_colleurs(const colleur* cl, int len_cl, date d, int* how_many) {
    // Room for 30 examiners; more are kept, after a warning for each one beyond.
    constexpr int room = 30;
    std::vector<colleur> free_dudes;
    free_dudes.reserve(room);
    for (int i = 0; i < len_cl; ++i) {
        for (int j = 0; j < cl[i].n_disp; ++j) {
            if (!is_equal_date(cl[i].disp[j], d)) continue;
            if (static_cast<int>(free_dudes.size()) >= room) {
                std::printf("warning : too many colleurs detected for a creneau\n");
            }
            free_dudes.push_back(cl[i]);
            break;
        }
    }
    *how_many = static_cast<int>(free_dudes.size());
    return free_dudes;
}

void swap(int* arr, int i, int j) {
    if (i == j) return;
    const int tmp = arr[i];
    arr[i] = arr[j];
    arr[j] = tmp;
}

void generate_random_perm(int* arr, int len, random_source& rng) {
    for (int i = 0; i < len; ++i) arr[i] = i;
    // The partner is drawn from the whole range, not from i on: this is the
    // order the search has always tried examiners in.
    for (int i = 0; i < len; ++i) swap(arr, i, rng.draw() % len);
}

void print_arr(const int* arr, int len) {
    std::printf("[");
    for (int i = 0; i < len; ++i) std::printf("%d ", arr[i]);
    std::printf("]\n");
}

void add_colle(creneau* edt, const colleur* chads, int grp, int id_edt, int id_chad) {
    creneau& slot = edt[id_edt];
    const colleur& guy = chads[id_chad];
    slot.group = grp;
    slot.namelen = guy.namelen;
    str_copy(guy.name, guy.namelen, slot.name);
    slot.mat = guy.mat;
}

void remove_colle(creneau* edt, int id_edt) {
    creneau& slot = edt[id_edt];
    slot.group = 0;
    str_copy("none", 4, slot.name);
    slot.namelen = 0;
    slot.mat = NOTHING;
}

bool is_overlap(const creneau* edt, int len_edt, int id) {
    const creneau& slot = edt[id];
    for (int k = id + 1; k < len_edt && is_equal_date(edt[k].date, slot.date); ++k) {
        if (str_equal(edt[k].name, slot.name)) return true;
    }
    for (int k = id - 1; k >= 0 && is_equal_date(edt[k].date, slot.date); --k) {
        if (str_equal(edt[k].name, slot.name)) return true;
    }
    return false;
}

bool is_overlap_creneau(const creneau* edt, int len_edt, int id, int grp) {
    const creneau& slot = edt[id];
    for (int k = id + 1; k < len_edt && edt[k].date.hour - slot.date.hour < slot.length &&
                         edt[k].date.day == slot.date.day;
         ++k) {
        if (edt[k].group == grp) return true;
    }
    return false;
}

int free_math_space(const creneau* edt, int len_edt, int id) {
    const creneau& slot = edt[id];
    int howmany = 0;
    auto open_to_maths = [](const creneau& other) {
        return other.mat == NOTHING || other.mat == MATH;
    };
    for (int k = id + 1; k < len_edt && is_equal_date(edt[k].date, slot.date); ++k) {
        howmany += open_to_maths(edt[k]);
    }
    for (int k = id - 1; k >= 0 && is_equal_date(edt[k].date, slot.date); --k) {
        howmany += open_to_maths(edt[k]);
    }
    return howmany;
}

namespace {

// One week of one group's placement: the slots k .. k + weeklen - 1.
struct placement_week {
    creneau* edt;
    int len_edt;
    const colleur* chads;
    int len_chads;
    int grp;
    int k;
    int weeklen;
    random_source& rng;
};

// Walks the week's slots in timetable order from a random start, wrapping,
// while the phase still has its colle to place. `visit` tries slot `id` and
// says whether the colle was placed there; after weeklen + 2 fruitless visits
// the phase gives up. Every phase draws its start, even one that never walks.
template <class Pending, class Visit, class GiveUp>
void walk_week(const placement_week& week, Pending still_to_place, Visit visit, GiveUp give_up) {
    // Wide enough that counting on from a large draw cannot overflow.
    long long r = week.rng.draw() % week.weeklen;
    for (int halt = 0; still_to_place(); ++halt, ++r) {
        const bool found = visit(week.k + static_cast<int>(r % week.weeklen));
        if (!found && halt > week.weeklen) give_up();
    }
}

// The examiners free at a slot's start and the random order to try them in.
struct examiner_order {
    std::vector<colleur> dudes;
    std::vector<int> perm;
};

examiner_order draw_examiner_order(const placement_week& week, int id) {
    examiner_order order;
    int len_dudes = 0;
    order.dudes = get_colleurs(week.chads, week.len_chads, week.edt[id].date, &len_dudes);
    order.perm.resize(static_cast<size_t>(len_dudes));
    if (len_dudes > 0) generate_random_perm(order.perm.data(), len_dudes, week.rng);
    return order;
}

bool is_one_hour_free(const creneau& slot) { return slot.mat == NOTHING && slot.length == 1; }

// A two-hour info colle, once the counter has passed 5.
void place_info(const placement_week& week, int& info, int* skip_count) {
    ++info;
    auto visit = [&](int id) {
        if (week.edt[id].group != 0 || week.edt[id].length != 2) return false;
        const examiner_order order = draw_examiner_order(week, id);
        for (int p : order.perm) {
            if (order.dudes[p].mat != INFO) continue;
            if (is_overlap_creneau(week.edt, week.len_edt, id, week.grp)) continue;
            add_colle(week.edt, order.dudes.data(), week.grp, id, p);
            info = 0;
            return true;
        }
        return false;
    };
    walk_week(week, [&] { return info > 5; }, visit, [&] {
        ++*skip_count;
        info = 0;
    });
}

// A one-hour maths colle, with an examiner not already busy at that start.
void place_maths(const placement_week& week, int& remaining_to_add, int* skip_count) {
    auto visit = [&](int id) {
        if (!is_one_hour_free(week.edt[id])) return false;
        const examiner_order order = draw_examiner_order(week, id);
        for (int p : order.perm) {
            if (order.dudes[p].mat != MATH) continue;
            add_colle(week.edt, order.dudes.data(), week.grp, id, p);
            if (is_overlap(week.edt, week.len_edt, id)) {
                remove_colle(week.edt, id);
                continue;
            }
            remaining_to_add = 1;
            return true;
        }
        return false;
    };
    walk_week(week, [&] { return remaining_to_add == 2; }, visit, [&] {
        ++*skip_count;
        --remaining_to_add;
    });
}

// A one-hour colle in the week's rotation subject, leaving at that start as
// many slots open to maths as there are maths examiners free then.
void place_rotation(const placement_week& week, topic rotation, int& remaining_to_add,
                    int* skip_count) {
    auto visit = [&](int id) {
        if (!is_one_hour_free(week.edt[id])) return false;
        const examiner_order order = draw_examiner_order(week, id);
        int math_dude = 0;
        for (const colleur& dude : order.dudes) math_dude += dude.mat == MATH;
        for (int p : order.perm) {
            if (order.dudes[p].mat != rotation) continue;
            add_colle(week.edt, order.dudes.data(), week.grp, id, p);
            if (free_math_space(week.edt, week.len_edt, id) < math_dude ||
                is_overlap(week.edt, week.len_edt, id)) {
                remove_colle(week.edt, id);
                continue;
            }
            remaining_to_add = 0;
            return true;
        }
        return false;
    };
    walk_week(week, [&] { return remaining_to_add == 1; }, visit, [&] {
        ++*skip_count;
        --remaining_to_add;
    });
}

}  // namespace

void add_colles_for_group_MP2I(const int* weeks_len, creneau* edt, int len_edt,
                               const colleur* chads, int len_chads, int n_weeks, int grp,
                               topic start_rotation, int mth, int inf, int* skip_count,
                               random_source& rng) {
    topic rotation = start_rotation;
    int math = mth;
    int info = inf;
    int k = 0;
    for (int w = 0; w < n_weeks; ++w) {
        const placement_week week{edt, len_edt, chads, len_chads, grp, k, weeks_len[w], rng};
        int remaining_to_add = 0;
        if (math == 0) {
            math = 3;
        } else {
            ++remaining_to_add;
            --math;
        }
        rotation = rotation == ENGLISH ? PHYSICS : ENGLISH;
        ++remaining_to_add;
        place_info(week, info, skip_count);
        place_maths(week, remaining_to_add, skip_count);
        place_rotation(week, rotation, remaining_to_add, skip_count);
        k += weeks_len[w];
    }
}

int min(int x, int y) { return x < y ? x : y; }
int max(int x, int y) { return x > y ? x : y; }

score_penalty score_pair(date earlier, date later) {
    const int dist = date_dist(earlier, later);
    const bool same_hour = earlier.hour == later.hour;
    score_penalty cost{0, 0, 0};
    if (dist == 0) cost.same_day = -4;
    if (dist == 7 && same_hour) cost.same_hour_next_week = -5;
    if (dist <= 4 && earlier.hour == 18 && later.hour == 18) cost.both_at_18 = -10;
    return cost;
}

int score(const creneau* edt, int len_edt, int grp) {
    int points = 100;
    for (int i = 0; i < len_edt; ++i) {
        if (edt[i].group != grp) continue;
        for (int j = i + 1; j < len_edt; ++j) {
            if (edt[j].group != grp) continue;
            points += penalty_points(score_pair(edt[i].date, edt[j].date));
        }
    }
    return points;
}

std::vector<int> split_weeks(const creneau* edt, int len_edt, int n_weeks) {
    std::vector<int> weeks_len;
    if (len_edt == 1) weeks_len.push_back(1);
    int current = 1;
    for (int k = 1; k < len_edt; ++k) {
        const bool last = k == len_edt - 1;
        if (date_dist(edt[k - 1].date, edt[k].date) > 1 || last) {
            weeks_len.push_back(current + (last ? 1 : 0));
            current = 0;
        }
        ++current;
    }
    if (static_cast<int>(weeks_len.size()) != n_weeks) {
        throw week_split_error(
            "the slots cut into " + std::to_string(weeks_len.size()) + " week(s), not the " +
            std::to_string(n_weeks) +
            " asked for: a week ends wherever two consecutive slots lie two days or more apart, "
            "so the slots of one week must follow each other with no gap of two days or more");
    }
    return weeks_len;
}

namespace {

constexpr int skip_penalty = 30;
constexpr int no_score_yet = -900000;

// The best attempt of a search so far.
struct best_attempt {
    int max_score = no_score_yet;
    int screwed_group = 0;
    int global_min = 0;
    int global_skipped = 0;
    std::vector<int> group_stats;
};

void print_progress(int percent, int max_score, int perfect) {
    std::printf("\033[1F\033[2K%d%% Completed (current max is %d/%d)\n", percent, max_score,
                perfect);
}

void print_summary(const best_attempt& best, int n_groups) {
    const int perfect = n_groups * 100;
    if (best.max_score == perfect) {
        std::printf("Interrupting early due to a perfect score achieved\n");
        return;
    }
    std::printf("100%% Completed, best score is %d/%d (without skip penalty) with %d skipped colle(s)\n",
                best.max_score + skip_penalty * best.global_skipped, perfect, best.global_skipped);
    // Group 0 does not exist: when no group ever fell below 100, name the first.
    const int screwed = best.screwed_group == 0 && n_groups > 0 ? 1 : best.screwed_group;
    std::printf("Most screwed group is %d with a score of %d/100\n", screwed, best.global_min);
    std::printf("Stats for all groups are :\n");
    for (int g = 1; g <= static_cast<int>(best.group_stats.size()); ++g) {
        std::printf("Group %d : %d/100\n", g, best.group_stats[g - 1]);
    }
}

}  // namespace

void aux_2(creneau* edt, int len_edt, const colleur* chads, int len_chads, int n_groups,
           int n_weeks, int n_sim, const char* outname) {
    const time_t start = std::time(nullptr);
    const std::vector<int> weeks_len = split_weeks(edt, len_edt, n_weeks);
    const int perfect = n_groups * 100;
    best_attempt best;
    std::vector<int> group_temp(static_cast<size_t>(n_groups));
    int local_group = 0;
    int a = 0;
    std::printf("Testing %d combinations...\n\n", n_sim);
    for (int k = 0; k < n_sim && best.max_score != perfect; ++k) {
        if (k >= a) {
            print_progress(a * 100 / n_sim, best.max_score, perfect);
            a += n_sim / 100;
        }
        int skipped = 0;
        for (int g = 1; g <= n_groups; ++g) {
            add_colles_for_group_MP2I(weeks_len.data(), edt, len_edt, chads, len_chads, n_weeks, g,
                                      static_cast<topic>((g - 1) % 2 + 2), (g - 1) % 4, -20,
                                      &skipped);
        }
        int local_score = 0;
        int local_min = 100;
        for (int g = 1; g <= n_groups; ++g) {
            const int s = score(edt, len_edt, g);
            group_temp[g - 1] = s;
            local_score += s;
            if (s < local_min) {
                local_min = s;
                local_group = g;
            }
        }
        local_score -= skip_penalty * skipped;
        if (local_score > best.max_score) {
            best = best_attempt{local_score, local_group, local_min, skipped, group_temp};
            write_to_file(outname, edt, len_edt);
        }
        for (int r = 0; r < len_edt; ++r) remove_colle(edt, r);
    }
    std::printf("\033[1F\033[2K");
    print_summary(best, n_groups);
    std::printf("Took %ds to found\n", static_cast<int>(std::time(nullptr) - start));
}

const char* subject_word(topic mat) {
    switch (mat) {
        case NOTHING: return "_";
        case MATH: return "Maths";
        case PHYSICS: return "Physique";
        case ENGLISH: return "Anglais";
        case FRENCH: return "Fran\xC3\xA7" "ais";
        case INFO: return "Info";
    }
    return "Unknown";
}

namespace {

// A name holding a comma, a double quote or a line break is quoted, with its
// quotes doubled, so that every reader still sees eight fields.
std::string csv_field(const char* text) {
    std::string field(text);
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// The whole CSV in memory, so that the file receives it in one write.
std::string timetable_csv(const creneau* edt, int len_edt) {
    std::string csv = "hour,day,month,year,length,group,colleur,matiere\n";
    for (int i = 0; i < len_edt; ++i) {
        const creneau& slot = edt[i];
        for (int number : {slot.date.hour, slot.date.day, slot.date.month, slot.date.year,
                           slot.length, slot.group}) {
            csv += std::to_string(number);
            csv += ',';
        }
        csv += csv_field(slot.name);
        csv += ',';
        csv += subject_word(slot.mat);
        csv += '\n';
    }
    return csv;
}

}  // namespace

void write_to_file(const char* filename, const creneau* edt, int len_edt) {
    replace_file_content(filename, timetable_csv(edt, len_edt));
}

// ---------------------------------------------------------------------------
// Beside the search: the week-boundary lookups, the week-closing rule and the
// spacing heuristic. They only read the timetable, which they expect sorted.
// ---------------------------------------------------------------------------

int get_date_index(const creneau* edt, int len_creneau, date d) {
    for (int i = 0; i < len_creneau; ++i) {
        if (date_dist(d, edt[i].date) >= 0) return i;
    }
    return -1;
}

namespace {

// Room a list of one day's slots starts with; it doubles whenever it is full.
constexpr int day_list_room = 8;

void append_index(array& list, int index) {
    if (list.len == list.memlen) {
        list.memlen *= 2;
        list.a.resize(static_cast<size_t>(list.memlen));
    }
    list.a[static_cast<size_t>(list.len++)] = index;
}

}  // namespace

array get_all_date_index(const creneau* edt, int len_edt, date d) {
    array list{std::vector<int>(day_list_room), 0, day_list_room};
    for (int i = 0; i < len_edt; ++i) {
        const int x = date_dist(d, edt[i].date);
        if (x == 0) append_index(list, i);
        if (x > 0) break;
    }
    return list;
}

int get_next_friday(const creneau* edt, int len_creneau, date d) {
    for (int i = 0; i < len_creneau; ++i) {
        const int x = date_dist(d, edt[i].date);
        if (x < 0) continue;
        // The run of days ends at the last slot or before a gap of two days or more.
        if (i == len_creneau - 1 || date_dist(d, edt[i + 1].date) - x >= 2) return i;
    }
    return -1;
}

int get_fst_offset(const creneau* edt, date d) { return date_dist(edt[0].date, d); }

bool is_week_closing(const creneau* edt, int i) {
    auto on_day_4 = [edt](int k) { return get_fst_offset(edt, edt[k].date) % 7 == 4; };
    return i == 0 || (on_day_4(i) && !on_day_4(i + 1));
}

namespace {

// Room the heuristic's list of collected slots starts with; a window holding
// more of the group's slots makes it grow.
constexpr int scratch_room = 16;

// Fills `temp` with copies of the group's slots in the `n_weeks` weeks that
// end at end_id - 1, latest first; slot 0 is never among them.
void collect_group_slots(const creneau* edt, int end_id, int grp, int n_weeks,
                         std::vector<creneau>& temp) {
    temp.clear();
    int remaining = n_weeks;
    auto close_week = [&](int i) {
        return --remaining == 0 || i == 0 ? scan_step::stop : scan_step::go_on;
    };
    auto tally = [&](const creneau& slot) {
        if (slot.group == grp) temp.push_back(slot);
    };
    backward_week_scan(edt, end_id, close_week, tally);
}

// Sum of `penalty(newer, older)` over every pair of collected slots.
template <class PairPenalty>
int sum_over_pairs(const std::vector<creneau>& temp, PairPenalty penalty) {
    int total = 0;
    for (size_t j = 0; j < temp.size(); ++j) {
        for (size_t k = j + 1; k < temp.size(); ++k) total += penalty(temp[j], temp[k]);
    }
    return total;
}

// Two evening colles in one week tire the group: one penalty however many.
int evening_pair_penalty(const std::vector<creneau>& week) {
    int evenings = 0;
    for (const creneau& slot : week) evenings += slot.date.hour == 18;
    return evenings >= 2 ? -10 : 0;
}

int examiner_gap_penalty(int dist) {
    if (dist <= 6) return -45;
    if (dist <= 13) return -20;
    if (dist <= 20) return -10;
    return 0;
}

// Meeting the same examiner again within three weeks; only an empty name is
// exempt, the free slot's placeholder counts like any other.
int repeated_examiner_penalty(const std::vector<creneau>& window) {
    return sum_over_pairs(window, [](const creneau& newer, const creneau& older) {
        if (newer.name[0] == '\0' || !str_equal(newer.name, older.name)) return 0;
        return examiner_gap_penalty(date_dist(older.date, newer.date));
    });
}

// The group's two latest colles of the week on the same day of the month.
int same_day_penalty(const std::vector<creneau>& week) {
    return week.size() >= 2 && week[0].date.day == week[1].date.day ? -20 : 0;
}

// A colle at the same hour exactly one week after another.
int weekly_repeat_penalty(const std::vector<creneau>& window) {
    return sum_over_pairs(window, [](const creneau& newer, const creneau& older) {
        const bool week_apart = date_dist(older.date, newer.date) == 7;
        return week_apart && older.date.hour == newer.date.hour ? -20 : 0;
    });
}

}  // namespace

int heuristique_MP2I(const creneau* edt, int len_edt, int grp, date end) {
    const int end_id = get_next_friday(edt, len_edt, end);
    if (end_id == -1) return 0;
    std::vector<creneau> temp;
    temp.reserve(scratch_room);
    int total = 0;
    collect_group_slots(edt, end_id, grp, 1, temp);
    total += evening_pair_penalty(temp);
    collect_group_slots(edt, end_id, grp, 4, temp);
    total += repeated_examiner_penalty(temp);
    collect_group_slots(edt, end_id, grp, 1, temp);
    total += same_day_penalty(temp);
    collect_group_slots(edt, end_id, grp, 2, temp);
    total += weekly_repeat_penalty(temp);
    return total;
}
