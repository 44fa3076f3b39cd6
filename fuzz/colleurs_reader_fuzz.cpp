// Fuzzes the examiner file reader. The first three bytes of an input choose
// the examiners, the weeks and the room for availabilities in a week; the
// rest is the file. A file is either refused with an input_error or read
// into examiners that keep the reader's promises; anything else, or a
// sanitizer report, is a finding.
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

// A name that fits, a subject that the file can choose, and the week's
// availabilities within their room, repeated week after week.
void check_examiners(const std::vector<colleur>& guys, int n_colleurs, int n_weeks,
                     int len_oneweek) {
    require(static_cast<int>(guys.size()) == n_colleurs);
    for (const colleur& guy : guys) {
        require(guy.namelen >= 1 && guy.namelen < colleur_name_room);
        require(guy.name[guy.namelen] == '\0');
        require(guy.mat == MATH || guy.mat == PHYSICS || guy.mat == ENGLISH || guy.mat == INFO);
        require(guy.n_disp == static_cast<int>(guy.disp.size()));
        require(guy.n_disp % n_weeks == 0);
        const int per_week = guy.n_disp / n_weeks;
        require(per_week <= len_oneweek);
        for (int i = 0; i < guy.n_disp; ++i) {
            const date moved = increment_date(guy.disp[i % per_week], 7 * (i / per_week));
            require(std::memcmp(&moved, &guy.disp[i], sizeof moved) == 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int n_colleurs = data[0] % 32;
    const int n_weeks = 1 + data[1] % 8;
    const int len_oneweek = data[2] % 64;
    static memory_file file;
    if (!file.hold(data + 3, size - 3)) return 0;
    try {
        check_examiners(import_colleurs_oneweek(file.path(), n_colleurs, n_weeks, len_oneweek),
                        n_colleurs, n_weeks, len_oneweek);
    } catch (const input_error&) {
    }
    try {
        check_examiners(import_colleurs(file.path(), n_colleurs, len_oneweek), n_colleurs, 1,
                        len_oneweek);
    } catch (const input_error&) {
    }
    return 0;
}
