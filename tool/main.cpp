// Front end of rota_tool: `plan` makes a timetable, `check` proves a timetable
// CSV against the slot and examiner files, `export` writes it as a printable
// page, as calendars and as a workbook, `edit` serves a page that edits it in a browser.
#include <CLI/CLI.hpp>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <new>
#include <stdexcept>
#include <system_error>

#include "check/check.h"
#include "check/check_class.h"
#include "check/check_class_report.h"
#include "check/report.h"
#include "diff/diff.h"
#include "edit/edit_server.h"
#include "export/export.h"
#include "export/export_xlsx.h"
#include "export/run_outputs.h"
#include "export/timezone.h"
#include "model/class_file.h"
#include "model/class_warnings.h"
#include "model/init.h"
#include "output_file.h"
#include "plan/plan.h"
#include "plan/plan_class.h"
#include "run.h"
#include "school/school_commands.h"
#include "util/printable.h"

namespace {

// Exit statuses: 0 done (for check: no hard conflict), 1 hard conflicts
// found, 2 a file could not be read or written, a wrong command line, sizes
// that no run can have, or not enough memory.
constexpr int exit_conflicts = 1;
constexpr int exit_trouble = 2;

// Also the mark of a --tz left alone: check_zone compares the zone with this value to tell whether
// there is anything to check when no calendar is asked for.
constexpr const char* default_zone = "Europe/Paris";

// CLI11 fills `paths` first, since the number of file names it should hold depends on --class and
// --school; main then moves them into `files` through place_run_files, except with --school, where
// the folder stays in `paths`.
struct check_options {
    // The last member, the number of groups, stays 0 when --groups is not given: the option's
    // validator refuses anything under 1, so a 0 cannot come from the command line.
    check_files files{"", "", "", 0};
    std::vector<std::string> paths;  // SLOTS EXAMINERS TIMETABLE, or TIMETABLE with --class
    std::string class_file;
    std::string school_file;  // TIMETABLE is then the folder of the school's timetables
    bool json = false;
    bool details = false;
};

// Shared by two commands: `export` can set every field, while `plan` offers only --html, --ics,
// --xlsx and --tz, so the other fields keep their defaults when the outputs of a plan are written.
struct export_options {
    std::string timetable;
    std::string html;
    std::string ics;
    std::string xlsx;
    std::string zone{default_zone};
    std::string slots;
    std::string colleurs;
    std::string class_file;
    std::string school_file;  // TIMETABLE is then the folder of the school's timetables
    bool hide_free = false;
    bool details = false;  // every warning of the class, not grouped
};

// The message goes after what the run printed so far.
int report_failure(const char* message) {
    // Standard output is buffered apart from stderr, so without the flush the message could show
    // up ahead of lines printed before the failure. Returning the status lets each catch of main
    // end with this call.
    std::cout.flush();
    std::fprintf(stderr, "%s\n", printable(message).c_str());
    return exit_trouble;
}

// Names that are not UTF-8 are written with the replacement character.
std::string json_text(const nlohmann::ordered_json& json) {
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void print_json(const nlohmann::ordered_json& json) { std::cout << json_text(json); }

// The warnings go to standard error, so that with --json standard output holds the document alone.
// They are printed before the timetable is checked, and so are still seen if that check throws.
int run_class_check_command(const check_options& options) {
    const class_model model = read_class_file(options.class_file);
    const class_year year = year_of(model);
    std::cerr << warnings_text(model, year, options.details);
    const class_check_report report = run_class_check(model, year, options.files.timetable);
    if (options.json) {
        print_json(class_check_json(report));
    } else {
        std::cout << printable_lines(class_check_text(report, options.details));
    }
    // Whatever nonzero value the status has becomes 1, which keeps 2 for runs that could not be
    // carried out.
    return class_check_status(report) == 0 ? 0 : exit_conflicts;
}

// Picks the kind of check: a school first, then a class, then the plain slot and examiner files.
// The parser refuses --school together with --class, so the order of the two tests settles no real
// case.
int run_check_command(const check_options& options) {
    if (!options.school_file.empty()) {
        // The front exists because main has already refused a --school check whose number of paths
        // is not 1. `files.timetable` is empty in this case, as place_run_files was not called.
        return run_school_check(options.school_file, options.paths.front(), options.json,
                                options.details);
    }
    if (!options.class_file.empty()) return run_class_check_command(options);
    const check_report report = run_check(options.files);
    if (options.json) {
        print_json(check_json(report));
    } else {
        std::cout << printable_lines(check_text(report, options.details));
    }
    return check_status(report) == 0 ? 0 : exit_conflicts;
}

// Writes the page, the calendars and the workbook asked for; returns what
// was written, to print.
std::string write_exports(const export_options& options, shown_timetable shown,
                          const std::vector<conflict>& conflicts) {
    std::string written;
    // `shown` is taken by value, so this changes the copy of this function and not the timetable
    // of the caller.
    shown.hide_free = options.hide_free;
    // The workbook first: its writer, with its own temporary files, is the
    // likeliest to fail, and a failure then leaves the page and calendars too.
    if (!options.xlsx.empty()) write_xlsx(shown, conflicts, options.xlsx);
    if (!options.html.empty()) write_html(shown, conflicts, options.html);
    // The calendars are written and described in one step, so their lines come first in the text,
    // although the workbook and the page were written before them. The lines for those two are
    // added below, once every write has returned; if one throws, no text is returned.
    if (!options.ics.empty())
        written += calendars_text(write_ics(shown, options.ics, options.zone), options.ics,
                                  shown.language);
    if (!options.html.empty()) written += wrote_text(options.html, shown.language);
    if (!options.xlsx.empty()) written += wrote_text(options.xlsx, shown.language);
    return written;
}

// --tz and --hide-free do not count, as they only shape an output. main uses this to refuse an
// `export` with nothing to write, and finish_plan uses it to skip building the shown timetable.
bool exports_asked(const export_options& options) {
    return !options.html.empty() || !options.ics.empty() || !options.xlsx.empty();
}

// An empty name stands for an output that was not asked for. The export commands pass "" as the
// timetable, because there the timetable is an input; the plan commands pass the file that -o
// names.
run_outputs outputs_of(const std::string& timetable, const export_options& options) {
    return {timetable, options.html, options.ics, options.xlsx};
}

// The zone is refused before anything is written, not after the timetable.
void check_zone(const export_options& options) {
    // With no --ics the default zone is not looked up, so a run that needs no zone does not depend
    // on finding it. A zone given with --tz is checked even then: `--tz Nowhere/Town --html
    // page.html` goes through check_zone_name.
    if (!options.ics.empty() || options.zone != default_zone) check_zone_name(options.zone);
}

// Pairs each input file given on the command line with the words that name it, for
// check_run_outputs. Files named inside a class file are not known here; run_class_export_command
// adds them once it has read the class.
std::vector<run_input> export_inputs(const export_options& options) {
    std::vector<run_input> inputs{{options.timetable, "the timetable CSV"}};
    if (!options.slots.empty()) inputs.push_back({options.slots, "the slot file"});
    if (!options.colleurs.empty()) inputs.push_back({options.colleurs, "the examiner file"});
    if (!options.class_file.empty()) inputs.push_back({options.class_file, "the class file"});
    return inputs;
}

// The page and the calendars of a timetable over its class, with the
// conflicts that check --class finds.
int run_class_export_command(const export_options& options) {
    // The class file is read first because it may name the slot and examiner files, which must
    // join the inputs before the outputs are checked against them.
    const class_model model = read_class_file(options.class_file);
    std::vector<run_input> inputs = export_inputs(options);
    if (!model.slots_file.empty()) inputs.push_back({model.slots_file, "the slot file"});
    if (!model.examiners_file.empty()) {
        inputs.push_back({model.examiners_file, "the examiner file"});
    }
    // Both this check and the one of the zone come before write_exports, so a run refused by
    // either has written none of its outputs.
    check_run_outputs(inputs, outputs_of("", options));
    check_zone(options);
    const class_year year = year_of(model);
    std::cerr << warnings_text(model, year, options.details);
    // The CSV is read once and handed to both the check and shown_of, so the conflicts and the
    // colles shown come from the same reading of the file.
    const class_csv csv = read_class_csv(model, year, options.timetable);
    const class_check_report report = check_class_timetable(model, year, csv);
    std::cout << printable_lines(
        write_exports(options, shown_of(model, year, csv, report), report.conflicts));
    // Conflicts do not change the status of an export: they are passed on to the page and the
    // workbook, and status 1 is left to `check` and `plan`.
    return 0;
}

int run_export_command(const export_options& options) {
    if (!options.school_file.empty()) {
        // The braces fill the request by position, so the order of the values must follow the
        // order of its members; several are plain strings, and the compiler would not notice two
        // of them swapped.
        return run_school_export(
            options.school_file,
            {options.timetable, options.html, options.ics, options.xlsx, options.zone,
             options.hide_free},
            options.details);
    }
    if (!options.class_file.empty()) return run_class_export_command(options);
    check_run_outputs(export_inputs(options), outputs_of("", options));
    check_zone(options);
    const timetable_csv csv = read_timetable_csv(options.timetable);
    // Testing the slot file alone is enough, since --slots and --examiners each need the other on
    // the command line. Without them the conflicts are those that timetable_conflicts finds from
    // the CSV by itself.
    if (options.slots.empty()) {
        std::cout << printable_lines(
            write_exports(options, shown_of(csv), timetable_conflicts(csv)));
        return 0;
    }
    // The CSV already read is passed along with the file names, so the report and the shown
    // timetable rest on the same lines. The 0 is the same "no --groups given" value as in
    // check_options.
    const check_report report =
        run_check({options.slots, options.colleurs, options.timetable, 0}, csv);
    std::cout << printable_lines(write_exports(options, shown_of(csv, report), report.conflicts));
    return 0;
}

// Everything the `plan` command line sets. CLI11 and the callbacks of add_plan hold references
// into this object, so it has to stay in place until parsing is over.
struct plan_command {
    plan_options plan;
    std::string class_file;  // in place of the slot and examiner files and the sizes
    std::string school_file;  // the same for every class of a school; --output is a folder
    // Empty unless --keep and --from-week are given. The parser refuses one without the other, so
    // once parsing has succeeded a repair present here has both its file and its starting point.
    std::optional<repair_request> repair;
    bool quiet = false;
    bool json = false;
    bool details = false;  // every warning and every missing colle
    export_options exports;
};

// Writes the timetable planned, and the page and the calendars asked for,
// then prints the summary, or the JSON document alone on standard output.
// The timetable is written last, once its report is made and the other
// outputs are written: a run that fails in any of them (out of memory
// included) leaves the timetable file as it was.
template <class Json, class Summary, class Shown>
void finish_plan(const plan_command& command, const std::string& timetable, Json json,
                 Summary summary, Shown shown, const std::vector<conflict>& conflicts) {
    std::string report;
    // With --quiet the report stays empty, and printing it below writes nothing.
    if (!command.quiet) report = command.json ? json_text(json()) : printable_lines(summary());
    const std::string written =
        exports_asked(command.exports) ? write_exports(command.exports, shown(), conflicts) : "";
    // From here on the new timetable is in place, and only printing is left. Moving this above the
    // exports would let a failed page or workbook leave a replaced timetable behind.
    replace_file_content(command.plan.output.c_str(), timetable);
    std::cout << report;
    // The lines about the files written are left out with --json, as any text after the document
    // would stop standard output from being valid JSON.
    if (!command.quiet && !command.json) std::cout << printable_lines(written);
}

int run_class_plan_command(const plan_command& command) {
    plan_options options = command.plan;
    // Taken before the class file is read, so the time spent reading and checking the inputs lies
    // after the start of the run. The options are copied first because the command is const.
    options.started = plan_clock::now();
    const class_model model = read_class_file(command.class_file);
    // The files are checked before the search starts, so a bad choice of outputs is refused at
    // once and not after a long run.
    check_run_outputs(class_inputs(model, command.repair),
                      outputs_of(options.output, command.exports));
    check_zone(command.exports);
    // Said before the search, which may run for long; standard output may hold JSON.
    const class_year year = year_of(model);
    std::cerr << warnings_text(model, year, command.details);
    plan_progress progress;
    // The bar is drawn on standard error, so it does not mix with a summary or a JSON document
    // sent to a file or a pipe.
    const bool bar = !command.quiet && progress_bar::suits(stderr);
    class_plan_result result;
    {
        // The inner block ends the life of the bar before finish_plan prints, while `progress` and
        // `result` are declared outside it: the bar refers to the first while it lives, and the
        // second is needed afterwards. The last argument is the full score, 100 for each group, so
        // 24 groups give 2400.
        const progress_bar drawing(stderr, bar, progress, class_plan_attempts(model, options),
                                   100 * model.groups);
        result = checked_class_plan(model, year, options, progress, command.repair);
    }
    // The functions capture by reference, which holds because finish_plan calls them before it
    // returns and `model`, `year` and `result` outlive that call.
    finish_plan(
        command, result.text, [&] { return class_plan_json(result); },
        [&] { return class_plan_summary(result, command.details); },
        [&] { return shown_of(model, year, result.csv, result.check); }, result.check.conflicts);
    // Reached only after the timetable is written: a plan with conflicts still leaves its file,
    // and status 1 tells the caller about them.
    return planned_conflicts(result) == 0 ? 0 : exit_conflicts;
}

// Hands the plan options on to the school planner, with the value of -o as the folder of the
// timetables. The page, calendars and workbook have no place here because --html, --ics and --xlsx
// are refused with --school.
int run_school_plan_command(const plan_command& command) {
    school_plan_command school;
    school.request.run = command.plan;
    school.request.dir = command.plan.output;
    school.request.repair = command.repair;
    school.request.details = command.details;
    school.quiet = command.quiet;
    school.json = command.json;
    return run_school_plan(command.school_file, school);
}

// Picks the kind of plan, then carries out the plain one from a slot file, an examiner file and
// two sizes. The plain path has the same steps as run_class_plan_command, without a class and its
// warnings.
int run_plan_command(const plan_command& command) {
    if (!command.school_file.empty()) return run_school_plan_command(command);
    if (!command.class_file.empty()) return run_class_plan_command(command);
    const plan_options& options = command.plan;
    check_run_outputs({{options.slots, "the slot file"}, {options.colleurs, "the examiner file"}},
                      outputs_of(options.output, command.exports));
    check_zone(command.exports);
    plan_progress progress;
    const bool bar = !command.quiet && progress_bar::suits(stderr);
    plan_result result;
    {
        // run_size holds --groups to INT_MAX / 100, so this product fits an int.
        const progress_bar drawing(stderr, bar, progress, attempts_of(options),
                                   100 * options.n_groups);
        result = checked_plan(options, progress);
    }
    finish_plan(
        command, result.text, [&] { return plan_json(result); },
        [&] { return plan_summary(result); }, [&] { return shown_of(result.csv, result.check); },
        result.check.conflicts);
    return check_status(result.check) == 0 ? 0 : exit_conflicts;
}

// What is wrong with `text` as a whole number from `least` to `most`, or
// nothing; `field` names what `most` bounds, `unit` what is counted.
std::string whole_number_error(const std::string& text, long long least, long long most,
                               const std::string& unit, const std::string& field) {
    // Only digits pass, so a sign, a space or a decimal point is refused: "-3", "+5" and "1.5" all
    // stop here. The empty text needs its own test, as it has no wrong character to find.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return "a whole number is expected, not \"" + text + "\"";
    }
    long long value = 0;
    for (char digit : text) {
        value = value * 10 + (digit - '0');
        // Tested after each digit, so `value` never grows past ten times `most` plus 9 and a text
        // of any length cannot overflow. With `most` at 214748364, the text 9999999999 is refused
        // at its ninth digit, when the value is 999999999. Leading zeros are harmless: 007 is 7.
        if (value > most) {
            return "\"" + text + "\" is too large for " + field + "; at most " +
                   std::to_string(most);
        }
    }
    if (value < least) {
        // With a lower bound of 1 and the unit "week", the text 0 gives "at least 1 week, not 0";
        // with no unit it gives "at least 1, not 0".
        return "at least " + std::to_string(least) + (unit.empty() ? "" : " " + unit) + ", not " +
               text;
    }
    return {};
}

// A whole number of the command line from `least` to `most`. CLI11 puts the
// option's name before the message.
CLI::Validator whole_number(long long least, long long most, const std::string& unit,
                            const std::string& field) {
    // The function captures copies, since the validator is kept by the option and runs long after
    // the arguments are gone. For CLI11 an empty string means that the text is accepted, and a
    // filled one is the error message.
    return CLI::Validator(
        [=](std::string& text) { return whole_number_error(text, least, most, unit, field); }, "N");
}

// A size of the run, bounded as rota bounds its sizes: its tenfold value fits
// an int, and the total score of the groups, 100 each, fits one too.
CLI::Validator run_size(const std::string& unit) {
    return CLI::Validator(
        [unit](std::string& text) -> std::string {
            const std::string error = whole_number_error(text, 1, INT_MAX / 10, unit, "a count");
            // The order of the tests matters: std::stoll runs only once the text is known to be
            // digits within bounds, so it cannot throw. 21474836 groups pass, as their total is
            // 2147483600; 21474837 would need 2147483700, above the 2147483647 of a 32-bit int.
            if (!error.empty() || unit != "group" || std::stoll(text) <= INT_MAX / 100) {
                return error;
            }
            return text +
                   " groups are too many: their total score of 100 each must fit an int; at most " +
                   std::to_string(INT_MAX / 100);
        },
        "N");
}

// --from-week: a week of colles from 1, or a day such as 2027-03-08.
CLI::Validator week_or_day() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // A day is tried before a number, in the same order as the --from-week callback of
            // add_plan, so both read a text the same way.
            if (civil_day_from_iso(text)) return {};
            // An empty text also takes this branch, as it holds no character that is not a digit,
            // and whole_number_error then refuses it. A number let through here fits an int, which
            // the std::stoi of the callback relies on.
            if (text.find_first_not_of("0123456789") == std::string::npos) {
                return whole_number_error(text, 1, INT_MAX / 10, "week", "a count");
            }
            return "a week of colles such as 12 or a day such as 2027-03-08 is expected, not \"" +
                   text + "\"";
        },
        "N|DATE");
}

// Binds the options by reference to the fields of `options`, which main keeps alive through
// parsing. Rules between two options are stated here with excludes; those on the number of file
// names wait for main, which knows by then which options were given.
void add_check(CLI::App& app, check_options& options) {
    CLI::App* check = app.add_subcommand(
        "check",
        "Check a timetable CSV against the slot and examiner files it was made from, or against "
        "its class file");
    // One to three names are allowed because the right number depends on the mode: one with
    // --class or --school, three otherwise. Two pass here and are refused later, in main.
    check
        ->add_option("SLOTS EXAMINERS TIMETABLE", options.paths,
                     "the slot file (one week), the examiner file and the timetable CSV; with "
                     "--class, the timetable CSV alone; with --school, the folder of the "
                     "school's timetables")
        ->required()
        ->expected(1, 3)
        ->type_name("FILE");
    CLI::Option* class_file =
        check
            ->add_option("--class", options.class_file,
                         "the class file: check against its slots, examiners, calendar and rules")
            ->type_name("FILE");
    CLI::Option* school_file =
        check
            ->add_option("--school", options.school_file,
                         "the school file: check DIR/<class>.csv of each of its classes, and "
                         "the clashes between classes")
            ->excludes(class_file)
            ->type_name("FILE");
    // Refused with --class and with --school, whose checks are not given `n_groups`; a value
    // accepted there would have no effect.
    check
        ->add_option("--groups", options.files.n_groups,
                     "number of groups (default: the highest group of the CSV, unless it is "
                     "beyond the CSV's number of colles)")
        ->check(run_size("group"))
        ->excludes(class_file)
        ->excludes(school_file)
        ->type_name("N");
    check->add_flag("--json", options.json, "print the report as one JSON document");
    check->add_flag("--details", options.details,
                    "also print the spacing heuristic of every week and the rule validator's "
                    "verdicts and tally; with --class, every warning and every missing colle, "
                    "and the pairs of colles that cost points");
}

void add_export(CLI::App& app, export_options& options) {
    CLI::App* exporter =
        app.add_subcommand("export", "Write a timetable CSV as a printable page and as calendars");
    exporter
        ->add_option("TIMETABLE", options.timetable,
                     "the timetable CSV; with --school, the folder of the school's timetables")
        ->required()
        ->type_name("FILE");
    exporter->add_option("--html", options.html, "write the page to FILE")->type_name("FILE");
    exporter
        ->add_option("--ics", options.ics, "write one calendar per group and per examiner into DIR")
        ->type_name("DIR");
    exporter->add_option("--xlsx", options.xlsx, "write the workbook to FILE")->type_name("FILE");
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
    // Each of the two needs the other, so a run has both files or neither. run_export_command
    // relies on this when it looks only at the slot file.
    slots->needs(colleurs);
    colleurs->needs(slots);
    // The class file replaces the two files above, so giving either of them along with it is
    // refused.
    CLI::Option* class_file =
        exporter
            ->add_option(
                "--class", options.class_file,
                "the class file: its name, words, rooms and every conflict of check --class")
            ->excludes(slots)
            ->excludes(colleurs)
            ->type_name("FILE");
    exporter
        ->add_option("--school", options.school_file,
                     "the school file: TIMETABLE is the folder of its classes' timetables; a page "
                     "of every class, a calendar folder per class, one calendar per examiner, one "
                     "workbook")
        ->excludes(slots)
        ->excludes(colleurs)
        ->excludes(class_file)
        ->type_name("FILE");
    exporter->add_flag("--hide-free", options.hide_free,
                       "write the page with its free slots hidden (a box on the page shows "
                       "them), and fold their rows in the workbook");
    exporter->add_flag("--details", options.details,
                       "with --class, print every warning, not one line per subject and kind");
}

// The editor's command line, its files placed by place_run_files.
struct edit_command {
    edit_options options;
    std::vector<std::string> paths;  // SLOTS EXAMINERS TIMETABLE, or TIMETABLE with --class
};

// Same shape as `check`: the file names are collected first, and main places them once it knows
// whether --class was given.
void add_edit(CLI::App& app, edit_command& command) {
    CLI::App* edit = app.add_subcommand(
        "edit", "Edit a timetable CSV in a browser, every rule checked as colles are moved");
    edit->add_option("SLOTS EXAMINERS TIMETABLE", command.paths,
                     "the slot file (one week), the examiner file and the timetable CSV to edit; "
                     "with --class, the timetable CSV alone")
        ->required()
        ->expected(1, 3)
        ->type_name("FILE");
    edit->add_option("--class", command.options.files.class_file,
                     "the class file: edit the class's timetable, checked as check --class checks "
                     "it, and save it with its rooms")
        ->type_name("FILE");
    edit->add_option("--port", command.options.port, "port on 127.0.0.1 (default: a free one)")
        ->check(CLI::Range(0, 65535))
        ->type_name("N");
    edit->add_flag("--no-open", command.options.no_open,
                   "print the address without opening a browser");
}

// The files of a command line: three, or the timetable alone with --class.
template <typename files_type>
void place_run_files(const char* verb, const std::vector<std::string>& paths, bool with_class,
                     files_type& files) {
    // Works on any type with the members `timetable`, `slots` and `colleurs`, as `check` and
    // `edit` keep their files in different types.
    const size_t wanted = with_class ? 1 : 3;
    // Catches the numbers the parser let through, such as two names without --class or three with
    // it. The exception is a CLI11 parse error, so the call must stay inside the first try of main
    // to be reported as a command-line mistake.
    if (paths.size() != wanted) {
        throw CLI::ValidationError(verb, with_class
                                             ? "with --class, takes the timetable CSV alone"
                                             : "takes SLOTS EXAMINERS TIMETABLE, or --class FILE "
                                               "TIMETABLE");
    }
    // The timetable is the last name in both forms: the third of SLOTS EXAMINERS TIMETABLE, or the
    // only one with --class.
    files.timetable = paths.back();
    if (wanted == 3) {
        files.slots = paths[0];
        files.colleurs = paths[1];
    }
}

// A number of seconds, 0 or more. One too large for the clock (1e400 included,
// which reads as infinity) bounds nothing.
const CLI::Validator seconds(
    [](std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so for "12s" `end` points at the s
        // and the text is refused. The empty text has to be tested apart, since `end` then points
        // at its closing zero. "nan" is a number to strtod, and would pass the comparison below,
        // which is false for it.
        if (text.empty() || *end != '\0' || std::isnan(value)) {
            return "a number of seconds is expected, not " + text;
        }
        if (value < 0) return "at least 0 seconds, not " + text;
        return {};
    },
    "SECONDS");

// Sets up `plan`, whose three modes take different inputs: four plain sources, a class file or a
// school file. Which of them are required cannot be said option by option, so a callback checks it
// after parsing. The functions given to the options keep a reference to `command`, which has to
// outlive the parsing.
void add_plan(CLI::App& app, plan_command& command) {
    plan_options& options = command.plan;
    CLI::App* plan = app.add_subcommand(
        "plan", "Make a timetable: the search of rota on threads, bounded, reproducible, polished");
    CLI::Option* class_file =
        plan->add_option("--class", command.class_file,
                         "the class file, in place of SLOTS, EXAMINERS, --weeks and --groups")
            ->type_name("FILE");
    // None of these is marked required, because a class file or a school file takes their place.
    // The callback below asks for them when neither is given.
    const std::vector<CLI::Option*> sources{
        plan->add_option("SLOTS", options.slots, "the slot file (one week)")->type_name("FILE"),
        plan->add_option("EXAMINERS", options.colleurs, "the examiner file")->type_name("FILE"),
        plan->add_option("--weeks", options.n_weeks, "number of weeks")
            ->check(run_size("week"))
            ->type_name("N"),
        plan->add_option("--groups", options.n_groups, "number of groups")
            ->check(run_size("group"))
            ->type_name("N")};
    CLI::Option* school_file =
        plan->add_option("--school", command.school_file,
                         "the school file: plan its classes together, -o the folder of their "
                         "timetables")
            ->excludes(class_file)
            ->type_name("FILE");
    // A source given along with a class or a school file is an error and is not silently ignored.
    for (CLI::Option* source : sources) {
        source->excludes(class_file);
        source->excludes(school_file);
    }
    CLI::Option* keep = plan->add_option_function<std::string>(
                                "--keep",
                                [&command](const std::string& path) {
                                    // --keep and --from-week may come in either order, and each
                                    // creates the request only if the other has not. An
                                    // unconditional emplace would wipe what the first had stored.
                                    if (!command.repair) command.repair.emplace();
                                    command.repair->keep = path;
                                },
                                "repair OLD.csv: keep its lines dated before --from-week as they are, "
                                "and change as few of its later colles as the class allows")
                            ->type_name("OLD.csv");
    CLI::Option* from_week =
        plan->add_option_function<std::string>(
                "--from-week",
                [&command](const std::string& week) {
                    if (!command.repair) command.repair.emplace();
                    command.repair->from_day = civil_day_from_iso(week);
                    // Either the day or the week number is set from the command line. For
                    // 2027-03-08 only `from_day` is filled; for 12 the day stays empty and
                    // `from_week` becomes 12. week_or_day has already refused a text that is
                    // neither.
                    if (!command.repair->from_day) command.repair->from_week = std::stoi(week);
                },
                "the first week of colles (from 1) that the repair may change, or a day: the "
                "week of colles that holds it, or the first after it")
            ->check(week_or_day())
            ->type_name("N|DATE");
    // The two make sense only together: one names the old timetable, the other the point from
    // which it may change.
    keep->needs(from_week);
    from_week->needs(keep);
    // Runs once the options of `plan` have been read, when their counts are final. The pointers
    // are captured by value, since these local variables end with add_plan while the options
    // themselves belong to the app.
    plan->callback([class_file, school_file, sources, keep] {
        if (school_file->count() > 0) return;
        // A repair works over a class or a school; with the plain slot and examiner files --keep
        // is refused. The school case has already returned above.
        if (keep->count() > 0 && class_file->count() == 0) {
            throw CLI::RequiresError("--keep", "--class");
        }
        if (class_file->count() > 0) return;
        for (CLI::Option* source : sources) {
            if (source->count() == 0) throw CLI::RequiredError(source->get_name());
        }
    });
    plan->add_option("-o,--output", options.output,
                     "the timetable CSV to write; with --school, the folder of the timetables")
        ->required()
        ->type_name("FILE");
    // The clock in whole seconds, as rota seeds itself, unless a seed is given.
    options.seed = static_cast<unsigned>(std::time(nullptr));
    // The upper bound is that of the unsigned field, 4294967295, and 0 is a seed like any other.
    plan->add_option("--seed", options.seed, "seed of the search (default: the clock)")
        ->check(whole_number(0, UINT_MAX, "", "a seed"))
        ->type_name("S");
    plan->add_option("--attempts", options.attempts,
                     "attempts of the search (default: " + std::to_string(plan_attempts) + ", " +
                         std::to_string(polish_attempts) + " with --polish)")
        ->check(whole_number(1, INT_MAX, "attempt", "a number of attempts"))
        ->type_name("N");
    plan->add_option("--jobs", options.jobs, "threads of the search and of the polishing")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024))
        ->type_name("N");
    plan->add_option("--time-limit", options.time_limit, "stop the whole run after SECONDS")
        ->check(seconds)
        ->type_name("SECONDS");
    CLI::Option* polish =
        plan->add_flag("--polish", options.polish, "improve the best timetable by a local search");
    // Needs --polish, as it only scales the local search that --polish turns on.
    plan->add_option("--effort", options.effort,
                     "how hard the polishing searches: N times its moves and patience, for a "
                     "better timetable in up to N times the time (default 1)")
        ->check(whole_number(1, most_effort, "", "an effort"))
        ->needs(polish)
        ->type_name("N");
    plan->add_flag("--quiet", command.quiet, "print neither the progress nor the summary");
    plan->add_flag("--json", command.json, "print the summary as one JSON document");
    plan->add_flag("--details", command.details,
                   "with --class, print every warning and every missing colle, not one line per "
                   "subject and kind");
    // A school's page, calendars and workbook come from export --school.
    plan->add_option("--html", command.exports.html, "also write the page to FILE, as export")
        ->excludes(school_file)
        ->type_name("FILE");
    plan->add_option("--ics", command.exports.ics, "also write the calendars into DIR, as export")
        ->excludes(school_file)
        ->type_name("DIR");
    plan->add_option("--xlsx", command.exports.xlsx, "also write the workbook to FILE, as export")
        ->excludes(school_file)
        ->type_name("FILE");
    plan->add_option("--tz", command.exports.zone, "time zone of the calendars")
        ->capture_default_str()
        ->type_name("ZONE");
}

void add_diff(CLI::App& app, diff_options& options) {
    CLI::App* diff = app.add_subcommand(
        "diff", "List the colles that differ between two timetables, group by group");
    diff->add_option("OLD", options.before, "the timetable before")->required()->type_name("FILE");
    diff->add_option("NEW", options.after, "the timetable after")->required()->type_name("FILE");
    diff->add_option("--class", options.class_file,
                     "the class file, for its weeks of colles and its language")
        ->type_name("FILE");
    diff->add_flag("--json", options.json, "print the changes as one JSON document");
}

void add_init(CLI::App& app, init_options& options) {
    CLI::App* init = app.add_subcommand(
        "init", "Write the class file of today's track from a slot file and an examiner file");
    init->add_option("SLOTS", options.slots, "the slot file (one week)")
        ->required()
        ->type_name("FILE");
    init->add_option("EXAMINERS", options.examiners, "the examiner file")
        ->required()
        ->type_name("FILE");
    init->add_option("--weeks", options.weeks, "weeks of colles")
        ->required()
        ->check(run_size("week"))
        ->type_name("N");
    init->add_option("--groups", options.groups, "number of groups")
        ->required()
        ->check(run_size("group"))
        ->type_name("N");
    init->add_option("--first-monday", options.first_monday,
                     "the Monday of the first week of colles (default: the slot file's week)")
        ->type_name("DATE");
    init->add_option("--name", options.name, "the class's name (default: the file's name)");
    // The match is exact, so FR or French is refused.
    init->add_option("--language", options.language, "fr or en: the words of the class")
        ->capture_default_str()
        ->check(CLI::IsMember({"fr", "en"}));
    init->add_option("-o,--output", options.output, "the class file to write")
        ->required()
        ->type_name("FILE");
    init->add_flag("--force", options.force, "replace the class file if it exists");
    init->add_flag("--examiner-slots", options.examiner_slots,
                   "write each examiner's own slots, with the slot file's rooms, in place of "
                   "[[slot]] tables and free starts");
    init->add_flag("--details", options.details,
                   "print every warning, not one line per subject and kind");
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away (`| head`) makes a write fail with a message,
    // instead of ending the run by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Installed before any command runs, and so before the first output file is opened.
    remove_temporary_file_on_signals();
    CLI::App app{"Makes colle timetables, checks them and exports them"};
    // Exactly one command is needed, so the tests on got_subcommand below can go through the
    // commands in turn, and the last one needs no test of its own.
    app.require_subcommand(1);
    // One set of options per command, all declared ahead of both try blocks: the app writes into
    // them during parsing, and the commands read them afterwards.
    plan_command planning;
    check_options check;
    export_options exporting;
    diff_options diffing;
    init_options initing;
    edit_command editing;
    add_plan(app, planning);
    add_init(app, initing);
    add_check(app, check);
    add_export(app, exporting);
    add_diff(app, diffing);
    add_edit(app, editing);
    // The first try holds the parsing and the rules that CLI11 was not told about. They throw its
    // own error types, so the handler below reports them in the same manner as its own errors.
    try {
        app.parse(argc, argv);
        if (app.got_subcommand("export") && !exports_asked(exporting)) {
            throw CLI::RequiredError("--html, --ics or --xlsx");
        }
        if (app.got_subcommand("check") && !check.school_file.empty() && check.paths.size() != 1) {
            throw CLI::ValidationError("check",
                                       "with --school, takes the timetables' folder alone");
        }
        // With --school the single path stays in `check.paths`, where run_check_command takes it
        // as the folder.
        if (app.got_subcommand("check") && check.school_file.empty()) {
            place_run_files("check", check.paths, !check.class_file.empty(), check.files);
        }
        if (app.got_subcommand("edit")) {
            place_run_files("edit", editing.paths, !editing.options.files.class_file.empty(),
                            editing.options.files);
        }
    } catch (const CLI::ParseError& e) {
        // CLI11 also ends --help with an exception, whose status is 0; that one is kept, and its
        // other statuses all become 2, as a 1 would be read as conflicts found.
        const int status = app.exit(e);
        return status == 0 ? 0 : exit_trouble;
    }
    try {
        if (app.got_subcommand("plan")) return run_plan_command(planning);
        if (app.got_subcommand("edit")) {
            run_edit(editing.options);
            return 0;
        }
        if (app.got_subcommand("diff")) {
            std::cout << printable_lines(run_diff(diffing));
            return 0;
        }
        if (app.got_subcommand("init")) {
            std::cout << printable_lines(run_init(initing));
            return 0;
        }
        // Only `check` and `export` are left here, so anything that is not `check` is an export.
        return app.got_subcommand("check") ? run_check_command(check)
                                           : run_export_command(exporting);
    } catch (const input_error& e) {
        return report_failure(e.what());
    } catch (const output_error& e) {
        return report_failure(e.what());
    } catch (const argument_error& e) {
        return report_failure(e.what());
    } catch (const std::bad_alloc&) {
        return report_failure("not enough memory for this run");
    } catch (const std::length_error&) {
        // A container asked for more elements than it can ever hold throws length_error, not
        // bad_alloc. To the user both mean that the sizes are too big for memory, hence the same
        // message.
        return report_failure("not enough memory for this run");
    } catch (const std::system_error& e) {
        // Threads that the system would not start (--jobs beyond its limits).
        return report_failure((std::string("cannot go on: ") + e.what()).c_str());
    }
}
