// A class written back as a class file: the TOML that read_class_file reads
// into the same class, commented for the teacher who will edit it, in the
// class's language.
#pragma once

#include <string>

#include "model/class_model.h"

// The class file of `c`. Its slot and examiner files are written as the
// paths `slots` and `examiners` (relative to where the class file will
// stand); the slots and examiners of a class without them are written as
// [[slot]] and [[examiner]] tables.
std::string class_file_text(const class_model& c, const std::string& slots,
                            const std::string& examiners);

// The text as a TOML basic string, quotes included.
std::string toml_string(const std::string& text);
