// Front end of rota_fixed: the sizes of the run are built in.
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "run.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "Usage: %s <creneaux> <colleurs> <output>\n", argv[0]);
        return exit_usage;
    }
    const run_config config{argv[1], 33, argv[2], 16, 6, 15, argv[3]};
    std::printf("Starting\n");
    return run_sequence(config, static_cast<std::uint32_t>(std::time(nullptr)));
}
