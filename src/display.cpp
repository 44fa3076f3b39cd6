// Human-readable listings of the timetable and of the examiners on standard output.
#include "display.h"

#include <cstdio>

namespace {

void print_slot(const creneau& slot) {
    std::printf("Colle at [%d-%d-%d] (%dh for %dh) with group ", slot.date.day, slot.date.month,
                slot.date.year, slot.date.hour, slot.length);
    if (slot.group == 0) {
        std::printf("NONE ");
    } else {
        std::printf("%d ", slot.group);
    }
    std::printf("and colleur ");
    std::printf("%s", str_equal(slot.name, "empty") ? "NONE" : slot.name);
    std::printf("\n");
}

}  // namespace

void print_one_week(const creneau* edt, int len_creneau, date start) {
    int i = 0;
    while (i < len_creneau && date_dist(start, edt[i].date) == -1) ++i;
    for (; i < len_creneau && date_dist(start, edt[i].date) <= 6; ++i) print_slot(edt[i]);
}

void print_all_edt(const creneau* edt, int len_edt, int n_weeks, int len_oneweek) {
    for (int k = 0; k < n_weeks; ++k) {
        const long long first = static_cast<long long>(k) * len_oneweek;
        // A week whose first slot lies outside the timetable has nothing to list.
        if (first < 0 || first >= len_edt) return;
        print_one_week(edt, len_edt, edt[first].date);
    }
}

void print_all_colleurs(const colleur* chads, int n_chads) {
    for (int i = 0; i < n_chads; ++i) {
        std::printf("Colleur %s with %d available :\n", chads[i].name, chads[i].n_disp);
    }
}
