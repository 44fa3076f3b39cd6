// The rotation rules of the track, checked on one group of a filled timetable.
#pragma once

#include "structure.h"

// Rejections by rule: examiner clash, English/physics, maths, colles per
// week, info (which also counts the calls that find no slot to check).
extern int stats[5];

// Prints the reason of every rejection when on.
extern bool debug;

bool is_allowed_MP2I(const creneau* edt, int len_edt, int grp, date end);
