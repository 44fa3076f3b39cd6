// Tests of rota_tool check: a clean timetable, hand edits that each break one
// thing, the rotation and spacing report, the text and the JSON, and a
// timetable that rota_fixed makes on the example class.
#include "check/check.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>

#include "check/check_class.h"
#include "check/report.h"
#include "export/export.h"
#include "model/builtin_class.h"
#include "program_runs.h"
#include "tool_fixture.h"
#include "util/dates.h"
#include "validator.h"

namespace {

// With n_groups left at 0 the class size comes from the timetable itself: the clean one then
// reports 2 groups. A positive number fixes the size instead, so passing 1 turns group 2's lines
// into conflicts.
check_files files_for(const std::string& csv, int n_groups = 0) {
    return check_files{tool_slots, tool_colleurs, csv, n_groups};
}

// Runs the built program rather than the library call, so that the exit status and the printed
// text are tested too. The arguments keep the order slots, colleurs, timetable, with the option
// last.
program_result run_check_program(const std::string& csv, bool json = false) {
    std::vector<std::string> args{"check", tool_slots, tool_colleurs, csv};
    if (json) args.push_back("--json");
    return run_program(program_path("rota_tool"), args);
}

using finding = std::pair<std::string, int>;  // kind and line

// Reduces a report to kind and line, so tests can compare whole sets whatever the order of the
// conflicts. Two conflicts of one kind on one line become a single finding, and neither the
// message nor other_line is compared here.
std::set<finding> findings_of(const check_report& report) {
    std::set<finding> found;
    for (const conflict& c : report.conflicts) found.insert({conflict_kind_name(c.kind), c.line});
    return found;
}

// Groups are numbered from 1 while the vector starts at 0, so group 1 is element 0. A number
// outside the report makes at() throw, which fails the test instead of reading past the end.
const group_check& group_of(const check_report& report, int grp) {
    return report.groups.at(static_cast<size_t>(grp - 1));
}

}  // namespace

TEST(Check, CleanTimetableIsReportedClean) {
    const check_report report = run_check(files_for(clean_csv));
    EXPECT_TRUE(report.conflicts.empty());
    EXPECT_EQ(count_deviations(report), 0);
    EXPECT_EQ(report.slots_per_week, 7);
    EXPECT_EQ(report.n_colleurs, 5);
    EXPECT_EQ(report.n_weeks, 4);
    EXPECT_EQ(report.n_groups, 2);
    // Two groups at 100 each are what make the 200/200 of the program's last line below.
    for (const group_check& group : report.groups) {
        EXPECT_EQ(group.score, 100) << "group " << group.group;
        EXPECT_TRUE(group.pairs.empty());
        EXPECT_TRUE(group.validator.allowed) << "group " << group.group;
    }

    const program_result run = run_check_program(clean_csv);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(lines_of(run.out).back(),
              "Total: 0 hard conflicts, 0 rotation deviations, score 200/200");
}

// Goes through both the library and the program: the additional column must change neither the
// counts of weeks and groups nor the closing total, which is the same text as for the clean
// timetable without rooms.
TEST(Check, SalleColumnOfAClassWithRoomsIsReadAsTheTimetableWithoutIt) {
    const scratch_dir scratch;
    const std::string rooms = scratch.write("rooms.csv", clean_csv_with_rooms());
    const check_report report = run_check(files_for(rooms));
    EXPECT_TRUE(report.conflicts.empty());
    EXPECT_EQ(report.n_weeks, 4);
    EXPECT_EQ(report.n_groups, 2);

    const program_result run = run_check_program(rooms);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(lines_of(run.out).back(),
              "Total: 0 hard conflicts, 0 rotation deviations, score 200/200");
}

// Runs the same file with and without --details and looks for each phrase in both outputs: it must
// be absent from the first and present in the second. Checking only the second would let the
// details leak into the plain report.
TEST(Check, ValidatorAndHeuristicOnlyWithDetails) {
    const program_result plain = run_check_program(clean_csv);
    const program_result details = run_program(
        program_path("rota_tool"), {"check", tool_slots, tool_colleurs, clean_csv, "--details"});
    EXPECT_EQ(details.status, 0);
    for (const char* detail :
         {"heuristic", "validator with end", "Validator: allows 2 of 2 groups"}) {
        EXPECT_EQ(plain.out.find(detail), std::string::npos) << detail;
        EXPECT_NE(details.out.find(detail), std::string::npos) << detail;
    }
    // The details may add lines but must leave the closing total as it was.
    EXPECT_EQ(lines_of(details.out).back(), lines_of(plain.out).back());
}

// One hand edit of the clean timetable, and the findings it must give.
struct hand_edit {
    const char* name;
    int line;
    const char* text;  // the new line; null deletes it
    std::set<finding> expected;
};

// GoogleTest finds this overload through the parameter's namespace and uses it to print a failing
// case by name. Without it the struct would be shown as raw bytes, so it has to stay in the same
// namespace as hand_edit.
void PrintTo(const hand_edit& edit, std::ostream* out) { *out << edit.name; }

class HandEdit : public testing::TestWithParam<hand_edit> {};

// Each edit is judged three ways that must agree: by run_check, by run_class_check over the
// built-in class, and by the program, whose output must locate each finding.
TEST_P(HandEdit, GivesItsFindingOnItsLine) {
    const hand_edit& edit = GetParam();
    const scratch_dir scratch;
    const std::string csv = scratch.write("edited.csv", edited_clean_csv(edit.line, edit.text));
    EXPECT_EQ(findings_of(run_check(files_for(csv))), edit.expected);
    // Today's track as a class file finds the same, each on its line.
    std::set<finding> over_the_class;
    // The 4 and the 2 are the weeks and groups that the clean timetable is reported to have. A
    // different size here would bring findings that have nothing to do with the edit.
    const class_model track = builtin_class(tool_slots, tool_colleurs, 4, 2);
    for (const conflict& c : run_class_check(track, year_of(track), csv).conflicts) {
        over_the_class.insert({conflict_kind_name(c.kind), c.line});
    }
    EXPECT_EQ(over_the_class, edit.expected);

    const program_result run = run_check_program(csv);
    // Status 1 means the file was read and has hard conflicts. It is distinct from 0 for a
    // timetable without them and from 2 for input that cannot be read.
    EXPECT_EQ(run.status, 1);
    for (const finding& f : edit.expected) {
        EXPECT_NE(run.out.find(csv + ":" + std::to_string(f.second) + ": error: "),
                  std::string::npos)
            << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Check, HandEdit,
    testing::Values(
        hand_edit{"unavailable_examiner",
                  12,
                  "10,11,9,2024,1,2,Beta,Maths",
                  {{"unavailable_examiner", 12}}},
        hand_edit{"examiner_twice", 4, "14,3,9,2024,1,2,Gamma,Anglais", {{"examiner_twice", 4}}},
        hand_edit{"group_overlap", 4, "14,3,9,2024,1,1,Delta,Physique", {{"group_overlap", 4}}},
        hand_edit{"wrong_subject", 9, "8,9,9,2024,1,1,Beta,Physique", {{"wrong_subject", 9}}},
        hand_edit{
            "unknown_examiner", 13, "16,12,9,2024,1,1,Zeta,Physique", {{"unknown_examiner", 13}}},
        hand_edit{"missing_line", 14, nullptr, {{"missing_slot", 14}}},
        hand_edit{
            "malformed_line", 10, "14,10,9,2024,1,two,Gamma,Anglais", {{"malformed_line", 10}}},
        hand_edit{"cut_line", 10, "14,10,9,2024,1,2", {{"malformed_line", 10}}},
        hand_edit{"wrong_length", 8, "14,6,9,2024,1,0,none,_", {{"wrong_length", 8}}},
        hand_edit{
            "moved_slot", 6, "17,5,9,2024,1,0,none,_", {{"not_a_slot", 6}, {"missing_slot", 6}}},
        hand_edit{"date_typo_weeks_after_the_run",
                  25,
                  "14,22,10,2024,1,0,none,_",
                  {{"not_a_slot", 25}, {"missing_slot", 25}}},
        hand_edit{
            "extra_line", 4, "14,3,9,2024,1,0,none,_\n14,3,9,2024,1,0,none,_", {{"not_a_slot", 5}}},
        hand_edit{"group_number_typo",
                  3,
                  "14,3,9,2024,1,20000,Gamma,Anglais",
                  {{"group_out_of_range", 3}}},
        hand_edit{"colle_without_examiner",
                  11,
                  "14,10,9,2024,1,1,none,Anglais",
                  {{"colle_incomplete", 11}}},
        hand_edit{
            "unclosed_quote", 5, "10,4,9,2024,1,2,\"Alpha, Anne,Maths", {{"malformed_line", 5}}},
        hand_edit{"repeated_colle",
                  3,
                  "14,3,9,2024,1,1,Gamma,Anglais\n14,3,9,2024,1,1,Gamma,Anglais",
                  {{"repeated_line", 4}}}),
    [](const testing::TestParamInfo<hand_edit>& info) { return std::string(info.param.name); });

// Feeds randomly damaged copies of the clean timetable through reading, checking and both exports.
// No particular finding is expected: the test asks that nothing throws and that each conflict
// names a plausible line.
TEST(Check, DamagedTimetablesGiveFindingsNotFailures) {
    const std::string clean = read_file(clean_csv);
    const class_model track = builtin_class(tool_slots, tool_colleurs, 4, 2);
    // The characters are those that matter to a CSV reader, plus digits and letters of real
    // fields. The comma stands twice, so it is drawn twice as often as any other. The closing \xC3
    // alone is not valid UTF-8. Keep it last: a hex digit after it would be read as part of the
    // escape.
    const std::string bytes = ",,\"\n\r0123456789-_ Mathsnoe\xC3";
    const scratch_dir scratch;
    // A fixed seed makes a failing round come back on the next run. The draws use the engine with
    // a remainder, not a standard distribution, whose results may differ between libraries.
    std::mt19937 rng(2024);
    for (int round = 0; round < 300; ++round) {
        std::string text = clean;
        // Round 0 makes one change, round 7 makes eight, and round 8 starts again at one, so light
        // and heavy damage are both covered.
        for (int k = 0; k <= round % 8; ++k) {
            // The position may be the very end of the text. Inserting there is valid, but there is
            // no character to overwrite or erase, which is why the other two cases test at first.
            const size_t at = rng() % (text.size() + 1);
            const char c = bytes[rng() % bytes.size()];
            switch (rng() % 3) {
                case 0:
                    text.insert(at, 1, c);
                    break;
                case 1:
                    if (at < text.size()) text[at] = c;
                    break;
                default:
                    // Removes 1 to 40 characters, enough to swallow a line break and join two
                    // lines. erase stops at the end of the text when fewer remain.
                    if (at < text.size()) text.erase(at, 1 + rng() % 40);
                    break;
            }
        }
        const std::string csv = scratch.write("damaged.csv", text);
        // Declared before the macro because ASSERT_NO_THROW runs its statement in a block of its
        // own, and the report is needed after it.
        check_report report;
        ASSERT_NO_THROW(report = run_check(files_for(csv))) << text;
        // Counts line breaks plus one, so a text that ends in a line break counts the empty line
        // after it as well.
        const int last_line = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        for (const conflict& c : report.conflicts) {
            EXPECT_GE(c.line, 1) << text;
            // 29 is the header plus 4 weeks of 7 slots. When the damage has removed lines, a
            // finding may still point to a line of the full timetable, so the bound does not fall
            // below that.
            EXPECT_LE(c.line, std::max(last_line, 29)) << c.message << "\n" << text;
        }
        const timetable_csv parsed = read_timetable_csv(csv);
        // The exports get the damaged rows together with the conflicts found in them, since a page
        // has to be writable for a timetable that is wrong.
        ASSERT_NO_THROW(write_html(parsed, report.conflicts, scratch.path("page.html")));
        ASSERT_NO_THROW(write_ics(parsed, scratch.path("ics"), "Europe/Paris"));

        // The same over today's track as a class; a slot without line may
        // belong after the last line.
        const class_csv over_the_class = read_class_csv(track, year_of(track), csv);
        class_check_report class_report;
        ASSERT_NO_THROW(class_report = check_class_timetable(track, year_of(track), over_the_class))
            << text;
        for (const conflict& c : class_report.conflicts) {
            EXPECT_GE(c.line, 1) << text;
            // One line more than the bound above, because a slot without a line can be placed just
            // after the last one.
            EXPECT_LE(c.line, std::max(last_line + 1, 29)) << c.message << "\n" << text;
        }
        // Only rounds 0, 5, 10 and so on go further, 60 of the 300. The checks above have already
        // run for each round.
        if (round % 5 != 0) continue;  // each writing waits for the disk
        const shown_timetable shown = shown_of(track, year_of(track), over_the_class);
        ASSERT_NO_THROW(write_html(shown, class_report.conflicts, scratch.path("class.html")));
        ASSERT_NO_THROW(write_ics(shown, scratch.path("class-ics"), "Europe/Paris"));
    }
}

// Both orders are tried because the start of the later line falls inside the earlier colle in one
// case and before it in the other. The two-hour colle covers 14h to 16h, so 15h is inside it.
TEST(Check, ColleInTheSecondHourOfATwoHourColleOverlapsIt) {
    // Friday's two-hour slot at 14h given to group 1, and a colle of group 1
    // at 15h, on no slot, in either order: the later line clashes with the
    // earlier one.
    const struct {
        const char* lines;
        int other_line;
        std::string message;
    } cases[] = {
        {"14,6,9,2024,2,1,Epsilon,Info\n15,6,9,2024,1,1,Delta,Physique", 8,
         "group 1 is in two slots at once: Fri 6/9/2024 15h (1 h) here and 14h (2 h) on line 8"},
        {"15,6,9,2024,1,1,Delta,Physique\n14,6,9,2024,2,1,Epsilon,Info", 8,
         "group 1 is in two slots at once: Fri 6/9/2024 14h (2 h) here and 15h (1 h) on line 8"},
    };
    for (const auto& c : cases) {
        const scratch_dir scratch;
        const std::string csv = scratch.write("edited.csv", edited_clean_csv(8, c.lines));
        std::vector<conflict> overlaps;
        for (const conflict& found : run_check(files_for(csv)).conflicts) {
            // The 15h line is on no slot and brings conflicts of other kinds, so only the overlaps
            // are kept for the count.
            if (found.kind == conflict_kind::group_overlap) overlaps.push_back(found);
        }
        ASSERT_EQ(overlaps.size(), 1u) << c.lines;
        EXPECT_EQ(overlaps[0].line, 9);
        EXPECT_EQ(overlaps[0].other_line, c.other_line);
        EXPECT_EQ(overlaps[0].message, c.message);
        const program_result run = run_check_program(csv);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(csv + ":9: error: " + c.message + "\n"), std::string::npos)
            << run.out;
    }
}

TEST(Check, RepeatedTimetableCountsEachRepeatedColleOnceAndJudgesTheFirstCopy) {
    // The clean timetable three times over: each colle line of the copies
    // repeats one of the first, each free line is one line too many.
    const std::vector<std::string> clean = lines_of(read_file(clean_csv));
    std::vector<std::string> lines = clean;
    // The copies skip the header, which must stand only once. They are taken from clean and not
    // from lines, because a vector must not insert a range of its own elements.
    for (int copy = 1; copy < 3; ++copy) lines.insert(lines.end(), clean.begin() + 1, clean.end());
    const scratch_dir scratch;
    const check_report report =
        run_check(files_for(scratch.write("thrice.csv", joined_lines(lines))));

    const int body = static_cast<int>(clean.size()) - 1;
    std::set<std::tuple<std::string, int, int>> expected;
    for (int copy = 1; copy < 3; ++copy) {
        for (int i = 0; i < body; ++i) {
            const int line = 2 + copy * body + i;
            const bool free =
                clean[static_cast<size_t>(i) + 1].find(",0,none,_") != std::string::npos;
            // A free line has no colle to repeat, so it is a line without a slot and its other
            // line is 0. A colle line names the line it repeats.
            expected.insert(free ? std::tuple{std::string("not_a_slot"), line, 0}
                                 : std::tuple{std::string("repeated_line"), line, 2 + i});
        }
    }
    std::set<std::tuple<std::string, int, int>> found;
    for (const conflict& c : report.conflicts) {
        found.insert({conflict_kind_name(c.kind), c.line, c.other_line});
    }
    EXPECT_EQ(found, expected);

    const check_report original = run_check(files_for(clean_csv));
    ASSERT_EQ(report.n_groups, original.n_groups);
    EXPECT_EQ(report.n_weeks, original.n_weeks);
    // The copies must not weigh on the judgement: were they counted, each colle would pair with
    // its own repeat and lower the score.
    for (int g = 1; g <= original.n_groups; ++g) {
        EXPECT_EQ(group_of(report, g).score, group_of(original, g).score);
        EXPECT_EQ(group_of(report, g).pairs.size(), group_of(original, g).pairs.size());
        for (const group_week& week : group_of(report, g).weeks) {
            EXPECT_TRUE(week.deviations.empty()) << "group " << g << " week " << week.week;
        }
    }
}

// Reorders the lines of the clean timetable and expects the same verdicts, so the check must not
// rely on the file's order when it judges a group.
TEST(Check, TimetableSortedInASpreadsheetIsJudgedAsTheSearchsOwn) {
    std::vector<std::string> lines = lines_of(read_file(clean_csv));
    // Sorted by group, and within a group from the last line to the first.
    auto group_field = [](const std::string& line) {
        std::stringstream in(line);
        std::string field;
        // Six reads leave the sixth field, the group: "14,3,9,2024,1,2,Gamma,Anglais" gives 2.
        for (int k = 0; k < 6; ++k) std::getline(in, field, ',');
        return std::stoi(field);
    };
    // Reversing first and then sorting stably by group gives each group its lines from last to
    // first. A sort that is not stable could lose that order. Both steps start after the header.
    std::reverse(lines.begin() + 1, lines.end());
    std::stable_sort(lines.begin() + 1, lines.end(),
                     [&](const std::string& a, const std::string& b) {
                         return group_field(a) < group_field(b);
                     });
    const scratch_dir scratch;
    const std::string sorted = scratch.write("sorted.csv", joined_lines(lines));

    const check_report original = run_check(files_for(clean_csv));
    const check_report resorted = run_check(files_for(sorted));
    EXPECT_TRUE(resorted.conflicts.empty());
    for (int g = 1; g <= 2; ++g) {
        const group_check& a = group_of(original, g);
        const group_check& b = group_of(resorted, g);
        EXPECT_EQ(a.score, b.score);
        EXPECT_EQ(a.validator.allowed, b.validator.allowed) << "group " << g;
        for (size_t w = 0; w < a.weeks.size(); ++w) {
            // Compared week by week, because the heuristic depends on the colles that came before
            // and would show a wrong order that the total score might hide.
            EXPECT_EQ(a.weeks[w].heuristic, b.weeks[w].heuristic) << "group " << g << " week " << w;
        }
    }
}

// The class is said to have one group, so each of group 2's seven colles must be reported on its
// own line, and the report must keep to one group instead of growing to fit the file.
TEST(Check, GroupsBeyondTheClassSizeAreConflicts) {
    const check_report report = run_check(files_for(clean_csv, 1));
    EXPECT_EQ(report.n_groups, 1);
    std::set<finding> expected;
    for (int line : {5, 7, 10, 16, 20, 26, 28}) expected.insert({"group_out_of_range", line});
    EXPECT_EQ(findings_of(report), expected);
}

// A timetable that breaks the rotation somewhere, and what the report says.
struct rotation_edit {
    const char* name;
    int line;
    const char* text;
    // Counted from 1, unlike the week below.
    int group;
    int week;  // from 0
    std::string rule;
    int deviation_line;  // 0 when a colle is missing
};

void PrintTo(const rotation_edit& edit, std::ostream* out) { *out << edit.name; }

class RotationEdit : public testing::TestWithParam<rotation_edit> {};

// Each edit keeps the timetable free of hard conflicts and breaks the rotation once. The count
// over the whole report comes first, so a second deviation in another week or group is caught
// before the expected one is examined.
TEST_P(RotationEdit, IsReportedInItsWeek) {
    const rotation_edit& edit = GetParam();
    const scratch_dir scratch;
    const check_report report =
        run_check(files_for(scratch.write("edited.csv", edited_clean_csv(edit.line, edit.text))));
    EXPECT_TRUE(report.conflicts.empty());
    ASSERT_EQ(count_deviations(report), 1);
    const group_week& week = group_of(report, edit.group).weeks.at(edit.week);
    ASSERT_EQ(week.deviations.size(), 1u);
    EXPECT_EQ(week.deviations[0].rule, edit.rule);
    EXPECT_EQ(week.deviations[0].line, edit.deviation_line);
}

INSTANTIATE_TEST_SUITE_P(
    Check, RotationEdit,
    testing::Values(rotation_edit{"maths_left_out", 9, "8,9,9,2024,1,0,none,_", 1, 1, "maths", 0},
                    rotation_edit{"maths_in_the_week_without", 2, "8,2,9,2024,1,1,Beta,Maths", 1, 0,
                                  "maths", 2},
                    rotation_edit{"physics_for_english", 3, "14,3,9,2024,1,1,Delta,Physique", 1, 0,
                                  "english_physics", 3},
                    rotation_edit{"second_english_physics", 11, "14,10,9,2024,1,1,Delta,Physique",
                                  1, 1, "english_physics", 13},
                    rotation_edit{"info_outside_its_weeks", 22, "14,20,9,2024,2,2,Epsilon,Info", 2,
                                  2, "info", 22}),
    [](const testing::TestParamInfo<rotation_edit>& info) { return std::string(info.param.name); });

// Follows one rejection from the group's verdict to the tally over the class. The same edit is a
// rotation deviation in the cases above, while here it is the validator's answer that counts.
TEST(Check, ValidatorVerdictNamesTheRuleThatRejects) {
    // A second physics colle for group 1 in its second week.
    const scratch_dir scratch;
    const check_report report = run_check(files_for(
        scratch.write("edited.csv", edited_clean_csv(11, "14,10,9,2024,1,1,Delta,Physique"))));
    const validator_verdict& verdict = group_of(report, 1).validator;
    EXPECT_FALSE(verdict.allowed);
    EXPECT_EQ(verdict.counter, 1);
    // The second colle is in the second week, yet the verdict's end is Monday 23 September, the
    // first day of the fourth week.
    EXPECT_EQ(verdict.end.day, 23);
    EXPECT_EQ(verdict.end.month, 9);
    EXPECT_TRUE(group_of(report, 2).validator.allowed);
    // One place for each counter: group 1 was rejected at counter 1, and group 2, which is
    // allowed, adds nothing. The parentheses around the array keep its commas from splitting the
    // macro's arguments.
    EXPECT_EQ(report.validator_tally, (std::array<int, 5>{0, 1, 0, 0, 0}));
}

TEST(Check, ValidatorClashNamesTheTwoLinesItCompared) {
    // Two parallel slots open the week, both free: the validator compares
    // their names, and the placeholder "none" of a free slot counts as a clash.
    const scratch_dir scratch;
    const std::string slots = scratch.write("slots.txt", "8 2 9 2024\n8 2 9 2024\n14 3 9 2024\n");
    const std::string colleurs = scratch.write("colleurs.txt", "Gamma\nEnglish\n14 3 9 2024\n+\n");
    const std::string csv = scratch.write("free.csv", std::string(csv_header) +
                                                          "\n8,2,9,2024,1,0,none,_\n"
                                                          "8,2,9,2024,1,0,none,_\n"
                                                          "14,3,9,2024,1,1,Gamma,Anglais\n");
    const check_report report = run_check({slots, colleurs, csv, 0});
    const validator_verdict& verdict = group_of(report, 1).validator;
    EXPECT_FALSE(verdict.allowed);
    EXPECT_EQ(verdict.counter, 0);
    EXPECT_EQ(verdict.clash_lines, (std::pair<int, int>{2, 3}));
    // The second argument asks for the details. The default leaves them out, as the check further
    // down confirms, while the JSON carries the two lines without being asked.
    const std::string details = check_text(report, true);
    EXPECT_NE(details.find("lines 2 and 3 both name \"none\" at Mon 2/9/2024 8h"),
              std::string::npos)
        << details;
    EXPECT_EQ(check_text(report).find("both name"), std::string::npos) << "only with details";
    EXPECT_EQ(check_json(report)["group_reports"][0]["validator"]["clash_lines"],
              nlohmann::json::array({2, 3}));
}

TEST(Check, ValidatorClashIsFoundFarFromTheWeeksEnd) {
    // The same two free slots, with days of slots after them before the week
    // ends: the clash is found all the same, in each group's judgement.
    const scratch_dir scratch;
    const std::string slots = scratch.write(
        "slots.txt", "8 2 9 2024\n8 2 9 2024\n14 3 9 2024\n10 4 9 2024\n12 5 9 2024\n");
    const std::string colleurs = scratch.write("colleurs.txt", "Gamma\nEnglish\n14 3 9 2024\n+\n");
    const std::string csv = scratch.write("free.csv", std::string(csv_header) +
                                                          "\n8,2,9,2024,1,0,none,_\n"
                                                          "8,2,9,2024,1,0,none,_\n"
                                                          "14,3,9,2024,1,1,Gamma,Anglais\n"
                                                          "10,4,9,2024,1,0,none,_\n"
                                                          "12,5,9,2024,1,0,none,_\n");
    const check_report report = run_check({slots, colleurs, csv, 0});
    const validator_verdict& verdict = group_of(report, 1).validator;
    // The group's only colle is on Tuesday, away from the parallel slots, so the rejection can
    // come only from the two free lines of Monday.
    EXPECT_FALSE(verdict.allowed);
    EXPECT_EQ(verdict.counter, 0);
    EXPECT_EQ(verdict.clash_lines, (std::pair<int, int>{2, 3}));
}

TEST(Check, HeuristicOfEveryWeekTakesTheWeeksFirstDay) {
    // Worked out by hand: the same examiner twice within four weeks costs 20
    // at 7 to 13 days and 10 at 14 to 20 days.
    const check_report report = run_check(files_for(clean_csv));
    // One row for each group, one value for each week. The -10 of group 1 in its third week, for
    // example, is a single pair 14 to 20 days apart. Comparing whole vectors also checks that
    // there are exactly four weeks.
    const std::vector<int> expected[] = {{0, 0, -10, -40}, {0, 0, -20, -30}};
    for (int g = 1; g <= 2; ++g) {
        std::vector<int> heuristic;
        for (const group_week& week : group_of(report, g).weeks)
            heuristic.push_back(week.heuristic);
        EXPECT_EQ(heuristic, expected[g - 1]) << "group " << g;
    }
}

TEST(Check, EveryPenalisedPairIsShownWithItsPoints) {
    // Group 1 gets an info colle on Friday 20 September, the day of its English colle.
    const scratch_dir scratch;
    const check_report report = run_check(files_for(
        scratch.write("edited.csv", edited_clean_csv(22, "14,20,9,2024,2,1,Epsilon,Info"))));
    const group_check& group = group_of(report, 1);
    // 100 less the 4 points of the one pair. The points are negative, so they are added to 100 and
    // not subtracted.
    EXPECT_EQ(group.score, 96);
    ASSERT_EQ(group.pairs.size(), 1u);
    EXPECT_EQ(group.pairs[0].earlier.line, 21);
    EXPECT_EQ(group.pairs[0].later.line, 22);
    EXPECT_EQ(group.pairs[0].cost.same_day, -4);
}

// An input that cannot be read must end differently from a timetable with conflicts: status 2, the
// message on the error stream, and nothing on the output that could pass for a report.
TEST(Check, UnreadableFilesEndWithStatusTwo) {
    const scratch_dir scratch;
    const std::string bad_slots = scratch.write("bad_slots.txt", "8 2 9 2024\n14 1 9 2024\n");
    const std::string missing = scratch.path("missing.csv");
    const struct {
        std::string slot_file;
        std::string csv;
        std::string message;
    } cases[] = {
        {tool_slots, missing, missing + ": cannot open"},
        {bad_slots, clean_csv, bad_slots + ":2: "},
    };
    for (const auto& c : cases) {
        const program_result run =
            run_program(program_path("rota_tool"), {"check", c.slot_file, tool_colleurs, c.csv});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(Check, JsonAgreesWithTheText) {
    // A clash, a missing line and a broken rotation in one file.
    std::vector<std::string> lines = lines_of(edited_clean_csv(4, "14,3,9,2024,1,2,Gamma,Anglais"));
    lines.erase(lines.begin() + 13);
    const scratch_dir scratch;
    const std::string csv = scratch.write("several.csv", joined_lines(lines));

    const program_result text = run_check_program(csv);
    const program_result json_run = run_check_program(csv, true);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(json_run.status, 1);
    const nlohmann::json json = nlohmann::json::parse(json_run.out);

    // One conflict for the clash and one for the missing line. The broken rotation is a deviation
    // and is counted apart.
    ASSERT_EQ(json["conflicts"].size(), 2u);
    for (const nlohmann::json& c : json["conflicts"]) {
        const std::string located = csv + ":" + std::to_string(c["line"].get<int>()) +
                                    ": error: " + c["message"].get<std::string>();
        EXPECT_NE(text.out.find(located + "\n"), std::string::npos) << located;
    }
    int deviations = 0;
    for (const nlohmann::json& group : json["group_reports"]) {
        // The line breaks on both sides make this match a whole heading line, so "Group 1" is not
        // found in "Group 10".
        const std::string heading = "\nGroup " + std::to_string(group["group"].get<int>()) + "\n";
        const size_t at = text.out.find(heading);
        ASSERT_NE(at, std::string::npos);
        const std::string score = "score " + std::to_string(group["score"].get<int>()) + "/100";
        // The search begins at the group's own heading, so the score of a group printed earlier
        // cannot satisfy it.
        EXPECT_NE(text.out.find(score, at), std::string::npos) << score;
        for (const nlohmann::json& week : group["weeks"]) {
            for (const nlohmann::json& dev : week["deviations"]) {
                ++deviations;
                EXPECT_NE(text.out.find(dev["message"].get<std::string>(), at), std::string::npos);
            }
        }
    }
    // Without a deviation the inner loop would have compared nothing, and the test would pass for
    // no reason.
    EXPECT_GT(deviations, 0);
    const nlohmann::json& total = json["total"];
    EXPECT_EQ(total["deviations"], deviations);
    std::ostringstream expected_total;
    // Rebuilds the text's last line from the JSON numbers. Only the word deviation changes its
    // ending, for a count of exactly one.
    expected_total << "Total: " << total["hard_conflicts"] << " hard conflicts, " << deviations
                   << " rotation deviation" << (deviations == 1 ? "" : "s") << ", score "
                   << total["score"] << "/" << total["perfect"];
    EXPECT_EQ(lines_of(text.out).back(), expected_total.str());
}

namespace {

// The pairs (later line, earlier line) of one group's colles that overlap in
// time, read straight from a CSV whose names hold no comma.
std::set<std::pair<int, int>> overlaps_in(const std::string& csv_text) {
    // The line is the one in the file, counted from 1 with the header, so that it can be compared
    // with the line numbers of the report.
    struct row {
        int line, hour, day, month, year, length, group;
    };
    std::vector<row> rows;
    const std::vector<std::string> lines = lines_of(csv_text);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::stringstream in(lines[i]);
        std::vector<int> numbers;
        std::string field;
        // Stops after the six numeric fields. The name and the subject that follow would make stoi
        // throw.
        for (int k = 0; k < 6 && std::getline(in, field, ','); ++k) {
            numbers.push_back(std::stoi(field));
        }
        rows.push_back({static_cast<int>(i) + 1, numbers[0], numbers[1], numbers[2], numbers[3],
                        numbers[4], numbers[5]});
    }
    std::set<std::pair<int, int>> overlaps;
    for (size_t i = 0; i < rows.size(); ++i) {
        // j stays below i, so each pair is looked at once and a always stands earlier in the file
        // than b. The result is then always the later line first, as in the report.
        for (size_t j = 0; j < i; ++j) {
            const row& a = rows[j];
            const row& b = rows[i];
            // Group 0 marks a free slot, and two free slots at one time are no clash. Hours are
            // compared only within one date.
            if (a.group == 0 || a.group != b.group || a.day != b.day || a.month != b.month ||
                a.year != b.year) {
                continue;
            }
            // The colle that starts first must still be running when the other starts. From 14h
            // for 2 hours, a start at 15h overlaps since 15 < 16, but one at 16h does not, so
            // colles back to back are allowed.
            const bool overlap =
                a.hour <= b.hour ? b.hour < a.hour + a.length : a.hour < b.hour + b.length;
            if (overlap) overlaps.insert({b.line, a.line});
        }
    }
    return overlaps;
}

}  // namespace

// Compares the program's conflicts with a separate, simple computation from the same CSV. Neither
// side fixes how many overlaps there are, so the test holds whether or not the generated timetable
// has any.
TEST(CheckEndToEnd, RotaFixedTimetableShowsExactlyTheOverlapsItHolds) {
    const scratch_dir scratch;
    const std::string csv = scratch.path("timetable.csv");
    const std::string slots = example_path("creneaux.txt");
    const std::string colleurs = example_path("colleurs.txt");
    ASSERT_EQ(run_program(program_path("rota_fixed"), {slots, colleurs, csv}).status, 0);

    const program_result run =
        run_program(program_path("rota_tool"), {"check", slots, colleurs, csv, "--json"});
    const nlohmann::json json = nlohmann::json::parse(run.out);
    std::set<std::pair<int, int>> reported;
    for (const nlohmann::json& c : json["conflicts"]) {
        // Overlaps are the only conflicts this timetable may have. A conflict of another kind
        // fails here, with its message shown.
        EXPECT_EQ(c["kind"], "group_overlap") << c["message"];
        reported.insert({c["line"].get<int>(), c["other_line"].get<int>()});
    }
    EXPECT_EQ(reported, overlaps_in(read_file(csv)));
    EXPECT_EQ(run.status, reported.empty() ? 0 : 1);
    EXPECT_EQ(json["weeks"], 6);
    EXPECT_EQ(json["groups"], 15);
    // The pairs shown are exactly what the score takes off.
    for (const nlohmann::json& group : json["group_reports"]) {
        // Starts from the perfect score and adds the negative points of each pair shown. A pair
        // left out of the list, or one listed without effect on the score, would break the
        // equality.
        int points = 100;
        for (const nlohmann::json& pair : group["penalised_pairs"]) {
            points += pair["points"].get<int>();
        }
        EXPECT_EQ(points, group["score"]) << "group " << group["group"];
    }
}

TEST(CheckEndToEnd, TextFromFilesReachesTheTerminalEscaped) {
    // An examiner's name that would forge a report line and clear the screen.
    const std::string name =
        "Zeta\n"
        "x.csv:2: ok\x1b[2J";
    const scratch_dir scratch;
    // The quotes keep the line break inside the name field, so the CSV still has one record there.
    // The string built for the call lives until the whole statement ends, so its c_str() stays
    // valid while the edit is made.
    const std::string csv = scratch.write(
        "forged.csv", edited_clean_csv(13, ("16,12,9,2024,1,1,\"" + name + "\",Physique").c_str()));
    const std::string missing = scratch.path("gone\x1b[2J.csv");
    // A file of the calendar folder named as a calendar, which export leaves and names.
    const std::string calendars = scratch.path("calendars\n");
    std::filesystem::create_directory(calendars);
    // The name both looks like a calendar and holds a line break. Export is expected to leave the
    // file and to print its name with the break escaped.
    scratch.write("calendars\n/group-99\nForged.ics", "not written by export");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string shown;
        bool on_stderr;
    } cases[] = {
        {"check's report",
         {"check", tool_slots, tool_colleurs, csv},
         "examiner \"Zeta\\nx.csv:2: ok\\x1b[2J\" is not in the examiner file",
         false},
        {"an error message",
         {"check", tool_slots, tool_colleurs, missing},
         scratch.path("gone\\x1b[2J.csv") + ": cannot open",
         true},
        {"plan's summary",
         {"plan", tool_slots, tool_colleurs, "--weeks", "2", "--groups", "2", "--seed", "1", "-o",
          scratch.path("out\n.csv")},
         "Timetable written to " + scratch.path("out\\n.csv") + "\n",
         false},
        {"export's calendars",
         {"export", clean_csv, "--ics", calendars, "--html", scratch.path("page\n.html")},
         "calendars in " + scratch.path("calendars\\n") + "\nLeft 1 file that export did not " +
             "write, named as calendars: " + scratch.path("calendars\\n/group-99\\nForged.ics") +
             "\nWrote " + scratch.path("page\\n.html") + "\n",
         false},
    };
    for (const auto& c : cases) {
        const program_result run = run_program(program_path("rota_tool"), c.args);
        // The commands end with different statuses, so only the range is checked: by shell
        // convention, 128 and above stands for a program ended by a signal.
        EXPECT_LT(run.status, 128) << c.name;
        const std::string& shown = c.on_stderr ? run.err : run.out;
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.name << ":\n" << shown;
        // Both streams are searched, whichever one carries the expected text. The line break
        // cannot be ruled out in the same way, because the output uses it between its own lines.
        EXPECT_EQ((run.out + run.err).find('\x1b'), std::string::npos) << c.name;
    }

    // The JSON report escapes on its own and reads back the name as it is.
    const program_result json = run_check_program(csv, true);
    const nlohmann::json report = nlohmann::json::parse(json.out);
    EXPECT_EQ(json.out.find('\x1b'), std::string::npos);
    bool named = false;
    for (const nlohmann::json& c : report["conflicts"]) {
        // After parsing, the message must contain the name with its real line break and escape
        // character: the escaping belongs to the JSON text and not to the value.
        named = named || c["message"].get<std::string>().find(name) != std::string::npos;
    }
    EXPECT_TRUE(named) << json.out;
}

TEST(CheckEndToEnd, EachGroupIsJudgedAsInTheWholeTimetable) {
    // Timetables of the example class (rota_fixed's) and of the year class
    // (parallel slots open its weeks, so the validator compares names there),
    // edited at random: groups, names and subjects changed, lines deleted,
    // and in some rounds every Friday line deleted, so that no week closes
    // where the heuristic and the validator look for it. The CSV stays in the
    // order of its slots, so the whole timetable is its lines in file order:
    // the heuristic and the validator on it must say what the report says of
    // each group.
    const scratch_dir scratch;
    // make holds the program's name and then its arguments. The paths are not in it, because the
    // two programs want them in different places.
    const struct {
        std::string slots, colleurs;
        std::vector<std::string> make;
        int groups;
    } classes[] = {
        {example_path("creneaux.txt"), example_path("colleurs.txt"), {"rota_fixed"}, 15},
        {example_path("year/creneaux.txt"),
         example_path("year/colleurs.txt"),
         {"rota_tool", "plan", "--weeks", "30", "--groups", "12", "--seed", "1", "--attempts", "5",
          "--quiet", "-o"},
         12},
    };
    const char* const names[] = {"none", "X", "Y"};
    const char* const subjects[] = {"Maths", "Physique", "Anglais", "Info", "_"};
    std::mt19937 rng(7);
    for (const auto& c : classes) {
        const std::string made = scratch.path("made.csv");
        std::vector<std::string> args(c.make.begin() + 1, c.make.end());
        if (c.make[0] == "rota_fixed") {
            // rota_fixed takes just the three paths. For plan, the two input files go right after
            // the command's name, and the output path goes at the end, where it follows the -o
            // that closes the list.
            args = {c.slots, c.colleurs, made};
        } else {
            args.insert(args.begin() + 1, {c.slots, c.colleurs});
            args.push_back(made);
        }
        ASSERT_EQ(run_program(program_path(c.make[0]), args).status, 0) << c.make[0];
        const std::vector<std::string> original = lines_of(read_file(made));
        for (int round = 0; round < 30; ++round) {
            std::vector<std::string> lines{original[0]};
            // True in rounds 3, 7, 11 and so on up to 27, seven of the 30.
            const bool no_friday = round % 4 == 3;
            for (size_t i = 1; i < original.size(); ++i) {
                std::vector<std::string> f;
                std::stringstream in(original[i]);
                for (std::string field; std::getline(in, field, ',');) f.push_back(field);
                // The fields go in as hour, day, month, year, the order of the CSV.
                const date day{std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3])};
                // The random draw stands first so that it is made for each line, Friday or not.
                // Weekday 4 is Friday, counting from Monday as 0.
                if (rng() % 10 == 0 || (no_friday && weekday(day) == 4)) continue;
                // Draws from 0 to two above the class size, 0 to 17 for 15 groups. That covers
                // slots set free, colles moved to another group and group numbers that do not
                // exist.
                if (rng() % 6 == 0) f[5] = std::to_string(rng() % (c.groups + 3));
                if (rng() % 8 == 0) f[6] = names[rng() % 3];
                if (rng() % 8 == 0) f[7] = subjects[rng() % 5];
                std::string line = f[0];
                for (size_t k = 1; k < f.size(); ++k) line += "," + f[k];
                lines.push_back(line);
            }
            const std::string csv = scratch.write("edited.csv", joined_lines(lines));
            // The class size is given and not left at 0, because the edits write group numbers
            // beyond it and may remove a group's colles.
            const check_report report = run_check({c.slots, c.colleurs, csv, c.groups});
            const timetable_csv parsed = read_timetable_csv(csv);
            std::vector<creneau> edt;
            for (const csv_slot& row : parsed.slots) edt.push_back(row.slot);
            const int len = static_cast<int>(edt.size());
            for (const group_check& group : report.groups) {
                for (const group_week& week : group.weeks) {
                    // The reference function is asked about the same day that the report used for
                    // the week, over all rows in file order.
                    EXPECT_EQ(week.heuristic,
                              heuristique_MP2I(edt.data(), len, group.group, week.first_day))
                        << "round " << round << ", group " << group.group << ", week " << week.week;
                }
                EXPECT_EQ(group.score, score(edt.data(), len, group.group)) << "round " << round;
                // The validator's counters are global and keep growing from call to call, so the
                // rejection can be seen only as a difference. The copy must be taken just before
                // the call below, with no other validation in between.
                const std::array<int, 5> before = std::to_array(stats);
                EXPECT_EQ(group.validator.allowed,
                          is_allowed_MP2I(edt.data(), len, group.group, group.validator.end))
                    << "round " << round << ", group " << group.group;
                int counter = -1;
                // Finds the counter that moved: from {0,1,0,0,0} to {0,2,0,0,0} gives 1. When none
                // moved the result stays -1, which is also what the report's verdict must hold.
                for (int k = 0; k < 5; ++k) counter = stats[k] != before[k] ? k : counter;
                EXPECT_EQ(group.validator.counter, counter)
                    << "round " << round << ", group " << group.group;
            }
        }
    }
}
