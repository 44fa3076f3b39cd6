// The plan run and its summary.
#include "plan/plan.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

#include "algorithm.h"
#include "check/report.h"
#include "export/run_outputs.h"
#include "run.h"
#include "structure.h"
#include "util/memory_budget.h"
#include "util/printable.h"

namespace {

// A rough count of what a run holds at its peak: copies of the timetable for
// the search, each thread's bests, the polishing and the check; the
// examiners' availabilities over the weeks; each group's colles.
double bytes_needed(const plan_options& options, int slots_per_week, size_t availabilities) {
    // The counts are turned into doubles before they are multiplied, so that huge sizes give a
    // huge estimate instead of overflowing an int.
    const double weeks = options.n_weeks;
    const double jobs = std::max(1, options.jobs);
    const double slots = weeks * slots_per_week;
    // With one job this makes 8 timetables' worth of creneau, 2 of csv_slot and 256 bytes more for
    // each slot; each further job adds 2 creneau and 128 bytes.
    const double per_slot =
        sizeof(creneau) * (6 + 2 * jobs) + sizeof(csv_slot) * 2 + 128 * (1 + jobs);
    const double per_group_week = 64 * (1 + jobs);
    return slots * per_slot + static_cast<double>(availabilities) * weeks * sizeof(date) +
           static_cast<double>(options.n_groups) * weeks * per_group_week;
}

// Sizes that no run can have, as rota refuses them, and a timetable beyond
// the memory, refused before it is made (argument_error).
void check_run_sizes(const plan_options& options, int slots_per_week, size_t availabilities) {
    // The next test divides by n_weeks, so zero weeks must never get past this point.
    check_sizes(run_config{options.slots.c_str(), slots_per_week, options.colleurs.c_str(), 0,
                           options.n_weeks, options.n_groups, options.output.c_str()});
    // The polishing counts the weeks of every group in an int.
    if (options.n_groups > INT_MAX / options.n_weeks) {
        // The test divides rather than multiplies, as the product itself could overflow: over 30
        // weeks, the most groups let through is 71582788.
        throw argument_error(std::to_string(options.n_groups) + " groups over " +
                             std::to_string(options.n_weeks) +
                             " weeks are more group-weeks than an int counts");
    }
    // Widened before the multiplication: 100000 slots a week over 30000 weeks make 3000000000,
    // more than an int holds.
    const long long slots = static_cast<long long>(slots_per_week) * options.n_weeks;
    // A slot holds one group, so with fewer slots than groups some group would get no colle at
    // all: 40 slots a week over 2 weeks allow 80 groups, and 81 are refused.
    if (options.n_groups > slots) {
        throw argument_error(
            "--groups " + std::to_string(options.n_groups) + ": the " + std::to_string(slots) +
            " slots of " + plural(options.n_weeks, "week", "weeks") +
            " cannot give a colle to more than " + std::to_string(slots) + " groups");
    }
    const double needed = bytes_needed(options, slots_per_week, availabilities);
    const size_t available = memory_available();
    if (needed > static_cast<double>(available)) {
        throw argument_error("not enough memory for a run of these sizes: it needs about " +
                             mebibytes(needed) + " MiB, and " +
                             mebibytes(static_cast<double>(available)) + " MiB are available");
    }
}

// Bytes given in the options take the place of the file, which is then not read; the path still
// names the slots in error messages.
std::string slot_bytes(const plan_options& options) {
    return options.slots_bytes ? *options.slots_bytes
                               : read_regular_file(options.slots.c_str(), "a slot file");
}

std::string examiner_bytes(const plan_options& options) {
    return options.colleurs_bytes ? *options.colleurs_bytes
                                  : read_regular_file(options.colleurs.c_str(), "an examiner file");
}

// Fills `weeks_len` with the length of each week, which the polishing and the scoring need later.
// A timetable that does not cut into the weeks is reported as an error of the slot file, so that
// the user sees which input to change.
std::vector<creneau> read_slots(const plan_options& options, const std::string& bytes,
                                std::vector<int>& weeks_len) {
    std::vector<creneau> edt = creneaux_of_bytes(options.slots.c_str(), bytes, options.n_weeks);
    try {
        weeks_len = split_weeks(edt.data(), static_cast<int>(edt.size()), options.n_weeks);
    } catch (const week_split_error& e) {
        throw input_error(options.slots, e.what());
    }
    return edt;
}

// The thread count has the same floor of 1 as in parallel_search, so it tells the number of
// threads really asked for.
std::string search_line(const plan_result& result) {
    const plan_options& options = result.options;
    std::string line = "Seed " + std::to_string(options.seed) + ": " +
                       plural(result.search.attempts_made, "attempt", "attempts") + " of " +
                       std::to_string(result.attempts) + " on " +
                       plural(std::max(1, options.jobs), "thread", "threads") + " in " +
                       decimal_text(result.search_seconds, 2) + " s";
    if (result.search.found)
        line += ", the best is attempt " + std::to_string(result.search.attempt);
    return line + "\n";
}

// How far the polished total is from the most there can be.
std::string gap_words(const polish_outcome& polished) {
    // The ceiling is an upper bound on the total, so reaching it proves that no timetable does
    // better. Call this only when `polished` is true in the outcome, as totals_text does.
    const int gap = polished.ceiling - polished.total_after;
    return gap == 0 ? "proven optimal" : "gap " + std::to_string(gap);
}

std::string totals_text(const plan_result& result) {
    // A group scores at most 100, so 24 groups make 2400 the perfect total.
    const int perfect = 100 * result.options.n_groups;
    std::string text;
    if (result.search.found) {
        text += "Search total: " + std::to_string(result.search.total) + "/" +
                std::to_string(perfect) + " with " +
                plural(result.search.skipped, "skipped colle", "skipped colles") + "\n";
    }
    if (result.search.taken_out > 0) {
        text += "Every attempt put a group or an examiner in two overlapping slots: " +
                plural(result.search.taken_out, "colle was", "colles were") +
                " taken out of the best one\n";
    }
    // Empty when the options did not ask for polishing.
    if (result.polished) {
        const polish_outcome& polished = *result.polished;
        text += "Polished" + effort_words(result.options) + ": " +
                std::to_string(polished.total_before) + " -> " +
                std::to_string(polished.total_after) + "/" + std::to_string(perfect) + " in " +
                decimal_text(result.polish_seconds, 2) + " s";
        // When the polishing left the timetable alone, no bound is printed, and plan_json leaves
        // it out likewise.
        if (!polished.polished) {
            text += " (left as it was: it holds colles that the rotation does not give)";
        } else {
            text += ", at most " + std::to_string(polished.ceiling) + ": " + gap_words(polished);
        }
        text += "\n";
    }
    if (result.out_of_time) text += "Stopped by the time limit\n";
    text += "Total: " + std::to_string(result.total) + "/" + std::to_string(perfect) + "\n";
    return text;
}

std::string groups_text(const plan_result& result) {
    std::string text;
    for (int g = 1; g <= static_cast<int>(result.group_scores.size()); ++g) {
        // Groups are numbered from 1, their scores are stored from 0.
        text += "Group " + std::to_string(g) + " : " + std::to_string(result.group_scores[g - 1]) +
                "/100\n";
    }
    return text;
}

std::string skipped_text(const plan_result& result) {
    if (result.skipped.empty()) return "Skipped colles: none\n";
    std::string text = "Skipped colles: " + std::to_string(result.skipped.size()) + "\n";
    for (const due_colle& colle : result.skipped) {
        // Weeks are counted from 0 inside the program and from 1 for the reader, here and in
        // plan_json.
        text += "  group " + std::to_string(colle.grp) + ", week " +
                std::to_string(colle.week + 1) + ": " + subject_word(colle.mat) + "\n";
    }
    return text;
}

std::string check_verdict(const plan_result& result) {
    const std::string output = printable(result.options.output);
    std::string text = "Check of " + output + ": " + total_line(result.check) + "\n";
    // Each conflict is given as path:line, where the line is that of the text checked_plan parsed
    // under the output's name.
    for (const conflict& c : result.check.conflicts) {
        text += "  " + output + ":" + std::to_string(c.line) + ": " + printable(c.message) + "\n";
    }
    return text;
}

}  // namespace

// An effort of 1 adds no words, so the usual run's summary stays short.
std::string effort_words(const plan_options& options) {
    return options.effort > 1 ? " (effort " + std::to_string(options.effort) + ")" : "";
}

// plan_clock is a steady clock, so a change of the system's time during a run does not distort the
// result.
double seconds_since(plan_clock::time_point start) {
    return std::chrono::duration<double>(plan_clock::now() - start).count();
}

std::string decimal_text(double value, int decimals) {
    char text[32];
    // snprintf cuts the text to fit the buffer, terminator included, so a huge value loses digits
    // rather than overrunning it. For example, 3.14159 with 2 decimals gives 3.14.
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::optional<plan_clock::time_point> deadline_of(const plan_options& options,
                                                  plan_clock::time_point start) {
    // Without a time limit there is no deadline, and the search and the polishing run to their own
    // ends.
    if (!options.time_limit) return std::nullopt;
    // A limit past the clock's last tick bounds nothing; converting it would overflow.
    const std::chrono::duration<double> limit(*options.time_limit);
    if (limit >= plan_clock::time_point::max() - start) return std::nullopt;
    return start + std::chrono::duration_cast<plan_clock::duration>(limit);
}

// Tries the same split as read_slots, but answers false where that one throws. Only
// week_split_error is caught: an error in reading the slots still reaches the caller.
bool splits_into_weeks(const plan_options& options) {
    const std::vector<creneau> edt =
        creneaux_of_bytes(options.slots.c_str(), slot_bytes(options), options.n_weeks);
    try {
        split_weeks(edt.data(), static_cast<int>(edt.size()), options.n_weeks);
    } catch (const week_split_error&) {
        return false;
    }
    return true;
}

int attempts_of(const plan_options& options) {
    // A number given by the user wins; otherwise the default depends on whether polishing follows
    // the search.
    return options.attempts.value_or(options.polish ? polish_attempts : plan_attempts);
}

// Reads and checks the inputs, searches, polishes if asked, then scores what came out. The steps
// share one deadline, so time spent in the search is no longer there for the polishing.
plan_result search_and_polish(const plan_options& options, plan_progress& progress) {
    // Taken before the files are read, so the time limit and search_seconds both include reading
    // and checking them.
    const plan_clock::time_point start = plan_clock::now();
    const std::optional<plan_clock::time_point> deadline = deadline_of(options, start);
    plan_result result;
    result.options = options;
    // The sizes are checked on one week of each file, before any is repeated.
    const std::string slots = slot_bytes(options);
    // Read as a single week, the file gives the number of slots in a week, which the examiner file
    // and the size checks need.
    const int slots_per_week =
        static_cast<int>(creneaux_of_bytes(options.slots.c_str(), slots, 1).size());
    std::vector<colleur> chads =
        colleurs_of_bytes(options.colleurs.c_str(), examiner_bytes(options), 1, slots_per_week);
    size_t availabilities = 0;
    // Counted while the availabilities still cover one week: bytes_needed multiplies the count by
    // the weeks, so counting after expand() would count the weeks twice.
    for (const colleur& guy : chads) availabilities += guy.disp.size();
    check_run_sizes(options, slots_per_week, availabilities);
    std::vector<int> weeks_len;
    // The slots are repeated over all the weeks only here, once check_run_sizes has accepted the
    // sizes.
    const std::vector<creneau> edt = read_slots(options, slots, weeks_len);
    for (int id = 0; id < static_cast<int>(chads.size()); ++id) {
        // The examiners must cover the same weeks as the slots before the search is prepared from
        // both.
        expand(chads.data(), id, options.n_weeks);
    }
    result.attempts = attempts_of(options);

    search_options searching;
    searching.seed = options.seed;
    searching.attempts = result.attempts;
    searching.jobs = options.jobs;
    searching.deadline = deadline;
    result.search =
        parallel_search(edt, chads, options.n_weeks, options.n_groups, searching, progress.search);
    result.search_seconds = seconds_since(start);
    // A copy, so that result.search keeps the search's own timetable. When no attempt was made
    // this is the free timetable, and the polishing starts from that.
    std::vector<creneau> best = result.search.edt;

    if (options.polish) {
        const plan_clock::time_point polish_start = plan_clock::now();
        // Stored before the `polishing` flag is raised, so that a display that sees the flag
        // already finds a real total to show.
        progress.polish_best.store(timetable_total(best, weeks_len, options.n_groups));
        progress.polishing.store(true);
        polish_options polishing;
        polishing.seed = options.seed;
        polishing.jobs = options.jobs;
        polishing.deadline = deadline;
        // Effort scales the defaults of polish_options: an effort of 3 triples both this and the
        // patience.
        polishing.effort *= options.effort;
        polishing.patience *= options.effort;
        // The scores, the missing colles and the total below are read from `best` after this call,
        // so they have to stay behind it.
        result.polished =
            polish(best, chads, weeks_len, options.n_groups, polishing, &progress.polish_best);
        result.polish_seconds = seconds_since(polish_start);
    }
    // Compares the clock with the deadline once the work is over; false when no limit was set.
    result.out_of_time = deadline && plan_clock::now() >= *deadline;

    // Scored afresh from the final timetable: the search's total was counted before clashing slots
    // were freed and before any polishing.
    for (int g = 1; g <= options.n_groups; ++g) {
        result.group_scores.push_back(score(best.data(), static_cast<int>(best.size()), g));
    }
    result.skipped = missing_colles(best.data(), weeks_len, options.n_groups);
    result.total = timetable_total(best, weeks_len, options.n_groups);
    // The timetable is moved away last, since the lines above still read it.
    result.timetable = std::move(best);
    return result;
}

// Wraps search_and_polish between a check of the output path and a check of the timetable found.
// It leaves the text in the result and does not write it.
plan_result checked_plan(const plan_options& options, plan_progress& progress) {
    // Refused before the search, which may run for long, rather than after it.
    check_run_outputs({{options.slots, "the slot file"}, {options.colleurs, "the examiner file"}},
                      {options.output, "", ""});
    plan_result result = search_and_polish(options, progress);
    // Checked on the text to write rather than read back: the output may be a
    // pipe or a terminal.
    result.text =
        timetable_csv_text(result.timetable.data(), static_cast<int>(result.timetable.size()));
    // Parsed under the output's name, so that conflicts point to lines of the file the user will
    // open.
    result.csv = parse_timetable_csv(result.text, options.output);
    result.check = run_check(
        check_files{options.slots, options.colleurs, options.output, options.n_groups}, result.csv);
    return result;
}

// The ordered type keeps the keys in the order they are set here, so moving a line changes the
// output. Keys for steps that did not take place are left out rather than set to null.
nlohmann::ordered_json plan_json(const plan_result& result) {
    const plan_options& options = result.options;
    nlohmann::ordered_json json;
    json["seed"] = options.seed;
    json["jobs"] = std::max(1, options.jobs);
    json["effort"] = options.effort;
    json["attempts"] = result.attempts;
    json["attempts_made"] = result.search.attempts_made;
    // Without an attempt these would hold only the placeholders -1 and no_total, so a reader of
    // the JSON must expect them to be absent.
    if (result.search.found) {
        json["best_attempt"] = result.search.attempt;
        json["search_total"] = result.search.total;
        json["search_skipped"] = result.search.skipped;
    }
    json["taken_out"] = result.search.taken_out;
    json["search_seconds"] = result.search_seconds;
    if (result.polished) {
        const polish_outcome& polished = *result.polished;
        nlohmann::ordered_json polish{{"polished", polished.polished},
                                      {"total_before", polished.total_before},
                                      {"total_after", polished.total_after},
                                      {"seconds", result.polish_seconds}};
        // The bound has a meaning only if the polishing really ran; a gap of 0 and
        // `proven_optimal` say the same thing.
        if (polished.polished) {
            polish["bound"] = polished.ceiling;
            polish["gap"] = polished.ceiling - polished.total_after;
            polish["proven_optimal"] = polished.ceiling == polished.total_after;
        }
        json["polish"] = polish;
    }
    json["out_of_time"] = result.out_of_time;
    json["total"] = result.total;
    json["perfect"] = 100 * options.n_groups;
    json["group_scores"] = result.group_scores;
    nlohmann::ordered_json skipped = nlohmann::ordered_json::array();
    for (const due_colle& colle : result.skipped) {
        skipped.push_back(
            {{"group", colle.grp}, {"week", colle.week + 1}, {"subject", subject_word(colle.mat)}});
    }
    json["skipped"] = skipped;
    json["check"] = check_json(result.check);
    json["output"] = options.output;
    return json;
}

// Joins the parts in a fixed order. The last line says that the timetable has been written, though
// nothing here writes it, so call this only after the output has been.
std::string plan_summary(const plan_result& result) {
    return search_line(result) + totals_text(result) + groups_text(result) + skipped_text(result) +
           check_verdict(result) + "Timetable written to " + printable(result.options.output) +
           "\n";
}
