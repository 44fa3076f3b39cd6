// Class files of the shapes that real preparatory classes have: MPSI, PCSI,
// PSI, ECG and BCPST tracks over the school year 2026-2027 with its
// holidays and two closed days, subjects of cadences 1, 2, 4 and 8 weeks in
// staggered, together and free phases, a two-hour subject from a later
// week, examiners in their own slots, busy groups, an absent examiner,
// weekly limits and the examiner rules; the slots a little more than the
// colles due, by `slack` percent.
#pragma once

#include <string>
#include <vector>

enum class track { mpsi, pcsi, psi, ecg, bcpst };

struct real_class_params {
    track kind = track::mpsi;
    int groups = 16;
    int weeks = 30;          // of colles, from 14 September 2026
    unsigned seed = 1;
    int slack = 20;          // percent of slots beyond the colles due in a week
    bool busy = true;        // sport for half the groups, an evening test for all
    bool absence = true;     // a maths examiner absent three weeks
    bool limits = true;      // two examiners with a weekly limit
    bool rules = true;       // same_examiner_within = 2 and spread_examiners
};

// The same parameters always give the same text.
std::string real_class_text(const real_class_params& params);

// The track's name, as written on the command line: "mpsi", "ecg"...
const char* track_name(track kind);
// The track named so; false when none is.
bool track_named(const std::string& name, track& kind);

// The classes the benchmark of the general planner runs on: four of each
// track, from 12 to 48 groups, with and without busy times and rules.
std::vector<real_class_params> benchmark_classes();
