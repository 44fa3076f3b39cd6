// rota_tool init: the class file of today's track, written from today's slot
// and examiner files and sizes, for the teacher to edit.
#pragma once

#include <optional>
#include <string>

#include "model/class_model.h"

struct init_options {
    std::string slots;
    std::string examiners;
    int weeks = 0;
    int groups = 0;
    std::optional<std::string> first_monday;  // "2025-09-15"; the slot file's week by default
    std::string name;                         // the output's name without its extension by default
    std::string language = "en";
    std::string output;
    bool force = false;    // replace an existing file
    bool details = false;  // every warning, not one line per subject and kind
    bool examiner_slots = false;  // each examiner's own slots in place of [[slot]] and free
};

// The class of today's track that init writes; its examiner file may name
// the subjects as the class does (Anglais), which today's reader refuses.
class_model init_class(const init_options& options);

// Writes the class file, replacing the output at once by a complete file;
// refuses (output_error) an existing file unless `force`, and input_error or
// argument_error for files or values that make no class. Returns what to
// print: the class's warnings, then what was written.
std::string run_init(const init_options& options);
