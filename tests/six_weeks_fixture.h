// The timetable the evaluation tests fill in: weeks from Monday 2 September
// 2024, by default 6 weeks of slots at 8h, 14h and 18h from Monday to Friday
// (15 slots a week, indices 0 to 89), all free.
#pragma once

#include <cstring>
#include <vector>

#include "algorithm.h"
#include "structure.h"

// How the weeks are laid out; the default is the six weeks above.
struct timetable_shape {
    int n_weeks = 6;
    std::vector<int> weekdays{0, 1, 2, 3, 4};  // days after Monday
    std::vector<int> hours{8, 14, 18};
    int parallel = 1;               // slots sharing each start
    bool saturday_morning = false;  // one more slot, at 8h, after every Friday
};

inline date on(int day, int month, int hour = 8) { return date{hour, day, month, 2024}; }

// The start of a slot: `weekday` days after the Monday of week `week` (from 0).
inline date in_week(int week, int weekday, int hour) {
    return increment_date(on(2, 9, hour), 7 * week + weekday);
}

inline void add_free_slot(std::vector<creneau>& edt, date start) {
    creneau slot = free_creneau();
    slot.date = start;
    edt.push_back(slot);
}

inline std::vector<creneau> make_timetable(const timetable_shape& shape = {}) {
    std::vector<creneau> edt;
    for (int w = 0; w < shape.n_weeks; ++w) {
        for (int weekday : shape.weekdays) {
            for (int hour : shape.hours) {
                for (int p = 0; p < shape.parallel; ++p) {
                    add_free_slot(edt, in_week(w, weekday, hour));
                }
            }
        }
        if (shape.saturday_morning) add_free_slot(edt, in_week(w, 5, 8));
    }
    return edt;
}

inline int len(const std::vector<creneau>& edt) { return static_cast<int>(edt.size()); }

// The first slot starting exactly at `start`, or -1.
inline int index_of(const std::vector<creneau>& edt, date start) {
    for (int i = 0; i < len(edt); ++i) {
        if (is_equal_date(edt[i].date, start)) return i;
    }
    return -1;
}

// Places a colle of group `grp` with the examiner `name` of subject `mat` in slot `id`.
inline void place(std::vector<creneau>& edt, int id, int grp, const char* name, topic mat) {
    colleur guy{};
    guy.namelen = static_cast<int>(std::strlen(name));
    str_copy(name, guy.namelen, guy.name);
    guy.mat = mat;
    add_colle(edt.data(), &guy, grp, id, 0);
}
