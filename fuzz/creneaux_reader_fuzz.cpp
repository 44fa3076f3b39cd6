// Fuzzes the slot file reader. The first two bytes of an input choose the
// slots per week and the weeks; the rest is the file. A file is either
// refused with an input_error or read into a timetable that keeps the
// reader's promises; anything else, or a sanitizer report, is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "memory_file.h"
#include "structure.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

// Every slot free and at least one hour long, week k the file moved 7 k days.
void check_timetable(const std::vector<creneau>& edt, int len_file, int n_weeks) {
    require(static_cast<int>(edt.size()) == len_file * n_weeks);
    for (int i = 0; i < static_cast<int>(edt.size()); ++i) {
        const creneau& slot = edt[i];
        require(slot.group == 0 && slot.mat == NOTHING && std::strcmp(slot.name, "none") == 0);
        require(slot.length >= 1 && slot.length == edt[i % len_file].length);
        const date first = edt[i % len_file].date;
        const date moved = increment_date(first, 7 * (i / len_file));
        require(std::memcmp(&moved, &slot.date, sizeof moved) == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int len_file = 1 + data[0] % 40;
    const int n_weeks = 1 + data[1] % 8;
    static memory_file file;
    if (!file.hold(data + 2, size - 2)) return 0;
    try {
        check_timetable(import_creneaux_oneweek(file.path(), len_file, n_weeks), len_file,
                        n_weeks);
    } catch (const input_error&) {
    }
    try {
        check_timetable(import_creneaux(file.path(), len_file), len_file, 1);
    } catch (const input_error&) {
    }
    return 0;
}
