// The examiner file read for a class: every block with its lines, the
// subject line kept as written so that the class's subject names and aliases
// can match it (today's reader only knows four first letters).
#pragma once

#include <string>
#include <vector>

#include "structure.h"

class wording;

struct examiner_availability {
    date start;
    int line = 0;
};

struct examiner_block {
    std::string name;
    int name_line = 0;
    std::string subject;  // the subject line, without its line end
    int subject_line = 0;
    std::vector<examiner_availability> free;
};

// The blocks of the examiner file at `path`, whose bytes are `bytes`: a name
// line, a subject line, availability lines (hour day month year) and a "+"
// line each, until the end of the file or a "$". Throws input_error
// "path:line: what", in `say`'s language, when a block is malformed.
std::vector<examiner_block> read_examiner_blocks(const std::string& path, std::string bytes,
                                                 const wording& say);
