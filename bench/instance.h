// Realistic classes of any size, written as the slot file and the examiner
// file: one week Monday to Friday, several parallel slots per start, a few
// two-hour info slots, and examiners (maths the most numerous) whose rooms
// those slots are; or adversarial ones, with many slots at 18h, where every
// pair of a group's colles costs points. And class files far larger than a
// school's, for the costs of planning them.
#pragma once

#include <optional>
#include <string>

#include "structure.h"

struct instance_params {
    int n_creneaux;  // slots in the week
    int n_colleurs;  // examiners
    date monday;     // first day of the week; the hour is not used
    unsigned seed;
    // Extra one-hour starts at which each maths, physics and English examiner
    // says it is free, beyond the hours of its own room.
    int spare = 0;
    // Percent of the one-hour slots that start at 18h, one start a day; unset,
    // the hours of every day are drawn alike.
    std::optional<int> evening_share = std::nullopt;
    // Percent chance that a maths, physics or English examiner is also free at
    // each one-hour start beyond its room's hours.
    int availability = 0;
    // The hour of every two-hour slot; unset, 13h, 15h and 17h in turn.
    std::optional<int> info_hour = std::nullopt;
};

// The two input files of one class, as text.
struct instance_files {
    std::string creneaux;
    std::string colleurs;
};

// The same parameters always give the same files.
instance_files generate_instance(const instance_params& params);

// Writes the two files; throws input_error when one cannot be written.
void write_instance(const instance_files& files, const std::string& path_creneaux,
                    const std::string& path_colleurs);

// A class of the sizes that a careless or hostile class file reaches in a
// few kilobytes: `subjects` weekly subjects, `tables` [[slot]] tables of
// `count` parallel slots each, at up to 72 starts of the week, and in each
// subject `examiners` examiners free at every start.
struct large_class {
    int groups;
    int weeks;
    int tables;
    int count;
    int subjects;
    int examiners;
    const char* language;
};

// The class file of those sizes, as text.
std::string large_class_text(const large_class& c);
