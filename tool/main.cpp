// Front end of rota_tool: `plan` makes a timetable, `check` proves a timetable
// CSV against the slot and examiner files, `export` writes it as a printable
// page and as calendars, `edit` serves a page that edits it in a browser.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "check.h"
#include "edit/edit_server.h"
#include "export.h"
#include "output_file.h"
#include "plan.h"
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

// Writes the page and the calendars asked for; returns what was written, to print.
std::string write_exports(const export_options& options) {
    const timetable_csv csv = read_timetable_csv(options.timetable);
    const std::vector<conflict> conflicts =
        options.slots.empty()
            ? timetable_conflicts(csv)
            : run_check({options.slots, options.colleurs, options.timetable, 0}).conflicts;
    std::string written;
    if (!options.html.empty()) write_html(csv, conflicts, options.html);
    if (!options.ics.empty()) {
        const std::vector<std::string> files = write_ics(csv, options.ics, options.zone);
        written += "Wrote " + std::to_string(files.size()) + " calendars in " + options.ics + "\n";
    }
    if (!options.html.empty()) written += "Wrote " + options.html + "\n";
    return written;
}

int run_export_command(const export_options& options) {
    std::cout << write_exports(options);
    return 0;
}

struct plan_command {
    plan_options plan;
    bool quiet = false;
    export_options exports;
};

int run_plan_command(plan_command& command) {
    plan_progress progress;
    const plan_options& options = command.plan;
    const bool bar = !command.quiet && progress_bar::suits(stderr);
    plan_result result;
    {
        const progress_bar drawing(stderr, bar, progress, attempts_of(options),
                                   100 * options.n_groups);
        result = make_plan(options, progress);
    }
    if (!command.quiet) std::cout << plan_summary(result);
    if (!command.exports.html.empty() || !command.exports.ics.empty()) {
        command.exports.timetable = options.output;
        command.exports.slots = options.slots;
        command.exports.colleurs = options.colleurs;
        const std::string written = write_exports(command.exports);
        if (!command.quiet) std::cout << written;
    }
    return check_status(result.check) == 0 ? 0 : exit_conflicts;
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
                     "number of groups (default: the highest group of the CSV, unless it is "
                     "beyond the CSV's number of colles)")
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

void add_edit(CLI::App& app, edit_options& options) {
    CLI::App* edit = app.add_subcommand(
        "edit", "Edit a timetable CSV in a browser, every rule checked as colles are moved");
    edit->add_option("SLOTS", options.files.slots, "the slot file (one week)")
        ->required()
        ->type_name("FILE");
    edit->add_option("EXAMINERS", options.files.colleurs, "the examiner file")
        ->required()
        ->type_name("FILE");
    edit->add_option("TIMETABLE", options.files.timetable, "the timetable CSV to edit")
        ->required()
        ->type_name("FILE");
    edit->add_option("--port", options.port, "port on 127.0.0.1 (default: a free one)")
        ->check(CLI::Range(0, 65535))
        ->type_name("N");
    edit->add_flag("--no-open", options.no_open, "print the address without opening a browser");
}

// CLI11's range checks let "nan" through: no comparison with it fails.
const CLI::Validator seconds_that_are_a_number(
    [](std::string& text) -> std::string {
        if (std::isnan(std::strtod(text.c_str(), nullptr))) {
            return "a number of seconds is expected, not " + text;
        }
        return {};
    },
    "");

void add_plan(CLI::App& app, plan_command& command) {
    plan_options& options = command.plan;
    CLI::App* plan = app.add_subcommand(
        "plan", "Make a timetable: the search of rota on threads, bounded, reproducible, polished");
    plan->add_option("SLOTS", options.slots, "the slot file (one week)")
        ->required()
        ->type_name("FILE");
    plan->add_option("EXAMINERS", options.colleurs, "the examiner file")
        ->required()
        ->type_name("FILE");
    plan->add_option("--weeks", options.n_weeks, "number of weeks")
        ->required()
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    plan->add_option("--groups", options.n_groups, "number of groups")
        ->required()
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    plan->add_option("-o,--output", options.output, "the timetable CSV to write")
        ->required()
        ->type_name("FILE");
    // The clock in whole seconds, as rota seeds itself, unless a seed is given.
    options.seed = static_cast<unsigned>(std::time(nullptr));
    plan->add_option("--seed", options.seed, "seed of the search (default: the clock)")
        ->type_name("S");
    plan->add_option("--attempts", options.attempts,
                     "attempts of the search (default: " + std::to_string(plan_attempts) + ", " +
                         std::to_string(polish_attempts) + " with --polish)")
        ->check(CLI::PositiveNumber)
        ->type_name("N");
    plan->add_option("--jobs", options.jobs, "threads of the search and of the polishing")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024))
        ->type_name("N");
    plan->add_option("--time-limit", options.time_limit, "stop the whole run after SECONDS")
        ->check(CLI::NonNegativeNumber & seconds_that_are_a_number)
        ->type_name("SECONDS");
    plan->add_flag("--polish", options.polish, "improve the best timetable by a local search");
    plan->add_flag("--quiet", command.quiet, "print neither the progress nor the summary");
    plan->add_option("--html", command.exports.html, "also write the page to FILE, as export")
        ->type_name("FILE");
    plan->add_option("--ics", command.exports.ics, "also write the calendars into DIR, as export")
        ->type_name("DIR");
    plan->add_option("--tz", command.exports.zone, "time zone of the calendars")
        ->capture_default_str()
        ->type_name("ZONE");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Makes colle timetables, checks them and exports them"};
    app.require_subcommand(1);
    plan_command planning;
    check_options check;
    export_options exporting;
    edit_options editing;
    add_plan(app, planning);
    add_check(app, check);
    add_export(app, exporting);
    add_edit(app, editing);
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
        if (app.got_subcommand("plan")) return run_plan_command(planning);
        if (app.got_subcommand("edit")) {
            run_edit(editing);
            return 0;
        }
        return app.got_subcommand("check") ? run_check_command(check)
                                           : run_export_command(exporting);
    } catch (const input_error& e) {
        std::cout.flush();
        std::fprintf(stderr, "%s\n", e.what());
        return exit_trouble;
    } catch (const output_error& e) {
        std::cout.flush();
        std::fprintf(stderr, "%s\n", e.what());
        return exit_trouble;
    }
}
