// Tests of rota_tool edit over a class file: the session reads the class's
// CSV and checks it as check --class does, a drop is judged by the class's
// own rules (weekly limits, cadence, slot lengths), and a save writes the
// class's CSV with its rooms, the previous file kept beside it.
#include <algorithm>
#include <iterator>
#include <set>

#include "check/check_class.h"
#include "edit/class_draft.h"
#include "edit/edit_session.h"
#include "model/class_file.h"
#include "output_file.h"
#include "plan/plan_class.h"
#include "plan/progress_bar.h"
#include "program_runs.h"
#include "small_class.h"

namespace {

const std::string small_class_file =
    std::string(ROTA_SOURCE_DIR) + "/tests/fixtures/class/small.toml";

// The small class's clean timetable in a scratch folder, open in a session.
struct class_copy {
    // The order of these members matters: the folder must exist before the file is written, and
    // the file before the session opens it. They are destroyed in reverse, so the session is gone
    // before its folder.
    scratch_dir scratch;
    std::string path = scratch.write("rota.csv", small_class_csv);
    edit_session session{{"", "", path, small_class_file}};
};

// The small class file in `language`, written in a scratch folder.
std::string small_class_in(const scratch_dir& dir, const std::string& language) {
    std::string toml = read_file(small_class_file);
    const std::string english = "language = \"en\"";
    toml.replace(toml.find(english), english.size(), "language = \"" + language + "\"");
    return dir.write("class.toml", toml);
}

// Gives the names without order or repeats, so a rule broken twice by one drop counts once in the
// comparisons.
std::set<std::string> rules_of(const std::vector<broken_rule>& rules) {
    std::set<std::string> names;
    for (const broken_rule& rule : rules) names.insert(rule.rule);
    return names;
}

// A null result means that the line has no verdict, which is how a drop that breaks nothing is
// reported. The pointer leads into the caller's list and must not be used after that list is gone.
const drop_verdict* verdict_on(const std::vector<drop_verdict>& verdicts, int line) {
    for (const drop_verdict& verdict : verdicts) {
        if (verdict.line == line) return &verdict;
    }
    return nullptr;
}

}  // namespace

TEST(EditClassSession, LoadsTheClassTimetableWithItsRoomsAndItsCheck) {
    class_copy copy;
    const nlohmann::ordered_json state = copy.session.state();
    const std::vector<std::string> lines = lines_of(state["csv"].get<std::string>());
    // The session adds the salle column to the text it works on. A line without a room ends with a
    // comma, so its empty last field is still there.
    EXPECT_EQ(lines.at(0), "hour,day,month,year,length,group,colleur,matiere,salle");
    EXPECT_EQ(lines.at(3), "14,16,9,2025,2,1,M. C,Info,B12");
    EXPECT_EQ(lines.at(1), "16,15,9,2025,1,1,M. A,Maths,");
    const nlohmann::ordered_json& total = state["check"]["total"];
    EXPECT_EQ(total["hard_conflicts"], 0);
    EXPECT_EQ(total["skipped"], 1) << "the closed Tuesday takes group 2's Info";
    EXPECT_NE(state["html"]["grid"].get<std::string>().find("data-line=\"4\""), std::string::npos);
    EXPECT_EQ(state["name"], "rota.csv");
}

// A drop of the small class's clean timetable and the rules its verdict names.
struct class_drop_case {
    const char* name;
    int from;
    int to;
    std::set<std::string> hard;
    std::set<std::string> rotation;
};

class EditClassVerdict : public testing::TestWithParam<class_drop_case> {};

TEST_P(EditClassVerdict, NamesTheClassRuleThatTheDropBreaks) {
    const class_drop_case& drop = GetParam();
    const class_model c = read_class_file(small_class_file);
    const class_csv draft = read_class_draft(c, year_of(c), small_class_csv, "rota.csv");
    const std::vector<drop_verdict> verdicts = class_drop_verdicts(c, year_of(c), draft, drop.from);
    const drop_verdict* verdict = verdict_on(verdicts, drop.to);
    if (drop.hard.empty() && drop.rotation.empty()) {
        EXPECT_EQ(verdict, nullptr) << "a drop that breaks nothing is left out";
        return;
    }
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(rules_of(verdict->hard), drop.hard);
    EXPECT_EQ(rules_of(verdict->rotation), drop.rotation);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, EditClassVerdict,
    testing::Values(class_drop_case{"OntoAFreeSlotOfTheSameWeek", 2, 5, {}, {}},
                    class_drop_case{"OntoTheParallelSlotOfAnotherExaminer",
                                    2,
                                    6,
                                    {"examiner_twice", "over_weekly_limit"},
                                    {}},
                    class_drop_case{
                        "ASecondColleOfMAInAWeek", 2, 8, {"over_weekly_limit"}, {"cadence"}},
                    class_drop_case{"InfoOnAOneHourSlotWhereItsExaminerIsNotFree",
                                    4,
                                    5,
                                    {"unavailable_examiner", "wrong_length"},
                                    {}}),
    [](const testing::TestParamInfo<class_drop_case>& info) { return info.param.name; });

namespace {

// The small class's timetable with group 1's Maths of week 1 dropped on the
// Wednesday of week 2: M. A twice that week, over his limit, and a Maths out
// of its cadence, both there before any drop.
struct faulty_draft {
    class_model c = read_class_file(small_class_file);
    class_csv draft = class_dropped(
        c, year_of(c), read_class_draft(c, year_of(c), small_class_csv, "rota.csv"), 2, 8);
};

std::set<std::string> deviation_texts(const class_check_report& report) {
    std::set<std::string> texts;
    for (const class_deviation& d : report.deviations) {
        texts.insert("group " + std::to_string(d.group) + ", week " + std::to_string(d.week + 1) +
                     ": " + d.message);
    }
    return texts;
}

std::set<std::string> added(const std::set<std::string>& after,
                            const std::set<std::string>& before) {
    std::set<std::string> found;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::inserter(found, found.end()));
    return found;
}

}  // namespace

// The plain editor leaves out of a verdict what the timetable already breaks;
// so does the class's, for its deviations as for its conflicts.
TEST(EditClassVerdict, LeavesOutTheDeviationsAlreadyThere) {
    const faulty_draft f;
    // Group 1's Maths of week 3 onto the free Wednesday of the same week:
    // nothing new breaks, though week 2 still has its two Maths.
    ASSERT_EQ(deviation_texts(check_class_timetable(f.c, year_of(f.c), f.draft)),
              std::set<std::string>{
                  "group 1, week 2: a second Maths colle in the week; the cadence has one"});
    EXPECT_EQ(verdict_on(class_drop_verdicts(f.c, year_of(f.c), f.draft, 9), 12), nullptr);
}

TEST(EditClassSession, SavesTheClassCsvWithItsRoomsAndKeepsThePreviousFile) {
    class_copy copy;
    const nlohmann::ordered_json state = copy.session.state();
    const std::string draft = copy.session.drop(state["csv"].get<std::string>(), 2, 5)["csv"];
    // The version read with the state goes back with the draft, so the save is tied to the file as
    // it was when loaded.
    const save_outcome outcome = copy.session.save(draft, state["version"]);
    ASSERT_TRUE(outcome.saved) << outcome.message;
    const std::vector<std::string> saved = lines_of(read_file(copy.path));
    // The line that the colle left stays in its place as a free slot, with group 0, "none" and
    // "_". Lines are not removed or sorted, so their numbers hold after a drop.
    EXPECT_EQ(saved.at(1), "16,15,9,2025,1,0,none,_,");
    EXPECT_EQ(saved.at(3), "14,16,9,2025,2,1,M. C,Info,B12");
    EXPECT_EQ(saved.at(4), "10,17,9,2025,1,1,M. A,Maths,");
    // The copy holds the earlier text as it was, without the room column that the save adds.
    EXPECT_EQ(read_file(copy.path + ".bak"), small_class_csv);
}

// A colle written by hand where the class has no slot (a Thursday) is no
// slot to drop on, but stays in the file through drops and saves, at its end.
TEST(EditClassSession, SavesTheLinesOutsideTheClasssSlots) {
    scratch_dir scratch;
    const std::string path =
        scratch.write("rota.csv", small_class_csv + "9,18,9,2025,1,2,Mme B,Maths\n");
    edit_session session({"", "", path, small_class_file});
    const nlohmann::ordered_json state = session.state();
    const std::string draft = session.drop(state["csv"].get<std::string>(), 2, 5)["csv"];
    ASSERT_TRUE(session.save(draft, state["version"]).saved);
    const std::vector<std::string> saved = lines_of(read_file(path));
    ASSERT_EQ(saved.size(), 13U);
    EXPECT_EQ(saved.at(4), "10,17,9,2025,1,1,M. A,Maths,") << "the drop is saved";
    EXPECT_EQ(saved.back(), "9,18,9,2025,1,2,Mme B,Maths,");
}

TEST(EditClassSession, RefusesAClassTimetableWithALineThatDoesNotRead) {
    scratch_dir scratch;
    const std::string path =
        scratch.write("rota.csv", edited_small_csv(6, "16,22,9,2025,1,1,Mme B"));
    try {
        edit_session session({"", "", path, small_class_file});
        FAIL() << "a timetable with a broken line was opened";
    } catch (const input_error& e) {
        EXPECT_TRUE(names_place(e.what(), path, ":6: ")) << e.what();
    }
}

TEST(EditClassSession, RefusesToSaveOverTheClassFile) {
    // The same path is given as timetable and class. The refusal comes from opening the session,
    // before any draft exists that could be saved.
    EXPECT_THROW(edit_session({"", "", small_class_file, small_class_file}), output_error);
}

TEST(EditClassVerdict, AConflictOfTheFileIsNotTakenForOneThatTheDropBrings) {
    // A blank line shifts the file's lines from those of the text the drops are judged on.
    std::vector<std::string> lines = lines_of(edited_small_csv(3, "16,15,9,2025,1,2,M. C,Maths"));
    lines.insert(lines.begin() + 1, "");
    const class_model c = read_class_file(small_class_file);
    const class_csv draft = read_class_draft(c, year_of(c), joined_lines(lines), "rota.csv");
    ASSERT_FALSE(check_class_timetable(c, year_of(c), draft).conflicts.empty());
    EXPECT_EQ(verdict_on(class_drop_verdicts(c, year_of(c), draft, 3), 6), nullptr)
        << "group 1's Maths onto the free Wednesday breaks nothing";
}

TEST(EditClassSession, PlansAgainFromAWeekInMemoryKeepingTheWeeksBefore) {
    class_copy copy;
    // Group 1's Maths of week 2 moved where Mme B is not free: planning again
    // from week 2 mends it and keeps week 1 as it is.
    const std::string draft = copy.session.drop(small_class_csv, 6, 8)["csv"];
    // Makes sure that there is one conflict to mend, so the 0 after planning again is due to the
    // new plan.
    ASSERT_EQ(copy.session.view(draft)["check"]["total"]["hard_conflicts"], 1);
    const nlohmann::ordered_json replanned = copy.session.replan(draft, 2, 1);
    const std::vector<std::string> before = lines_of(draft);
    const std::vector<std::string> after = lines_of(replanned["view"]["csv"].get<std::string>());
    ASSERT_EQ(after.size(), before.size());
    // Indices 0 to 4 are the header and the four slots of week 1, which must come back unchanged,
    // character for character.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(after[i], before[i]) << "week 1, line " << i + 1;
    EXPECT_EQ(replanned["view"]["check"]["total"]["hard_conflicts"], 0);
    EXPECT_GT(replanned["changed"].get<size_t>(), 0U);
    EXPECT_NE(replanned["changes"].get<std::string>().find("Mme B"), std::string::npos)
        << replanned["changes"];
    EXPECT_EQ(read_file(copy.path), small_class_csv) << "planning again writes no file";
    // The folder still holds a single file, so neither a backup nor a temporary file was left
    // behind.
    EXPECT_EQ(names_in(copy.scratch.path()), std::vector<std::string>{"rota.csv"});
}

TEST(EditClassSession, RefusesToPlanAgainFromAWeekThatIsNotTheClasss) {
    class_copy copy;
    // Weeks count from 1, so 0 lies before the first and 4 past the last. Both must be refused,
    // not moved to the nearest week.
    for (int week : {0, 4}) {
        EXPECT_THROW(copy.session.replan(small_class_csv, week, 1), input_error) << week;
    }
}

namespace {

// The MPSI class written with [[slot]] and free, in `language`, with
// `groups` groups and each weekly slot `count` times over, as a class file of
// a scratch folder, with a timetable of its header alone.
struct scaled_class {
    scratch_dir scratch;
    std::string path;
    std::string timetable =
        scratch.write("rota.csv", "hour,day,month,year,length,group,colleur,matiere,salle\n");

    scaled_class(const char* language, int groups, int count) {
        std::string text = read_file(class_fixture_path("mpsi_free_form.toml"));
        replace_once(text, "groups = 16", "groups = " + std::to_string(groups));
        replace_once(text, "language = \"fr\"", std::string("language = \"") + language + "\"");
        for (size_t at = text.find("[[slot]]\n"); at != std::string::npos;
             at = text.find("[[slot]]\n", at + 1)) {
            text.insert(at + 9, "count = " + std::to_string(count) + "\n");
        }
        path = scratch.write("class.toml", text);
    }

    static void replace_once(std::string& text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    }
};

// What the editor refuses of a class too large, in each language.
struct large_class_case {
    const char* language;
    const char* state;   // the refusal of the page's state
    const char* replan;  // and of planning again
};

class EditLargeClass : public testing::TestWithParam<large_class_case> {};

}  // namespace

// The state of a class of 100 times the slots: a draft that the page could
// not send back, refused before its check and page are made.
TEST_P(EditLargeClass, RefusesTheStateOfADraftThatThePageCouldNotSendBack) {
    const scaled_class wide(GetParam().language, 16, 100);
    edit_session session({"", "", wide.timetable, wide.path});
    try {
        session.state();
        FAIL() << "the state of 160 000 slots was made";
    } catch (const input_error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(wide.timetable + ": " + GetParam().state))
            << e.what();
    }
}

// 999 groups over twice the slots of a year: a re-plan that would build
// its problem for minutes, refused up front.
TEST_P(EditLargeClass, RefusesToPlanAgainAClassBeyondItsTime) {
    const scaled_class crowded(GetParam().language, 999, 2);
    edit_session session({"", "", crowded.timetable, crowded.path});
    const std::string draft = session.state()["csv"];
    try {
        session.replan(draft, 2, 1);
        FAIL() << "a re-plan of 999 groups ran";
    } catch (const input_error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(crowded.timetable + ": " + GetParam().replan))
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, EditLargeClass,
    testing::Values(
        large_class_case{"en", "the timetable takes ", "planning again weighs 999 groups against "},
        large_class_case{"fr", "le colloscope occupe ", "replanifier pèse 999 groupes contre "}),
    [](const testing::TestParamInfo<large_class_case>& info) {
        return std::string(info.param.language);
    });

namespace {

// A drop's findings as texts, so that a difference reads in the test's output.
std::set<std::string> finding_texts(const std::vector<conflict>& conflicts,
                                    const std::vector<class_deviation>& deviations,
                                    const std::vector<skipped_colle>& skipped) {
    std::set<std::string> texts;
    for (const conflict& c : conflicts) {
        texts.insert("line " + std::to_string(c.line) + " (" + conflict_kind_name(c.kind) + ", " +
                     std::to_string(c.other_line) + "): " + c.message);
    }
    for (const class_deviation& d : deviations) {
        texts.insert("group " + std::to_string(d.group) + ", week " + std::to_string(d.week + 1) +
                     " (" + d.rule + "): " + d.message);
    }
    for (const skipped_colle& s : skipped) {
        texts.insert("missing: group " + std::to_string(s.group) + ", subject " +
                     std::to_string(s.subject) + ", week " + std::to_string(s.week + 1));
    }
    return texts;
}

std::set<std::string> finding_texts(const class_check_report& report) {
    return finding_texts(report.conflicts, report.deviations, report.skipped);
}

// A class file, planned in memory from seed 1 in plan --class's first
// timetable, and the colles whose drops are judged: every `source_step`-th
// colle, onto every slot of its week and the weeks beside it and every
// `target_step`-th slot beyond.
struct judged_class {
    const char* name;
    const char* file;  // from the source folder
    size_t source_step;
    size_t target_step;
};

class EditClassDrops : public testing::TestWithParam<judged_class> {};

}  // namespace

// Every drop of every colle of the faulty draft, whose conflicts and
// deviations were there before any drop: the findings are exactly what the
// whole check adds after the drop.
TEST(EditClassVerdict, AgreesWithTheCheckAfterEveryDrop) {
    const faulty_draft f;
    const class_year year = year_of(f.c);
    const class_check_report report = check_class_timetable(f.c, year, f.draft);
    ASSERT_FALSE(report.conflicts.empty());
    ASSERT_FALSE(report.deviations.empty());
    const std::set<std::string> before = finding_texts(report);
    for (const class_colle& source : f.draft.timetable.colles) {
        if (source.group == 0) continue;
        for (const drop_findings& found : class_drop_findings(f.c, year, f.draft, source.line)) {
            const class_check_report after = check_class_timetable(
                f.c, year, class_dropped(f.c, year, f.draft, source.line, found.line));
            EXPECT_EQ(finding_texts(found.conflicts, found.deviations, found.skipped),
                      added(finding_texts(after), before))
                << source.line << " onto " << found.line;
        }
    }
}

// Each drop's findings, judged on what the drop touches, are exactly what
// check --class reports of the whole timetable after the drop and not before:
// drops across holidays and closed days, onto busy times, absences, weekly
// limits, other examiners' own slots and the free phases' weeks.
TEST_P(EditClassDrops, FindExactlyWhatTheWholeCheckAddsAfterTheDrop) {
    const judged_class& judged = GetParam();
    const class_model c = read_class_file(std::string(ROTA_SOURCE_DIR) + "/" + judged.file);
    const class_year year = year_of(c);
    plan_options run;
    run.output = "rota.csv";
    run.seed = 1;
    run.time_limit = 0;
    plan_progress progress;
    const class_plan_result planned = checked_class_plan(c, year, run, progress);
    const class_csv draft = read_class_draft(c, year, class_draft_text(c, planned.csv), "rota.csv");
    const std::set<std::string> before = finding_texts(check_class_timetable(c, year, draft));
    const std::vector<class_colle>& colles = draft.timetable.colles;
    size_t taken = 0;
    for (size_t s = 0; s < colles.size(); ++s) {
        if (colles[s].group == 0 || taken++ % judged.source_step != 0) continue;
        const int week = draft.timetable.slots[s].week;
        for (const drop_findings& found : class_drop_findings(c, year, draft, colles[s].line)) {
            const int target_week = draft.timetable.slots[found.slot].week;
            if (std::abs(target_week - week) > 1 && found.slot % judged.target_step != 0) continue;
            const class_csv dropped = class_dropped(c, year, draft, colles[s].line, found.line);
            const class_check_report after = check_class_timetable(c, year, dropped);
            const std::set<std::string> brought = added(finding_texts(after), before);
            EXPECT_EQ(finding_texts(found.conflicts, found.deviations, found.skipped), brought)
                << "line " << colles[s].line << " onto line " << found.line;
            EXPECT_EQ(found.changes_nothing,
                      class_draft_text(c, dropped) == class_draft_text(c, draft))
                << "line " << colles[s].line << " onto line " << found.line;
        }
    }
    EXPECT_GT(taken, 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Classes, EditClassDrops,
    testing::Values(judged_class{"BusyAbsentLimitsAndFreePhase", "tests/fixtures/class/rules.toml",
                                 3, 1},
                    judged_class{"ParallelSlotsWithRooms", "tests/fixtures/class/small.toml", 1, 1},
                    judged_class{"OwnSlotsWithRooms", "examples/ecg.toml", 307, 29},
                    judged_class{"FortyTwoGroups", "examples/pcsi/pcsi.toml", 2003, 41}),
    [](const testing::TestParamInfo<judged_class>& info) { return info.param.name; });

namespace {

// The panel of the small class after group 1's Maths of week 1 is moved onto
// the free Wednesday of week 2, in each language.
struct panel_case {
    const char* language;
    const char* removed;   // the missing colle and its cause
    const char* calendar;  // group 2's Info, whose week's one slot the closed day took
    const char* conflict;  // how the conflict of M. A twice in week 2 starts
};

class EditClassPanel : public testing::TestWithParam<panel_case> {};

std::vector<std::string> texts_of(const nlohmann::ordered_json& entries) {
    std::vector<std::string> texts;
    for (const auto& entry : entries) texts.push_back(entry["text"].get<std::string>());
    return texts;
}

}  // namespace

TEST_P(EditClassPanel, NamesEveryColleAndTheCauseOfTheMissingOnes) {
    const panel_case& expected = GetParam();
    scratch_dir scratch;
    const std::string path = scratch.write("rota.csv", small_class_csv);
    edit_session session({"", "", path, small_class_in(scratch, expected.language)});
    const nlohmann::ordered_json state = session.state();
    EXPECT_EQ(state["title"], "MPSI 2");
    EXPECT_EQ(state["language"], expected.language);
    const nlohmann::ordered_json panel =
        session.drop(state["csv"].get<std::string>(), 2, 8)["panel"];
    EXPECT_EQ(texts_of(panel["missing"]),
              (std::vector<std::string>{expected.removed, expected.calendar}));
    const std::vector<std::string> conflicts = texts_of(panel["conflicts"]);
    EXPECT_TRUE(std::any_of(conflicts.begin(), conflicts.end(), [&](const std::string& text) {
        return text.starts_with(expected.conflict);
    })) << testing::PrintToString(conflicts);
    for (const std::string& text : texts_of(panel["deviations"])) {
        EXPECT_EQ(text.find("line"), std::string::npos) << text;
        EXPECT_EQ(text.find("ligne"), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, EditClassPanel,
    testing::Values(
        panel_case{"en", "Group 1, Maths, week 1 (Monday 15/9/2025): removed by hand",
                   "Group 2, Info, week 2 (Monday 22/9/2025): holidays or a closed day took its "
                   "slots",
                   "Group 1, Maths, M. A, Wednesday 10h, week 2: examiner \"M. A\" has 2 colles "
                   "in week 2, more than the 1 of "},
        panel_case{"fr", "Groupe 1, Maths, semaine 1 (lundi 15/9/2025) : retirée à la main",
                   "Groupe 2, Info, semaine 2 (lundi 22/9/2025) : vacances ou jour férié : plus "
                   "de créneau",
                   "Groupe 1, Maths, M. A, mercredi 10h, semaine 2 : l'examinateur \"M. A\" a 2 "
                   "colles en semaine 2, plus que les 1 de "}),
    [](const testing::TestParamInfo<panel_case>& info) {
        return std::string(info.param.language);
    });

// edit --class says the class's warnings on standard error before it serves
// the page, as plan says them before its search; it once said none.
TEST(EditClassRun, SaysTheClassesWarningsBeforeThePage) {
    const scratch_dir dir;
    const std::string class_file = dir.write("class.toml", R"(groups = 2
[calendar]
first_monday = 2026-09-14
weeks = 3
holidays = [[2026-09-19, 2026-09-21]]
[[subject]]
name = "Maths"
[[examiner]]
name = "A"
subject = "Maths"
slots = ["Mon 16-18 B1", "Tue 16-18 B1"]
)");
    const std::string csv = dir.path("t.csv");
    const program_result plan =
        run_rota_tool({"plan", "--class", class_file, "-o", csv, "--seed", "1"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    ASSERT_NE(plan.err.find("ends on Monday 21/9/2026"), std::string::npos) << plan.err;
    // Stopped as a teacher stops it, with Ctrl-C, after a second.
    const program_result edit = run_bounded("30", "timeout",
                                            {"-s", "INT", "1", program_path("rota_tool"), "edit",
                                             "--class", class_file, csv, "--no-open"});
    EXPECT_TRUE(edit.err.starts_with(plan.err)) << edit.err;
    EXPECT_NE(edit.err.find("Editing " + csv), std::string::npos) << edit.err;
}

namespace {

// What edit says on standard error, in the class's language.
struct run_words_case {
    const char* language;
    const char* editing;
    const char* stopped;
};

class EditClassRunWords : public testing::TestWithParam<run_words_case> {};

}  // namespace

TEST_P(EditClassRunWords, SaysItsLinesInTheClasssLanguage) {
    const run_words_case& words = GetParam();
    const scratch_dir dir;
    const std::string class_file = small_class_in(dir, words.language);
    const std::string csv = dir.write("rota.csv", small_class_csv);
    const program_result edit = run_bounded("30", "timeout",
                                            {"-s", "INT", "1", program_path("rota_tool"), "edit",
                                             "--class", class_file, csv, "--no-open"});
    EXPECT_NE(edit.err.find(words.editing + csv), std::string::npos) << edit.err;
    EXPECT_TRUE(edit.err.ends_with(std::string(words.stopped) + "\n")) << edit.err;
}

INSTANTIATE_TEST_SUITE_P(Languages, EditClassRunWords,
                         testing::Values(run_words_case{"en", "Editing ", "Stopped."},
                                         run_words_case{"fr", "Modification de ", "Arrêté."}),
                         [](const testing::TestParamInfo<run_words_case>& info) {
                             return std::string(info.param.language);
                         });
