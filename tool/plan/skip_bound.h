// The most that any timetable can total, and how many colles no timetable can
// place: bounds that let the polishing stop as soon as it has reached the best
// total there can be, and tell how far it is from it otherwise.
#pragma once

#include "plan/polish_model.h"

// The fewest colles left without a slot in any timetable of these slots and
// examiners: week by week, the colles due that the slots of the right length
// and the examiners of the right subject cannot hold even when groups are
// allowed to clash.
int fewest_skips(const polish_state& state);

// No timetable of these slots and examiners totals more: every group at 100,
// less in each week the fewest skips and the pairs of a group's colles that
// cost points wherever the colles sit, with the colles left out spread so as
// to spare the most. The pairs across two weeks are not counted.
int most_total(const polish_state& state);
