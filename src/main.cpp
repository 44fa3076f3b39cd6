// Front end of rota: the sizes of the run come from the command line.
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "run.h"
#include "structure.h"

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr,
                     "Usage: %s <creneaux> <n_creneaux> <colleurs> <n_colleurs> <n_weeks> "
                     "<n_groups> <output>\n",
                     argv[0]);
        return exit_usage;
    }
    const run_config config{argv[1], str_to_int(argv[2]), argv[3], str_to_int(argv[4]),
                            str_to_int(argv[5]), str_to_int(argv[6]), argv[7]};
    std::printf("%d %d %d %d\n", config.n_creneaux, config.n_colleurs, config.n_weeks,
                config.n_groups);
    std::printf("Starting\n");
    return run_sequence(config, static_cast<std::uint32_t>(std::time(nullptr)));
}
