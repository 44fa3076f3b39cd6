// rota_tool init: the class file of today's track, read back as the same
// class, and a run that writes nothing when it cannot write a whole file.
#include "model/init.h"

#include <gtest/gtest.h>

#include "model/builtin_class.h"
#include "model/class_file.h"
#include "model/class_file_writer.h"
#include "program_runs.h"
#include "run.h"
#include "tool_fixture.h"

namespace {

// Fills only what these runs need: the example slot and examiner files, the size of the class and
// the output path. The other fields keep their defaults, so a test that wants a name, a language,
// a first Monday or force sets it on the result.
init_options options_for(const std::string& output, int weeks, int groups) {
    init_options options;
    options.slots = example_path("creneaux.txt");
    options.examiners = example_path("colleurs.txt");
    options.weeks = weeks;
    options.groups = groups;
    options.output = output;
    return options;
}

// Runs init in-process, reads its file back and compares it with the class that builtin_class
// makes from the same two text files. Each language writes its own file, en.toml or fr.toml, so
// the second round doesn't meet the first one's output.
TEST(Init, WritesAClassFileThatReadsBackAsTodaysTrack) {
    scratch_dir dir;
    for (const char* language : {"en", "fr"}) {
        init_options options = options_for(dir.path(std::string(language) + ".toml"), 30, 12);
        options.language = language;
        run_init(options);
        const class_model read = read_class_file(options.output);
        // The expected class is built without a language, yet it must match in both rounds, so the
        // comparison can't hang on language or name. That is why those two are checked on their
        // own below.
        EXPECT_TRUE(same_class(read, builtin_class(options.slots, options.examiners, 30, 12)));
        EXPECT_TRUE(is_todays_track(read));
        EXPECT_EQ(read.language, language);
        // No name was given in the options, so the class is expected to be named after its
        // language code.
        EXPECT_EQ(read.name, language);
    }
}

TEST(Init, NamesTheFilesFromTheClassFilesFolder) {
    scratch_dir dir;
    // The inputs and the class file go into sibling folders, so the path from one to the other has
    // to climb first: from class/c.toml the slot file is ../data/creneaux.txt.
    std::filesystem::create_directory(dir.path() / "data");
    const std::string slots = dir.write("data/creneaux.txt", read_file(tool_slots));
    const std::string examiners = dir.write("data/colleurs.txt", read_file(tool_colleurs));
    std::filesystem::create_directory(dir.path() / "class");
    init_options options = options_for(dir.path("class/c.toml"), 4, 2);
    options.slots = slots;
    options.examiners = examiners;
    run_init(options);
    const std::string text = read_file(options.output);
    EXPECT_NE(text.find("slots = \"../data/creneaux.txt\""), std::string::npos) << text;
    // The text check covers what init writes; this one covers the reader, which must resolve the
    // same relative paths from the class file's folder to find both inputs again.
    EXPECT_TRUE(is_todays_track(read_class_file(options.output)));
}

// Today's reader refuses "Anglais", which the timetable writes: the class
// takes it, though the class is then no longer today's track.
TEST(Init, TakesTheSubjectNamesOfTheTimetable) {
    scratch_dir dir;
    init_options options = options_for(dir.path("c.toml"), 4, 2);
    options.slots = tool_slots;
    // An examiners file with a single examiner, whose second line is the subject under test.
    options.examiners = dir.write("colleurs.txt", "Ms. Smith\nAnglais\n14 3 9 2024\n+\n");
    run_init(options);
    const class_model c = read_class_file(options.output);
    // An assertion rather than an expectation, because the next line indexes the first examiner
    // and must not run on an empty list.
    ASSERT_EQ(c.examiners.size(), 1u);
    // An examiner holds its subject as an index into the class's subjects, not as a name, so the
    // name is looked up through it.
    EXPECT_EQ(c.subjects[static_cast<size_t>(c.examiners[0].subject)].name, "Anglais");
    EXPECT_FALSE(is_todays_track(c));
}

TEST(Init, StartsOnTheMondayItIsGiven) {
    scratch_dir dir;
    init_options options = options_for(dir.path("c.toml"), 6, 15);
    options.first_monday = "2026-01-05";
    run_init(options);
    const class_model c = read_class_file(options.output);
    EXPECT_EQ(c.calendar.first_monday, (civil_day{2026, 1, 5}));
    // Another week than the slot file's: the dates of the timetable change.
    EXPECT_FALSE(is_todays_track(c));
    // Three ways to be wrong: a real date that is a Tuesday, a month 13, and a date not written as
    // year-month-day.
    for (const char* wrong : {"2026-01-06", "2026-13-05", "5/1/2026"}) {
        options.first_monday = wrong;
        // The run above already wrote c.toml. Without force, a throw could come from the existing
        // file instead of the date.
        options.force = true;
        EXPECT_THROW(run_init(options), argument_error) << wrong;
    }
}

TEST(Init, EscapesWhatTomlWouldRead) {
    // Seen without the C++ escapes, the input is MP2I "B" C:\x. Each quote gains a backslash and
    // the backslash is doubled, since a lone one would start an escape in a TOML string.
    EXPECT_EQ(toml_string("MP2I \"B\" C:\\x"), "\"MP2I \\\"B\\\" C:\\\\x\"");
    EXPECT_EQ(toml_string("a\tb"), "\"a\\u0009b\"");
}

// The class file that init writes plans as today's plan does, byte for byte.
TEST(InitRun, GivesTheClassThatPlansTodaysTimetable) {
    scratch_dir dir;
    const std::string slots = example_path("year/creneaux.txt");
    const std::string colleurs = example_path("year/colleurs.txt");
    const std::string class_file = dir.path("year.toml");
    // The runs below all plan from this class file, so the test stops here if init fails.
    ASSERT_EQ(run_program(program_path("rota_tool"), {"init", slots, colleurs, "--weeks", "30",
                                                      "--groups", "12", "-o", class_file})
                  .status,
              0);
    // Options added to both commands alike: a plain run, one with several jobs, and one that also
    // polishes. The seed is fixed in each, so the two timetables can be compared.
    const std::vector<std::vector<std::string>> runs{
        {"--seed", "1", "--attempts", "30"},
        {"--seed", "4242", "--attempts", "30", "--jobs", "3"},
        {"--seed", "9", "--attempts", "10", "--polish", "--jobs", "2"},
    };
    for (const std::vector<std::string>& run : runs) {
        // This command names the text files and gives weeks and groups itself; the one after it
        // must get all of that from the class file.
        std::vector<std::string> today{"plan",    slots, colleurs,
                                       "--weeks", "30",  "--groups",
                                       "12",      "-o",  dir.path("today.csv"),
                                       "--quiet"};
        std::vector<std::string> with_class{
            "plan", "--class", class_file, "-o", dir.path("class.csv"), "--quiet"};
        today.insert(today.end(), run.begin(), run.end());
        with_class.insert(with_class.end(), run.begin(), run.end());
        run_program(program_path("rota_tool"), today);
        run_program(program_path("rota_tool"), with_class);
        // The label run[1] is the seed, which tells the failing run apart.
        EXPECT_EQ(read_file(dir.path("class.csv")), read_file(dir.path("today.csv"))) << run[1];
    }
}

// In the examiners' own slots the class file stands alone: it reads back with
// every examiner in their own slots, plans, and its timetable keeps every rule.
TEST(InitRun, WritesTheExaminersOwnSlotsThatPlanKeepingEveryRule) {
    // The folder is a prefix put straight before the file name, so it is empty or ends in a slash.
    // Weeks and groups are text because they go on a command line.
    const struct {
        const char* folder;
        const char* weeks;
        const char* groups;
    } cases[] = {{"", "6", "15"}, {"year/", "30", "12"}};
    for (const auto& one : cases) {
        // A new folder for each case, so init finds no own.toml there and needs no --force.
        scratch_dir dir;
        const std::string class_file = dir.path("own.toml");
        const std::string folder = one.folder;
        const program_result init = run_program(
            program_path("rota_tool"),
            {"init", example_path(folder + "creneaux.txt"), example_path(folder + "colleurs.txt"),
             "--weeks", one.weeks, "--groups", one.groups, "-o", class_file, "--examiner-slots"});
        ASSERT_EQ(init.status, 0) << init.err;
        const class_model read = read_class_file(class_file);
        // With both file names empty, the class no longer leans on the text files; what the
        // planner needs is in the class file.
        EXPECT_TRUE(read.slots_file.empty() && read.examiners_file.empty()) << folder;
        for (const class_slot& slot : read.slots) EXPECT_GE(slot.owner, 0) << folder;
        // An examiner's availability is now carried by the slots they own, so the separate free
        // list must be empty.
        for (const class_examiner& e : read.examiners) EXPECT_TRUE(e.free.empty()) << e.name;
        const std::string csv = dir.path("own.csv");
        const program_result plan = run_program(
            program_path("rota_tool"),
            {"plan", "--class", class_file, "-o", csv, "--seed", "1", "--quiet"});
        ASSERT_EQ(plan.status, 0) << plan.err;
        // The timetable goes through the check command, which judges it against the class file
        // rather than taking the planner's word. Both the exit status and the totals line must
        // agree.
        const program_result check =
            run_program(program_path("rota_tool"), {"check", "--class", class_file, csv});
        EXPECT_EQ(check.status, 0) << check.out;
        EXPECT_NE(check.out.find("Total: 0 hard conflicts, 0 deviations"), std::string::npos)
            << check.out;
    }
}

// init says the class's warnings as plan does: a line per subject and kind,
// each week in full with --details.
TEST(InitRun, PrintsTheWarningsGroupedAndInFullWithDetails) {
    scratch_dir dir;
    // The same command runs twice on one output, so --force is there for the second run, which
    // finds year.toml in place.
    const std::vector<std::string> init{"init",
                                        example_path("year/creneaux.txt"),
                                        example_path("year/colleurs.txt"),
                                        "--weeks",
                                        "30",
                                        "--groups",
                                        "12",
                                        "-o",
                                        dir.path("year.toml"),
                                        "--force"};
    const std::string grouped =
        "warning: Info: 12 colles due a week for 3 two-hour slots with an examiner free, in week "
        "26";
    const std::string in_full =
        "warning: week 26: 12 Info colles due, 3 two-hour slots with an examiner free\n";
    const program_result run = run_bounded("60", program_path("rota_tool"), init);
    // Position 0 means the output starts with the warning, and "Wrote " right after it means no
    // other warning follows. The grouped text has no line feed of its own, unlike the detailed
    // one, so it is added here.
    EXPECT_EQ(run.out.find(grouped + "\nWrote "), 0u) << run.out;
    std::vector<std::string> with_details = init;
    with_details.push_back("--details");
    const program_result detailed = run_bounded("60", program_path("rota_tool"), with_details);
    EXPECT_EQ(detailed.out.find(in_full + "Wrote "), 0u) << detailed.out;
}

// One failing command line and the text its error must contain; what labels the case when a check
// fails.
struct init_run {
    const char* what;
    std::vector<std::string> args;  // after "init"; OUT stands for the output
    const char* message;            // on standard error
};

class InitRuns : public testing::TestWithParam<init_run> {};

// A run that fails leaves the output as it was: absent, or the file there.
TEST_P(InitRuns, FailWithAMessageAndLeaveTheOutputAsItWas) {
    scratch_dir dir;
    const std::string out = dir.path("class.toml");
    // The unknown subject stands on the second line, which is why the expected message says
    // bad.txt:2.
    const std::string bad_colleurs = dir.write("bad.txt", "A\nChimie\n16 8 9 2025\n+\n");
    // The order matters: both rounds share the folder, so the round without an output file has to
    // come before the one that writes it.
    for (const bool exists : {false, true}) {
        if (exists) dir.write("class.toml", "kept\n");
        std::vector<std::string> args{"init"};
        for (const std::string& a : GetParam().args) {
            // The cases are built before the scratch folder exists, so they carry the placeholders
            // OUT and BAD, swapped here for the real paths.
            args.push_back(a == "OUT" ? out : a == "BAD" ? bad_colleurs : a);
        }
        const program_result run = run_program(program_path("rota_tool"), args);
        EXPECT_EQ(run.status, 2) << GetParam().what;
        EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
        // In the first round the failed run must not have created the file; in the second it must
        // not have removed it.
        EXPECT_EQ(std::filesystem::exists(out), exists);
        if (exists) {
            EXPECT_EQ(read_file(out), "kept\n");
        }
    }
}

// Most cases pass --force so that, in the round where the output exists, the refusal to replace it
// can't hide the error under test. The last case leaves it out: the missing --weeks must be
// reported even then. For the year limit, 9999-12-27 is a Monday and the second week would start
// on 10000-01-03. In the name case, the byte e9 opens a UTF-8 sequence that nothing completes, and
// the message shows it as the four characters \xe9.
INSTANTIATE_TEST_SUITE_P(
    Cases, InitRuns,
    testing::Values(
        init_run{"examiner of a subject the track does not have",
                 {example_path("creneaux.txt"), "BAD", "--weeks", "6", "--groups", "4", "-o", "OUT",
                  "--force"},
                 "bad.txt:2: subject line \"Chimie\" names no subject of the class"},
        init_run{"first Monday a Tuesday",
                 {example_path("creneaux.txt"), example_path("colleurs.txt"), "--weeks", "6",
                  "--groups", "4", "--first-monday", "2025-09-09", "-o", "OUT", "--force"},
                 "--first-monday: 2025-09-09 is a Tuesday; the Monday of that week is 2025-09-08"},
        init_run{"weeks past the last year",
                 {example_path("creneaux.txt"), example_path("colleurs.txt"), "--weeks", "2",
                  "--groups", "4", "--first-monday", "9999-12-27", "-o", "OUT", "--force"},
                 "--weeks 2: 2 weeks of colles from 9999-12-27 run into year 10000; the last slot "
                 "may fall in 9999 at the latest"},
        init_run{"a name that is not UTF-8",
                 {example_path("creneaux.txt"), example_path("colleurs.txt"), "--weeks", "6",
                  "--groups", "4", "--name", "MP\xe9", "-o", "OUT", "--force"},
                 "--name: \"MP\\xe9\" is not UTF-8 text, which a class file holds"},
        init_run{"no weeks",
                 {example_path("creneaux.txt"), example_path("colleurs.txt"), "--groups", "4", "-o",
                  "OUT"},
                 "--weeks is required"}));

// A name goes into the file's first comment as well as into its "name": a
// line feed or another control byte there must not make a file that no
// command reads back.
TEST(Init, AnyNameReadsBackAsItWasGiven) {
    scratch_dir dir;
    // The name with a zero byte is built with its length, 4, because a plain C string would end at
    // that byte and leave only "MP".
    const std::string names[] = {"MP\nx = 1",          "MP\r\n[calendar]",      "MP\x1b[2J",
                                 "MP \"2\" \\ \u00e9", std::string("MP\0B", 4), "MP\x7f\t"};
    for (const std::string& name : names) {
        init_options options = options_for(dir.path("c.toml"), 4, 2);
        options.name = name;
        options.force = true;
        run_init(options);
        const std::string text = read_file(options.output);
        // The first line must still reach the end of the comment's sentence. With "MP\nx = 1"
        // copied raw, the comment would stop after MP and "x = 1" would be read as a key.
        EXPECT_TRUE(text.substr(0, text.find('\n')).ends_with("colle timetable.")) << text;
        EXPECT_EQ(read_class_file(options.output).name, name);
    }
}

TEST(InitRun, RefusesToReplaceAClassFileWithoutForce) {
    scratch_dir dir;
    const std::string out = dir.write("class.toml", "name = \"mine\"\n");
    std::vector<std::string> args{"init",
                                  example_path("creneaux.txt"),
                                  example_path("colleurs.txt"),
                                  "--weeks",
                                  "6",
                                  "--groups",
                                  "15",
                                  "-o",
                                  out};
    const program_result refused = run_program(program_path("rota_tool"), args);
    EXPECT_EQ(refused.status, 2);
    // The whole of standard error is compared, not searched, so the refusal must be this one line
    // and nothing else.
    EXPECT_EQ(refused.err, out + ": the file exists; --force replaces it\n");
    EXPECT_EQ(read_file(out), "name = \"mine\"\n");
    // The same command with only --force added, so the flag alone accounts for the different
    // result.
    args.push_back("--force");
    const program_result replaced = run_program(program_path("rota_tool"), args);
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_TRUE(is_todays_track(read_class_file(out)));
    // The folder holds the class file and nothing more: neither the refused run nor the replacing
    // one leaves another file beside it.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"class.toml"});
}

}  // namespace
