// The run sequence: from the two input files to the timetable CSV.
#include "run.h"

#include <cstdio>
#include <memory>

#include "algorithm.h"
#include "structure.h"

int run_sequence(const run_config& config, unsigned seed) {
    const std::unique_ptr<random_source> rng = seed_c_library_rand(seed);
    try {
        std::vector<creneau> edt =
            import_creneaux_oneweek(config.path_creneaux, config.n_creneaux, config.n_weeks);
        const int len_edt = config.n_creneaux * config.n_weeks;
        const std::vector<colleur> dudes = import_colleurs_oneweek(
            config.path_colleurs, config.n_colleurs, config.n_weeks, config.n_creneaux);
        try {
            aux_2(edt.data(), len_edt, dudes.data(), config.n_colleurs, config.n_groups,
                  config.n_weeks, attempts_per_run, config.path_output, *rng);
        } catch (const week_split_error& e) {
            throw input_error(config.path_creneaux, e.what());
        }
    } catch (const input_error& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.what());
        return exit_bad_input;
    }
    return exit_ok;
}
