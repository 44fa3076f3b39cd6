// The phases the planner chooses for subjects whose phase is free: each
// group's colles go to the weeks that have the most room left for them.
#pragma once

#include "model/year.h"

// The phase of every subject and group: group_phase's for the others, and
// for a free subject, group by group, the phase whose weeks have the fewest
// colles due beyond their slots of the subject's length, then the fewest
// colles due of that length.
phase_table choose_phases(const class_model& c);
