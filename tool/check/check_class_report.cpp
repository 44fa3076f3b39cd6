// Text and JSON forms of a class check report, from the same data.
#include "check/check_class_report.h"

#include <map>

#include "check/report.h"
#include "model/wording.h"
#include "model/year.h"
#include "util/dates.h"
#include "util/printable.h"

namespace {

// Subjects are numbered from 0 and index subject_names directly, with no range check, so `s` must
// come from the same report. The reference stays valid only as long as the report does.
const std::string& subject_name(const class_check_report& r, int s) {
    return r.subject_names[static_cast<size_t>(s)];
}

// The group's colles in the timetable; none in a report that lacks them.
int held_by(const class_check_report& r, int group) {
    // Groups count from 1 and held from 0, so group 1 reads held[0]. The cast to size_t turns a
    // group below 1 into a huge index, so the single comparison guards both ends.
    return static_cast<size_t>(group - 1) < r.held.size() ? r.held[static_cast<size_t>(group - 1)]
                                                          : 0;
}

// The heading is written even without conflicts, followed by "none", so that an empty section can
// be told from an absent one. Its leading line break leaves a blank line after whatever comes
// before; the other sections do the same.
std::string conflicts_text(const class_check_report& r, const wording& say) {
    std::string text = say("\nHard conflicts\n", "\nConflits\n");
    for (const conflict& c : r.conflicts) {
        text += located(r.timetable_path, c.line, say("error: ", "erreur : ") + c.message) + "\n";
    }
    return text + (r.conflicts.empty() ? say("none\n", "aucun\n") : "");
}

std::string deviations_text(const class_check_report& r, const wording& say) {
    std::string text = say("\nCadence\n", "\nRythme\n");
    // Weeks are stored from 0 and shown from 1: a deviation with week 0 reads "week 1". The line
    // given to `located` is that of the colle at fault.
    for (const class_deviation& d : r.deviations) {
        text += located(r.timetable_path, d.line,
                        say("group ", "groupe ") + std::to_string(d.group) +
                            say(", week ", ", semaine ") + std::to_string(d.week + 1) + ": " +
                            d.message) +
                "\n";
    }
    return text + (r.deviations.empty() ? say("every colle keeps its subject's cadence\n",
                                              "chaque colle suit le rythme de sa matière\n")
                                        : "");
}

// The missing colles of one subject, their groups in order with the
// number each misses.
struct subject_skips {
    // An index into the report's subject_names, not a number to show.
    int subject = 0;
    // Keyed by group, so iteration goes by ascending group number. Only groups that miss at least
    // one colle have an entry, hence no count is 0.
    std::map<int, int> of_group;
    // These point into the report's own `skipped` vector: the report must outlive this struct, and
    // its vector must not change meanwhile.
    std::vector<const skipped_colle*> each;  // in the report's order
};

// Groups the flat list of skipped colles by subject, in ascending subject index; a subject that
// misses nothing is left out. Skips of subject 1 for groups 3, 5 and 3 again give one entry with
// of_group {3: 2, 5: 1} and three pointers in `each`.
std::vector<subject_skips> skips_by_subject(const class_check_report& r) {
    std::map<int, subject_skips> by_subject;
    for (const skipped_colle& s : r.skipped) {
        // The first skip of a subject creates its entry here; later ones find it, and setting the
        // subject again writes the same value.
        subject_skips& of = by_subject[s.subject];
        of.subject = s.subject;
        ++of.of_group[s.group];
        of.each.push_back(&s);
    }
    std::vector<subject_skips> all;
    // The binding is not const so that each entry can be moved out; by_subject is not read
    // afterwards.
    for (auto& [subject, skips] : by_subject) all.push_back(std::move(skips));
    return all;
}

// "8 to 9 per group", or "2 per group" when every group misses as many.
std::string range_text(std::pair<int, int> range, const wording& say) {
    // Equal ends collapse to one number: {2, 2} gives "2 per group", {0, 2} gives "0 to 2 per
    // group".
    const std::string fewest = std::to_string(range.first);
    return (range.first == range.second
                ? fewest
                : fewest + say(" to ", " à ") + std::to_string(range.second)) +
           say(" per group", " par groupe");
}

// "Physique: 12 missing, 0 to 2 per group (groups 3 ×2, 5, 7 and 4 more)"
std::string subject_skips_line(const class_check_report& r, const subject_skips& skips,
                               const group_losses& missing, const wording& say) {
    // The cap handed to first_named, which keeps the line short when many groups miss a colle of
    // the subject.
    constexpr size_t most_groups_named = 6;
    std::vector<std::string> groups;
    // The count is added only above 1: a group 3 that misses two colles reads "3 ×2", a group 5
    // that misses one reads just "5".
    for (const auto& [group, n] : skips.of_group) {
        groups.push_back(std::to_string(group) + (n > 1 ? " ×" + std::to_string(n) : ""));
    }
    // The number of missing colles comes from `each`, while singular or plural "group" follows the
    // number of distinct groups: two skips of group 3 alone give "2 missing" but "group 3 ×2". The
    // range comes from missing_range, which also counts groups that take the subject and miss
    // nothing, so it can start at 0 though no listed group has 0.
    return subject_name(r, skips.subject) + say(": ", " : ") +
           say.count(static_cast<int>(skips.each.size()), "missing", "missing", "manquante",
                     "manquantes") +
           ", " + range_text(missing_range(r, missing, skips.subject), say) + " (" +
           (groups.size() == 1 ? say("group ", "groupe ") : say("groups ", "groupes ")) +
           say.first_named(groups, most_groups_named) + ")";
}

// "group 3, week 5: Physique: the cause"
std::string skipped_line(const class_check_report& r, const skipped_colle& s, const wording& say) {
    return say("group ", "groupe ") + std::to_string(s.group) + say(", week ", ", semaine ") +
           std::to_string(s.week + 1) + say(": ", " : ") + subject_name(r, s.subject) +
           say(": ", " : ") + s.message;
}

// Uses the two functions defined after the anonymous namespace, with an empty indent. `details`
// adds a line for each skipped colle under its subject's summary.
std::string skipped_text(const class_check_report& r, const wording& say, bool details) {
    std::string text = say("\nSkipped colles\n", "\nColles manquantes\n");
    return text + (r.skipped.empty()
                       ? say("none\n", "aucune\n")
                       : skipped_by_subject_text(r, "", details) + fewest_colles_line(r));
}

// Writes one line per group that takes the subject. In `m`, rows of `met` and entries of `takes`
// run in parallel by group, from 0 for group 1, and the columns of `met` follow `examiners`;
// `takes` must therefore be as long as `met`.
std::string meetings_text(const class_check_report& r, const wording& say) {
    std::string text = say("\nExaminers met\n", "\nExaminateurs rencontrés\n");
    for (const examiner_meetings& m : r.meetings) {
        // Without examiners each group's line would stop at its colon, so the subject is dropped
        // here. meetings_json keeps such a subject, with empty `met` objects.
        if (m.examiners.empty()) continue;
        text += printable(subject_name(r, m.subject)) + "\n";
        for (size_t g = 0; g < m.met.size(); ++g) {
            if (!m.takes[g]) continue;
            std::string line = say("  group ", "  groupe ") + std::to_string(g + 1) + ":";
            for (size_t k = 0; k < m.examiners.size(); ++k) {
                line += (k == 0 ? " " : ", ") +
                        r.examiner_names[static_cast<size_t>(m.examiners[k])] + " " +
                        std::to_string(m.met[g][k]);
            }
            // The line break is added after the call, so it does not go through `printable` with
            // the names.
            text += printable(line) + "\n";
        }
    }
    return text;
}

// "-4 same day", or "-14 (-4 same day, -10 both at 18h within 4 days)".
std::string cost_text(const score_penalty& cost, const wording& say) {
    // Collects only the parts that cost something. At least one of the three must be nonzero,
    // because reasons[0] is read without a test. The total is written even for a single reason: -4
    // for the same day alone reads "-4 (-4 same day)".
    std::vector<std::string> reasons;
    const auto add = [&](int points, const char* en, const char* fr) {
        if (points != 0) reasons.push_back(std::to_string(points) + " " + say(en, fr));
    };
    add(cost.same_day, "same day", "même jour");
    add(cost.same_hour_next_week, "same hour a week later", "même heure une semaine après");
    add(cost.both_at_18, "both at 18h within 4 days", "deux à 18h en 4 jours");
    std::string text = std::to_string(penalty_points(cost)) + " (" + reasons[0];
    for (size_t i = 1; i < reasons.size(); ++i) text += ", " + reasons[i];
    return text + ")";
}

// The score shown here is that of the spacing alone; the points of skipped colles come off only in
// the total line. Without `details` each group keeps to its one score line and the pairs behind it
// are left out.
std::string spacing_text(const class_check_report& r, const wording& say, bool details) {
    std::string text = say("\nSpacing\n", "\nEspacement\n");
    for (const group_spacing& g : r.spacing) {
        text += say("group ", "groupe ") + std::to_string(g.group) + ": " +
                std::to_string(g.score) + "/100\n";
        if (!details) continue;
        for (const class_pair& p : g.pairs) {
            text += say("  lines ", "  lignes ") + std::to_string(p.earlier_line) +
                    say(" and ", " et ") + std::to_string(p.later_line) + ": " +
                    cost_text(p.cost, say) + "\n";
        }
    }
    return text;
}

// Lists only subjects with at least one skip, whereas missing_by_group_json gives every subject a
// group takes, zeros included.
nlohmann::ordered_json skipped_by_subject_json(const class_check_report& r) {
    const group_losses missing = missing_by_group(r);
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const subject_skips& skips : skips_by_subject(r)) {
        nlohmann::ordered_json groups = nlohmann::ordered_json::array();
        for (const auto& [group, n] : skips.of_group) {
            groups.push_back({{"group", group}, {"skipped", n}});
        }
        // Taken over all the groups that have the subject, so `fewest` can be 0 while each entry
        // of `groups` has at least 1.
        const auto [fewest, most] = missing_range(r, missing, skips.subject);
        all.push_back({{"subject", subject_name(r, skips.subject)},
                       {"skipped", skips.each.size()},
                       {"fewest_per_group", fewest},
                       {"most_per_group", most},
                       {"groups", groups}});
    }
    return all;
}

// Each group's colles held and missed, in all and in each subject it takes.
nlohmann::ordered_json missing_by_group_json(const class_check_report& r) {
    // Computed once, ahead of the loops, since it already covers all groups and subjects; it is
    // indexed by subject, then by group - 1.
    const group_losses missing = missing_by_group(r);
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (int g = 1; g <= r.groups; ++g) {
        nlohmann::ordered_json subjects = nlohmann::ordered_json::object();
        for (size_t s = 0; s < r.subject_names.size(); ++s) {
            // A subject the group does not take gets no key at all, which keeps it distinct from a
            // subject taken with 0 missing.
            if (takes_in_report(r, static_cast<int>(s), g)) {
                subjects[r.subject_names[s]] = missing.of_subject[s][static_cast<size_t>(g - 1)];
            }
        }
        all.push_back({{"group", g},
                       {"held", held_by(r, g)},
                       {"missing", missing.in_all[static_cast<size_t>(g - 1)]},
                       {"by_subject", subjects}});
    }
    return all;
}

nlohmann::ordered_json conflict_json(const conflict& c) {
    nlohmann::ordered_json one = {
        {"line", c.line}, {"kind", conflict_kind_name(c.kind)}, {"message", c.message}};
    // The key is present only for a conflict that involves a second line; readers must allow for
    // its absence.
    if (c.other_line > 0) one["other_line"] = c.other_line;
    return one;
}

nlohmann::ordered_json meetings_json(const class_check_report& r) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const examiner_meetings& m : r.meetings) {
        nlohmann::ordered_json groups = nlohmann::ordered_json::array();
        for (size_t g = 0; g < m.met.size(); ++g) {
            if (!m.takes[g]) continue;
            nlohmann::ordered_json met = nlohmann::ordered_json::object();
            for (size_t k = 0; k < m.examiners.size(); ++k) {
                // The examiner's index is replaced by the name as the key, so a consumer needs no
                // separate table of examiners.
                met[r.examiner_names[static_cast<size_t>(m.examiners[k])]] = m.met[g][k];
            }
            groups.push_back({{"group", g + 1}, {"met", met}});
        }
        all.push_back({{"subject", subject_name(r, m.subject)}, {"groups", groups}});
    }
    return all;
}

// Unlike the text form, this has no `details` switch and writes all three costs of a pair, zeros
// included, so each pair has the same keys.
nlohmann::ordered_json spacing_json(const class_check_report& r) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const group_spacing& g : r.spacing) {
        nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
        for (const class_pair& p : g.pairs) {
            // The inner braces hold two numbers, so the library makes an array of them; a list of
            // pairs that each begin with a string becomes an object instead.
            pairs.push_back({{"lines", {p.earlier_line, p.later_line}},
                             {"points", penalty_points(p.cost)},
                             {"same_day", p.cost.same_day},
                             {"same_hour_next_week", p.cost.same_hour_next_week},
                             {"both_evenings_within_4_days", p.cost.both_at_18}});
        }
        all.push_back({{"group", g.group}, {"score", g.score}, {"penalised_pairs", pairs}});
    }
    return all;
}

}  // namespace

// Gives one summary line per subject and, with `details`, its colles indented two spaces further
// than `indent`. It returns an empty string when nothing is skipped; skipped_text writes "none"
// itself in that case.
std::string skipped_by_subject_text(const class_check_report& r, const std::string& indent,
                                    bool details) {
    const wording say(r.language);
    // The losses cover the whole report, so they are worked out once and shared by all the subject
    // lines.
    const group_losses missing = missing_by_group(r);
    std::string text;
    for (const subject_skips& skips : skips_by_subject(r)) {
        text += printable(indent + subject_skips_line(r, skips, missing, say)) + "\n";
        if (!details) continue;
        for (const skipped_colle* s : skips.each) {
            text += printable(indent + "  " + skipped_line(r, *s, say)) + "\n";
        }
    }
    return text;
}

std::string fewest_colles_line(const class_check_report& r) {
    // The test on groups must come first: below, group 1 is taken as the starting candidate and
    // in_all is read at its index.
    if (r.skipped.empty() || r.groups < 1) return "";
    const wording say(r.language);
    const group_losses missing = missing_by_group(r);
    int fewest = 1;
    for (int g = 2; g <= r.groups; ++g) {
        // The strict comparison gives ties to the lowest group number: with 9, 8 and 8 colles
        // held, group 2 is named. The choice goes by colles held, not missed, so where groups take
        // different subjects the one named may miss none.
        if (held_by(r, g) < held_by(r, fewest)) fewest = g;
    }
    const int lost = missing.in_all[static_cast<size_t>(fewest - 1)];
    return say("Fewest colles in all: group ", "Le moins de colles en tout : groupe ") +
           std::to_string(fewest) + ", " +
           say.count(held_by(r, fewest), "colle", "colles", "colle", "colles") + " (" +
           say.count(lost, "missing", "missing", "manquante", "manquantes") + ")\n";
}

// Only hard conflicts make the status 1; a timetable with deviations or skipped colles alone still
// gives 0. The JSON form reports the same value under "status".
int class_check_status(const class_check_report& report) {
    return report.conflicts.empty() ? 0 : 1;
}

std::string class_total_line(const class_check_report& r) {
    const wording say(r.language);
    const int n_conflicts = static_cast<int>(r.conflicts.size());
    const int n_deviations = static_cast<int>(r.deviations.size());
    const int n_skipped = static_cast<int>(r.skipped.size());
    // The score is out of 100 per group: two groups at 96 and 100 with one skipped colle give 196
    // - 30, shown as 166/200. The 30 in both wordings is typed out, so a change to
    // skipped_colle_points has to be made there too.
    return say("Total: ", "Total : ") +
           say.count(n_conflicts, "hard conflict", "hard conflicts", "conflit", "conflits") + ", " +
           say.count(n_deviations, "deviation", "deviations", "écart", "écarts") + ", " +
           say.count(n_skipped, "skipped colle", "skipped colles", "colle manquante",
                     "colles manquantes") +
           ", score " + std::to_string(class_total_score(r)) + "/" +
           std::to_string(100 * r.groups) +
           say(" (spacing, less 30 for each skipped colle)",
               " (espacement, moins 30 par colle manquante)");
}

// Builds the whole text in the report's language. `details` reaches only the skipped colles and
// the spacing; conflicts, deviations and examiners met are always given in full.
std::string class_check_text(const class_check_report& r, bool details) {
    const wording say(r.language);
    const date first = date_of(r.first_monday, 0);
    std::string text = printable(say("Checking ", "Vérification de ") + r.timetable_path +
                                 say(" against the class ", " pour la classe ") + r.class_name +
                                 " (" + r.class_path + ")") +
                       "\n";
    text += say.count(r.groups, "group", "groups", "groupe", "groupes") + ", " +
            say.count(r.weeks, "week of colles", "weeks of colles", "semaine de colles",
                      "semaines de colles") +
            say(" from Monday ", " à partir du lundi ") + day_text(first) + "\n";
    text += conflicts_text(r, say) + deviations_text(r, say) + skipped_text(r, say, details) +
            meetings_text(r, say) + spacing_text(r, say, details);
    // The total line has no leading line break of its own, unlike the sections, so the blank line
    // before it is added here.
    return text + "\n" + class_total_line(r) + "\n";
}

// Carries the full data whatever the language: the keys are fixed English words, while the
// messages are passed on as the report holds them. Weeks are shifted to count from 1, as in the
// text form, so both name the same week.
nlohmann::ordered_json class_check_json(const class_check_report& r) {
    nlohmann::ordered_json conflicts = nlohmann::ordered_json::array();
    for (const conflict& c : r.conflicts) conflicts.push_back(conflict_json(c));
    nlohmann::ordered_json deviations = nlohmann::ordered_json::array();
    for (const class_deviation& d : r.deviations) {
        deviations.push_back({{"line", d.line},
                              {"group", d.group},
                              {"subject", subject_name(r, d.subject)},
                              {"week", d.week + 1},
                              {"rule", d.rule},
                              {"message", d.message}});
    }
    nlohmann::ordered_json skipped = nlohmann::ordered_json::array();
    for (const skipped_colle& s : r.skipped) {
        // `cause` is the fixed name of the enum value, for programs to test; `message` is the
        // sentence for people.
        skipped.push_back({{"group", s.group},
                           {"subject", subject_name(r, s.subject)},
                           {"week", s.week + 1},
                           {"cause", skip_cause_name(s.cause)},
                           {"message", s.message}});
    }
    nlohmann::ordered_json phases = nlohmann::ordered_json::object();
    for (size_t s = 0; s < r.phases.size(); ++s) {
        // Indexing creates the subject's key. The reference must not be kept beyond this turn of
        // the loop: ordered_json stores its entries in a vector, so inserting the next subject can
        // move them.
        nlohmann::ordered_json& of_subject = phases[r.subject_names[s]];
        // Set before the loop so that a subject with no phases listed gives an empty array rather
        // than null. Phases are written as stored, without the shift by 1 that weeks get.
        of_subject = nlohmann::ordered_json::array();
        // A group without the subject has no phase.
        for (int p : r.phases[s])
            of_subject.push_back(p == no_phase ? nlohmann::ordered_json()
                                               : nlohmann::ordered_json(p));
    }
    // ordered_json keeps the keys in the order written here. The lists are present even when
    // empty, and "total" repeats their sizes beside the score and its maximum of 100 per group.
    return {{"timetable", r.timetable_path},
            {"class", r.class_path},
            {"name", r.class_name},
            {"language", r.language},
            {"groups", r.groups},
            {"weeks", r.weeks},
            {"first_monday", iso_day(date_of(r.first_monday, 0))},
            {"conflicts", conflicts},
            {"deviations", deviations},
            {"skipped", skipped},
            {"skipped_by_subject", skipped_by_subject_json(r)},
            {"missing_by_group", missing_by_group_json(r)},
            {"phases", phases},
            {"examiners_met", meetings_json(r)},
            {"spacing", spacing_json(r)},
            {"total",
             {{"hard_conflicts", r.conflicts.size()},
              {"deviations", r.deviations.size()},
              {"skipped", r.skipped.size()},
              {"score", class_total_score(r)},
              {"perfect", 100 * r.groups},
              {"status", class_check_status(r)}}}};
}
