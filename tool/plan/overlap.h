// A group sits only one colle at a time, and an examiner holds only one: the
// test that a timetable keeps it so.
#pragma once

#include "structure.h"

// Two spans of hours of one day, [hour_a, hour_a + length_a) and the other,
// meet. Inline: the searches ask it in their innermost loops.
inline bool spans_overlap(int hour_a, int length_a, int hour_b, int length_b) {
    return hour_a < hour_b + length_b && hour_b < hour_a + length_a;
}

// Some group, or some examiner, is in two slots that overlap in time: the same
// start, or a later slot of the same day that starts before the first one
// ends. The timetable is in day order, as the slot reader makes it.
bool has_clash(const creneau* edt, int len_edt);

// Frees the later slot of every pair that puts a group or an examiner in two
// overlapping slots, until none is left; returns how many slots were freed.
int take_out_clashes(creneau* edt, int len_edt);
