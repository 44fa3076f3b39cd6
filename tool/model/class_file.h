// The class file: one TOML document that says everything about a class (its
// subjects and cadences, calendar, groups, language, slots, examiners, busy
// times and rules), read into the class model.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/class_model.h"

// Reads the class file at `path`; the slot and examiner files it names are
// relative to it. Throws input_error "path:line:column: what" at the first
// fault: a TOML syntax error where the parser found it, an unknown key with
// the nearest known one (before any missing key), a value of the wrong type
// or out of range, an impossible cadence, a slot or examiner file that
// cannot be read.
class_model read_class_file(const std::string& path);

// "2025-09-15" as a day of the calendar; nothing when it is no real day.
std::optional<civil_day> civil_day_from_iso(std::string_view text);
