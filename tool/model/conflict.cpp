// The names of the kinds of conflict, as the JSON reports write them.
#include "model/conflict.h"

// Maps each conflict kind to the text that stands for it in the JSON reports, with one case per
// enumerator and no state. The strings are literals, so a caller may keep the pointer and must not
// free it. The switch has no default, which lets a compiler that checks enum switches point out a
// kind added without its name here.
const char* conflict_kind_name(conflict_kind kind) {
    switch (kind) {
        case conflict_kind::malformed_line:
            return "malformed_line";
        case conflict_kind::repeated_line:
            return "repeated_line";
        case conflict_kind::not_a_slot:
            return "not_a_slot";
        case conflict_kind::wrong_length:
            return "wrong_length";
        case conflict_kind::missing_slot:
            return "missing_slot";
        case conflict_kind::colle_incomplete:
            return "colle_incomplete";
        case conflict_kind::group_out_of_range:
            return "group_out_of_range";
        case conflict_kind::unknown_examiner:
            return "unknown_examiner";
        case conflict_kind::wrong_subject:
            return "wrong_subject";
        case conflict_kind::unavailable_examiner:
            return "unavailable_examiner";
        case conflict_kind::examiner_twice:
            return "examiner_twice";
        case conflict_kind::group_overlap:
            return "group_overlap";
        case conflict_kind::day_off:
            return "day_off";
        case conflict_kind::unknown_subject:
            return "unknown_subject";
        case conflict_kind::busy_group:
            return "busy_group";
        case conflict_kind::absent_examiner:
            return "absent_examiner";
        case conflict_kind::over_weekly_limit:
            return "over_weekly_limit";
        case conflict_kind::other_examiners_slot:
            return "other_examiners_slot";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; without
    // it, such a value would run off the end of the function.
    return "unknown";
}
