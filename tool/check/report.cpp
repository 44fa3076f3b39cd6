// Text and JSON forms of a check report; both come from the same data, so
// that they always agree.
#include "check/report.h"

#include <cstdio>

#include "util/dates.h"
#include "util/printable.h"

std::string located(const std::string& path, int line, const std::string& what) {
    return line > 0 ? printable(path) + ":" + std::to_string(line) + ": " + printable(what)
                    : printable(what);
}

namespace {

// Indexed by a verdict's counter and by position in validator_tally, so the order must match the
// validator's counters, and the tally may not have more entries than there are names here.
const char* const tally_rules[] = {"examiner clash", "English/physics rule", "maths rule",
                                   "colles-per-week rule", "info rule"};

// Has three endings: rejected with the rule's name, plainly allowed, or allowed with a counter. A
// rejecting verdict must carry a counter from 0 to 4, since it picks the name out of tally_rules.
std::string verdict_text(const validator_verdict& verdict) {
    std::string text = "validator with end " + start_text(verdict.end) + ": ";
    if (!verdict.allowed) {
        text += std::string("rejected by the ") + tally_rules[verdict.counter] +
                " (tally counter " + std::to_string(verdict.counter) + ")";
        // A first line of 0 means that no two clashing lines are known, so the text stops after
        // the rule and its counter.
        if (verdict.clash_lines.first == 0) return text;
        return text + ": lines " + std::to_string(verdict.clash_lines.first) + " and " +
               std::to_string(verdict.clash_lines.second) + " both name \"" +
               printable(verdict.clash_name) + "\" at " + start_text(verdict.end);
    }
    // A negative counter means that no tally counter goes with the verdict; it is tested before
    // the number is printed.
    if (verdict.counter < 0) return text + "allowed";
    return text + "allowed, no slot on or after that day (tally counter " +
           std::to_string(verdict.counter) + ")";
}

std::string colle_text(const creneau& slot) {
    return std::string(weekday_short_name(slot.date)) + " " + hour_text(slot.date) + " " +
           subject_word(slot.mat);
}

// "-4 same day", or "-14 (-4 same day, -10 both at 18h within 4 days)".
std::string cost_text(const score_penalty& cost) {
    // At least one part of the cost must be nonzero, as the first reason is read below without a
    // test.
    std::vector<std::string> reasons;
    auto add = [&](int points, const char* why) {
        // Parts that cost nothing are left out, so the text names just the rules that took points
        // off.
        if (points != 0) reasons.push_back(std::to_string(points) + " " + why);
    };
    add(cost.same_day, "same day");
    add(cost.same_hour_next_week, "same hour a week later");
    add(cost.both_at_18, "both at 18h within 4 days");
    // A lone reason already shows the whole cost; the sum and its brackets appear from two reasons
    // on.
    if (reasons.size() == 1) return reasons[0];
    std::string text = std::to_string(penalty_points(cost)) + " (" + reasons[0];
    for (size_t i = 1; i < reasons.size(); ++i) text += ", " + reasons[i];
    return text + ")";
}

// One line of the group's table. The week is stored from 0 and shown from 1, and a week without
// colles shows a dash so that its column is not blank.
std::string week_row(const group_week& week, bool details) {
    std::string colles;
    for (const colle_at& colle : week.colles) {
        if (!colles.empty()) colles += ", ";
        colles += colle_text(colle.slot);
    }
    if (colles.empty()) colles = "-";
    // snprintf writes at most this many bytes, its end mark included, so an overlong row is cut
    // instead of running past the array.
    char row[512];
    // The mark flags a week whose deviations group_text spells out under the table.
    const char mark = week.deviations.empty() ? ' ' : '!';
    const std::string day = day_text(week.first_day);
    if (details) {
        // The widths line up with the headings written in group_text: four characters, the week on
        // four, two spaces, the day on ten. Change both together. A width pads but does not cut,
        // so a long list of colles pushes the heuristic to the right.
        std::snprintf(row, sizeof row, "  %c %4d  %-10s  %-48s %9d\n", mark, week.week + 1,
                      day.c_str(), colles.c_str(), week.heuristic);
    } else {
        std::snprintf(row, sizeof row, "  %c %4d  %-10s  %s\n", mark, week.week + 1, day.c_str(),
                      colles.c_str());
    }
    return row;
}

std::string group_text(const check_report& report, const group_check& group, bool details) {
    std::string text = "\nGroup " + std::to_string(group.group) + "\n";
    text +=
        details
            ? "    week  from        colles                                           heuristic\n"
            : "    week  from        colles\n";
    for (const group_week& week : group.weeks) text += week_row(week, details);
    // A second pass over the weeks keeps the table whole: the deviations follow its last row
    // instead of splitting it.
    for (const group_week& week : group.weeks) {
        for (const deviation& dev : week.deviations) {
            text +=
                "  " +
                located(report.timetable_path, dev.line,
                        "rotation: week " + std::to_string(week.week + 1) + ": " + dev.message) +
                "\n";
        }
    }
    text += "  score " + std::to_string(group.score) + "/100\n";
    for (const penalised_pair& pair : group.pairs) {
        text += "    lines " + std::to_string(pair.earlier.line) + " and " +
                std::to_string(pair.later.line) + ": " + cost_text(pair.cost) + ", " +
                start_text(pair.earlier.slot.date) + " " + subject_word(pair.earlier.slot.mat) +
                " and " + start_text(pair.later.slot.date) + " " +
                subject_word(pair.later.slot.mat) + "\n";
    }
    if (details) text += "  " + verdict_text(group.validator) + "\n";
    return text;
}

nlohmann::ordered_json moment_json(date d) { return {{"day", iso_day(d)}, {"hour", d.hour}}; }

// Names go out unescaped, since the JSON writer does its own escaping when the document is dumped.
nlohmann::ordered_json colle_json(const colle_at& colle) {
    return {{"line", colle.line},
            {"day", iso_day(colle.slot.date)},
            {"hour", colle.slot.date.hour},
            {"length", colle.slot.length},
            {"group", colle.slot.group},
            {"examiner", colle.slot.name},
            {"subject", subject_word(colle.slot.mat)}};
}

nlohmann::ordered_json week_json(const group_week& week) {
    // Started as an explicit array because a default JSON value is null: a week without colles
    // must give [] to its readers.
    nlohmann::ordered_json colles = nlohmann::ordered_json::array();
    for (const colle_at& colle : week.colles) colles.push_back(colle_json(colle));
    nlohmann::ordered_json deviations = nlohmann::ordered_json::array();
    for (const deviation& dev : week.deviations) {
        deviations.push_back({{"line", dev.line}, {"rule", dev.rule}, {"message", dev.message}});
    }
    return {{"week", week.week + 1},
            {"first_day", iso_day(week.first_day)},
            {"colles", colles},
            {"deviations", deviations},
            {"heuristic", week.heuristic}};
}

// Unlike cost_text, this writes the parts that are zero too, so every pair has the same keys.
nlohmann::ordered_json pair_json(const penalised_pair& pair) {
    return {{"lines", {pair.earlier.line, pair.later.line}},
            {"points", penalty_points(pair.cost)},
            {"same_day", pair.cost.same_day},
            {"same_hour_next_week", pair.cost.same_hour_next_week},
            {"both_at_18", pair.cost.both_at_18}};
}

// Every key is present in every verdict, with null where there is nothing to say. An allowed
// verdict can have a counter and still a null rule. The conditionals evaluate one branch only, so
// a negative counter of an allowed verdict never indexes tally_rules.
nlohmann::ordered_json verdict_json(const validator_verdict& verdict) {
    return {{"end", moment_json(verdict.end)},
            {"allowed", verdict.allowed},
            {"counter", verdict.counter < 0 ? nlohmann::ordered_json(nullptr)
                                            : nlohmann::ordered_json(verdict.counter)},
            {"rule", verdict.allowed ? nlohmann::ordered_json(nullptr)
                                     : nlohmann::ordered_json(tally_rules[verdict.counter])},
            {"clash_lines",
             verdict.clash_lines.first == 0
                 ? nlohmann::ordered_json(nullptr)
                 : nlohmann::ordered_json({verdict.clash_lines.first, verdict.clash_lines.second})},
            {"clash_name", verdict.clash_lines.first == 0
                               ? nlohmann::ordered_json(nullptr)
                               : nlohmann::ordered_json(verdict.clash_name)}};
}

nlohmann::ordered_json group_json(const group_check& group) {
    nlohmann::ordered_json weeks = nlohmann::ordered_json::array();
    for (const group_week& week : group.weeks) weeks.push_back(week_json(week));
    nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
    for (const penalised_pair& pair : group.pairs) pairs.push_back(pair_json(pair));
    return {{"group", group.group},
            {"weeks", weeks},
            {"score", group.score},
            {"penalised_pairs", pairs},
            {"validator", verdict_json(group.validator)}};
}

}  // namespace

// Rotation deviations and a low score leave the status at 0.
int check_status(const check_report& report) { return report.conflicts.empty() ? 0 : 1; }

// Each group can earn 100 points, so three groups are scored out of 300.
std::string total_line(const check_report& report) {
    return "Total: " +
           plural(static_cast<int>(report.conflicts.size()), "hard conflict", "hard conflicts") +
           ", " + plural(count_deviations(report), "rotation deviation", "rotation deviations") +
           ", score " + std::to_string(total_score(report)) + "/" +
           std::to_string(100 * report.n_groups);
}

// Counters at zero are listed too, in the order of tally_rules: a tally starting 2, 0 reads
// "counted 2 examiner clash, 0 English/physics rule".
std::string validator_line(const check_report& report) {
    std::string text = "Validator: allows " + std::to_string(count_allowed(report)) + " of " +
                       plural(report.n_groups, "group", "groups") + "; its tally counted";
    for (size_t k = 0; k < report.validator_tally.size(); ++k) {
        text += std::string(k == 0 ? " " : ", ") + std::to_string(report.validator_tally[k]) + " " +
                tally_rules[k];
    }
    return text;
}

std::string check_text(const check_report& report, bool details) {
    std::string text = "Checking " + printable(report.timetable_path) + " against " +
                       printable(report.slots_path) + " (" +
                       plural(report.slots_per_week, "slot", "slots") + " a week) and " +
                       printable(report.colleurs_path) + " (" +
                       plural(report.n_colleurs, "examiner", "examiners") + ")\n";
    text += plural(report.n_weeks, "week", "weeks") + " from " + weekday_name(report.first_day) +
            " " + day_text(report.first_day) + ", " + plural(report.n_groups, "group", "groups") +
            "; a week is seven days from the first slot of the slot file, repeated\n";
    text += "\nHard conflicts\n";
    for (const conflict& c : report.conflicts) {
        text += located(report.timetable_path, c.line, "error: " + c.message) + "\n";
    }
    // Says so outright, so that the heading is not left with nothing under it.
    if (report.conflicts.empty()) text += "none\n";
    for (const group_check& group : report.groups) text += group_text(report, group, details);
    text += "\n";
    if (details) text += validator_line(report) + "\n";
    return text + total_line(report) + "\n";
}

nlohmann::ordered_json check_json(const check_report& report) {
    nlohmann::ordered_json conflicts = nlohmann::ordered_json::array();
    for (const conflict& c : report.conflicts) {
        nlohmann::ordered_json one = {
            {"line", c.line}, {"kind", conflict_kind_name(c.kind)}, {"message", c.message}};
        // This key is left out, not null, when the conflict involves no second line.
        if (c.other_line > 0) one["other_line"] = c.other_line;
        conflicts.push_back(one);
    }
    nlohmann::ordered_json groups = nlohmann::ordered_json::array();
    for (const group_check& group : report.groups) groups.push_back(group_json(group));
    return {{"timetable", report.timetable_path},
            {"slots", report.slots_path},
            {"examiners", report.colleurs_path},
            {"slots_per_week", report.slots_per_week},
            {"examiner_count", report.n_colleurs},
            {"weeks", report.n_weeks},
            {"groups", report.n_groups},
            {"first_day", moment_json(report.first_day)},
            {"conflicts", conflicts},
            {"group_reports", groups},
            {"validator_tally", report.validator_tally},
            {"total",
             {{"hard_conflicts", report.conflicts.size()},
              {"deviations", count_deviations(report)},
              {"allowed", count_allowed(report)},
              {"score", total_score(report)},
              {"perfect", 100 * report.n_groups},
              {"status", check_status(report)}}}};
}
