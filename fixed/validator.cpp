// The rule validator of rota_fixed: one group's weeks checked against the
// rotation of the track, from the week of a given date back to the start.
#include "validator.h"

#include <cstdio>

#include "algorithm.h"

int stats[5] = {0, 0, 0, 0, 0};
bool debug = false;

namespace {

enum counter {
    clash_counter,
    english_physics_counter,
    maths_counter,
    colles_counter,
    info_counter
};

// Counts a rejection by the rule and prints why when asked to.
template <class... Args>
scan_step reject(counter rule, const char* message, Args... args) {
    if (debug) std::printf(message, args...);
    ++stats[rule];
    return scan_step::stop;
}

// Another slot at exactly the date and hour of `end` holding the examiner of
// the day's first slot; free slots share their placeholder name and clash too.
bool has_examiner_clash(const creneau* edt, int len_edt, date end) {
    const int offs = get_date_index(edt, len_edt, end);
    for (int id = offs + 1; id < len_edt && is_equal_date(edt[id].date, end); ++id) {
        if (!str_equal(edt[id].name, edt[offs].name)) continue;
        reject(clash_counter, "Unable to duplicate colleur %s\n", edt[offs].name);
        return true;
    }
    return false;
}

// What the English/physics rule expects of the week before the one checked.
enum class expected { none, physics, english };

}  // namespace

bool english_physics_allows(const creneau* edt, int end_id, int grp) {
    int agl = 0;
    int pc = 0;
    expected has_to_be = expected::none;
    auto close_week = [&](int i) {
        // For this rule a week closing just before end_id (a Saturday slot after
        // Friday, say) does not end the latest week.
        if (i == end_id - 1) return scan_step::go_on;
        if (agl + pc != 1) {
            return reject(english_physics_counter,
                          "Invalid number of english/physics colle at index %d for group %d "
                          "(found %d)\n",
                          i, grp, agl + pc);
        }
        if (has_to_be == expected::physics && pc != 1) {
            return reject(english_physics_counter,
                          "Wrong number of physics colle at index %d for group %d\n", i, grp);
        }
        if (has_to_be == expected::english && agl != 1) {
            return reject(english_physics_counter,
                          "Wrong number of english colle at index %d for group %d\n", i, grp);
        }
        // The subjects alternate: the earlier week needs the other one.
        has_to_be = agl == 1 ? expected::physics : expected::english;
        agl = pc = 0;
        return scan_step::go_on;
    };
    auto tally = [&](const creneau& slot) {
        if (slot.group != grp) return;
        agl += slot.mat == ENGLISH;
        pc += slot.mat == PHYSICS;
    };
    return backward_week_scan(edt, end_id, close_week, tally);
}

bool maths_allows(const creneau* edt, int end_id, int grp) {
    int math = 0;
    int last_no_math = -1;  // maths weeks met since the latest week without maths
    bool not_seen_empty = true;
    auto close_week = [&](int i) {
        if (math != 0 && math != 1) {
            return reject(maths_counter,
                          "Invalid number of math colles at index %d for group %d (found %d)\n", i,
                          grp, math);
        }
        if (math == 0) {
            // Between two weeks without maths lie exactly three with it.
            if (!not_seen_empty && last_no_math != 3) {
                return reject(maths_counter,
                              "Invalid rotation of math colles at index %d for group %d\n", i, grp);
            }
            last_no_math = 0;
            not_seen_empty = false;
        } else {
            if (last_no_math > 3) {
                return reject(maths_counter, "Too many math colles at index %d for group %d\n", i,
                              grp);
            }
            last_no_math = last_no_math == -1 ? 1 : last_no_math + 1;
        }
        math = 0;
        return scan_step::go_on;
    };
    auto tally = [&](const creneau& slot) { math += slot.group == grp && slot.mat == MATH; };
    if (!backward_week_scan(edt, end_id, close_week, tally)) return false;
    // The oldest run of maths weeks, which no week without maths closed.
    if (last_no_math > 3) {
        reject(maths_counter, "Too many math colles at index %d for group %d\n", 0, grp);
        return false;
    }
    return true;
}

bool colles_per_week_allows(const creneau* edt, int end_id, int grp) {
    int ncolles = 0;
    auto close_week = [&](int i) {
        if (ncolles != 1 && ncolles != 2) {
            return reject(colles_counter,
                          "Invalid number of colles at index %d for group %d (found %d)\n", i, grp,
                          ncolles);
        }
        ncolles = 0;
        return scan_step::go_on;
    };
    auto tally = [&](const creneau& slot) { ncolles += slot.group == grp; };
    return backward_week_scan(edt, end_id, close_week, tally);
}

bool info_allows(const creneau* edt, int end_id, int grp) {
    int inf = 0;
    // Weeks with info met since the latest week without; -1 until such a week.
    int last_no_inf = -1;
    auto close_week = [&](int i) {
        if (inf != 0 && inf != 1) {
            return reject(info_counter, "Invalid number of info colles at index %d for group %d\n",
                          i, grp);
        }
        if (inf == 0) {
            last_no_inf = 0;
        } else if (last_no_inf > 5) {
            return reject(info_counter, "Too few info colles at index %d for group %d\n", i, grp);
        } else if (last_no_inf != -1) {
            ++last_no_inf;
        }
        inf = 0;
        return scan_step::go_on;
    };
    auto tally = [&](const creneau& slot) { inf += slot.group == grp && slot.mat == INFO; };
    return backward_week_scan(edt, end_id, close_week, tally);
}

bool is_allowed_MP2I(const creneau* edt, int len_edt, int grp, date end) {
    const int end_id = get_next_friday(edt, len_edt, end);
    if (end_id == -1) {
        ++stats[info_counter];
        return true;
    }
    return !has_examiner_clash(edt, len_edt, end) && english_physics_allows(edt, end_id, grp) &&
           maths_allows(edt, end_id, grp) && colles_per_week_allows(edt, end_id, grp) &&
           info_allows(edt, end_id, grp);
}
