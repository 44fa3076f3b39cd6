// plan, check and export --school.
#include "school/school_commands.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "output_file.h"
#include "plan/progress_bar.h"
#include "school/school_check.h"
#include "school/school_warnings.h"
#include "util/printable.h"

namespace {

// Names that are not UTF-8 are written with the replacement character.
void print_json(const nlohmann::ordered_json& json) {
    std::cout << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

// The timetables' folder, made for the run when missing and taken away
// again, if still empty, by a run that fails: nothing at all is left of it.
class run_folder {
  public:
    explicit run_folder(const std::string& dir) : dir_(dir) {
        std::error_code error;
        made_ = std::filesystem::create_directories(dir_, error);
        if (error) throw output_error(dir_, "cannot create the folder: " + error.message());
    }
    ~run_folder() {
        std::error_code error;
        if (made_ && !kept_) std::filesystem::remove(dir_, error);
    }
    run_folder(const run_folder&) = delete;
    run_folder& operator=(const run_folder&) = delete;
    void keep() { kept_ = true; }

  private:
    std::string dir_;
    bool made_ = false;
    bool kept_ = false;
};

}  // namespace

int run_school_plan(const std::string& school_file, school_plan_command command) {
    school_plan_request& request = command.request;
    request.run.started = plan_clock::now();
    const school_model school = read_school_file(school_file);
    // Said before the search, which may run for long; standard output may hold JSON.
    std::cerr << school_warnings_text(school, request.details);
    request.progress = !command.quiet && progress_bar::suits(stderr);
    run_folder folder(request.dir);
    const school_plan_result result = plan_school(school, request);
    std::string report;
    if (!command.quiet) {
        report = command.json
                     ? ""
                     : printable_lines(school_plan_summary(school, result, request.details));
    }
    write_school_timetables(school, result, request.dir);
    folder.keep();
    if (command.json && !command.quiet) print_json(school_plan_json(school, result));
    std::cout << report;
    return school_plan_conflicts(result) == 0 ? 0 : 1;
}

int run_school_check(const std::string& school_file, const std::string& dir, bool json,
                     bool details) {
    const school_model school = read_school_file(school_file);
    std::cerr << school_warnings_text(school, details);
    const school_check_report report = check_school(school, dir);
    if (json) {
        print_json(school_check_json(school, report));
    } else {
        std::cout << printable_lines(school_check_text(school, report, details));
    }
    return school_check_status(report);
}

int run_school_export(const std::string& school_file, const school_export_request& request,
                      bool details) {
    const school_model school = read_school_file(school_file);
    std::cerr << school_warnings_text(school, details);
    std::cout << printable_lines(export_school(school, request));
    return 0;
}
