// rota_generate: writes the slot file and the examiner file of a made-up class
// of the sizes asked for, realistic or adversarial.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "instance.h"

namespace {

// Reads "day/month/year".
date parse_monday(const std::string& text) {
    // Only the day, month and year come from the text; the first member stays 8.
    date d{8, 0, 0, 0};
    char slash1 = 0;
    char slash2 = 0;
    // %c accepts any character, so "8-9-2025" fills all five fields and is refused only by the
    // slash tests.
    if (std::sscanf(text.c_str(), "%d%c%d%c%d", &d.day, &slash1, &d.month, &slash2, &d.year) != 5 ||
        slash1 != '/' || slash2 != '/') {
        // A ValidationError is a ParseError, so main reports it like any other bad option.
        throw CLI::ValidationError("--monday", "expected day/month/year, for example 8/9/2025");
    }
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the slot file and the examiner file of a made-up class."};
    instance_params params{33, 16, {}, 1};
    std::string monday = "8/9/2025";
    std::string path_creneaux;
    std::string path_colleurs;
    // The checks on these options mirror bounds that generate_instance enforces by throwing
    // std::invalid_argument; here a bad value becomes a usage error instead.
    app.add_option("--slots", params.n_creneaux, "slots in the week")->check(CLI::PositiveNumber);
    app.add_option("--examiners", params.n_colleurs, "examiners")->check(CLI::PositiveNumber);
    app.add_option("--seed", params.seed, "seed of the class's random layout");
    app.add_option("--monday", monday, "first day of the week, day/month/year");
    app.add_option("--spare", params.spare,
                   "extra starts at which each maths, physics and English examiner is free")
        ->check(CLI::NonNegativeNumber);
    // Leaving the option out differs from giving 0: unset, 18h is drawn like the other hours,
    // while 0 keeps one-hour slots away from 18h.
    app.add_option("--evening-share", params.evening_share,
                   "percent of the one-hour slots at 18h, one start a day (default: hours drawn "
                   "alike)")
        ->check(CLI::Range(0, 100));
    app.add_option("--availability", params.availability,
                   "percent chance that a maths, physics or English examiner is also free at "
                   "each other one-hour start")
        ->check(CLI::Range(0, 100));
    app.add_option("--info-hour", params.info_hour,
                   "hour of every two-hour slot (default: 13h, 15h and 17h in turn)")
        ->check(CLI::Range(8, 20));
    app.add_option("creneaux", path_creneaux, "slot file to write")->required();
    app.add_option("colleurs", path_colleurs, "examiner file to write")->required();
    try {
        app.parse(argc, argv);
        // Converted after parsing, so the default text takes the same path as a given one, and
        // inside the try so that its error is caught.
        params.monday = parse_monday(monday);
    } catch (const CLI::ParseError& e) {
        // --help also arrives here as an exception, for which exit prints the help and returns 0.
        return app.exit(e);
    }
    try {
        // The slot file is written first, so a failure on the examiner file leaves it on disk.
        write_instance(generate_instance(params), path_creneaux, path_colleurs);
    } catch (const input_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 0;
}
