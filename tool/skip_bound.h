// How many colles no timetable can place: a bound that lets the polishing
// stop as soon as it has reached the best total there can be.
#pragma once

#include "polish_model.h"

// The fewest colles left without a slot in any timetable of these slots and
// examiners: week by week, the colles due that the slots of the right length
// and the examiners of the right subject cannot hold even when groups are
// allowed to clash.
int fewest_skips(const polish_state& state);
