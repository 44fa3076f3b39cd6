// The plan of a class file and its summary.
#include "plan_class.h"

#include <algorithm>

#include "algorithm.h"
#include "model/class_csv_writer.h"
#include "output_file.h"
#include "planning/class_search.h"
#include "planning/free_phases.h"
#include "report.h"

namespace {

// Called by plan_class before anything is built or searched, so the output path is checked before
// search time is spent and before write_class_timetable touches the file.
void refuse_inputs_as_output(const class_model& model, const std::string& output) {
    check_output_path(output.c_str());
    // An empty path means the model names no such file, so there is nothing to compare the output
    // with; the two checks below follow the same rule.
    if (!model.place.file.empty()) {
        check_output_is_not_input(output.c_str(), model.place.file.c_str(), "the class file");
    }
    if (!model.slots_file.empty()) {
        check_output_is_not_input(output.c_str(), model.slots_file.c_str(), "the slot file");
    }
    if (!model.examiners_file.empty()) {
        check_output_is_not_input(output.c_str(), model.examiners_file.c_str(),
                                  "the examiner file");
    }
}

// Fills the part of the result that the search yields and writes the timetable. It needs
// result.run and result.model set beforehand, and count_figures must come after it, since that
// reads result.timetable.
void plan_general_class(class_plan_result& result, const class_problem& problem, int ceiling,
                        plan_progress& progress) {
    // Taken before the options are filled, so that the deadline and the seconds reported count
    // from the same instant.
    const plan_clock::time_point start = plan_clock::now();
    class_search_options options;
    options.seed = result.run.seed;
    options.attempts = class_attempts_of(result.run);
    options.jobs = result.run.jobs;
    options.polish = result.run.polish;
    options.ceiling = ceiling;
    options.deadline = deadline_of(result.run, start);
    const class_search_result found = search_class(problem, options, progress);
    result.attempts = options.attempts;
    result.attempts_made = found.attempts_made;
    result.attempt = found.attempt;
    // Stays unset when nothing was polished; total_text prints the before-and-after line only when
    // it holds a value.
    if (found.polished) result.total_before_polish = found.constructed_total;
    result.seconds = seconds_since(start);
    // Judged by the clock once the search has returned. Without a deadline the left side is false,
    // so the empty optional is never dereferenced.
    result.out_of_time = options.deadline && plan_clock::now() >= *options.deadline;
    result.timetable = found.best.timetable();
    write_class_timetable(result.run.output, result.model, result.timetable);
}

// The figures of the timetable written, as the class counts them.
void count_figures(class_plan_result& result, const class_problem& problem,
                   const class_ceiling& ceiling) {
    // The placement is rebuilt from the timetable that was written, so the total, the group scores
    // and the skipped colles all describe that timetable and not figures carried over from the
    // search.
    const class_placement placed = class_placement::of_timetable(problem, result.timetable);
    result.total = placed.total();
    result.group_scores = placed.group_scores();
    std::vector<int> missing;
    for (int c = 0; c < static_cast<int>(problem.colles().size()); ++c) {
        if (!placed.is_placed(c)) missing.push_back(c);
    }
    // The causes are matched to the missing colles by position: with colles 4 and 9 missing,
    // causes[1] belongs to colle 9. Reordering or filtering one list alone would give colles the
    // wrong cause.
    const std::vector<skip_cause> causes = skip_causes(problem, ceiling, missing);
    for (size_t i = 0; i < missing.size(); ++i) {
        const due_colle_of_class& colle = problem.colles()[static_cast<size_t>(missing[i])];
        result.skipped.push_back({colle.group, colle.week, colle.subject, causes[i]});
    }
    result.ceiling = ceiling.total;
}

// The words of the summary in the class's language.
struct summary_words {
    // Both language tables fill these fields by position, and every field is a plain const char*,
    // so two swapped entries still compile and print the wrong words. A new field needs its entry
    // at the same place in both tables; one left out at the end would be a null pointer.
    const char* seed;
    const char* construction;
    const char* constructions;
    const char* attempt;
    const char* attempts;
    const char* of;
    const char* on;
    const char* thread;
    const char* threads;
    const char* in;
    const char* best_is;
    const char* polished;
    const char* total;
    const char* the_most;
    const char* most_is;
    const char* below;
    const char* skipped;
    const char* none;
    const char* group;
    const char* week;
    const char* calendar;
    const char* week_too_full;
    const char* search;
    const char* lowest;
    const char* out_of_time;
    const char* written;
};

constexpr summary_words english{"Seed",
                                "construction",
                                "constructions",
                                "attempt",
                                "attempts",
                                "of",
                                "on",
                                "thread",
                                "threads",
                                "in",
                                "the best is",
                                "Polished",
                                "Total",
                                "the most there can be",
                                "no timetable can total more than",
                                "below it",
                                "Skipped colles",
                                "none",
                                "group",
                                "week",
                                "the calendar",
                                "too few slots or examiners that week",
                                "the search",
                                "Lowest group",
                                "Stopped by the time limit",
                                "Timetable written to"};

constexpr summary_words french{"Graine",
                               "construction",
                               "constructions",
                               "essai",
                               "essais",
                               "sur",
                               "sur",
                               "fil",
                               "fils",
                               "en",
                               "la meilleure est",
                               "Polissage",
                               "Total",
                               "le mieux possible",
                               "aucun colloscope ne peut dépasser",
                               "en dessous",
                               "Colles sautées",
                               "aucune",
                               "groupe",
                               "semaine",
                               "le calendrier",
                               "trop peu de créneaux ou de colleurs cette semaine",
                               "la recherche",
                               "Groupe le plus bas",
                               "Arrêté par la limite de temps",
                               "Colloscope écrit dans"};

const summary_words& words_of(const class_model& model) {
    // Only the exact text "fr" selects French; any other value, the empty one included, gives
    // English. The reference stays valid because both tables live as long as the program.
    return model.language == "fr" ? french : english;
}

// The search case leaves the switch for the final return, which also serves any value the switch
// does not list.
const char* cause_text(const summary_words& w, skip_cause cause) {
    switch (cause) {
        case skip_cause::calendar:
            return w.calendar;
        case skip_cause::week_too_full:
            return w.week_too_full;
        case skip_cause::search:
            break;
    }
    return w.search;
}

std::string search_line(const class_plan_result& r, const summary_words& w) {
    // Whether the result has a track decides only the wording: attempts with one, constructions
    // without.
    const bool today = r.track.has_value();
    const char* one = today ? w.attempt : w.construction;
    const char* many = today ? w.attempts : w.constructions;
    std::string line = std::string(w.seed) + " " + std::to_string(r.run.seed) + ": " +
                       plural(r.attempts_made, one, many) + " " + w.of + " " +
                       std::to_string(r.attempts) + " " + w.on + " " +
                       plural(std::max(1, r.run.jobs), w.thread, w.threads) + " " + w.in + " " +
                       decimal_text(r.seconds, 2) + " s";
    // The attempt is stored from 0 and shown from 1, so 0 prints as 1; a negative value means
    // there is none to name, and the phrase is dropped.
    if (r.attempt >= 0) line += std::string(", ") + w.best_is + " " + std::to_string(r.attempt + 1);
    return line + "\n";
}

std::string total_text(const class_plan_result& r, const summary_words& w) {
    // Each group counts for 100 at most, so 20 groups give a perfect total of 2000.
    const int perfect = 100 * r.model.groups;
    std::string text;
    if (r.total_before_polish) {
        text += std::string(w.polished) + ": " + std::to_string(*r.total_before_polish) + " -> " +
                std::to_string(r.total) + "\n";
    }
    if (r.out_of_time) text += std::string(w.out_of_time) + "\n";
    text += std::string(w.total) + ": " + std::to_string(r.total) + "/" + std::to_string(perfect);
    // With 20 groups, a total of 1880 and a ceiling of 1900, the line reads 1880/2000, then names
    // 1900 as the limit and 20 as the distance below it. Once the total reaches the ceiling, only
    // the short phrase is added, so the difference printed is always positive.
    if (r.total >= r.ceiling) {
        text += std::string(", ") + w.the_most;
    } else {
        text += std::string("; ") + w.most_is + " " + std::to_string(r.ceiling) + " (" +
                std::to_string(r.ceiling - r.total) + " " + w.below + ")";
    }
    return text + "\n";
}

std::string skipped_text(const class_plan_result& r, const summary_words& w) {
    if (r.skipped.empty()) return std::string(w.skipped) + ": " + w.none + "\n";
    std::string text = std::string(w.skipped) + ": " + std::to_string(r.skipped.size()) + "\n";
    for (const skipped_class_colle& colle : r.skipped) {
        // The week is stored from 0 and shown from 1, while the group number is printed as stored.
        // The subject is an index into the subjects of the model kept in the same result.
        text += std::string("  ") + w.group + " " + std::to_string(colle.group) + ", " + w.week +
                " " + std::to_string(colle.week + 1) + ": " +
                r.model.subjects[static_cast<size_t>(colle.subject)].name + " (" +
                cause_text(w, colle.cause) + ")\n";
    }
    return text;
}

std::string lowest_group_text(const class_plan_result& r, const summary_words& w) {
    // Without scores, min_element would return the end iterator, which must not be dereferenced.
    if (r.group_scores.empty()) return "";
    // On a tie the first group wins: scores 90, 70, 70 name group 2 with 70/100.
    const auto lowest = std::min_element(r.group_scores.begin(), r.group_scores.end());
    return std::string(w.lowest) + ": " + std::to_string(lowest - r.group_scores.begin() + 1) +
           ", " + std::to_string(*lowest) + "/100\n";
}

}  // namespace

int class_attempts_of(const plan_options& run) {
    // A count given by the user wins over both defaults; otherwise the default depends on whether
    // the run polishes.
    return run.attempts.value_or(run.polish ? class_polish_attempts : class_attempts);
}

class_plan_result plan_class(const class_model& model, const plan_options& run,
                             plan_progress& progress) {
    refuse_inputs_as_output(model, run.output);
    class_plan_result result;
    // The model and the options are copied in first, because the later steps read them from the
    // result, and so does class_plan_summary after this call has ended.
    result.model = model;
    result.run = run;
    const class_problem problem(result.model, choose_phases(result.model));
    // Computed once before the search, which receives its total; count_figures then uses the same
    // ceiling for the causes of the skips and for the figure reported.
    const class_ceiling ceiling = ceiling_of(problem);
    plan_general_class(result, problem, ceiling.total, progress);
    count_figures(result, problem, ceiling);
    return result;
}

// Works from the result alone, so it can be called at any time after plan_class. Every part ends
// its own line, and the lowest-group part may be empty.
std::string class_plan_summary(const class_plan_result& result) {
    const summary_words& w = words_of(result.model);
    return search_line(result, w) + total_text(result, w) + skipped_text(result, w) +
           lowest_group_text(result, w) + w.written + " " + result.run.output + "\n";
}
