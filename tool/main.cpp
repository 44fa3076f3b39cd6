// Front end of rota_tool: `check` proves a timetable CSV against the slot and
// examiner files, `export` writes it as a printable page and as calendars.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "check.h"
#include "export.h"
#include "report.h"

namespace {

// Exit statuses: 0 done (for check: no hard conflict), 1 hard conflicts
// found, 2 a file could not be read or written, or a wrong command line.
constexpr int exit_conflicts = 1;
constexpr int exit_trouble = 2;

struct check_options {
    check_files files{"", "", "", 0};
    bool json = false;
};

struct export_options {
    std::string timetable;
    std::string html;
    std::string ics;
    std::string zone = "Europe/Paris";
    std::string slots;
    std::string colleurs;
};

int run_check_command(const check_options& options) {
    const check_report report = run_check(options.files);
    if (options.json) {
        std::cout << check_json(report).dump(2, ' ', false,
                                             nlohmann::ordered_json::error_handler_t::replace)
                  << "\n";
    } else {
        std::cout << check_text(report);
    }
    return check_status(report) == 0 ? 0 : exit_conflicts;
}

int run_export_command(const export_options& options) {
    const timetable_csv csv = read_timetable_csv(options.timetable);
    const std::vector<conflict> conflicts =
        options.slots.empty()
            ? timetable_conflicts(csv)
            : run_check({options.slots, options.colleurs, options.timetable, 0}).conflicts;
    if (!options.html.empty()) write_html(csv, conflicts, options.html);
    if (!options.ics.empty()) {
        const std::vector<std::string> files = write_ics(csv, options.ics, options.zone);
        std::cout << "Wrote " << files.size() << " calendars in " << options.ics << "\n";
    }
    if (!options.html.empty()) std::cout << "Wrote " << options.html << "\n";
    return 0;
}

void add_check(CLI::App& app, check_options& options) {
    CLI::App* check = app.add_subcommand(
        "check", "Check a timetable CSV against the slot and examiner files it was made from");
    check->add_option("SLOTS", options.files.slots, "the slot file (one week)")
        ->required()
        ->type_name("FILE");
    check->add_option("EXAMINERS", options.files.colleurs, "the examiner file")
        ->required()
        ->type_name("FILE");
    check->add_option("TIMETABLE", options.files.timetable, "the timetable CSV")
        ->required()
        ->type_name("FILE");
    check
        ->add_option("--groups", options.files.n_groups,
                     "number of groups (default: the highest group of the CSV)")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    check->add_flag("--json", options.json, "print the report as one JSON document");
}

void add_export(CLI::App& app, export_options& options) {
    CLI::App* exporter =
        app.add_subcommand("export", "Write a timetable CSV as a printable page and as calendars");
    exporter->add_option("TIMETABLE", options.timetable, "the timetable CSV")
        ->required()
        ->type_name("FILE");
    exporter->add_option("--html", options.html, "write the page to FILE")->type_name("FILE");
    exporter
        ->add_option("--ics", options.ics, "write one calendar per group and per examiner into DIR")
        ->type_name("DIR");
    exporter->add_option("--tz", options.zone, "time zone of the class, as in the zone database")
        ->capture_default_str()
        ->type_name("ZONE");
    CLI::Option* slots =
        exporter->add_option("--slots", options.slots, "slot file, to mark every conflict of check")
            ->type_name("FILE");
    CLI::Option* colleurs = exporter
                                ->add_option("--examiners", options.colleurs,
                                             "examiner file, to mark every conflict of check")
                                ->type_name("FILE");
    slots->needs(colleurs);
    colleurs->needs(slots);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Checks colle timetables and exports them"};
    app.require_subcommand(1);
    check_options check;
    export_options exporting;
    add_check(app, check);
    add_export(app, exporting);
    try {
        app.parse(argc, argv);
        if (app.got_subcommand("export") && exporting.html.empty() && exporting.ics.empty()) {
            throw CLI::RequiredError("--html or --ics");
        }
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        return status == 0 ? 0 : exit_trouble;
    }
    try {
        return app.got_subcommand("check") ? run_check_command(check)
                                           : run_export_command(exporting);
    } catch (const input_error& e) {
        std::cout.flush();
        std::fprintf(stderr, "%s\n", e.what());
        return exit_trouble;
    }
}
