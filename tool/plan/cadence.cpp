// The rotation that the search follows: group g takes English in week 0 when g
// is odd and physics when it is even, the two alternating every week; maths in
// every week but those where week mod 4 is (g - 1) mod 4; info in week 25 and
// every sixth week after it (its counter starts at -20 and must pass 5).
#include "plan/cadence.h"

#include <algorithm>

namespace {

constexpr int first_info_week = 25;
constexpr int info_period = 6;

bool info_due(int week) {
    return week >= first_info_week && (week - first_info_week) % info_period == 0;
}

}  // namespace

std::vector<topic> subjects_due(int grp, int week) {
    std::vector<topic> due;
    if (info_due(week)) due.push_back(INFO);
    if (week % 4 != (grp - 1) % 4) due.push_back(MATH);
    const bool odd_group = grp % 2 == 1;
    const bool even_week = week % 2 == 0;
    due.push_back(odd_group == even_week ? ENGLISH : PHYSICS);
    return due;
}

int colle_length(topic mat) { return mat == INFO ? 2 : 1; }

std::vector<int> week_of_slots(const std::vector<int>& weeks_len) {
    std::vector<int> week_of;
    for (int w = 0; w < static_cast<int>(weeks_len.size()); ++w) {
        week_of.insert(week_of.end(), static_cast<size_t>(weeks_len[w]), w);
    }
    return week_of;
}

std::vector<due_colle> missing_colles(const creneau* edt, const std::vector<int>& weeks_len,
                                      int n_groups) {
    std::vector<due_colle> missing;
    int first = 0;
    for (int w = 0; w < static_cast<int>(weeks_len.size()); ++w) {
        const creneau* begin = edt + first;
        const creneau* end = begin + weeks_len[w];
        for (int g = 1; g <= n_groups; ++g) {
            for (topic mat : subjects_due(g, w)) {
                const bool held = std::any_of(begin, end, [&](const creneau& slot) {
                    return slot.group == g && slot.mat == mat;
                });
                if (!held) missing.push_back(due_colle{g, w, mat});
            }
        }
        first += weeks_len[w];
    }
    return missing;
}
