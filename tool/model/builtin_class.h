// Today's track as a class: the slot and examiner files and the sizes that
// `plan` takes without a class file, in the terms of a class file, so that
// one model serves both.
#pragma once

#include <optional>
#include <string>

#include "model/class_model.h"

// The subjects of today's track, with the cadences that give the colles of
// subjects_due: maths three weeks in four (the week without it moving from
// group to group), English and physics alternating, info every sixth week
// from the 26th; their aliases take every subject line today's reader
// takes (its first letter, M, P, E or I).
std::vector<class_subject> builtin_subjects();

// The class of today's track over the files at `slots` and `examiners`,
// read by today's readers: `weeks` weeks back to back from the week of the
// slot file (or from `first_monday`), no holidays, `groups` groups.
class_model builtin_class(const std::string& slots, const std::string& examiners, int weeks,
                          int groups, std::optional<civil_day> first_monday = std::nullopt);

// The same class over files that only the class's readers take: an examiner
// file may name its subjects by any name or alias (Anglais, Informatique).
// What init writes, which plans as today's track when today's reader takes
// the files too.
class_model track_of_files(const std::string& slots, const std::string& examiners, int weeks,
                           int groups, std::optional<civil_day> first_monday = std::nullopt);

// Whether two classes ask the same of a timetable: their groups, subjects,
// slots, examiners, calendar, busy times and rules; the class's name and
// language, the subjects' aliases and the places values come from aside.
bool same_class(const class_model& a, const class_model& b);

// Whether two subjects are the same to a timetable: name, length and cadence.
bool same_subject(const class_subject& a, const class_subject& b);

// Whether the class is today's track over the files it names, which plan
// can give to today's search.
bool is_todays_track(const class_model& c);
