// rota_generate_class: writes the class file of a made-up class of a real
// track (MPSI, PCSI, PSI, ECG, BCPST) of the size asked for.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <string>

#include "real_class.h"

// Options land in `params` or in the locals below, and the text is built only once all of them
// have been accepted. Exit status is 0 after a write or a help request, 3 when the file fails, and
// CLI11's own code for a bad option.
int main(int argc, char** argv) {
    CLI::App app{"Writes the class file of a made-up class of a real track."};
    // An option left off the command line leaves its field at the default set by
    // real_class_params.
    real_class_params params;
    std::string kind = "mpsi";
    std::string path;
    bool calm = false;
    bool present = false;
    bool unlimited = false;
    bool no_rules = false;
    app.add_option("--track", kind, "mpsi, pcsi, psi, ecg or bcpst");
    app.add_option("--groups", params.groups, "groups of the class")->check(CLI::Range(2, 200));
    app.add_option("--weeks", params.weeks, "weeks of colles from 14 September 2026")
        ->check(CLI::Range(1, 200));
    app.add_option("--seed", params.seed, "seed of the class's slots and hours");
    app.add_option("--slack", params.slack, "percent of slots beyond the colles due in a week")
        ->check(CLI::Range(0, 400));
    app.add_flag("--no-busy", calm, "no sport nor evening test");
    app.add_flag("--no-absence", present, "no absent examiner");
    app.add_flag("--no-limits", unlimited, "no weekly limit");
    app.add_flag("--no-rules", no_rules, "no examiner rules");
    app.add_option("class", path, "class file to write")->required();
    try {
        app.parse(argc, argv);
        // The track's name is looked up after parsing; throwing a ValidationError, itself a
        // ParseError, sends an unknown one through the same handler as CLI11's errors.
        if (!track_named(kind, params.kind)) {
            throw CLI::ValidationError("--track", "mpsi, pcsi, psi, ecg or bcpst");
        }
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    // The flags switch features off, so each is negated: a run without flags has all four on.
    params.busy = !calm;
    params.absence = !present;
    params.limits = !unlimited;
    params.rules = !no_rules;
    std::ofstream out(path);
    out << real_class_text(params);
    // A failed open also shows here, since the stream stays in its failed state; flushing first
    // brings out errors on text still buffered.
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        return 3;
    }
    return 0;
}
