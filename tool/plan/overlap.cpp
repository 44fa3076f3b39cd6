// The clash test over a whole timetable.
#include "plan/overlap.h"

#include "algorithm.h"

namespace {

bool same_day(date a, date b) { return a.day == b.day && a.month == b.month && a.year == b.year; }

// Both slots are taken, by one group or by one examiner, at the same time.
bool clash(const creneau& a, const creneau& b) {
    return a.group != 0 && b.group != 0 && (a.group == b.group || str_equal(a.name, b.name)) &&
           same_day(a.date, b.date) && spans_overlap(a.date.hour, a.length, b.date.hour, b.length);
}

}  // namespace

// The slots of one day lie together; within a day their hours may come in any order.
bool has_clash(const creneau* edt, int len_edt) {
    for (int i = 0; i < len_edt; ++i) {
        for (int j = i + 1; j < len_edt && same_day(edt[i].date, edt[j].date); ++j) {
            if (clash(edt[i], edt[j])) return true;
        }
    }
    return false;
}

int take_out_clashes(creneau* edt, int len_edt) {
    int freed = 0;
    for (int i = 0; i < len_edt; ++i) {
        for (int j = i + 1; j < len_edt && same_day(edt[i].date, edt[j].date); ++j) {
            if (!clash(edt[i], edt[j])) continue;
            remove_colle(edt, j);
            ++freed;
        }
    }
    return freed;
}
