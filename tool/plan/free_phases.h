// The phases the planner chooses for subjects whose phase is free: each
// group's colles go to the weeks that have the most room left for them.
#pragma once

#include <optional>

#include "model/year.h"
#include "plan/deadline_watch.h"

// Whether the planner chooses the phases of some subject.
bool has_free_phase(const class_model& c);

// The phase of every subject and group: group_phase's for the others, and
// for a free subject, group by group, the phase whose weeks have the fewest
// colles due beyond what the week can hold (the subject's examiners at their
// starts, or the slots of its length), then the fewest colles of the subject
// due there, then the fewest colles of that length. Nothing when the
// deadline comes first.
std::optional<phase_table> choose_phases(
    const class_model& c, const class_year& year,
    const std::optional<plan_clock::time_point>& deadline = std::nullopt);
