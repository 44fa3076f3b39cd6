// The plan of a class file and its summary.
#include "plan/plan_class.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "algorithm.h"
#include "check/check_class_report.h"
#include "check/report.h"
#include "export/run_outputs.h"
#include "model/builtin_class.h"
#include "model/class_csv.h"
#include "model/class_csv_writer.h"
#include "model/class_warnings.h"
#include "model/timetable_csv.h"
#include "model/wording.h"
#include "model/year.h"
#include "output_file.h"
#include "plan/class_ceiling.h"
#include "plan/class_cost.h"
#include "plan/class_repair.h"
#include "plan/class_search.h"
#include "plan/free_phases.h"
#include "plan/loss_tally.h"
#include "util/dates.h"
#include "util/memory_budget.h"
#include "util/printable.h"

namespace {

constexpr int saturday = 5;

// When a run stops, counted from its start: the search at the time limit;
// what makes the first timetable (the class's year, its bound and the first
// construction) a little later at most, so that a limit shorter than a small
// class's preparation still gives a timetable, and a large class's is cut
// within the second past the limit that the run may take.
struct run_deadlines {
    plan_clock::time_point start;
    std::optional<plan_clock::time_point> search;
    std::optional<plan_clock::time_point> first;
};

// Within the second past the limit that a run may take, so that a small class
// still gets its first timetable with --time-limit 0 on a loaded machine.
constexpr std::chrono::milliseconds first_timetable_grace{750};

run_deadlines deadlines_of(const plan_options& run) {
    run_deadlines until;
    until.start = run.started.value_or(plan_clock::now());
    until.search = deadline_of(run, until.start);
    if (until.search && *until.search < plan_clock::time_point::max() - first_timetable_grace) {
        until.first = *until.search + first_timetable_grace;
    }
    return until;
}

// Refuses a run whose time limit came before its first timetable was made,
// saying at which step: what the run was `doing`.
[[noreturn]] void refuse_out_of_time(const class_model& c, const run_deadlines& until,
                                     const std::string& doing) {
    const wording say(c);
    throw input_error(
        c.place.file,
        say("out of time before a timetable was made: --time-limit ran out while ",
            "temps écoulé avant qu'un colloscope soit fait : --time-limit est "
            "dépassé pendant ") +
            doing + say(", after ", ", après ") + decimal_text(seconds_since(until.start), 2) +
            say(" s; a longer limit, or none, lets the run make one",
                " s ; une limite plus longue, ou aucune, laisse le calcul en faire un"));
}

// What building the class's year is, with its sizes.
std::string building_the_year(const class_model& c, const class_cost& cost) {
    const std::string rows = decimal_text(cost.rows, 0);
    const std::string colles = decimal_text(cost.colles, 0);
    return wording(c).french()
               ? "la construction de l'année de la classe (environ " + rows + " créneaux et " +
                     colles + " colles)"
               : "building the class's year (about " + rows + " slots and " + colles + " colles)";
}

const char* part_words(const cost_part& part, const wording& say) {
    switch (part.what) {
        case cost_part::kind::rows:
            return say("the slots of the year", "les créneaux de l'année");
        case cost_part::kind::candidates:
            return say("the slots open to each colle", "les créneaux possibles de chaque colle");
        case cost_part::kind::colles:
            return say("the colles due", "les colles dues");
        case cost_part::kind::search:
            return say("the search's threads", "les fils de la recherche");
    }
    return "";
}

// Refuses a class whose plan would not fit the memory, before any of its
// year is built: the class itself, or as many threads as --jobs asks for,
// each with its copies of the timetable.
void require_memory(const class_model& c, const class_cost& cost, const plan_options& run) {
    const double available = static_cast<double>(memory_available());
    const int threads = threads_holding_copies(run.jobs, class_attempts_of(run), run.polish);
    const double needed = bytes_with_threads(cost, threads);
    if (needed <= available) return;
    const wording say(c);
    const std::string shortfall = say(" MiB are available (", " Mio sont disponibles (") +
                                  mebibytes(needed - available) +
                                  say(" MiB too many)", " Mio de trop)");
    if (bytes_with_threads(cost, 1) <= available) {
        const double fit = std::floor((available - cost.shared_bytes) / cost.thread_bytes);
        throw input_error(
            c.place.file,
            "--jobs " + std::to_string(run.jobs) +
                say(": not enough memory for so many threads: each holds about ",
                    " : mémoire insuffisante pour autant de fils : chacun occupe environ ") +
                mebibytes(cost.thread_bytes) + say(" MiB beside the ", " Mio en plus des ") +
                mebibytes(cost.shared_bytes) +
                say(" MiB of the class, and ", " Mio de la classe, et ") + mebibytes(available) +
                shortfall + say("; --jobs ", " ; --jobs ") + decimal_text(fit, 0) +
                say(" at most", " au plus"));
    }
    const cost_part part = largest_part(cost, threads);
    throw input_error(
        c.place.file,
        say("not enough memory to plan this class: it needs about ",
            "mémoire insuffisante pour planifier cette classe : il faudrait environ ") +
            mebibytes(needed) + say(" MiB, and ", " Mio, et ") + mebibytes(available) + shortfall +
            say("; the largest part: ", " ; la plus grosse part : ") + part_words(part, say) +
            " (" + decimal_text(part.count, 0) + say(", about ", ", environ ") +
            mebibytes(part.bytes) + say(" MiB)", " Mio)"));
}

// The options of today's plan for the class when it is today's track, with
// the run's output, seed and bounds; nothing otherwise.
std::optional<plan_options> as_todays_track(const class_model& c, const plan_options& run) {
    if (!is_todays_track(c)) return std::nullopt;
    plan_options today = run;
    today.slots = c.slots_file;
    today.colleurs = c.examiners_file;
    today.slots_bytes = c.slots_bytes;
    today.colleurs_bytes = c.examiners_bytes;
    today.n_weeks = c.calendar.weeks;
    today.n_groups = c.groups;
    // A week without Wednesday, say, is cut wrongly by today's search; the
    // class's calendar cuts it right, and the general planner follows it.
    if (!splits_into_weeks(today)) return std::nullopt;
    return today;
}

// Today's search and polishing on the class's own files, in the time left
// of the run: the CSV of plan.
std::string plan_todays_track(class_plan_result& result, plan_options today,
                              plan_progress& progress, const run_deadlines& until) {
    if (until.search) {
        const std::chrono::duration<double> left = *until.search - plan_clock::now();
        today.time_limit = std::max(0.0, left.count());
    }
    const plan_result track = search_and_polish(today, progress);
    result.todays_track = true;
    result.attempts = track.attempts;
    result.attempts_made = track.search.attempts_made;
    result.attempt = track.search.attempt;
    if (track.polished) result.total_before_polish = track.polished->total_before;
    result.seconds = track.search_seconds + track.polish_seconds;
    result.out_of_time = track.out_of_time;
    return timetable_csv_text(track.timetable.data(), static_cast<int>(track.timetable.size()));
}

std::string plan_general_class(class_plan_result& result, const class_problem& problem,
                               plan_progress& progress, const run_deadlines& until,
                               const class_placement* repair_from = nullptr) {
    const plan_clock::time_point start = plan_clock::now();
    class_search_options options;
    options.start = repair_from;
    if (result.repair) options.first_week = result.repair->from_week - 1;
    options.seed = result.run.seed;
    options.attempts = class_attempts_of(result.run);
    options.jobs = result.run.jobs;
    options.polish = result.run.polish;
    options.effort *= result.run.effort;
    options.effort_at_ceiling *= result.run.effort;
    options.patience *= result.run.effort;
    options.ceiling = result.ceiling;
    options.deadline = until.search;
    options.first_deadline = until.first;
    const class_search_result found = search_class(problem, options, progress);
    if (found.attempts_made == 0) {
        refuse_out_of_time(result.model, until,
                           wording(result.model)("making the first timetable",
                                                 "la construction du premier colloscope"));
    }
    result.attempts = options.attempts;
    result.attempts_made = found.attempts_made;
    result.attempt = found.attempt;
    if (found.polished) result.total_before_polish = found.constructed_total;
    result.seconds = seconds_since(start);
    result.out_of_time = options.deadline && plan_clock::now() >= *options.deadline;
    return class_timetable_csv(result.model, found.best.timetable());
}

// Refuses an old CSV with no line at all in a week that the repair keeps as
// it is: a file cut short, or made for fewer weeks, would leave that week
// without a single slot in the new one. A line that no slot of the class
// takes any more still counts: it is kept as it was written.
void require_every_kept_week(const class_csv& old, const class_year& year,
                             const repair_request& repair, const wording& say) {
    std::set<civil_day> mondays;
    for (size_t i = 0; i < old.timetable.slots.size(); ++i) {
        if (old.timetable.colles[i].line > 0) {
            mondays.insert(civil_day_of(monday_of(old.timetable.slots[i].start)));
        }
    }
    for (const outside_line& line : old.outside) {
        mondays.insert(civil_day_of(monday_of(line.start)));
    }
    for (int week = 0; week < repair.from_week - 1; ++week) {
        const civil_day monday = year.mondays[static_cast<size_t>(week)];
        if (mondays.count(monday) > 0) continue;
        const std::string number = std::to_string(week + 1);
        const std::string from = std::to_string(repair.from_week);
        throw input_error(
            repair.keep,
            say("no line falls in week ", "aucune ligne ne tombe en semaine ") + number +
                say(" (from ", " (à partir du ") + iso_day(date_of(monday, 0)) +
                say("), which --from-week ", "), que --from-week ") + from +
                say(" keeps as the file has it: is the file cut short? --from-week ",
                    " garde telle que le fichier l'a : le fichier est-il coupé ? --from-week ") +
                number + say(" plans again from there", " planifie à nouveau à partir de là"));
    }
}

// Refuses an old CSV with a line dated before the class's first week of
// colles, such as last year's timetable: the repair would keep it, though it
// belongs to no week, and from week 1 on every line of another year would be
// kept beside the plan.
void require_kept_lines_in_the_year(const class_csv& old, const class_year& year,
                                    const repair_request& repair, const wording& say) {
    const civil_day first_monday = year.mondays.front();
    for (const outside_line& line : old.outside) {
        if (civil_day_of(line.start) >= first_monday) continue;
        throw input_error(
            repair.keep, line.line,
            say("a line of ", "une ligne du ") + iso_day(line.start) +
                say(", before the class's first week of colles (from ",
                    ", avant la première semaine de colles de la classe (à partir du ") +
                iso_day(date_of(first_monday, 0)) +
                say("), which the repair would keep as the file has it: is the file another "
                    "year's timetable?",
                    "), que la réparation garderait telle que le fichier l'a : le fichier est-il "
                    "le colloscope d'une autre année ?"));
    }
}

// Refuses an old CSV whose first line is not the header, such as a header
// mistyped in a spreadsheet or left out: its lines are read by the header's
// columns (with a room or without), and without them every kept colle could
// be misread, then kept so.
void require_a_header(std::string_view old_text, const repair_request& repair, const wording& say) {
    const std::vector<csv_record> records = csv_records(old_text.substr(0, old_text.find('\n')));
    if (records.empty() || header_of(records.front()) != header_columns::none) return;
    const csv_record& first = records.front();
    slot_start start;
    const bool slot_line = first.fields.size() >= 6 && read_slot_start(first.fields, start).empty();
    throw input_error(
        repair.keep, first.line,
        std::string(slot_line ? say("a slot line where the header line belongs",
                                    "une ligne de créneau à la place de la ligne d'en-tête")
                              : say("neither the header line nor a slot line",
                                    "ni la ligne d'en-tête ni une ligne de créneau")) +
            say(": the kept lines are read by the header's columns, which are \"",
                " : les lignes gardées se lisent selon les colonnes de l'en-tête, qui sont \"") +
            std::string(csv_header_with_rooms) +
            say("\" (or without \",salle\")", "\" (ou sans \",salle\")"));
}

// How many colles an old CSV holds, and how many of them are foreign to the
// class: outside every slot of its year, or naming an examiner or a subject
// that it lacks; the first of those by line.
struct foreign_count {
    int colles = 0;
    int foreign = 0;
    int first_line = 0;

    void add(int line, bool is_foreign) {
        ++colles;
        if (!is_foreign) return;
        ++foreign;
        if (first_line == 0 || line < first_line) first_line = line;
    }
};

foreign_count foreign_colles(const class_csv& old) {
    foreign_count count;
    const class_timetable& timetable = old.timetable;
    for (size_t i = 0; i < timetable.colles.size(); ++i) {
        const class_colle& colle = timetable.colles[i];
        const bool named_examiner = old.examiners_written[i] != "none";
        const bool named_subject = old.subjects_written[i] != "_";
        if (colle.line == 0 || (colle.group == 0 && !named_examiner && !named_subject)) continue;
        count.add(colle.line,
                  (named_examiner && colle.examiner < 0) || (named_subject && colle.subject < 0));
    }
    for (const outside_line& line : old.outside) {
        if (line.group != 0 || line.examiner != "none" || line.subject != "_") {
            count.add(line.line, true);
        }
    }
    return count;
}

// Refuses an old CSV that is no timetable of this class, such as another
// class's: most of its colles would be kept, or aimed at, where this class
// has no slot, examiner or subject. A change of the class makes some of them
// foreign (an examiner gone, a slot dropped), seldom most: and an examiner
// who leaves may stay in the class file, his last_day the day before he leaves.
void require_a_timetable_of_the_class(const class_csv& old, const repair_request& repair,
                                      const wording& say) {
    const foreign_count count = foreign_colles(old);
    if (2 * count.foreign <= count.colles) return;
    throw input_error(
        repair.keep, count.first_line,
        say("not a timetable of this class: of its ",
            "pas un colloscope de cette classe : de ses ") +
            std::to_string(count.colles) + say(" colles, ", " colles, ") +
            std::to_string(count.foreign) +
            say(" (the first on this line) fall outside every slot of the class or name an "
                "examiner or a subject that it lacks; an examiner who has left stays in the class "
                "file, with last_day the day before he left",
                " (la première sur cette ligne) tombent hors de tout créneau de la classe ou "
                "nomment un examinateur ou une matière qu'elle n'a pas ; un examinateur parti "
                "reste dans le fichier de classe, avec last_day la veille de son départ"));
}

// The week of a --from-week given as a day: the week of colles that holds
// it, Monday to Saturday, or the first after it.
void find_the_week_of_the_day(class_plan_result& result, const wording& say) {
    repair_request& repair = *result.repair;
    if (!repair.from_day) return;
    const std::vector<civil_day>& mondays = result.year.mondays;
    const auto holding = std::find_if(mondays.begin(), mondays.end(), [&](civil_day monday) {
        return *repair.from_day <= day_in_week(monday, saturday);
    });
    if (holding == mondays.end()) {
        throw input_error(
            repair.keep,
            "--from-week " + iso_day(date_of(*repair.from_day, 0)) +
                say(": no week of colles holds that day or follows it; the last one is the week "
                    "of ",
                    " : aucune semaine de colles ne contient ce jour ni ne le suit ; la dernière "
                    "est celle du ") +
                iso_day(date_of(mondays.back(), 0)));
    }
    repair.from_week = static_cast<int>(holding - mondays.begin()) + 1;
}

// What became of the old colles of the weeks from `first_week` (from 0) on.
class_plan_result::repair_tally tally_of(const std::vector<colle_change>& changes,
                                         const std::vector<listed_colle>& old_colles,
                                         int first_week) {
    class_plan_result::repair_tally tally;
    tally.kept = static_cast<int>(
        std::count_if(old_colles.begin(), old_colles.end(),
                      [&](const listed_colle& c) { return c.week >= first_week; }));
    for (const colle_change& c : changes) {
        if (c.what == colle_change::kind::moved) ++tally.moved;
        if (c.what == colle_change::kind::removed) ++tally.dropped;
        if (c.what == colle_change::kind::added) ++tally.added;
    }
    tally.kept -= tally.moved + tally.dropped;
    return tally;
}

// The repair's CSV: the kept lines, then the weeks planned again from the
// kept timetable.
std::string plan_repair(class_plan_result& result, const class_problem& problem,
                        plan_progress& progress, std::string_view old_text,
                        const run_deadlines& until) {
    const wording say(result.model);
    find_the_week_of_the_day(result, say);
    const repair_request& repair = *result.repair;
    if (repair.from_week > problem.n_weeks()) {
        throw input_error(repair.keep,
                          "--from-week " + std::to_string(repair.from_week) +
                              say(" is beyond the class's ", " dépasse les ") +
                              std::to_string(problem.n_weeks()) +
                              say(" weeks of colles", " semaines de colles de la classe"));
    }
    require_a_header(old_text, repair, say);
    require_readable(old_text, repair.keep, say);
    const class_csv old = parse_class_csv(result.model, result.year, old_text, repair.keep);
    require_kept_lines_in_the_year(old, result.year, repair, say);
    require_a_timetable_of_the_class(old, repair, say);
    require_every_kept_week(old, result.year, repair, say);
    const class_placement start = repair_start(problem, old.timetable, repair.from_week - 1);
    const std::string planned = plan_general_class(result, problem, progress, until, &start);
    const auto first_row =
        std::find_if(problem.rows().begin(), problem.rows().end(),
                     [&](const plan_row& row) { return row.week >= repair.from_week - 1; });
    const civil_day monday = result.year.mondays[static_cast<size_t>(repair.from_week - 1)];
    const std::string text =
        spliced_csv(old_text, planned, monday, static_cast<int>(first_row - problem.rows().begin()),
                    result.kept_lines);
    const std::vector<listed_colle> old_colles = colles_of_csv(old_text, result.year.mondays);
    result.changes = colle_changes(old_colles, colles_of_csv(text, result.year.mondays));
    result.tally = tally_of(result.changes, old_colles, repair.from_week - 1);
    return text;
}

// Whether a conflict of the timetable is the kept lines' rather than the
// planner's. A slot without line is reported after the line of the slot
// before it: the first planned line for a slot that the class added at the
// end of the last kept week. No planned slot lacks its line, since the
// planner writes every slot of its weeks.
bool is_kept(const class_plan_result& r, const conflict& c) {
    if (!r.repair) return false;
    return c.line <= r.kept_lines ||
           (c.kind == conflict_kind::missing_slot && c.line == r.kept_lines + 1);
}

std::string search_line(const class_plan_result& r, const wording& say) {
    const std::string attempts =
        r.todays_track ? say.count(r.attempts_made, "attempt", "attempts", "essai", "essais")
                       : say.count(r.attempts_made, "construction", "constructions", "construction",
                                   "constructions");
    std::string line = say("Seed ", "Graine ") + std::to_string(r.run.seed) + say(": ", " : ") +
                       attempts + say(" of ", " sur ") + std::to_string(r.attempts) +
                       say(" on ", " avec ") +
                       say.count(std::max(1, r.run.jobs), "thread", "threads", "fil", "fils") +
                       say(" in ", " en ") + decimal_text(r.seconds, 2) + " s";
    if (r.attempt >= 0) {
        line += say(", the best is number ", ", la meilleure est la numéro ") +
                std::to_string(r.attempt + 1);
    }
    return line + "\n";
}

// Whether the bound holds for every timetable: it is taken over the phases
// chosen for free subjects, and another choice could hold more, unless the
// bound is every group at 100.
bool bound_is_proven(const class_plan_result& r) {
    return !has_free_phase(r.model) || r.ceiling >= 100 * r.model.groups;
}

std::string total_text(const class_plan_result& r, const wording& say) {
    const int perfect = 100 * r.model.groups;
    const std::string for_phases =
        bound_is_proven(r) ? "" : say(" for these phases", " pour ces phases");
    std::string text;
    if (r.total_before_polish) {
        text += say("Polished", "Polissage") + effort_words(r.run) + say(": ", " : ") +
                std::to_string(*r.total_before_polish) + " -> " + std::to_string(r.total) + "\n";
    }
    if (r.out_of_time)
        text += say("Stopped by the time limit\n", "Arrêté par la limite de temps\n");
    text += say("Total: ", "Total : ") + std::to_string(r.total) + "/" + std::to_string(perfect);
    if (r.total >= r.ceiling) {
        text += say(", the most there can be", ", le mieux possible") + for_phases;
    } else {
        text +=
            say("; no timetable can total more than ", " ; aucun colloscope ne peut dépasser ") +
            std::to_string(r.ceiling) + for_phases + " (" + std::to_string(r.ceiling - r.total) +
            say(" below it)", " de moins)");
    }
    return text + "\n";
}

// Whether in every subject the groups that share their losses (loss_tally.h)
// miss as many colles, give or take one: no timetable missing as many
// colles each week spreads them more evenly.
bool losses_proven_even(const class_plan_result& r) {
    const class_check_report& check = r.check;
    const group_losses missing = missing_by_group(check);
    for (size_t s = 0; s < missing.of_subject.size() && s < check.phases.size(); ++s) {
        std::vector<std::vector<int>> weeks_due(static_cast<size_t>(check.groups));
        for (size_t g = 0; g < weeks_due.size() && g < check.phases[s].size(); ++g) {
            for (int w = 0; w < check.weeks; ++w) {
                if (is_due(r.model.subjects[s].when, check.phases[s][g], w)) {
                    weeks_due[g].push_back(w);
                }
            }
        }
        if (!even_in_cohorts(missing.of_subject[s], loss_cohorts(weeks_due))) return false;
    }
    return true;
}

// The fairness of the losses when it is proven; nothing when it is not.
std::string even_losses_text(const class_plan_result& r, const wording& say) {
    if (!losses_proven_even(r)) return "";
    return say(
        "Missing colles spread as evenly as they can be: in each subject, the groups "
        "due colles in the same weeks miss as many, give or take one\n",
        "Colles manquantes réparties au mieux : dans chaque matière, les groupes qui ont "
        "colle les mêmes semaines en manquent autant, à une près\n");
}

std::string skipped_text(const class_plan_result& r, const wording& say, bool details) {
    const std::vector<skipped_colle>& skipped = r.check.skipped;
    if (skipped.empty()) return say("Skipped colles: none\n", "Colles manquantes : aucune\n");
    return say("Skipped colles: ", "Colles manquantes : ") + std::to_string(skipped.size()) + "\n" +
           skipped_by_subject_text(r.check, "  ", details) + fewest_colles_line(r.check) +
           even_losses_text(r, say);
}

std::string lowest_group_text(const class_plan_result& r, const wording& say) {
    const std::vector<group_spacing>& spacing = r.check.spacing;
    if (spacing.empty()) return "";
    const auto score = [&](const group_spacing& g) { return group_score_with_missing(r.check, g); };
    const auto lowest = std::min_element(
        spacing.begin(), spacing.end(),
        [&](const group_spacing& a, const group_spacing& b) { return score(a) < score(b); });
    const int lost = missing_by_group(r.check).in_all[static_cast<size_t>(lowest->group - 1)];
    return say("Lowest group: ", "Groupe le plus bas : ") + std::to_string(lowest->group) + ", " +
           std::to_string(score(*lowest)) + "/100" +
           (lost == 0
                ? ""
                : say(" with ", " avec ") + say.count(lost, "missing colle", "missing colles",
                                                      "colle manquante", "colles manquantes")) +
           "\n";
}

std::string conflicts_text(const class_plan_result& r, const wording& say) {
    std::string text;
    for (const conflict& c : r.check.conflicts) {
        const bool kept = is_kept(r, c);
        text += printable(r.run.output + ":" + std::to_string(c.line) +
                          (kept ? say(": kept as it was, though the class now refuses it: ",
                                      " : gardée telle quelle, bien que la classe la refuse "
                                      "désormais : ")
                                : say(": error: ", " : erreur : ")) +
                          c.message) +
                "\n";
    }
    return text;
}

// The examiner rule where it could not be kept, and any cadence deviation.
std::string deviations_text(const class_plan_result& r, const wording& say) {
    std::string text;
    for (const class_deviation& d : r.check.deviations) {
        text +=
            printable(r.run.output + ":" + std::to_string(d.line) + say(": group ", " : groupe ") +
                      std::to_string(d.group) + say(", week ", ", semaine ") +
                      std::to_string(d.week + 1) + say(": ", " : ") + d.message) +
            "\n";
    }
    return text;
}

// " (from 2027-03-08)": the Monday of the week that a day gave --from-week.
std::string week_of_the_day(const class_plan_result& r, const wording& say) {
    if (!r.repair->from_day) return "";
    const civil_day monday = r.year.mondays[static_cast<size_t>(r.repair->from_week - 1)];
    return say(" (from ", " (à partir du ") + iso_day(date_of(monday, 0)) + ")";
}

// "From week 21: 62 colles kept, 25 moved, 0 dropped, 0 added"
std::string tally_text(const class_plan_result& r, const wording& say) {
    const class_plan_result::repair_tally& t = r.tally;
    return say("From week ", "À partir de la semaine ") + std::to_string(r.repair->from_week) +
           say(": ", " : ") +
           say.count(t.kept, "colle kept", "colles kept", "colle gardée", "colles gardées") + ", " +
           std::to_string(t.moved) + say(" moved, ", t.moved > 1 ? " déplacées, " : " déplacée, ") +
           std::to_string(t.dropped) +
           say(" dropped, ", t.dropped > 1 ? " retirées, " : " retirée, ") +
           std::to_string(t.added) + say(" added", t.added > 1 ? " ajoutées" : " ajoutée") + "\n";
}

std::string repair_text(const class_plan_result& r, const wording& say) {
    if (!r.repair) return "";
    return say("Kept ", "Gardées : ") +
           say.count(r.kept_lines, "line", "lines", "ligne", "lignes") + say(" of ", " de ") +
           printable(r.repair->keep) + say(", before week ", ", avant la semaine ") +
           std::to_string(r.repair->from_week) + week_of_the_day(r, say) + "\n" +
           tally_text(r, say) + changes_text(r.changes, say);
}

}  // namespace

std::vector<run_input> class_inputs(const class_model& model,
                                    const std::optional<repair_request>& repair) {
    std::vector<run_input> inputs;
    if (repair) inputs.push_back({repair->keep, "the timetable kept"});
    if (!model.place.file.empty()) inputs.push_back({model.place.file, "the class file"});
    if (!model.slots_file.empty()) inputs.push_back({model.slots_file, "the slot file"});
    if (!model.examiners_file.empty())
        inputs.push_back({model.examiners_file, "the examiner file"});
    return inputs;
}

int class_attempts_of(const plan_options& run) {
    return run.attempts.value_or(run.polish ? class_polish_attempts : class_attempts);
}

namespace {

// The problem's bound into the result; false when the deadline came first.
bool set_bound(class_plan_result& result, const class_problem& problem,
               const std::optional<plan_clock::time_point>& deadline) {
    const std::optional<class_ceiling> bound = ceiling_of(problem, deadline);
    if (!bound) return false;
    result.ceiling = bound->total;
    result.forced_skips.clear();
    for (const week_room& week : bound->weeks) result.forced_skips.push_back(week.due - week.most);
    return true;
}

// Whether the check's phases are a table of every subject and group.
bool phases_of_every_group(const class_model& model, const phase_table& phases) {
    return phases.size() == model.subjects.size() &&
           std::all_of(phases.begin(), phases.end(), [&](const std::vector<int>& of_subject) {
               return of_subject.size() == static_cast<size_t>(model.groups);
           });
}

}  // namespace

int class_plan_attempts(const class_model& model, const plan_options& run) {
    return as_todays_track(model, run) ? attempts_of(run) : class_attempts_of(run);
}

namespace {

class_plan_result started_plan(const class_model& model, const class_year& year,
                               const plan_options& run,
                               const std::optional<repair_request>& repair) {
    class_plan_result result;
    result.model = model;
    result.year = year;
    result.run = run;
    result.repair = repair;
    return result;
}

// The check weighs each subject alone, and may put down to the search a skip
// that the week's bound, which sees every subject and group together, shows
// no timetable avoids: as many of the week's skips as the bound forces are
// put down to the week, in the summary and in --json alike.
void blame_the_full_weeks(class_plan_result& result) {
    const wording say(result.model);
    std::vector<int> forced = result.forced_skips;
    for (skipped_colle& s : result.check.skipped) {
        if (s.week < 0 || static_cast<size_t>(s.week) >= forced.size()) continue;
        int& left = forced[static_cast<size_t>(s.week)];
        if (left <= 0) continue;
        --left;
        if (s.cause != skip_cause::search) continue;
        s.cause = skip_cause::too_few;
        s.message = say("too few slots, examiners or free groups that week for all the colles due",
                        "trop peu de créneaux, d'examinateurs ou de groupes libres cette semaine "
                        "pour toutes les colles dues");
    }
}

// The class's problem over the phases that the planner chooses, with its
// bound in the result; refused when the time limit comes first. A class with
// free phases may need a second bound after the search, over the phases that
// the check counts: the search leaves it as long as the first one took.
class_problem prepared_problem(class_plan_result& result, const class_cost& cost,
                               run_deadlines& until) {
    const plan_clock::time_point start = plan_clock::now();
    const std::optional<phase_table> phases = choose_phases(result.model, result.year, until.first);
    std::optional<class_problem> problem;
    if (phases)
        problem = class_problem::built_before(result.model, result.year, *phases, until.first);
    if (!problem) refuse_out_of_time(result.model, until, building_the_year(result.model, cost));
    if (!set_bound(result, *problem, until.first)) {
        refuse_out_of_time(result.model, until,
                           wording(result.model)("bounding the total that a timetable can reach",
                                                 "le calcul du meilleur total possible"));
    }
    if (until.search && has_free_phase(result.model)) {
        until.search = *until.search - (plan_clock::now() - start);
    }
    return std::move(*problem);
}

// The check of the timetable planned, read from its text as `path`.
void check_planned(class_plan_result& result, const class_problem& problem, const std::string& text,
                   const std::string& path, const run_deadlines& until) {
    result.csv = parse_class_csv(result.model, result.year, text, path);
    result.check = check_class_timetable(result.model, result.year, result.csv);
    result.total = class_total_score(result.check);
    // The check counts a free subject's colles in the phases that fit the
    // timetable best, which may be others than the planner's: the bound is
    // then taken over the phases the check counts in.
    if (result.check.phases != problem.phases() &&
        phases_of_every_group(result.model, result.check.phases)) {
        const std::optional<class_problem> checked = class_problem::built_before(
            result.model, result.year, result.check.phases, until.first);
        if (!checked || !set_bound(result, *checked, until.first)) {
            refuse_out_of_time(
                result.model, until,
                wording(result.model)(
                    "bounding the total over the phases that the check counts",
                    "le calcul du meilleur total sur les phases que compte la vérification"));
        }
    }
    blame_the_full_weeks(result);
}

}  // namespace

class_plan_result checked_class_plan(const class_model& model, const class_year& year,
                                     const plan_options& run, plan_progress& progress,
                                     const std::optional<repair_request>& repair) {
    run_deadlines until = deadlines_of(run);
    // Refused before the search, which may run for long, rather than after it.
    check_run_outputs(class_inputs(model, repair), {run.output, "", ""});
    const class_cost cost = class_cost_of(model, run.polish, repair.has_value());
    require_memory(model, cost, run);
    class_plan_result result = started_plan(model, year, run, repair);
    const class_problem problem = prepared_problem(result, cost, until);
    const std::optional<plan_options> today =
        repair ? std::nullopt : as_todays_track(result.model, run);
    result.text =
        repair
            ? plan_repair(result, problem, progress,
                          read_regular_file(repair->keep.c_str(), "a timetable CSV", max_csv_bytes),
                          until)
        : today ? plan_todays_track(result, *today, progress, until)
                : plan_general_class(result, problem, progress, until);
    check_planned(result, problem, result.text, run.output, until);
    return result;
}

class_plan_result plan_class(const class_model& model, const class_year& year,
                             const plan_options& run, plan_progress& progress,
                             const std::optional<repair_request>& repair) {
    class_plan_result result = checked_class_plan(model, year, run, progress, repair);
    replace_file_content(run.output.c_str(), result.text);
    return result;
}

class_plan_result repair_class_text(const class_model& model, const class_year& year,
                                    const plan_options& run, std::string_view old_text,
                                    const repair_request& repair, plan_progress& progress) {
    run_deadlines until = deadlines_of(run);
    const class_cost cost = class_cost_of(model, run.polish, true);
    require_memory(model, cost, run);
    class_plan_result result = started_plan(model, year, run, repair);
    const class_problem problem = prepared_problem(result, cost, until);
    const std::string text = plan_repair(result, problem, progress, old_text, until);
    check_planned(result, problem, text, repair.keep, until);
    return result;
}

std::string class_plan_summary(const class_plan_result& result, bool details) {
    const wording say(result.model);
    return search_line(result, say) + total_text(result, say) + skipped_text(result, say, details) +
           lowest_group_text(result, say) + repair_text(result, say) +
           deviations_text(result, say) + conflicts_text(result, say) +
           say("Timetable written to ", "Colloscope écrit dans ") + printable(result.run.output) +
           "\n";
}

nlohmann::ordered_json class_plan_json(const class_plan_result& result) {
    nlohmann::ordered_json json;
    json["class"] = result.model.name;
    json["seed"] = result.run.seed;
    json["jobs"] = std::max(1, result.run.jobs);
    json["effort"] = result.run.effort;
    json["todays_track"] = result.todays_track;
    json["attempts"] = result.attempts;
    json["attempts_made"] = result.attempts_made;
    json["best_attempt"] = result.attempt;
    if (result.total_before_polish) json["total_before_polish"] = *result.total_before_polish;
    json["seconds"] = result.seconds;
    json["out_of_time"] = result.out_of_time;
    json["total"] = result.total;
    json["perfect"] = 100 * result.model.groups;
    json["bound"] = result.ceiling;
    json["gap"] = result.ceiling - result.total;
    json["proven_optimal"] = result.total >= result.ceiling && bound_is_proven(result);
    json["losses_proven_even"] = !result.check.skipped.empty() && losses_proven_even(result);
    json["warnings"] = class_warnings(result.model, result.year, true);
    json["warnings_grouped"] = class_warnings(result.model, result.year, false);
    json["check"] = class_check_json(result.check);
    if (result.repair) {
        json["kept"] = result.repair->keep;
        json["from_week"] = result.repair->from_week;
        json["kept_lines"] = result.kept_lines;
        json["repair"] = changes_json(result.changes);
        json["repair"]["kept"] = result.tally.kept;
        json["repair"]["moved"] = result.tally.moved;
        json["repair"]["dropped"] = result.tally.dropped;
        json["repair"]["added"] = result.tally.added;
    }
    json["output"] = result.run.output;
    return json;
}

int planned_conflicts(const class_plan_result& result) {
    return static_cast<int>(std::count_if(result.check.conflicts.begin(),
                                          result.check.conflicts.end(),
                                          [&](const conflict& c) { return !is_kept(result, c); }));
}
