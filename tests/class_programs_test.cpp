// End-to-end tests of check --class and export --class: the real rota_tool
// on the small class's file and timetables written beside it.
#include <nlohmann/json.hpp>

#include "calendars.h"
#include "program_runs.h"
#include "small_class.h"

namespace {

// The fixture is only read, from the source tree. A test that needs another class writes an
// altered copy into its scratch folder.
const std::string small_class_file =
    std::string(ROTA_SOURCE_DIR) + "/tests/fixtures/class/small.toml";

// Runs the built program with `args` as its command line and returns its exit status and what it
// printed on each stream. The tests below expect 0 for success, 1 from check for a timetable with
// faults, and 2 for a command line or class file that cannot be used.
program_result rota_tool(const std::vector<std::string>& args) {
    return run_program(program_path("rota_tool"), args);
}

// `text` with every `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so it ends even when `to` contains `from`, as
    // when "en" is replaced by "en". `from` must not be empty: an empty string is found at each
    // position and the loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    // When `from` is not found the text comes back unchanged and nothing says so; callers must
    // match the fixture's spelling to the character.
    return text;
}

}  // namespace

// Each case changes one line of the clean timetable and expects status 1, with a message that
// opens with the CSV's path and the number of that line.
TEST(ClassPrograms, CheckFindsEachPlantedFaultWithItsLineAndExitsOne) {
    const struct {
        const char* what;
        int line;
        // The fields start with hour, day, month and year; the group is the sixth, then come the
        // examiner and the subject. The first case puts group 3 with M. A on 15/9/2025 at 16h.
        const char* text;
        const char* message;
    } cases[] = {
        {"group beyond the class", 2, "16,15,9,2025,1,3,M. A,Maths",
         ":2: error: group 3 in a class of 2 groups"},
        {"colle on the closed day", 4, "14,23,9,2025,2,1,M. C,Info",
         ":4: error: a colle on Tue 23/9/2025 14h, a closed day"},
        {"examiner not free", 2, "16,15,9,2025,1,1,M. C,Info",
         ":2: error: examiner \"M. C\" is not available at Mon 15/9/2025 16h"},
    };
    const scratch_dir scratch;
    for (const auto& one : cases) {
        const std::string csv = scratch.write("t.csv", edited_small_csv(one.line, one.text));
        const program_result run = rota_tool({"check", "--class", small_class_file, csv});
        EXPECT_EQ(run.status, 1) << one.what << "\n" << run.out << run.err;
        // A search rather than an equality, because one edit can have several effects: the line
        // given to group 3 also leaves group 1 without its Maths of week 1.
        EXPECT_NE(run.out.find(csv + one.message), std::string::npos) << one.what << "\n"
                                                                      << run.out;
    }
}

// A colle that the calendar rules out is neither a conflict nor a deviation, so the status stays
// 0. It still costs 30 points: 180 for spacing becomes the 150 shown.
TEST(ClassPrograms, CleanTimetableExitsZeroWithOneTotal) {
    const scratch_dir scratch;
    const std::string csv = scratch.write("t.csv", small_class_csv);
    const program_result run = rota_tool({"check", "--class", small_class_file, csv});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(lines_of(run.out).back(),
              "Total: 0 hard conflicts, 0 deviations, 1 skipped colle, score 150/200 (spacing, "
              "less 30 for each skipped colle)");
    const program_result json = rota_tool({"check", "--class", small_class_file, csv, "--json"});
    EXPECT_EQ(json.status, 0);
    // If the entry were absent, operator[] on this non-const value would supply null, which
    // differs from "calendar", so the test would fail without crashing.
    EXPECT_EQ(nlohmann::json::parse(json.out)["skipped"][0]["cause"], "calendar");
}

namespace {

// The small class file written in `language`, in the scratch folder.
std::string small_class_in(const scratch_dir& scratch, const std::string& language) {
    // Each call rewrites class.toml, so a path returned earlier then leads to the newer class. The
    // loops below finish with one language before they ask for the next.
    return scratch.write("class.toml", replaced(read_file(small_class_file), "language = \"en\"",
                                                "language = \"" + language + "\""));
}

}  // namespace

TEST(ClassPrograms, CheckHeadsEachPartOfItsReportInTheClassLanguage) {
    const struct {
        const char* language;
        std::vector<std::string> headings;  // the lines after a blank one, the total last
    } cases[] = {
        {"en",
         {"Hard conflicts", "Cadence", "Skipped colles", "Examiners met", "Spacing",
          "Total: 0 hard conflicts, 0 deviations, 1 skipped colle, score 150/200 (spacing, less "
          "30 for each skipped colle)"}},
        {"fr",
         {"Conflits", "Rythme", "Colles manquantes", "Examinateurs rencontr\u00e9s", "Espacement",
          "Total : 0 conflit, 0 \u00e9cart, 1 colle manquante, score 150/200 (espacement, moins "
          "30 par colle manquante)"}},
    };
    const scratch_dir scratch;
    const std::string csv = scratch.write("t.csv", small_class_csv);
    for (const auto& one : cases) {
        const std::string class_file = small_class_in(scratch, one.language);
        const program_result run = rota_tool({"check", "--class", class_file, csv});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const std::vector<std::string> lines = lines_of(run.out);
        std::vector<std::string> headings;
        // Starts at 1 because a heading is known by the blank line before it. The first line of
        // the report is therefore never collected.
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i - 1].empty()) headings.push_back(lines[i]);
        }
        // Comparing whole lists fixes the number and the order of the parts, so a new part of the
        // report needs its heading added for both languages.
        EXPECT_EQ(headings, one.headings) << run.out;
    }
}

// Three command lines are refused: two timetables at once, a timetable without a class, and a
// class along with --groups. Status 2 sets them apart from a timetable with faults, which gives 1.
TEST(ClassPrograms, CheckTakesTheTimetableAloneWithTheClass) {
    const scratch_dir scratch;
    const std::string csv = scratch.write("t.csv", small_class_csv);
    // The inner lists name their type because a range-for cannot deduce one from nested braces.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", "--class", small_class_file, csv, csv},
          std::vector<std::string>{"check", csv},
          std::vector<std::string>{"check", "--class", small_class_file, "--groups", "2", csv}}) {
        const program_result run = rota_tool(args);
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_FALSE(run.err.empty());
    }
}

// The page's words and the calendars' events are the export tests'; here,
// that the command line reaches them: a `;` timetable read whole, both
// outputs written, and --hide-free ticking the page's box.
TEST(ClassPrograms, ExportWritesThePageAndCalendarsOfTheClass) {
    const scratch_dir scratch;
    std::string french = small_class_csv;
    for (char& c : french) {
        // Replaces each comma, so this works only while no field of the timetable holds one
        // itself.
        if (c == ',') c = ';';
    }
    const std::string csv = scratch.write("t.csv", french);
    // Each pass has its own page and calendar folder, so the second run cannot pass on files left
    // by the first.
    for (const bool hide : {false, true}) {
        const std::string page = scratch.path(hide ? "hidden.html" : "page.html");
        const std::string dir = scratch.path(hide ? "hidden" : "ics");
        std::vector<std::string> args{"export", "--class", small_class_file, csv,
                                      "--html", page,      "--ics",          dir};
        if (hide) args.push_back("--hide-free");
        const program_result run = rota_tool(args);
        // Stops here on failure, since the next lines read files that a failed run may not have
        // written.
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        // Compared with `hide` itself, so the box must be ticked with the option and unticked
        // without it.
        EXPECT_EQ(read_file(page).find("id=\"hide-free\" checked") != std::string::npos, hide);
        // The count is 5 on both passes: --hide-free changes the page and takes no event out of
        // the calendars.
        EXPECT_EQ(parsed_calendars(dir)["group-01.ics"]["events"].size(), 5u) << hide;
    }
}

// What export wrote, said in the class's language, a line per output.
TEST(ClassPrograms, ExportSaysWhatItWroteInTheClassLanguage) {
    const struct {
        const char* language;
        const char* calendars;  // the line of the calendars, before their folder
        const char* page;       // the line of the page, before its path
    } cases[] = {
        {"en", "Wrote 5 calendars in ", "Wrote "},
        {"fr", "\u00c9crit 5 calendriers dans ", "\u00c9crit "},
    };
    const scratch_dir scratch;
    const std::string csv = scratch.write("t.csv", small_class_csv);
    for (const auto& one : cases) {
        const std::string class_file = small_class_in(scratch, one.language);
        // Page and folder are named after the language, which keeps the two runs' outputs apart in
        // the one scratch folder.
        const std::string page = scratch.path(std::string(one.language) + ".html");
        const std::string dir = scratch.path(one.language);
        const program_result run =
            rota_tool({"export", "--class", class_file, csv, "--html", page, "--ics", dir});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        // Nothing else may be printed, and the calendars' line comes first even though --html
        // stands before --ics on the command line.
        EXPECT_EQ(lines_of(run.out),
                  (std::vector<std::string>{one.calendars + dir, one.page + page}))
            << one.language;
    }
}

TEST(ClassPrograms, BadClassFileWritesNothing) {
    const scratch_dir scratch;
    const std::string csv = scratch.write("t.csv", small_class_csv);
    const std::string broken = scratch.write("class.toml", "name = \"MPSI 2\"\ngroups = \n");
    const std::string page = scratch.path("page.html");
    const program_result run = rota_tool({"export", "--class", broken, csv, "--html", page});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(broken + ":2"), std::string::npos) << run.err;
    // The scratch folder is new and nothing else writes this path, so a page found here could only
    // come from the refused run.
    EXPECT_FALSE(std::filesystem::exists(page));
}

TEST(ClassPrograms, PlannedTimetableKeepsEveryHardRuleOfItsClass) {
    // Busy groups, an absent examiner, weekly limits, holidays and a closed
    // day: check reads the planner's CSV on its own and finds no conflict.
    const std::string rules = std::string(ROTA_SOURCE_DIR) + "/tests/fixtures/class/rules.toml";
    const scratch_dir scratch;
    // Two seeds, so that the rules are checked on more than one search.
    for (const char* seed : {"1", "2"}) {
        const std::string csv = scratch.path("t.csv");
        const program_result plan =
            rota_tool({"plan", "--class", rules, "-o", csv, "--seed", seed, "--polish", "--quiet"});
        // Both passes write the same t.csv. Without stopping here, a failed second plan would
        // leave check to read the first seed's timetable.
        ASSERT_EQ(plan.status, 0) << plan.err;
        const program_result check = rota_tool({"check", "--class", rules, csv, "--json"});
        EXPECT_EQ(check.status, 0) << seed << "\n" << check.out;
        EXPECT_EQ(nlohmann::json::parse(check.out)["conflicts"].size(), 0u) << seed;
    }
}

TEST(ClassPrograms, NamesFromTheFilesReachTheTerminalEscaped) {
    // A class whose examiner and subject names would break report lines and
    // clear the screen, the examiner free at an hour when no slot starts so
    // that a warning names him; timetables whose examiner would forge a total.
    const scratch_dir scratch;
    std::string toml = read_file(small_class_file);
    toml = replaced(toml, R"("M. A")", R"("M.\nA\u001b[2J")");
    // The closing bracket in the pattern confines the change to a list that ends with "Wed 10";
    // the added "Fri 9" is the hour the warning names.
    toml = replaced(toml, R"("Wed 10"])", R"("Wed 10", "Fri 9"])");
    toml = replaced(toml, R"("Info")", R"("In\nfo")");
    const std::string hostile = scratch.write("hostile.toml", toml);
    // This timetable still says "M. A" and "Info", names the hostile class no longer has. Check
    // therefore counts 0 colles with its examiner and 3 Info colles missing, where the planner,
    // using the class's own names, misses 1.
    const std::string clean = scratch.write("t.csv", small_class_csv);
    // Quoted as CSV requires for a field with a line feed in it; otherwise the record would end in
    // the middle of the name.
    const std::string forging = "\"Evil\nTotal: forged\"";
    std::vector<std::string> lines = lines_of(small_class_csv);
    lines[2] = "16,15,9,2025,1,2," + forging + ",Maths";  // kept by the repair
    lines[5] = "16,22,9,2025,1,1," + forging + ",Maths";  // replanned by it
    const std::string evil = scratch.write("evil.csv", joined_lines(lines));
    const std::string plan_out = scratch.path("out.csv");
    // The form the terminal must get: a backslash and an n for the line feed, and \x1b spelled out
    // for the escape character.
    const std::string warned = "warning: M.\\nA\\x1b[2J is free on Fri 9h, when no slot starts";
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string shown;
        // Warnings are expected on the error stream, reports on the standard output.
        bool on_stderr;
    } cases[] = {
        {"check's warnings", {"check", "--class", hostile, clean}, warned, true},
        {"export's warnings",
         {"export", "--class", hostile, clean, "--html", scratch.path("p.html")},
         warned,
         true},
        {"plan's warnings",
         {"plan", "--class", hostile, "-o", plan_out, "--seed", "1"},
         warned,
         true},
        {"the examiners met",
         {"check", "--class", hostile, clean},
         "  group 1: M.\\nA\\x1b[2J 0,",
         false},
        {"check's skipped colles",
         {"check", "--class", hostile, clean, "--details"},
         "  group 2, week 2: In\\nfo: the calendar",
         false},
        {"check's skipped colles by subject",
         {"check", "--class", hostile, clean},
         "\nIn\\nfo: 3 missing, 1 to 2 per group (groups 1 ×2, 2)\n",
         false},
        {"plan's skipped colles",
         {"plan", "--class", hostile, "-o", plan_out, "--seed", "1", "--details"},
         "    group 2, week 2: In\\nfo: the calendar",
         false},
        {"plan's skipped colles by subject",
         {"plan", "--class", hostile, "-o", plan_out, "--seed", "1"},
         "  In\\nfo: 1 missing, 0 to 1 per group (group 2)\n",
         false},
        {"diff",
         {"diff", clean, evil},
         "Maths moved from Mme B Mon 16h to Evil\\nTotal: forged Mon",
         false},
        {"the repair's changes",
         {"plan", "--class", small_class_file, "--keep", evil, "--from-week", "2", "-o", plan_out,
          "--seed", "1"},
         "Maths moved from Evil\\nTotal: forged Mon 16h to ",
         false},
        {"the repair's kept conflicts",
         {"plan", "--class", small_class_file, "--keep", evil, "--from-week", "2", "-o", plan_out,
          "--seed", "1"},
         "out.csv:3: kept as it was, though the class now refuses it: examiner "
         "\"Evil\\nTotal: forged\"",
         false},
    };
    for (const auto& c : cases) {
        const program_result run = rota_tool(c.args);
        // Status 1 is allowed because some of these timetables do not fit the class they are
        // checked against; 2 would mean that the run was refused and showed nothing useful.
        EXPECT_LT(run.status, 2) << c.what << "\n" << run.err;
        const std::string& shown = c.on_stderr ? run.err : run.out;
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.what << ":\n" << shown;
        // Both streams are searched for the raw names, so one that slips out on the stream not
        // examined above is caught too.
        for (const char* raw : {"\x1b", "M.\nA", "In\nfo", "Evil\nTotal"}) {
            EXPECT_EQ((run.out + run.err).find(raw), std::string::npos) << c.what << ":\n"
                                                                        << run.out << run.err;
        }
    }
}

// A row of the page's table of missing colles, in English.
std::string missing_row(const std::string& subject, int count, const std::string& groups) {
    // The subject and the groups go in as given, so callers pass them exactly as the page shows
    // them, such as "1, 2".
    return "<tr><td>" + subject + "</td><td data-label=\"Missing colles\">" +
           std::to_string(count) + "</td><td class=\"groups\" data-label=\"Groups\">" + groups +
           "</td></tr>";
}

TEST(ClassPrograms, PageOpensWithTheTotalsOfTheCheckAndEndsWithItsStatistics) {
    // The clean timetable misses group 2's Info of week 2 (the closed day);
    // group 2's Info moved to week 1 leaves its phase and group 1's Info
    // there; a group beyond the class takes group 1's Maths of week 1.
    const struct {
        const char* what;
        int line;  // 0: the clean timetable
        const char* text;
        const char* language;
        // Each part is sought on its own, so their order on the page is not checked. The last case
        // joins two rows with a line feed to require Maths directly above Info.
        std::vector<std::string> shown;
    } cases[] = {
        {"clean",
         0,
         "",
         "en",
         {"<p class=\"clean\">No conflict found; no deviation; 1 missing colle.</p>",
          missing_row("Info", 1, "2"), "<h2>Statistics</h2>",
          "<tr><td>2</td><td>3</td><td>0</td><td>0</td><td class=\"missing\">1</td></tr>",
          "M. C <small>Info</small></td><td>1</td><td></td><td>1</td><td class=\"total\">2</td>"}},
        {"clean, in French",
         0,
         "",
         "fr",
         {"<p class=\"clean\">Aucun conflit ; aucun \u00e9cart ; 1 colle manquante.</p>",
          "<th>Colles manquantes</th>", "<h2>Statistiques</h2>", "<th>manquantes</th>"}},
        {"a deviation",
         4,
         "14,16,9,2025,2,2,M. C,Info",
         "en",
         {"No conflict found; 1 deviation; 2 missing colles.", missing_row("Info", 2, "1, 2")}},
        {"a conflict",
         2,
         "16,15,9,2025,1,3,M. A,Maths",
         "en",
         {"<p class=\"faulty\">1 conflict; no deviation; 2 missing colles.</p>",
          missing_row("Maths", 1, "1") + "\n" + missing_row("Info", 1, "2")}},
    };
    const scratch_dir scratch;
    for (const auto& one : cases) {
        const std::string toml = scratch.write(
            "class.toml", replaced(read_file(small_class_file), "language = \"en\"",
                                   "language = \"" + std::string(one.language) + "\""));
        const std::string csv = scratch.write(
            "t.csv", one.line == 0 ? small_class_csv : edited_small_csv(one.line, one.text));
        const std::string page = scratch.path("page.html");
        // The cases share one path; removing the page first means that what is read below comes
        // from this run. Removing a file that does not exist is no error.
        std::filesystem::remove(page);
        const program_result run = rota_tool({"export", csv, "--class", toml, "--html", page});
        // Export succeeds even for the timetable with a conflict, on which check exits with 1:
        // here the page itself reports the fault.
        ASSERT_EQ(run.status, 0) << one.what << "\n" << run.err;
        const std::string html = read_file(page);
        for (const std::string& part : one.shown) {
            EXPECT_NE(html.find(part), std::string::npos) << one.what << ": " << part;
        }
    }
}
