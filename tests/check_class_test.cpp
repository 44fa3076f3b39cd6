// Tests of reading and checking a timetable over a class: the clean timetable
// of a small class, one planted fault per line, the cadence with its phases,
// the causes of skipped colles, busy groups, absences, weekly limits, the
// examiner rules, the spacing weights and the report's words.
#include "check/check_class.h"

#include <set>

#include "check/check_class_report.h"
#include "model/builtin_class.h"
#include "model/class_csv_writer.h"
#include "small_class.h"

namespace {

// Parses the text against the same model and year that it is then checked against, so a test that
// alters the model alters both steps. The name t.csv opens no file; it is what the messages print
// before the line number.
class_check_report check_text_over(const class_model& c, const std::string& csv) {
    return check_class_timetable(c, year_of(c), parse_class_csv(c, year_of(c), csv, "t.csv"));
}

using finding = std::pair<std::string, int>;  // kind and line

// Reduces a report to its hard conflicts as pairs of kind and line. Being a set, it ignores their
// order and folds two conflicts of one kind on one line into one; deviations and skipped colles
// are left out, so tests look at those separately.
std::set<finding> findings_of(const class_check_report& report) {
    std::set<finding> found;
    for (const conflict& c : report.conflicts) found.insert({conflict_kind_name(c.kind), c.line});
    return found;
}

}  // namespace

// The fixture covers three weeks from Monday 15 September 2025, and the Tuesday of the second week
// is closed. Group 2's only Info colle is due that week and cannot be placed. Weeks are numbered
// from 0 in the report, so the second week is 1, while groups count from 1.
TEST(ClassCheck, CleanTimetableHasOnlyTheSkipTheCalendarForces) {
    const class_check_report report = check_text_over(small_class_model(), small_class_csv);
    EXPECT_TRUE(report.conflicts.empty());
    EXPECT_TRUE(report.deviations.empty());
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].group, 2);
    EXPECT_EQ(report.skipped[0].week, 1);
    EXPECT_EQ(report.skipped[0].cause, skip_cause::calendar);
    EXPECT_EQ(report.weeks, 3);
    // A skipped colle alone does not make the status fail; PlantedFault shows that a conflict
    // turns it to 1.
    EXPECT_EQ(class_check_status(report), 0);
    // Maths at Monday 16h week after week: two pairs at the same hour a week apart.
    for (const group_spacing& g : report.spacing) EXPECT_EQ(g.score, 90) << g.group;
    // Each group starts from 100 and loses 5 for each of its two pairs, giving 90. Two groups make
    // 180, less 30 for the one skipped colle: 150 of the 200 that the total line prints.
    EXPECT_EQ(class_total_score(report), 2 * 90 - 30);
    EXPECT_EQ(class_total_line(report),
              "Total: 0 hard conflicts, 0 deviations, 1 skipped colle, score 150/200 (spacing, "
              "less 30 for each skipped colle)");
}

struct planted_fault {
    const char* what;
    int line;
    const char* text;
    std::set<finding> expected;
};

// Adds nothing to the fixture; it only ties the parameter type to the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P share.
class PlantedFault : public testing::TestWithParam<planted_fault> {};

// Runs once per planted fault. Each run edits a fresh copy of the clean timetable, so the faults
// cannot influence each other.
TEST_P(PlantedFault, IsFoundOnItsLine) {
    const planted_fault& fault = GetParam();
    const class_check_report report =
        check_text_over(small_class_model(), edited_small_csv(fault.line, fault.text));
    EXPECT_EQ(findings_of(report), fault.expected) << fault.what;
    EXPECT_EQ(class_check_status(report), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ClassCheck, PlantedFault,
    testing::Values(
        planted_fault{"length", 2, "16,15,9,2025,2,1,M. A,Maths", {{"wrong_length", 2}}},
        planted_fault{"a two-hour subject on a one-hour slot",
                      5,
                      "10,17,9,2025,1,1,M. C,Info",
                      {{"wrong_length", 5}, {"unavailable_examiner", 5}}},
        planted_fault{"group beyond the class",
                      2,
                      "16,15,9,2025,1,3,M. A,Maths",
                      {{"group_out_of_range", 2}}},
        planted_fault{
            "unknown examiner", 2, "16,15,9,2025,1,1,M. Z,Maths", {{"unknown_examiner", 2}}},
        planted_fault{
            "unknown subject", 2, "16,15,9,2025,1,1,M. A,Chimie", {{"unknown_subject", 2}}},
        planted_fault{"examiner of another subject, not free then",
                      2,
                      "16,15,9,2025,1,1,M. C,Maths",
                      {{"wrong_subject", 2}, {"unavailable_examiner", 2}}},
        planted_fault{
            "colle without group", 2, "16,15,9,2025,1,0,M. A,Maths", {{"colle_incomplete", 2}}},
        planted_fault{"group in two slots at once",
                      3,
                      "16,15,9,2025,1,1,Mme B,Maths",
                      {{"group_overlap", 3}}},
        planted_fault{"examiner in two slots at once",
                      3,
                      "16,15,9,2025,1,2,M. A,Maths",
                      {{"examiner_twice", 3}, {"over_weekly_limit", 3}}},
        planted_fault{"colle on the closed day",
                      4,
                      "14,23,9,2025,2,1,M. C,Info",
                      {{"day_off", 4}, {"missing_slot", 4}}},
        planted_fault{"no such slot",
                      4,
                      "15,16,9,2025,2,1,M. C,Info",
                      {{"not_a_slot", 4}, {"missing_slot", 4}}},
        planted_fault{
            "over the weekly limit", 8, "10,24,9,2025,1,1,M. A,Maths", {{"over_weekly_limit", 8}}},
        planted_fault{"broken quoting", 5, "10,17,9,2025,1,0,\"none,_", {{"malformed_line", 5}}}),
    [](const testing::TestParamInfo<planted_fault>& info) {
        // GoogleTest wants unique parameter names of letters, digits and underscores, whereas the
        // descriptions hold spaces, commas and hyphens.
        return test_name_of(info.param.what);
    });

// Turns every comma, the header's included, so that the whole text uses one separator. The result
// is compared with the report of the comma text instead of fixed numbers, which keeps the test
// valid when the fixture changes.
TEST(ClassCheck, SemicolonSeparatedTimetableReadsAsTheCommaOne) {
    std::string french = small_class_csv;
    for (char& c : french) {
        if (c == ',') c = ';';
    }
    const class_check_report comma = check_text_over(small_class_model(), small_class_csv);
    const class_check_report semicolon = check_text_over(small_class_model(), french);
    EXPECT_EQ(findings_of(semicolon), findings_of(comma));
    EXPECT_EQ(class_total_score(semicolon), class_total_score(comma));
}

TEST(ClassCheck, RoomColumnAfterTheSubjectIsRead) {
    std::vector<std::string> lines = lines_of(small_class_csv);
    lines[0] += ",salle";
    // Starts at 1 to pass over the header. Only the lines at 14h, the Info colles, get a room; the
    // others end in an empty field, so a blank room must be accepted too.
    for (size_t i = 1; i < lines.size(); ++i)
        lines[i] += lines[i].starts_with("14,") ? ",B12" : ",";
    const class_check_report report = check_text_over(small_class_model(), joined_lines(lines));
    EXPECT_TRUE(report.conflicts.empty());
    EXPECT_TRUE(report.deviations.empty());
}

TEST(ClassCheck, ColleOutOfItsCadenceIsADeviationAndItsDueColleSkipped) {
    // Group 2 takes group 1's Info of the first week, when it has none.
    const class_check_report report =
        check_text_over(small_class_model(), edited_small_csv(4, "14,16,9,2025,2,2,M. C,Info"));
    // The slot, its length, the examiner and his free hours all still fit, so the wrong week for
    // group 2 is no hard conflict.
    EXPECT_TRUE(report.conflicts.empty());
    ASSERT_EQ(report.deviations.size(), 1u);
    EXPECT_EQ(report.deviations[0].line, 4);
    EXPECT_EQ(report.deviations[0].group, 2);
    EXPECT_EQ(report.deviations[0].rule, "cadence");
    std::set<std::pair<int, int>> skipped;  // group and week
    for (const skipped_colle& s : report.skipped) skipped.insert({s.group, s.week});
    // Group 1 loses the colle that group 2 took in week 0. Group 2 still misses its own in week 1,
    // because the early colle does not stand in for the one that is due.
    EXPECT_EQ(skipped, (std::set<std::pair<int, int>>{{1, 0}, {2, 1}}));
    // This is group 1's colle of week 0. That week had a slot and an examiner for it, so neither
    // the calendar nor a shortage explains the gap.
    EXPECT_EQ(report.skipped[0].cause, skip_cause::search);
}

TEST(ClassCheck, FreePhaseIsTheOneThatFitsTheGroupsColles) {
    // Group 2 takes both Info colles: with staggered phases two deviations
    // and two skips; with free phases group 2 fits phase 0 and group 1 phase 1.
    std::string csv = edited_small_csv(4, "14,16,9,2025,2,2,M. C,Info");
    std::vector<std::string> lines = lines_of(csv);
    lines[10] = "14,30,9,2025,2,2,M. C,Info";
    csv = joined_lines(lines);
    class_model c = small_class_model();
    EXPECT_EQ(check_text_over(c, csv).deviations.size(), 2u);
    // Subject 1 is Info. With a free phase the check picks for each group the phase that agrees
    // with its colles, instead of deriving it from the group's number.
    c.subjects[1].when.phase = phase_kind::free;
    const class_check_report report = check_text_over(c, csv);
    EXPECT_TRUE(report.deviations.empty());
    // The inner list runs by group: group 1 has phase 1 and group 2 phase 0. Group 2's colles in
    // weeks 0 and 2 are then on time, while group 1 is due in week 1 only, whose Tuesday is
    // closed. That explains the one skip, caused by the calendar.
    EXPECT_EQ(report.phases[1], (std::vector<int>{1, 0}));
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0].group, 1);
    EXPECT_EQ(report.skipped[0].cause, skip_cause::calendar);
}

TEST(ClassCheck, SkippedColleNamesItsCause) {
    // Each row changes only the class; the timetable stays the clean one. The causes are a list
    // and not a set, so the row with both groups together must give too_few twice, once for each
    // of group 2's missed weeks.
    const struct {
        phase_kind phase;
        bool closed_tuesday;        // of the second week, as the class has it
        bool info_examiner_absent;  // the second week
        std::vector<skip_cause> causes;
        // The default lets the earlier rows leave this field out.
        bool info_slot_his_own_every_other_week = false;
    } cases[] = {
        // Staggered: group 2's one Info falls in the week whose Tuesday is closed.
        {phase_kind::staggered, true, false, {skip_cause::calendar}},
        // Without the closed day the week had room: the timetable left it out.
        {phase_kind::staggered, false, false, {skip_cause::search}},
        // An absence is no calendar: the week has too few examiners.
        {phase_kind::staggered, false, true, {skip_cause::too_few}},
        // Together: both groups are due the weeks with one two-hour slot.
        {phase_kind::together, true, false, {skip_cause::too_few, skip_cause::too_few}},
        // M. C's own slot holds no colle in the second week: no calendar either.
        {phase_kind::staggered, false, false, {skip_cause::too_few}, true},
    };
    for (const auto& one : cases) {
        class_model c = small_class_model();
        c.subjects[1].when.phase = one.phase;
        if (!one.closed_tuesday) c.calendar.closed.clear();
        // Examiner 2 is M. C, the only one for Info. The range is Monday to Friday of the second
        // week, so his colles of the first and third weeks stay valid.
        if (one.info_examiner_absent)
            c.examiners[2].absent.push_back({{2025, 9, 22}, {2025, 9, 26}});
        if (one.info_slot_his_own_every_other_week) {
            // With his free hours gone, M. C can hold Info only in the slot he owns. Taken every
            // second week, it serves the first and third weeks, where the timetable has his
            // colles, and not the second, when group 2 is due.
            c.examiners[2].free.clear();
            c.slots[2].owner = 2;
            c.slots[2].every = 2;
        }
        std::vector<skip_cause> causes;
        for (const skipped_colle& s : check_text_over(c, small_class_csv).skipped) {
            causes.push_back(s.cause);
        }
        // The loop binds by reference, so the address of the row less the start of the array gives
        // the index of the failing case. A copy of the row would make this subtraction
        // meaningless.
        EXPECT_EQ(causes, one.causes) << &one - cases;
    }
}

TEST(ClassCheck, BusyTimesAreHardConflictsNamingTheClassFileLine) {
    const struct {
        int from;
        int to;
        std::vector<int> groups;
        std::set<finding> expected;
        std::pair<int, int> weeks = {1, INT_MAX};  // the first and the last
    } cases[] = {
        {14, 16, {1}, {{"busy_group", 4}, {"busy_group", 11}}},
        {15, 16, {}, {{"busy_group", 4}, {"busy_group", 11}}},  // overlapping the slot's end
        {16, 18, {1}, {}},                                      // from the slot's end on
        {12, 14, {1}, {}},                                      // up to the slot's start
        {14, 16, {2}, {}},                                      // another group
        {14, 16, {}, {{"busy_group", 11}}, {3, 3}},             // in the third week only
    };
    for (const auto& one : cases) {
        class_model c = small_class_model();
        const auto [first, last] = one.weeks;
        c.busy.push_back({one.groups, 1, one.from, one.to, first, last, "LV2", {"class.toml", 30}});
        const class_check_report report = check_text_over(c, small_class_csv);
        EXPECT_EQ(findings_of(report), one.expected) << one.from << "-" << one.to;
        for (const conflict& found : report.conflicts) {
            EXPECT_NE(found.message.find("class.toml:30"), std::string::npos) << found.message;
        }
    }
}

TEST(ClassCheck, AbsentExaminerIsAHardConflictFromTheFirstDayToTheLast) {
    // M. C holds group 1's Info on Tuesday 30 September (line 11).
    const struct {
        day_range absent;
        std::set<finding> expected;
    } cases[] = {
        {{{2025, 9, 29}, {2025, 10, 3}}, {{"absent_examiner", 11}}},
        {{{2025, 9, 30}, {2025, 10, 3}}, {{"absent_examiner", 11}}},  // from that day
        {{{2025, 9, 26}, {2025, 9, 30}}, {{"absent_examiner", 11}}},  // up to that day
        {{{2025, 9, 30}, {2025, 9, 30}}, {{"absent_examiner", 11}}},  // that day alone
        {{{2025, 10, 1}, {2025, 10, 3}}, {}},                         // from the next day
        {{{2025, 9, 24}, {2025, 9, 29}}, {}},                         // up to the day before
    };
    for (const auto& one : cases) {
        class_model c = small_class_model();
        c.examiners[2].absent.push_back(one.absent);
        c.examiners[2].place = {"class.toml", 40};
        const class_check_report report = check_text_over(c, small_class_csv);
        EXPECT_EQ(findings_of(report), one.expected) << &one - cases;
        for (const conflict& found : report.conflicts) {
            EXPECT_NE(found.message.find("class.toml:40"), std::string::npos) << found.message;
        }
    }
}

TEST(ClassCheck, TheLastDayOfAHolidayAndAHolidayOfOneDayHaveNoColle) {
    // In the place of the closed Tuesday of the second week, a holiday that
    // ends on the Wednesday after it, or that is the Tuesday alone: their
    // days have no slot of the year, and a line there is a conflict that
    // names the holiday.
    std::vector<std::string> lines = lines_of(small_class_csv);
    lines.erase(lines.begin() + 7);  // the free slot of Wednesday 24 September
    const struct {
        day_range holiday;
        std::string clean;
        std::string planted;
        int line;
    } cases[] = {
        {{{2025, 9, 23}, {2025, 9, 24}}, joined_lines(lines), small_class_csv, 8},
        {{{2025, 9, 23}, {2025, 9, 23}},
         small_class_csv,
         small_class_csv + "14,23,9,2025,2,2,M. C,Info\n",
         13},
    };
    for (const auto& one : cases) {
        class_model c = small_class_model();
        // The closed Tuesday is removed first, so that the holiday alone accounts for the missing
        // day and for the words of the message.
        c.calendar.closed.clear();
        c.calendar.holidays = {one.holiday};
        const class_check_report clean = check_text_over(c, one.clean);
        // GoogleTest evaluates the streamed message only when the expectation fails, so front() is
        // not called on an empty list.
        EXPECT_TRUE(clean.conflicts.empty()) << one.line << ": " << clean.conflicts.front().message;
        const class_check_report planted = check_text_over(c, one.planted);
        EXPECT_EQ(findings_of(planted), (std::set<finding>{{"day_off", one.line}}));
        ASSERT_EQ(planted.conflicts.size(), 1u) << one.line;
        EXPECT_NE(planted.conflicts[0].message.find(", a holiday, from "), std::string::npos)
            << planted.conflicts[0].message;
    }
}

TEST(ClassCheck, SameExaminerTooSoonIsADeviation) {
    class_model c = small_class_model();
    // Maths alternates between two examiners; Info has one, met twice in a row.
    const struct {
        int within;
        std::set<int> lines;
    } cases[] = {{1, {}}, {2, {11}}, {3, {9, 10, 11}}};
    for (const auto& one : cases) {
        c.rules.same_examiner_within = one.within;
        std::set<int> lines;
        for (const class_deviation& d : check_text_over(c, small_class_csv).deviations) {
            EXPECT_EQ(d.rule, "same_examiner_within");
            lines.insert(d.line);
        }
        EXPECT_EQ(lines, one.lines) << one.within;
    }
}

TEST(ClassCheck, CountsHowOftenEachGroupMetEachExaminer) {
    const class_check_report report = check_text_over(small_class_model(), small_class_csv);
    ASSERT_EQ(report.meetings.size(), 2u);
    EXPECT_EQ(report.meetings[0].examiners, (std::vector<int>{0, 1}));
    // Rows are groups and columns follow the examiners list above. Group 1 met M. A twice and Mme
    // B once, and group 2 the reverse. For Info, group 1 met M. C twice and group 2 never.
    EXPECT_EQ(report.meetings[0].met, (std::vector<std::vector<int>>{{2, 1}, {1, 2}}));
    EXPECT_EQ(report.meetings[1].met, (std::vector<std::vector<int>>{{2}, {0}}));
}

TEST(ClassCheck, SpacingUsesTheClassWeights) {
    class_model c = small_class_model();
    // The two pairs of each group now cost 2 instead of 5, so the score is 100 - 2 * 2 = 96. A
    // weight is negative and is added to the score.
    c.rules.same_hour_next_week = -2;
    const class_check_report report = check_text_over(c, small_class_csv);
    for (const group_spacing& g : report.spacing) {
        EXPECT_EQ(g.score, 96) << g.group;
        ASSERT_EQ(g.pairs.size(), 2u);
        EXPECT_EQ(g.pairs[0].cost.same_hour_next_week, -2);
    }
}

TEST(ClassCheck, ReportSpeaksTheClassLanguage) {
    class_model c = small_class_model();
    c.language = "fr";
    const class_check_report report =
        check_text_over(c, edited_small_csv(2, "16,15,9,2025,1,3,M. A,Maths"));
    const std::string text = class_check_text(report, false);
    EXPECT_NE(text.find("t.csv:2: erreur : groupe 3 dans une classe de 2 groupes"),
              std::string::npos)
        << text;
    // Group 1 loses its Maths colle to the group that does not exist, and group 2 lacks Info on
    // the closed day: two missing in all. French keeps the singular after 0, hence "0 écart".
    EXPECT_NE(text.find("Total : 1 conflit, 0 écart, 2 colles manquantes"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("lignes"), std::string::npos) << "pairs only with --details";
    const std::string broken =
        class_check_text(check_text_over(c, edited_small_csv(5, "10,17,9,2025,1,x,none,_")), false);
    EXPECT_NE(broken.find("t.csv:5: erreur : groupe \"x\" n'est pas un nombre entier"),
              std::string::npos)
        << broken;
    EXPECT_NE(class_check_text(report, true).find("lignes 6 et 9"), std::string::npos);
}

// Group 1 without its Maths colles of weeks 1 and 3.
std::string maths_twice_missed() {
    std::vector<std::string> lines = lines_of(small_class_csv);
    // The slot keeps its line and only becomes free, with group 0. Removing the line would add a
    // missing_slot conflict to the skipped colle.
    lines[1] = "16,15,9,2025,1,0,none,_";
    lines[8] = "16,29,9,2025,1,0,none,_";
    return joined_lines(lines);
}

TEST(ClassCheck, CountsTheMissingCollesBySubjectAndGroupAndListsThemWithDetails) {
    // The field listed joins the end of the count to the first detail line. Its absence without
    // details therefore shows that nothing is listed under the count, even though the count itself
    // is printed.
    const struct {
        const char* language;
        const char* counted;
        const char* listed;
        const char* third;
    } cases[] = {
        {"en", "\nSkipped colles\nMaths: 2 missing, 0 to 2 per group (group 1 ×2)\n",
         "Maths: 2 missing, 0 to 2 per group (group 1 ×2)\n  group 1, week 1: Maths: ",
         "\n  group 1, week 3: Maths: "},
        {"fr", "\nColles manquantes\nMaths : 2 manquantes, 0 à 2 par groupe (groupe 1 ×2)\n",
         "Maths : 2 manquantes, 0 à 2 par groupe (groupe 1 ×2)\n  groupe 1, semaine 1 : Maths : ",
         "\n  groupe 1, semaine 3 : Maths : "},
    };
    for (const auto& one : cases) {
        class_model c = small_class_model();
        c.language = one.language;
        const class_check_report report = check_text_over(c, maths_twice_missed());
        const std::string text = class_check_text(report, false);
        EXPECT_NE(text.find(one.counted), std::string::npos) << text;
        EXPECT_EQ(text.find(one.listed), std::string::npos) << text;
        const std::string details = class_check_text(report, true);
        EXPECT_NE(details.find(one.listed), std::string::npos) << details;
        EXPECT_NE(details.find(one.third), std::string::npos) << details;
    }
}

// Group 1 misses two maths colles, group 2 its Info colle of the closed
// day; each holds three colles, and the first of them counts as the fewest.
TEST(ClassCheck, CountsEachGroupsMissingCollesBySubjectInTextAndJson) {
    const class_check_report report = check_text_over(small_class_model(), maths_twice_missed());
    const nlohmann::ordered_json json = class_check_json(report);
    // Group 1 keeps its Maths colle of the second week and both Info colles; group 2 keeps its
    // three Maths colles. A subject with nothing missing must still appear, with 0. Keys are
    // written in the report's order, since ordered_json compares objects in order.
    const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(R"([
        {"group": 1, "held": 3, "missing": 2, "by_subject": {"Maths": 2, "Info": 0}},
        {"group": 2, "held": 3, "missing": 1, "by_subject": {"Maths": 0, "Info": 1}}])");
    EXPECT_EQ(json["missing_by_group"], expected) << json["missing_by_group"].dump();
    EXPECT_EQ(json["skipped_by_subject"][0]["fewest_per_group"], 0);
    EXPECT_EQ(json["skipped_by_subject"][0]["most_per_group"], 2);
    const struct {
        const char* language;
        const char* line;
    } cases[] = {
        {"en", "\nInfo: 1 missing, 0 to 1 per group (group 2)\n"
               "Fewest colles in all: group 1, 3 colles (2 missing)\n"},
        {"fr", "\nInfo : 1 manquante, 0 à 1 par groupe (groupe 2)\n"
               "Le moins de colles en tout : groupe 1, 3 colles (2 manquantes)\n"},
    };
    for (const auto& one : cases) {
        class_model c = small_class_model();
        c.language = one.language;
        const std::string text = class_check_text(check_text_over(c, maths_twice_missed()), false);
        EXPECT_NE(text.find(one.line), std::string::npos) << text;
    }
}

TEST(ClassCheck, BrokenQuotingIsToldInTheClassLanguage) {
    const struct {
        const char* language;
        const char* line;
        const char* message;
    } cases[] = {
        {"fr", "10,17,9,2025,1,0,\"none,_",
         "t.csv:5: erreur : un champ entre guillemets n'est pas fermé"},
        {"fr", "10,17,9,2025,1,0,\"none\"x,_",
         "t.csv:5: erreur : du texte après le guillemet fermant d'un champ"},
        {"en", "10,17,9,2025,1,0,\"none,_", "t.csv:5: error: a quoted field is not closed"},
        {"en", "10,17,9,2025,1,0,\"none\"x,_",
         "t.csv:5: error: text after the closing quote of a field"},
    };
    for (const auto& one : cases) {
        class_model c = small_class_model();
        c.language = one.language;
        const std::string text =
            class_check_text(check_text_over(c, edited_small_csv(5, one.line)), false);
        EXPECT_NE(text.find(one.message), std::string::npos) << one.line << "\n" << text;
    }
}

TEST(ClassCheck, JsonCarriesEveryFinding) {
    const class_check_report report =
        check_text_over(small_class_model(), edited_small_csv(2, "16,15,9,2025,1,3,M. A,Maths"));
    const nlohmann::ordered_json json = class_check_json(report);
    EXPECT_EQ(json["conflicts"][0]["kind"], "group_out_of_range");
    EXPECT_EQ(json["conflicts"][0]["line"], 2);
    EXPECT_EQ(json["skipped"].size(), report.skipped.size());
    EXPECT_EQ(json["skipped"][0]["cause"], skip_cause_name(report.skipped[0].cause));
    // Adds up the skips by group and then by subject, so the summary must agree with the flat list
    // at both levels whatever the fixture holds.
    size_t counted = 0;
    for (const auto& subject : json["skipped_by_subject"]) {
        size_t of_groups = 0;
        for (const auto& group : subject["groups"]) of_groups += group["skipped"].get<size_t>();
        EXPECT_EQ(subject["skipped"], of_groups) << subject;
        counted += of_groups;
    }
    EXPECT_EQ(counted, report.skipped.size()) << json["skipped_by_subject"];
    EXPECT_EQ(json["examiners_met"][0]["groups"][0]["met"]["M. A"], 1);
    EXPECT_EQ(json["total"]["status"], 1);
    EXPECT_EQ(json["total"]["score"], class_total_score(report));
}

TEST(ClassCheck, ReadsBackWhatThePlannersWriterWrites) {
    // The small class has a room: the writer adds the salle column.
    class_model c = small_class_model();
    // A comma and double quotes in one name force the writer to quote the field and the reader to
    // undo it.
    c.examiners[0].name = "Lefèvre, \"Hélène\"";
    const class_model small = small_class_model();
    // The fixture text says M. A, a name that c no longer has, so it is parsed with an unchanged
    // model. The timetable refers to examiners by index, and the writer then takes the new name
    // from c.
    const class_csv clean = parse_class_csv(small, year_of(small), small_class_csv, "t.csv");
    class_timetable timetable = clean.timetable;
    const std::string written = class_timetable_csv(c, timetable);
    EXPECT_NE(written.find(",salle\n"), std::string::npos);
    const class_csv read = parse_class_csv(c, year_of(c), written, "t.csv");
    EXPECT_TRUE(read.conflicts.empty()) << read.conflicts.front().message;
    ASSERT_EQ(read.timetable.colles.size(), timetable.colles.size());
    for (size_t i = 0; i < timetable.colles.size(); ++i) {
        EXPECT_EQ(read.timetable.colles[i].group, timetable.colles[i].group) << i;
        EXPECT_EQ(read.timetable.colles[i].examiner, timetable.colles[i].examiner) << i;
        EXPECT_EQ(read.timetable.colles[i].subject, timetable.colles[i].subject) << i;
    }
}

TEST(ClassCheck, TimetableInMemoryIsCheckedAsItsCsvWouldBe) {
    class_model c = small_class_model();
    const class_csv read = parse_class_csv(c, year_of(c), small_class_csv, "t.csv");
    class_timetable timetable = read.timetable;
    timetable.colles[1].group = 1;  // group 1 twice at Monday 16h, group 2 without Maths
    const class_check_report in_memory =
        check_class_timetable(c, year_of(c), as_written(c, timetable, "t.csv"));
    const class_check_report from_csv = check_class_timetable(
        c, year_of(c), parse_class_csv(c, year_of(c), class_timetable_csv(c, timetable), "t.csv"));
    // The timetable in memory must get the same line numbers as its written form. The fixed set
    // after this comparison keeps two reports that are wrong in the same way from passing.
    EXPECT_EQ(findings_of(in_memory), findings_of(from_csv));
    EXPECT_EQ(findings_of(in_memory), (std::set<finding>{{"group_overlap", 3}}));
    EXPECT_EQ(in_memory.deviations.size(), from_csv.deviations.size());
    EXPECT_EQ(class_total_score(in_memory), class_total_score(from_csv));
}

TEST(ClassCheck, TodaysTrackAsAClassJudgesAsTodaysCheck) {
    // Both checks read the same slots, examiners and timetable, one through a class model and the
    // other through run_check. Equal totals tie the class's rules and weights to those of the
    // other check, so a change to either side alone can fail here.
    const class_model track = builtin_class(tool_slots, tool_colleurs, 4, 2);
    const check_report today = run_check({tool_slots, tool_colleurs, clean_csv, 2});
    const class_check_report report = run_class_check(track, year_of(track), clean_csv);
    EXPECT_TRUE(report.conflicts.empty()) << report.conflicts.front().message;
    EXPECT_TRUE(report.deviations.empty()) << report.deviations.front().message;
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_EQ(class_total_score(report), total_score(today));
}
