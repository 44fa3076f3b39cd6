// Realistic classes of any size, written as the slot file and the examiner
// file: one week Monday to Friday, several parallel slots per start, a few
// two-hour info slots, and examiners (maths the most numerous) whose rooms
// those slots are.
#pragma once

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
