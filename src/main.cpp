// Front end of rota: the sizes of the run come from the command line.
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "run.h"

// Turns seven command-line arguments into a run_config and hands it to run_sequence, whose result
// becomes the exit status. The four counts go through size_argument, which ends the run here when
// one is too large, while run_sequence judges whether the sizes make sense together.
int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr,
                     "Usage: %s <creneaux> <n_creneaux> <colleurs> <n_colleurs> <n_weeks> "
                     "<n_groups> <output>\n",
                     argv[0]);
        return exit_usage;
    }
    run_config config{};
    try {
        config = run_config{argv[1],
                            size_argument("n_creneaux", argv[2]),
                            argv[3],
                            size_argument("n_colleurs", argv[4]),
                            size_argument("n_weeks", argv[5]),
                            size_argument("n_groups", argv[6]),
                            argv[7]};
    } catch (const argument_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return exit_usage;
    }
    std::printf("%d %d %d %d\n", config.n_creneaux, config.n_colleurs, config.n_weeks,
                config.n_groups);
    std::printf("Starting\n");
    // The seed is the current second, so two runs started within the same second get the same
    // seed.
    return run_sequence(config, static_cast<std::uint32_t>(std::time(nullptr)));
}
