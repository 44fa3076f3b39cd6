// The plan of a school, its timetables written as a set, and its summary.
#include "school/school_plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "export/run_outputs.h"
#include "model/wording.h"
#include "output_file.h"
#include "plan/progress_bar.h"
#include "school/school_check.h"
#include "util/dates.h"

namespace fs = std::filesystem;

namespace {

// A figure with one decimal, its point a comma in French.
std::string decimal_words(double value, const wording& say) {
    std::string text = decimal_text(value, 1);
    // In French 1.5 is written "1,5".
    if (say.french()) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// The Monday of the week of colles from which a class's repair may change
// colles; nothing when the repair's week is beyond the class's, which its
// own repair refuses.
std::optional<civil_day> repair_monday(const school_class& c, const repair_request& repair) {
    // A day takes precedence over a week number, and any day of a week stands for its Monday.
    if (repair.from_day) return civil_day_of(monday_of(date_of(*repair.from_day, 0)));
    // Weeks are counted from 1: week 3 is mondays[2], and in a class of 20 weeks both 0 and 21
    // give nothing.
    if (repair.from_week < 1 || repair.from_week > c.year.n_weeks()) return std::nullopt;
    return c.year.mondays[static_cast<size_t>(repair.from_week - 1)];
}

repair_request class_repair(const school_class& c, const repair_request& repair) {
    repair_request of_class = repair;
    // The school's request names a folder of timetables to keep; the class's own run needs the one
    // file in it.
    of_class.keep = class_csv_path(repair.keep, c);
    return of_class;
}

// Every class's kept colles, those before its repair's week, by class.
std::vector<std::vector<school_colle>> kept_colles(const school_model& school,
                                                   const repair_request& repair) {
    // One list per class, in the school's order. A class without a Monday to repair from keeps an
    // empty list, and its old timetable is not read here.
    std::vector<std::vector<school_colle>> kept(school.classes.size());
    for (size_t k = 0; k < school.classes.size(); ++k) {
        const school_class& c = school.classes[k];
        const std::optional<civil_day> monday = repair_monday(c, repair);
        if (!monday) continue;
        const class_csv old = read_class_csv(c.model, c.year, class_csv_path(repair.keep, c));
        for (school_colle& colle : colles_of_class(school, static_cast<int>(k), old)) {
            // Strictly before: a colle on the Monday itself belongs to the first week that may
            // change, so it is not booked.
            if (civil_day_of(colle.start) < *monday) kept[k].push_back(std::move(colle));
        }
    }
    return kept;
}

// The files that no timetable of the school may replace.
std::vector<run_input> school_inputs(const school_model& school,
                                     const std::optional<repair_request>& repair) {
    std::vector<run_input> inputs{{school.path, "the school file"}};
    for (const school_class& c : school.classes) {
        const std::optional<repair_request> of_class =
            repair ? std::optional<repair_request>(class_repair(c, *repair)) : std::nullopt;
        // With a repair, each class's request names its own kept CSV, so the inputs are gathered
        // class by class with that request.
        for (const run_input& input : class_inputs(c.model, of_class)) inputs.push_back(input);
    }
    return inputs;
}

// The class as the general planner takes it, which alone plans around
// other classes: without the slot and examiner files of today's track.
class_model general_model(const class_model& model) {
    // Works on a copy; the school's model keeps both file names, which school_inputs still needs
    // to protect those files.
    class_model general = model;
    general.slots_file.clear();
    general.examiners_file.clear();
    return general;
}

// The class's run: its own output and an even share of the time left.
plan_options class_run(const plan_options& run, const std::string& output,
                       const plan_clock::time_point& start, int classes_left) {
    plan_options of_class = run;
    of_class.output = output;
    // The class's clock starts at its own turn, since its limit below is what is left from now on,
    // not the limit of the whole run.
    of_class.started = plan_clock::now();
    if (run.time_limit) {
        // With 60 seconds for three classes, the first gets 20; if it took 12, the second gets 48
        // / 2 = 24. Time saved by one class thus goes to those after it, and an overrun gives 0,
        // not a negative limit. A run without a limit stays without one.
        const double left = std::max(0.0, *run.time_limit - seconds_since(start));
        of_class.time_limit = left / classes_left;
    }
    return of_class;
}

}  // namespace

namespace {

// Every class planned in `order`, each around the times that the kept weeks
// of a repair and the classes before it took; the results in the school's
// order.
school_plan_result plan_in_order(const school_model& school, const school_plan_request& request,
                                 const std::vector<int>& order,
                                 const plan_clock::time_point& start) {
    const int n = static_cast<int>(school.classes.size());
    // What each class already holds, by its place in the school. In a repair the kept weeks of
    // every class are entered before the first is planned, so a class early in the order also
    // plans around the kept colles of those after it.
    std::vector<std::vector<school_colle>> booked =
        request.repair ? kept_colles(school, *request.repair)
                       : std::vector<std::vector<school_colle>>(school.classes.size());
    school_plan_result result;
    // Sized beforehand, so that each result goes to its class's place whatever the order, and the
    // reference taken below stays valid.
    result.classes.resize(school.classes.size());
    for (int turn = 0; turn < n; ++turn) {
        const int k = order[static_cast<size_t>(turn)];
        const school_class& c = school.classes[static_cast<size_t>(k)];
        std::vector<school_colle> others;
        for (int j = 0; j < n; ++j) {
            // The class's own colles are left out, or it would be kept from the very times it
            // holds. A class whose turn has not come adds its kept weeks in a repair, and
            // otherwise nothing.
            if (j != k) others.insert(others.end(), booked[j].begin(), booked[j].end());
        }
        const class_year year = year_around(c, others);
        // n - turn counts this class and those after it, so the share is divided by at least 1.
        const plan_options run =
            class_run(request.run, class_csv_path(request.dir, c), start, n - turn);
        const std::optional<repair_request> repair =
            request.repair ? std::optional<repair_request>(class_repair(c, *request.repair))
                           : std::nullopt;
        plan_progress progress;
        const class_model model = general_model(c.model);
        class_plan_result& planned = result.classes[static_cast<size_t>(k)];
        {
            // The bar follows the progress that the planning call fills. The block ends it before
            // the next class draws its own on the same stream.
            const progress_bar drawing(stderr, request.progress, progress,
                                       class_plan_attempts(model, run), 100 * model.groups);
            planned = checked_class_plan(model, year, run, progress, repair);
        }
        // Replaces the kept weeks, if any, with the colles of the finished plan, so the classes
        // after this one plan around it.
        booked[static_cast<size_t>(k)] = colles_of_class(school, k, planned.csv);
    }
    // Joined in the school's order, not the order of planning, so two orders give lists laid out
    // alike.
    for (const std::vector<school_colle>& colles : booked) {
        result.colles.insert(result.colles.end(), colles.begin(), colles.end());
    }
    // Looked for in the finished plans of the whole school, and not assumed absent because each
    // class was planned around the others.
    result.clashes = cross_class_clashes(result.colles);
    return result;
}

// The figure by which plan_school compares two orders; the higher total wins.
int school_total(const school_plan_result& result) {
    int total = 0;
    for (const class_plan_result& c : result.classes) total += c.total;
    return total;
}

// The classes by their skipped colles, the most first, the school's order
// among equals: a class that lost colles to the ones before it goes before
// them.
std::vector<int> most_skipped_first(const school_plan_result& result) {
    std::vector<int> order(result.classes.size());
    // Starts from the school's order, which the stable sort keeps among equals: with 0, 3 and 3
    // skipped colles the order is 1, 2, 0. When no class skipped any, the order is unchanged and
    // plan_school runs no second one.
    for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return result.classes[static_cast<size_t>(a)].check.skipped.size() >
               result.classes[static_cast<size_t>(b)].check.skipped.size();
    });
    return order;
}

// Whether a second order may still run: the first took no more than half
// of the time limit, if any.
bool time_for_another_order(const plan_options& run, const plan_clock::time_point& start) {
    // With a limit of 60 seconds, a first order that took 30 leaves room for a second, and one
    // that took 31 does not.
    return !run.time_limit || 2 * seconds_since(start) <= *run.time_limit;
}

}  // namespace

school_plan_result plan_school(const school_model& school, const school_plan_request& request) {
    // One start serves both orders, so the second shares out only the time the first left.
    const plan_clock::time_point start = request.run.started.value_or(plan_clock::now());
    const std::vector<run_input> inputs = school_inputs(school, request.repair);
    for (const school_class& c : school.classes) {
        // Each timetable is checked against the inputs of the whole school, not just its own
        // class's, and before any planning, so that a refusal does not come after a long run.
        check_run_outputs(inputs, {class_csv_path(request.dir, c), "", ""});
    }
    std::vector<int> listed(school.classes.size());
    for (size_t k = 0; k < listed.size(); ++k) listed[k] = static_cast<int>(k);
    // The first order is the one in which the school file lists its classes.
    school_plan_result first = plan_in_order(school, request, listed, start);
    const std::vector<int> order = most_skipped_first(first);
    // A repair keeps its order: another would change more of the classes before.
    if (request.repair || order == listed || !time_for_another_order(request.run, start)) {
        return first;
    }
    try {
        school_plan_result second = plan_in_order(school, request, order, start);
        // The second must be strictly better: at equal totals the plan in the school's own order
        // is kept.
        return school_total(second) > school_total(first) ? second : first;
    } catch (const input_error&) {
        // The inputs read in the first order: the time limit came first in the second.
        return first;
    }
}

namespace {

// A temporary file beside `path` holding `content`; its name, or throws.
std::string written_beside(const std::string& path, const std::string& content) {
    const fs::path target(path);
    // Hidden, beside the file, so that the rename stays within one folder.
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    // For "out/mpsi.csv" the pattern is "out/.mpsi.csv.XXXXXX". mkstemp replaces the six X in
    // place and creates the file, so the string afterwards holds the real name.
    std::string name = (target.parent_path() / hidden).string();
    const int fd = mkstemp(name.data());
    if (fd < 0) throw output_error(path, std::strerror(errno));
    size_t done = 0;
    // A write may take only part of the bytes, so the loop goes on from where the last one
    // stopped. One interrupted by a signal is tried again; any other failure, or a write of
    // nothing, gives up.
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved at once, because close and unlink may change errno before the message is made.
            const int error = errno;
            close(fd);
            unlink(name.c_str());
            throw output_error(path, std::strerror(error));
        }
        done += static_cast<size_t>(n);
    }
    // mkstemp creates the file for its owner alone; the timetable that will take its place is to
    // be readable by others too.
    if (fchmod(fd, 0644) != 0 || close(fd) != 0) {
        unlink(name.c_str());
        throw output_error(path, std::strerror(errno));
    }
    return name;
}

void remove_all(const std::vector<std::string>& temporaries) {
    // Results are ignored: this runs while another fault is being reported, and that is the one to
    // tell.
    for (const std::string& name : temporaries) unlink(name.c_str());
}

}  // namespace

void write_school_timetables(const school_model& school, const school_plan_result& result,
                             const std::string& dir) {
    // Two passes: every timetable is first written in full under a temporary name, and only then
    // are they renamed into place. A full disk is thus met while the old timetables still stand.
    std::vector<std::string> temporaries;
    try {
        for (size_t k = 0; k < school.classes.size(); ++k) {
            temporaries.push_back(
                written_beside(class_csv_path(dir, school.classes[k]), result.classes[k].text));
        }
    } catch (const output_error&) {
        // Removes the files finished before the failure; the one that failed is not in the list,
        // as written_beside removes its own.
        remove_all(temporaries);
        throw;
    }
    for (size_t k = 0; k < temporaries.size(); ++k) {
        const std::string path = class_csv_path(dir, school.classes[k]);
        // rename replaces an existing timetable in one step, so a reader finds either the old file
        // or the new one, not a half-written one.
        if (std::rename(temporaries[k].c_str(), path.c_str()) != 0) {
            const int failure = errno;
            // The files before k have already become timetables, so only the temporaries from k on
            // are removed. With three classes and a failure at the second, the first is new and
            // the other two keep their old file.
            remove_all({temporaries.begin() + static_cast<long>(k), temporaries.end()});
            throw output_error(path, std::strerror(failure));
        }
    }
}

weekly_load load_of(const school_model& school, const std::vector<school_colle>& colles,
                    const std::string& key) {
    // The weeks of all the classes, each once and in order: with weeks 1 and 2 in one class and 2
    // and 3 in another, three weeks. The order is what lets lower_bound find a week below.
    std::set<civil_day> mondays;
    for (const school_class& c : school.classes)
        mondays.insert(c.year.mondays.begin(), c.year.mondays.end());
    weekly_load load;
    load.mondays.assign(mondays.begin(), mondays.end());
    // Every week starts at 0, so a week without a colle of this examiner still counts in the
    // average.
    load.hours.assign(load.mondays.size(), 0);
    for (const school_colle& colle : colles) {
        if (colle.examiner_key != key) continue;
        const civil_day monday = civil_day_of(monday_of(colle.start));
        const auto at = std::lower_bound(load.mondays.begin(), load.mondays.end(), monday);
        // lower_bound gives the first Monday not earlier, which may be another week or the end,
        // hence both tests. A colle outside every class's weeks is not counted.
        if (at != load.mondays.end() && *at == monday)
            load.hours[static_cast<size_t>(at - load.mondays.begin())] += colle.hours;
    }
    return load;
}

std::string shared_examiner_text(const school_model& school, const shared_examiner& examiner,
                                 const std::vector<school_colle>& colles) {
    const wording say(school.language);
    std::vector<std::string> names;
    for (int k : examiner.classes)
        names.push_back(school.classes[static_cast<size_t>(k)].model.name);
    // Counted over the colles of the whole school, so the figures add up the examiner's classes.
    // With 2, 3 and 0 hours in three weeks, the most is 3 and the mean 5 / 3.
    const weekly_load load = load_of(school, colles, examiner.key);
    const int most =
        load.hours.empty() ? 0 : *std::max_element(load.hours.begin(), load.hours.end());
    double sum = 0;
    for (int h : load.hours) sum += h;
    const double mean = load.hours.empty() ? 0 : sum / static_cast<double>(load.hours.size());
    return examiner.name + " (" + say.first_named(names, names.size()) + ")" + say(": ", " : ") +
           std::to_string(most) + say(" h a week at most, ", " h par semaine au plus, ") +
           decimal_words(mean, say) + say(" on average", " en moyenne");
}

std::string school_plan_summary(const school_model& school, const school_plan_result& result,
                                bool details) {
    const wording say(school.language);
    std::string text;
    // The results stand in the school's order whatever order they were planned in, so one index
    // serves both lists. The classes come first, then the school's own part.
    for (size_t k = 0; k < school.classes.size(); ++k) {
        const school_class& c = school.classes[k];
        text += "== " + c.model.name + " (" + c.path + ") ==\n" +
                class_plan_summary(result.classes[k], details);
    }
    text += "== " + std::string(say("School: ", "Établissement : ")) + school.name + " ==\n";
    text += clashes_text(school, result.clashes);
    const std::vector<shared_examiner> shared = shared_examiners(school);
    if (shared.empty())
        return text + say("Shared examiners: none\n", "Colleurs partagés : aucun\n");
    text += say("Shared examiners:\n", "Colleurs partagés :\n");
    for (const shared_examiner& e : shared)
        text += "  " + shared_examiner_text(school, e, result.colles) + "\n";
    return text;
}

nlohmann::ordered_json school_plan_json(const school_model& school,
                                        const school_plan_result& result) {
    // The ordered kind of JSON keeps its keys as they are inserted, so the order of these lines is
    // the order of the output.
    nlohmann::ordered_json json;
    json["school"] = school.name;
    // Set to an array explicitly, here and below: a value never pushed to would otherwise come out
    // as null instead of an empty list.
    json["classes"] = nlohmann::ordered_json::array();
    for (const class_plan_result& c : result.classes) json["classes"].push_back(class_plan_json(c));
    json["clashes"] = nlohmann::ordered_json::array();
    for (const school_clash& clash : result.clashes)
        json["clashes"].push_back(clash_json(school, clash));
    json["shared_examiners"] = nlohmann::ordered_json::array();
    for (const shared_examiner& e : shared_examiners(school)) {
        nlohmann::ordered_json one;
        one["name"] = e.name;
        one["classes"] = nlohmann::ordered_json::array();
        for (int k : e.classes)
            one["classes"].push_back(school.classes[static_cast<size_t>(k)].model.name);
        // The same count as in the printed summary, but given week by week, weeks of 0 hours
        // included.
        const weekly_load load = load_of(school, result.colles, e.key);
        one["hours_by_week"] = nlohmann::ordered_json::array();
        for (size_t w = 0; w < load.mondays.size(); ++w) {
            // Each inner pair begins with a string, so the library reads the braces as an object
            // with two keys, not as nested arrays.
            one["hours_by_week"].push_back(
                {{"monday", iso_day(date_of(load.mondays[w], 0))}, {"hours", load.hours[w]}});
        }
        json["shared_examiners"].push_back(one);
    }
    return json;
}

int school_plan_conflicts(const school_plan_result& result) {
    // Clashes between classes are added to each class's own conflicts, so the sum is 0 only when
    // both kinds are absent, as long as no count is negative.
    int conflicts = static_cast<int>(result.clashes.size());
    for (const class_plan_result& c : result.classes) conflicts += planned_conflicts(c);
    return conflicts;
}
