// The rotation rules of the track, checked on one group of a filled timetable.
#pragma once

#include "structure.h"

// Rejections by rule: examiner clash, English/physics, maths, colles per
// week, info (which also counts the calls that find no slot to check).
extern int stats[5];

// Prints the reason of every rejection when on.
extern bool debug;

bool is_allowed_MP2I(const creneau* edt, int len_edt, int grp, date end);

// The week rules one by one, in the order is_allowed_MP2I applies them. Each
// scans back from the week whose last slot is `end_id` (an index of the
// timetable, as get_next_friday answers it) and, like is_allowed_MP2I,
// counts its rejection in `stats` and prints it when `debug` is on.
bool english_physics_allows(const creneau* edt, int end_id, int grp);
bool maths_allows(const creneau* edt, int end_id, int grp);
bool colles_per_week_allows(const creneau* edt, int end_id, int grp);
bool info_allows(const creneau* edt, int end_id, int grp);
