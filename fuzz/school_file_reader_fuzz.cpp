// Fuzzes the school file reader. An input is the school file itself, in a
// folder of no class file, so that every class it lists is refused: it is
// either refused with an input_error or read into a school without class,
// which the reader never returns; anything else, or a sanitizer report, is a
// finding.
#include <cstddef>
#include <cstdint>

#include "memory_file.h"
#include "school/school_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static memory_file file;
    if (!file.hold(data, size)) return 0;
    try {
        if (read_school_file(file.path()).classes.empty()) __builtin_trap();
    } catch (const input_error&) {
    }
    return 0;
}
