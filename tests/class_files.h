// Classes on disk for the tests of the search on threads and of the
// polishing: the example classes of the project and small fixtures, read
// quietly, with the week split the search uses.
#pragma once

#include <string>
#include <vector>

#include "plan/parallel_search.h"
#include "structure.h"

struct class_files {
    std::string name;
    std::string slots;  // relative to the source tree, unless absolute
    int n_slots;
    std::string colleurs;
    int n_colleurs;
    int n_weeks;
    int n_groups;
};

struct loaded_class {
    class_files files;
    std::vector<creneau> edt;  // every slot free
    std::vector<colleur> chads;
    std::vector<int> weeks_len;
};

// The example class (6 weeks, 15 groups), the year class (30 weeks, 12
// groups, its info colles beyond the three two-hour slots), the example with
// 18 groups (more colles than room) and the small fixture class.
const class_files& example_class();
const class_files& year_class();
const class_files& crowded_class();
const class_files& small_class();
// 22 slots, all at 18h, on four days (made by rota_generate --slots 22
// --examiners 12 --evening-share 100 --info-hour 18 --seed 1), 12 groups over
// 26 weeks: every group pays for evenings within four days each week, and
// the timetables differ in the colles a week apart at the same hour.
const class_files& info_week_class();
// Two groups over 26 weeks, whose info colles both fall due in the 26th week,
// when the one info examiner is free for the two two-hour slots of Tuesday
// 14h: the search's info phase does not look at the examiner's other slots
// and can give it both.
const class_files& one_info_examiner_class();

loaded_class load_class(const class_files& files);

// The CSV that write_to_file makes of `edt`.
std::string csv_of(const std::vector<creneau>& edt);

// The best of `attempts` attempts of the threaded search on `c`, as plan makes
// them before polishing.
search_result search_class(const loaded_class& c, unsigned seed, int attempts, int jobs);
