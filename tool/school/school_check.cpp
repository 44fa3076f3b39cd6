// The check of a school's timetables.
#include "school/school_check.h"

#include "check/check_class_report.h"
#include "model/wording.h"

// Classes are read and checked one by one in the school's order, so csvs[k] and classes[k] of the
// report both belong to school.classes[k]. The colles of all the classes go into one list, each
// carrying its class index.
school_check_report check_school(const school_model& school, const std::string& dir) {
    school_check_report report;
    for (size_t k = 0; k < school.classes.size(); ++k) {
        const school_class& c = school.classes[k];
        // The CSV is stored first because the check and colles_of_class both read it back from the
        // end of the list.
        report.csvs.push_back(read_class_csv(c.model, c.year, class_csv_path(dir, c)));
        report.classes.push_back(check_class_timetable(c.model, c.year, report.csvs.back()));
        for (school_colle& colle :
             colles_of_class(school, static_cast<int>(k), report.csvs.back())) {
            report.colles.push_back(std::move(colle));
        }
    }
    // Waits for the loop to end, as a clash needs the colles of both its classes.
    report.clashes = cross_class_clashes(report.colles);
    return report;
}

// The heading and its count are written even when there is no clash.
std::string clashes_text(const school_model& school, const std::vector<school_clash>& clashes) {
    const wording say(school.language);
    std::string text = say("Clashes between classes: ", "Conflits entre classes : ") +
                       std::to_string(clashes.size()) + "\n";
    for (const school_clash& clash : clashes) text += "  " + clash_text(school, clash) + "\n";
    return text;
}

// Pairs classes and reports by position, so the report must come from check_school on this same
// school.
std::string school_check_text(const school_model& school, const school_check_report& report,
                              bool details) {
    const wording say(school.language);
    std::string text;
    for (size_t k = 0; k < school.classes.size(); ++k) {
        text += "== " + school.classes[k].model.name + " (" + report.csvs[k].path + ") ==\n" +
                class_check_text(report.classes[k], details);
    }
    return text + "== " + say("School: ", "Établissement : ") + school.name + " ==\n" +
           clashes_text(school, report.clashes);
}

nlohmann::ordered_json school_check_json(const school_model& school,
                                         const school_check_report& report) {
    nlohmann::ordered_json json;
    json["school"] = school.name;
    json["classes"] = nlohmann::ordered_json::array();
    for (const class_check_report& c : report.classes)
        json["classes"].push_back(class_check_json(c));
    json["clashes"] = nlohmann::ordered_json::array();
    for (const school_clash& clash : report.clashes) {
        json["clashes"].push_back(clash_json(school, clash));
    }
    json["status"] = school_check_status(report);
    return json;
}

// One status covers both kinds of conflict: a clash gives 1 even when each class's own status is
// 0.
int school_check_status(const school_check_report& report) {
    bool conflicts = !report.clashes.empty();
    for (const class_check_report& c : report.classes) conflicts |= class_check_status(c) != 0;
    return conflicts ? 1 : 0;
}
