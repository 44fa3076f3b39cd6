// rota_tool plan, check and export --school end to end, on schools of two
// small classes that share an examiner or a room: no one is in two places
// at once across classes, by a judge of this file that reads the CSVs
// written; a bad school file is refused at its line and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "program_runs.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

// One small class: `groups` groups due maths every week, its examiner
// taking colles at `slots` (an examiner's own slots, each with its room),
// and a second one at `second_examiner_slots` when there are any.
struct small_class {
    std::string name;
    std::string examiner;
    std::string slots;  // TOML list items, such as "\"Mon 17 B12\""
    // The defaults from here on describe two groups over two weeks of one-hour maths, so 2 x 2 = 4
    // colles due, and a case can give just the three strings above. Cases fill the fields by
    // position: a field added in the middle would shift their values.
    std::string first_monday = "2026-09-14";
    int weeks = 2;
    int groups = 2;
    std::string second_examiner_slots = "";  // M. Leroy's, a second examiner of maths
    int hours = 1;                           // of a colle of maths
};

std::string class_text(const small_class& c, const std::string& language) {
    // The date goes in without quotes, as a TOML date, while names and the language are quoted
    // strings; the slots bring their own quotes.
    return "name = \"" + c.name + "\"\ngroups = " + std::to_string(c.groups) + "\nlanguage = \"" +
           language + "\"\n\n[calendar]\nfirst_monday = " + c.first_monday +
           "\nweeks = " + std::to_string(c.weeks) +
           "\n\n[[subject]]\nname = \"Maths\"\nhours = " + std::to_string(c.hours) +
           "\n\n[[examiner]]\nname = \"" + c.examiner + "\"\nsubject = \"Maths\"\nslots = [" +
           c.slots + "]\n" +
           (c.second_examiner_slots.empty()
                ? ""
                : "\n[[examiner]]\nname = \"M. Leroy\"\nsubject = \"Maths\"\nslots = [" +
                      c.second_examiner_slots + "]\n");
}

// The school file and its two classes a.toml and b.toml in `dir`.
std::string write_school(const scratch_dir& dir, const small_class& a, const small_class& b,
                         const std::string& language = "en") {
    // The file names matter to the callers, which expect timetables called a.csv and b.csv. A is
    // listed before B, whatever the two classes hold.
    dir.write("a.toml", class_text(a, language));
    dir.write("b.toml", class_text(b, language));
    return dir.write("school.toml", "name = \"Test school\"\nlanguage = \"" + language +
                                        "\"\nclasses = [\"a.toml\", \"b.toml\"]\n");
}

// A colle of a CSV as this judge reads it: its day, hours, examiner, room.
struct read_colle {
    std::string file;
    // Numbered from 1 with the header counted, so the first line after the header is 2.
    int line;
    // Year, month and day in that order, compared as a whole.
    std::tuple<int, int, int> day;
    int from;
    // The hour at which the colle is over, itself free: two hours from 17h give `from` 17 and `to`
    // 19.
    int to;
    std::string examiner;
    std::string room;
};

// The examiner's name as one person: trimmed, single spaces, lower case.
std::string same_person(const std::string& name) {
    std::string key;
    for (char ch : name) {
        // A space is dropped while the key is empty or already ends in one, so a run shrinks to
        // one space and leading ones vanish. At most one can remain at the end, removed after the
        // loop: "  m.  MARTIN " becomes "m. martin".
        if (ch == ' ' && (key.empty() || key.back() == ' ')) continue;
        // tolower is undefined for a negative value other than EOF, which a plain char holding a
        // UTF-8 byte can be, hence the cast.
        key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    }
    if (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

// Reads the columns by position: hour, day, month, year, length, group, examiner, subject, room.
// Fields are cut at each comma with no regard for quotes, so the names in the test classes must
// hold none.
std::vector<read_colle> colles_in(const std::string& path) {
    std::vector<read_colle> colles;
    const std::vector<std::string> lines = lines_of(read_file(path));
    // Starts past the header; i + 1 is then the line as an editor counts it.
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> f;
        std::stringstream fields(lines[i]);
        for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
        // A line with group 0 is not counted as a colle. The slots read here need a room: getline
        // gives no field after a final comma, so a line ending in one has eight fields and is
        // passed over.
        if (f.size() < 9 || f[5] == "0") continue;
        const int hour = std::stoi(f[0]);
        colles.push_back({path,
                          static_cast<int>(i + 1),
                          {std::stoi(f[3]), std::stoi(f[2]), std::stoi(f[1])},
                          hour,
                          hour + std::stoi(f[4]),
                          same_person(f[6]),
                          f[8]});
    }
    return colles;
}

// Every pair of colles of two files at overlapping times with one examiner
// or in one room, as "a.csv:2 b.csv:3".
std::vector<std::string> clashes_between(const std::string& a, const std::string& b) {
    std::vector<std::string> clashes;
    for (const read_colle& x : colles_in(a)) {
        for (const read_colle& y : colles_in(b)) {
            // Both ends are compared strictly, so colles that follow each other do not meet: 17-18
            // and 18-19 fail on 18 < 18, while 17-19 and 18-19 overlap.
            const bool at_once = x.day == y.day && x.from < y.to && y.from < x.to;
            // A pair gives one entry even when examiner and room both agree. Rooms are compared
            // letter for letter, examiners by the key of same_person.
            if (at_once && (x.examiner == y.examiner || x.room == y.room)) {
                clashes.push_back(x.file + ":" + std::to_string(x.line) + " " + y.file + ":" +
                                  std::to_string(y.line));
            }
        }
    }
    return clashes;
}

// Counts the lines colles_in keeps, so a slot with group 0 does not add to it.
int colles_planned(const std::string& path) { return static_cast<int>(colles_in(path).size()); }

program_result plan_school(const std::string& school, const std::string& dir,
                           std::vector<std::string> more = {}) {
    // The fixed seed makes the draws repeatable, and `more` comes last for options such as --json
    // or --keep. Going through run_bounded, a search that does not end is killed after 60 seconds
    // and fails the test.
    std::vector<std::string> args{"plan", "--school", school, "-o", dir, "--seed", "1"};
    args.insert(args.end(), more.begin(), more.end());
    return run_bounded("60", program_path("rota_tool"), args);
}

// A school of two classes of two groups, each with one slot a week, M. Martin's;
// its school file.
std::string write_small_school(const scratch_dir& dir) {
    // One slot a week for two groups leaves half of the colles unplanned, which the callers
    // accept. The two days differ, so the classes do not compete for M. Martin.
    return write_school(dir, {"A", "M. Martin", "\"Mon 17 B12\""},
                        {"B", "M. Martin", "\"Tue 17 C3\""});
}

// The same planned into dir/out.
std::string planned_small_school(const scratch_dir& dir) {
    const std::string school = write_small_school(dir);
    const program_result run = plan_school(school, dir.path("out"));
    // EXPECT and not ASSERT: gtest's fatal assertions return without a value, so they compile just
    // in void functions. The school's path is returned even after a failed plan.
    EXPECT_EQ(run.status, 0) << run.err;
    return school;
}

struct sharing_case {
    const char* what;
    small_class a;
    small_class b;
    int colles;               // planned in both classes together
    // Compared whole, so "" asks for a standard error with nothing in it.
    const char* warnings;     // standard error, the school's folder written @/
    const char* shared_line;  // of the summary's shared examiners, or "" for none
};

// The colles follow from needs and free hours. In "hours enough" the 2 groups of each class need 4
// hours a week and four distinct hours exist: 8 over 2 weeks. In "hours short" both classes want
// the same two Monday hours: 2 a week, 4 in all. With the shared room, Mon 17 serves one class,
// Mon 18 and Tue 18 one each: 3 a week, 6 in all. Calendars a week apart meet on 2026-09-21 alone,
// so 3 of 4 colles stand.
const sharing_case sharing_cases[] = {
    {"hours enough",
     {"A", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\""},
     {"B", "M. Martin", "\"Tue 17 C3\", \"Tue 18 C3\""},
     8,
     "",
     "M. Martin (A, B): 4 h a week at most, 4.0 on average"},
    {"hours short",
     {"A", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\""},
     {"B", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\""},
     4,
     // One examiner's own room at one time in both classes: no warning of the room.
     "warning: @/a.toml:13: M. Martin: the classes A, B need at least 4 h of colles a week of this "
     "examiner at the busiest, which their other examiners cannot take, and the slots hold 2 h: "
     "some colles will be missing\n",
     "M. Martin (A, B): 2 h a week at most, 2.0 on average"},
    {"a room shared by two examiners",
     {"A", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\""},
     {"B", "Mme Durand", "\"Mon 17 B12\", \"Tue 18 B12\""},
     6,
     "warning: @/a.toml:16: room B12 is booked by A and by B (@/b.toml:16) at the same time, Mon "
     "17h: one class at a time holds colles there\n",
     ""},
    {"a name in another case and with spaces",
     {"A", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\""},
     {"B", "  m.  MARTIN ", "\"Mon 17 C3\", \"Tue 18 C3\""},
     6,
     "warning: @/a.toml:13: M. Martin: the classes A, B need at least 4 h of colles a week of this "
     "examiner at the busiest, which their other examiners cannot take, and the slots hold 3 h: "
     "some colles will be missing\n",
     "M. Martin (A, B): 3 h a week at most, 3.0 on average"},
    // A's two-hour colle from 17h holds M. Martin at 18h too.
    {"a two-hour colle",
     {"A", "M. Martin", "\"Mon 17-19 B12\"", "2026-09-14", 2, 1, "", 2},
     {"B", "M. Martin", "\"Mon 18 C3\", \"Tue 18 C3\"", "2026-09-14", 2, 1},
     4,
     "",
     "M. Martin (A, B): 3 h a week at most, 3.0 on average"},
    // B's first week is A's second: the days meet, not the weeks' numbers.
    {"calendars a week apart",
     {"A", "M. Martin", "\"Mon 17 B12\"", "2026-09-14", 2, 1},
     {"B", "M. Martin", "\"Mon 17 C3\"", "2026-09-21", 2, 1},
     3,
     "warning: @/a.toml:13: M. Martin: the classes A, B need at least 2 h of colles a week of this "
     "examiner at the busiest, which their other examiners cannot take, and the slots hold 1 h: "
     "some colles will be missing\n",
     "M. Martin (A, B): 1 h a week at most, 1.0 on average"},
};

// gtest finds this function by the argument's type and shows `what` when a case fails, instead of
// the bytes of the struct.
void PrintTo(const sharing_case& c, std::ostream* out) { *out << c.what; }

class SchoolSharing : public testing::TestWithParam<sharing_case> {};

// Judges the plan three ways: by the CSVs as read here, by the tool's own count of clashes on
// standard output, and by check --school on the folder just written. The number of colles is
// compared too, since a plan that left the slots empty would have no clash either.
TEST_P(SchoolSharing, PlansNoExaminerNorRoomTwiceAtOnce) {
    const sharing_case& c = GetParam();
    scratch_dir dir;
    const std::string school = write_school(dir, c.a, c.b);
    const program_result run = plan_school(school, dir.path("out"));
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string a = dir.path("out/a.csv");
    const std::string b = dir.path("out/b.csv");
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the clashing lines.
    EXPECT_EQ(clashes_between(a, b), std::vector<std::string>{});
    EXPECT_EQ(colles_planned(a) + colles_planned(b), c.colles);
    EXPECT_NE(run.out.find("Clashes between classes: 0\n"), std::string::npos) << run.out;
    std::string warnings = run.err;
    // The scratch folder's path differs from run to run, so each occurrence becomes @/ before the
    // comparison. Searching again from the start comes to an end because the text put in does not
    // contain the path.
    for (size_t at = warnings.find(dir.path("")); at != std::string::npos;
         at = warnings.find(dir.path(""))) {
        warnings.replace(at, dir.path("").size(), "@/");
    }
    EXPECT_EQ(warnings, c.warnings);
    // An empty string stands for no shared examiner, for which the summary has a line of its own.
    if (*c.shared_line != '\0') {
        EXPECT_NE(run.out.find(std::string("Shared examiners:\n  ") + c.shared_line + "\n"),
                  std::string::npos)
            << run.out;
    } else {
        EXPECT_NE(run.out.find("Shared examiners: none\n"), std::string::npos) << run.out;
    }
    const program_result checked = run_bounded("30", program_path("rota_tool"),
                                               {"check", "--school", school, dir.path("out")});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, SchoolSharing, testing::ValuesIn(sharing_cases),
                         [](const testing::TestParamInfo<sharing_case>& info) {
                             // gtest accepts just letters, digits and underscores in a test's
                             // name, and these descriptions hold spaces.
                             return test_name_of(info.param.what);
                         });

// Planned first, A may take M. Martin's hours, which B needs and A does not:
// whatever the seed, B then goes first and both classes get every colle.
TEST(SchoolPlan, PlansFirstAClassThatLostCollesToTheOthers) {
    scratch_dir dir;
    // M. Leroy's two Tuesday hours can take A's 2 colles a week, while B has no examiner but M.
    // Martin, whose two Monday hours are exactly what its 2 groups need. Each Monday hour given to
    // A therefore costs B a colle.
    const std::string school = write_school(dir,
                                            {"A", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\"",
                                             "2026-09-14", 2, 2, "\"Tue 17 C1\", \"Tue 18 C1\""},
                                            {"B", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\""});
    // Several seeds, because the hours A takes when it goes first may depend on the draw. Each
    // seed writes to a folder of its own.
    for (const char* seed : {"1", "2", "3", "4"}) {
        const std::string out = dir.path(std::string("out") + seed);
        const program_result run =
            run_bounded("60", program_path("rota_tool"),
                        {"plan", "--school", school, "-o", out, "--seed", seed});
        ASSERT_EQ(run.status, 0) << run.err;
        // 2 classes x 2 groups x 2 weeks = 8, so no colle is lost.
        EXPECT_EQ(colles_planned(out + "/a.csv") + colles_planned(out + "/b.csv"), 8) << seed;
        // The order need not be reported for each seed, so its text is compared just when present;
        // the count above has to hold in both cases.
        if (run.out.find("Planned in the order ") != std::string::npos) {
            EXPECT_NE(run.out.find("Planned in the order B, A, the classes that lost the most "
                                   "colles first\nClashes between classes: 0\n"),
                      std::string::npos)
                << run.out;
        }
        EXPECT_EQ(clashes_between(out + "/a.csv", out + "/b.csv"), std::vector<std::string>{});
    }
}

// Both classes want the single Monday hour: 2 groups each make 4 hours needed a week, for 1 hour
// there is. The French output is compared with its own punctuation, such as the space before a
// colon and the decimal comma of 1,0.
TEST(SchoolPlan, SpeaksTheSchoolsLanguage) {
    scratch_dir dir;
    const small_class a{"A", "M. Martin", "\"Mon 17 B12\""};
    const std::string school = write_school(dir, a, {"B", "M. Martin", "\"Mon 17 B12\""}, "fr");
    const program_result run = plan_school(school, dir.path("out"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("attention : " + dir.path("a.toml") +
                           ":13: M. Martin : les classes A, B demandent au moins 4 h de colles par "
                           "semaine à ce colleur"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("== Établissement : Test school ==\nConflits entre classes : 0\n"
                           "Colleurs partagés :\n  M. Martin (A, B) : 1 h par semaine au plus, "
                           "1,0 en moyenne\n"),
              std::string::npos)
        << run.out;
}

// Each class's CSV is its own, named after its class file, and reads back
// as check --class reads a class's timetable.
TEST(SchoolPlan, WritesOneTimetableAClassNamedAfterItsFile) {
    scratch_dir dir;
    const std::string school =
        write_school(dir, {"A", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\""},
                     {"B", "M. Martin", "\"Tue 17 C3\""});
    // Plans with two jobs and with --polish, options the other tests here leave out.
    const program_result run = plan_school(school, dir.path("out"), {"--jobs", "2", "--polish"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The whole listing is compared, so a temporary file left in the folder would fail the test.
    EXPECT_EQ(names_in(dir.path("out")), (std::vector<std::string>{"a.csv", "b.csv"}));
    for (const char* name : {"a", "b"}) {
        const std::string csv = dir.path(std::string("out/") + name + ".csv");
        EXPECT_NE(run.out.find("Timetable written to " + csv + "\n"), std::string::npos);
        // B has one slot a week for two groups, so its timetable lacks colles; check is still
        // expected to answer 0.
        const program_result checked =
            run_bounded("30", program_path("rota_tool"),
                        {"check", "--class", dir.path(std::string(name) + ".toml"), csv});
        EXPECT_EQ(checked.status, 0) << checked.out;
        // Takes the text before the first newline. colles_in reads these columns by position, so a
        // change of their order has to be made there too.
        EXPECT_EQ(read_file(csv).substr(0, read_file(csv).find('\n')),
                  "hour,day,month,year,length,group,colleur,matiere,salle");
    }
}

// The school of the two classes planned into dir/old, to repair; its file.
std::string planned_into_old(const scratch_dir& dir, const small_class& a, const small_class& b) {
    const std::string school = write_school(dir, a, b);
    // Written to old because the repairs read it back with --keep and write to new, which leaves
    // both folders to compare.
    const program_result run = plan_school(school, dir.path("old"));
    EXPECT_EQ(run.status, 0) << run.err;
    return school;
}

// Plans three weeks, changes B's slots, then repairs from week 2. A and B now both have Monday
// 17h, in different rooms, so the clash to avoid is M. Martin's. Week 1 must stay as it was, even
// B's Tuesday 17h, which the new slot list no longer has.
TEST(SchoolPlan, RepairKeepsEveryClassesPastAndPlansTheRestAroundTheOthers) {
    scratch_dir dir;
    const small_class a{"A", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\"", "2026-09-14", 3};
    const small_class b{"B", "M. Martin", "\"Tue 17 C3\", \"Tue 18 C3\"", "2026-09-14", 3};
    const std::string school = planned_into_old(dir, a, b);
    // B's examiner now also gives Monday 17h, where A has its colles.
    small_class moved = b;
    moved.slots = "\"Mon 17 C3\", \"Tue 18 C3\"";
    // The school file refers to b.toml by its path, so rewriting the class under the same name is
    // enough for the repair to read the new slots.
    dir.write("b.toml", class_text(moved, "en"));
    const program_result run =
        plan_school(school, dir.path("new"), {"--keep", dir.path("old"), "--from-week", "2"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* name : {"a.csv", "b.csv"}) {
        const std::vector<std::string> old_lines =
            lines_of(read_file(dir.path("old") + "/" + name));
        const std::vector<std::string> new_lines =
            lines_of(read_file(dir.path("new") + "/" + name));
        // Guards begin() + 3 below, which would run past the end of a shorter file.
        ASSERT_GE(new_lines.size(), 3u);
        // The header and week 1's two slots, as they were.
        EXPECT_EQ(std::vector<std::string>(new_lines.begin(), new_lines.begin() + 3),
                  std::vector<std::string>(old_lines.begin(), old_lines.begin() + 3));
    }
    EXPECT_EQ(clashes_between(dir.path("new/a.csv"), dir.path("new/b.csv")),
              std::vector<std::string>{});
    // The count agrees with the three lines compared above, the header and the two slots of week
    // 1.
    EXPECT_NE(run.out.find("Kept 3 lines of " + dir.path("old/a.csv")), std::string::npos)
        << run.out;
}

// A class whose weeks end before the repair's is kept whole, and the
// others are planned around all of its colles.
TEST(SchoolPlan, RepairKeepsWholeAClassWhoseWeeksAreOver) {
    scratch_dir dir;
    // A's weeks begin on 2026-09-14 and 2026-09-21, so a repair from week 3 finds them over, while
    // B still has weeks 3 and 4 to plan.
    const small_class a{"A", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\"", "2026-09-14", 2};
    const small_class b{"B", "M. Martin", "\"Mon 17 C3\", \"Tue 18 C3\"", "2026-09-14", 4};
    const std::string school = planned_into_old(dir, a, b);
    const program_result run =
        plan_school(school, dir.path("new"), {"--keep", dir.path("old"), "--from-week", "3"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The kept timetable must be the same to the byte, header and order of lines included.
    EXPECT_EQ(read_file(dir.path("new/a.csv")), read_file(dir.path("old/a.csv")));
    // The message gives the last week by its Monday, 2026-09-14 plus 7 days. The texts are
    // compared as one block, so their order counts as well.
    EXPECT_NE(
        run.out.find("== A (" + dir.path("a.toml") + ") ==\nKept whole: " + dir.path("old/a.csv") +
                     ", whose weeks of colles end before the repair's (the last from "
                     "2026-09-21)\nTimetable written to " +
                     dir.path("new/a.csv") + "\n"),
        std::string::npos)
        << run.out;
    EXPECT_EQ(clashes_between(dir.path("new/a.csv"), dir.path("new/b.csv")),
              std::vector<std::string>{});
}

// Two classes' CSVs written by hand, their second lines at one time.
struct planted_case {
    // Names the test and is also the `kind` expected in the JSON, so rewording it changes what is
    // checked.
    const char* what;
    const char* b_examiner;
    const char* b_room;
    // The examiner is spelt here as in class A, even where B writes M. MARTIN.
    const char* said;
};

// Each case shares one thing with A's line, which has M. Martin in B12: the first has the same
// examiner in another room, the second the same room with another examiner. That leaves one reason
// for the clash, and one message.
const planted_case planted_cases[] = {
    {"examiner", "M. MARTIN", "C3", "M. Martin in two colles at once, Mon 14/9/2026 17h"},
    {"room", "Mme Durand", "B12", "room B12 in two colles at once, Mon 14/9/2026 17h"},
};

void PrintTo(const planted_case& c, std::ostream* out) { *out << c.what; }

class SchoolCheck : public testing::TestWithParam<planted_case> {};

TEST_P(SchoolCheck, NamesBothLinesOfAClashBetweenClasses) {
    const planted_case& c = GetParam();
    scratch_dir dir;
    // With one week and one group, a single line is the full timetable of a class, so the clash is
    // all there is to find.
    const std::string school = write_school(
        dir, {"A", "M. Martin", "\"Mon 17 B12\"", "2026-09-14", 1, 1},
        {"B", c.b_examiner, std::string("\"Mon 17 ") + c.b_room + "\"", "2026-09-14", 1, 1});
    fs::create_directory(dir.path("out"));
    const std::string header = "hour,day,month,year,length,group,colleur,matiere,salle\n";
    dir.write("out/a.csv", header + "17,14,9,2026,1,1,M. Martin,Maths,B12\n");
    dir.write("out/b.csv",
              header + "17,14,9,2026,1,1," + c.b_examiner + ",Maths," + c.b_room + "\n");
    const std::vector<std::string> args{"check", "--school", school, dir.path("out")};
    const program_result text = run_bounded("30", program_path("rota_tool"), args);
    // Status 1 says that the check ran and found something; the refusals in these tests end with
    // 2.
    EXPECT_EQ(text.status, 1) << text.out << text.err;
    EXPECT_NE(text.out.find("Clashes between classes: 1\n  " + dir.path("out/a.csv") +
                            ":2 (A) and " + dir.path("out/b.csv") + ":2 (B): " + c.said + "\n"),
              std::string::npos)
        << text.out;
    std::vector<std::string> with_json = args;
    with_json.push_back("--json");
    const program_result json_run = run_bounded("30", program_path("rota_tool"), with_json);
    EXPECT_EQ(json_run.status, 1);
    // at(0) throws when the list is empty, which gtest reports as a failure of this test.
    const nlohmann::json clash = nlohmann::json::parse(json_run.out)["clashes"].at(0);
    EXPECT_EQ(clash["kind"], c.what);
    EXPECT_EQ(clash["colles"][0]["class"], "A");
    EXPECT_EQ(clash["colles"][0]["line"], 2);
    EXPECT_EQ(clash["colles"][1]["class"], "B");
    EXPECT_EQ(clash["colles"][1]["file"], dir.path("out/b.csv"));
}

INSTANTIATE_TEST_SUITE_P(Planted, SchoolCheck, testing::ValuesIn(planted_cases),
                         [](const testing::TestParamInfo<planted_case>& info) {
                             // Each `what` of these cases is one word and already a valid test
                             // name, so it is used unchanged.
                             return std::string(info.param.what);
                         });

// Exports one planned school to a page, calendars and a workbook in a single run. B writes the
// examiner in lower case: the examiner's calendar and the page's heading join both spellings under
// A's, while the workbook, whose sheets go by class, keeps B's own.
TEST(SchoolExport, WritesAPageOfEveryClassEachExaminersCalendarAcrossClassesAndOneWorkbook) {
    scratch_dir dir;
    const std::string school =
        write_school(dir, {"A", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\""},
                     {"B", "m. martin", "\"Tue 17 C3\", \"Tue 18 C3\""});
    ASSERT_EQ(plan_school(school, dir.path("out")).status, 0);
    const program_result run =
        run_bounded("30", program_path("rota_tool"),
                    {"export", "--school", school, dir.path("out"), "--html", dir.path("page.html"),
                     "--ics", dir.path("cal"), "--xlsx", dir.path("book.xlsx")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The order of the sheets is compared too: grid, statistics, groups, then examiner, A before
    // B. The class name leads each title because both classes have a Group 1 and a workbook cannot
    // hold two sheets of one name.
    EXPECT_EQ(sheet_names_in(dir.path("book.xlsx")),
              (std::vector<std::string>{"A Colloscope", "A Statistics", "A Group 1", "A Group 2",
                                        "A M. Martin", "B Colloscope", "B Statistics", "B Group 1",
                                        "B Group 2", "B m. martin"}));
    // The examiner's calendar stands beside the class folders because it covers both classes;
    // those of the groups stay inside their class's folder.
    EXPECT_EQ(names_in(dir.path("cal")),
              (std::vector<std::string>{"a", "b", "examiner-m-martin.ics"}));
    EXPECT_EQ(names_in(dir.path("cal/a")),
              (std::vector<std::string>{"group-01.ics", "group-02.ics"}));
    const std::string examiner = read_file(dir.path("cal/examiner-m-martin.ics"));
    // Both groups of a class have a colle each week, since hours suffice, so an event of group 1
    // in A and one of group 2 in B must exist however the slots were drawn.
    EXPECT_NE(examiner.find("SUMMARY:A \u2014 Maths with M. Martin (group 1)"), std::string::npos);
    EXPECT_NE(examiner.find("SUMMARY:B \u2014 Maths with M. Martin (group 2)"), std::string::npos);
    const std::string group = read_file(dir.path("cal/b/group-01.ics"));
    EXPECT_NE(group.find("X-WR-CALNAME:B \u2014 Colles of group 1"), std::string::npos);
    const std::string page = read_file(dir.path("page.html"));
    // Texts that depend on the two classes being joined: ids led by the class, as b/hide-free, M.
    // Martin's 2 + 2 = 4 hours a week, and a row for B on Tuesday 15/9/2026, the day after the
    // first Monday.
    for (const char* part : {"<section class=\"page\" id=\"a\"><h1>Colles \u2014 A</h1>",
                             "<section class=\"page\" id=\"b\"><h1>Colles \u2014 B</h1>",
                             "<h3>M. Martin (A, B): 4 h a week at most, 4.0 on average</h3>",
                             "<td>Tue 15/9/2026</td><td>17h\u201318h</td><td>B</td>",
                             "<input type=\"checkbox\" id=\"b/hide-free\"><label class=\"toggle\" "
                             "for=\"b/hide-free\">",
                             "<section id=\"a/totals\"><p class=\"clean\">No conflict found",
                             "<section id=\"b/totals\"><p class=\"clean\">No conflict found",
                             "<section id=\"a/statistics\">", "<section id=\"b/statistics\">",
                             "<a href=\"#a\"><b>Colles \u2014 A</b></a>", "<a href=\"#b/group-1\">",
                             "input[id$=\"/hide-free\"]:checked ~ .grid-scroll tbody.free-slots"}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
}

// Two classes sharing no examiner, planned into dir/out and exported with `outputs`.
void export_two_classes(const scratch_dir& dir, const std::vector<std::string>& outputs) {
    const std::string school =
        write_school(dir, {"A", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\""},
                     {"B", "M. Durand", "\"Tue 17 C3\", \"Tue 18 C3\""});
    // A fatal assertion leaves just this helper, not the test that called it; the callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE so that they stop as well.
    ASSERT_EQ(plan_school(school, dir.path("out")).status, 0);
    std::vector<std::string> args{"export", "--school", school, dir.path("out")};
    args.insert(args.end(), outputs.begin(), outputs.end());
    const program_result run = run_bounded("30", program_path("rota_tool"), args);
    ASSERT_EQ(run.status, 0) << run.err;
}

// Every id once on the school's page, and every link and label naming one
// that stands there.
TEST(SchoolExport, PageIdsAreUniqueAndEveryLinkFindsItsTarget) {
    scratch_dir dir;
    ASSERT_NO_FATAL_FAILURE(export_two_classes(dir, {"--html", dir.path("page.html")}));
    const std::string page = read_file(dir.path("page.html"));
    std::set<std::string> ids;
    // The leading space keeps out attributes that merely end in id, such as data-id. The regex is
    // a named object because the iterator holds a pointer to it, and `page` must outlive the
    // iterator for the same reason.
    const std::regex id_attribute(" id=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), id_attribute);
         it != std::sregex_iterator(); ++it) {
        // insert gives false in `second` when the id is already in the set, which is how a
        // repeated one shows.
        EXPECT_TRUE(ids.insert((*it)[1]).second) << "id twice: " << (*it)[1];
    }
    // Takes links within the page, whose href begins with #, and the labels' targets; a link
    // leading elsewhere is not looked up. This pass comes after the first because a link may stand
    // before its target.
    const std::regex reference("(?:href=\"#|for=\")([^\"]*)\"");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), reference);
         it != std::sregex_iterator(); ++it) {
        EXPECT_TRUE(ids.contains((*it)[1])) << "nothing named " << (*it)[1];
    }
    // Loops that match nothing would pass, so two ids expected on the page show that the first
    // pattern still finds them.
    EXPECT_TRUE(ids.contains("a/grid") && ids.contains("b/grid"));
}

// The UIDs of a group's events in a school's calendars.
std::set<std::string> uids_in(const std::string& calendar) {
    std::set<std::string> uids;
    // Calendar lines end in CR LF. The capture stops before the CR, which would otherwise become
    // part of the UID.
    const std::regex uid_line("UID:([^\r]*)\r");
    for (auto it = std::sregex_iterator(calendar.begin(), calendar.end(), uid_line);
         it != std::sregex_iterator(); ++it) {
        uids.insert((*it)[1]);
    }
    return uids;
}

// Two classes' group 1 imported into one agenda: no event of one replaces
// one of the other's. A class exported alone keeps the UIDs its
// subscribers hold.
TEST(SchoolExport, GroupCalendarUidsCarryTheClassAndAClassAloneKeepsItsOwn) {
    scratch_dir dir;
    ASSERT_NO_FATAL_FAILURE(export_two_classes(dir, {"--ics", dir.path("cal")}));
    const std::set<std::string> of_a = uids_in(read_file(dir.path("cal/a/group-01.ics")));
    const std::set<std::string> of_b = uids_in(read_file(dir.path("cal/b/group-01.ics")));
    // Both sets must hold something, or the loops below would pass with nothing compared.
    ASSERT_FALSE(of_a.empty());
    ASSERT_FALSE(of_b.empty());
    for (const std::string& uid : of_a) {
        // The prefix shows how the class enters the UID; the lookup in B's set on the next line
        // checks what an agenda depends on, that no UID is common to both.
        EXPECT_TRUE(uid.starts_with("a-group1-")) << uid;
        EXPECT_FALSE(of_b.contains(uid)) << uid;
    }
    for (const std::string& uid : of_b) EXPECT_TRUE(uid.starts_with("b-group1-")) << uid;
    // Exports A from the same CSV, this time with --class. Its UIDs must then begin with group1-,
    // without the a- that the school's export puts before it.
    const program_result alone = run_bounded("30", program_path("rota_tool"),
                                             {"export", "--class", dir.path("a.toml"),
                                              dir.path("out/a.csv"), "--ics", dir.path("alone")});
    ASSERT_EQ(alone.status, 0) << alone.err;
    for (const std::string& uid : uids_in(read_file(dir.path("alone/group-01.ics")))) {
        EXPECT_TRUE(uid.starts_with("group1-")) << uid;
    }
}

// A class's calendar folder that is a file: refused before the page is
// replaced.
TEST(SchoolExport, WritesNothingWhenAClasssCalendarFolderIsAFile) {
    scratch_dir dir;
    const std::string school = planned_small_school(dir);
    // A folder cal/a could be made here, but cal/b is a file: the obstacle belongs to the second
    // class and has to be found before anything is written for the first.
    fs::create_directory(dir.path("cal"));
    dir.write("cal/b", "mine\n");
    const std::string page = dir.write("page.html", "old page\n");
    const auto before = snapshot(dir.path());
    const program_result run = run_bounded(
        "30", program_path("rota_tool"),
        {"export", "--school", school, dir.path("out"), "--html", page, "--ics", dir.path("cal")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(dir.path("cal/b") + ": not a folder"), std::string::npos) << run.err;
    // Comparing the whole folder covers the old page, the file cal/b and the absence of a new
    // cal/a at once.
    EXPECT_EQ(snapshot(dir.path()), before);
}

// A school file refused: the line named and nothing written, the timetables'
// folder not even made.
struct refusal_case {
    const char* what;
    const char* classes;  // the school file's list
    int line;
    // A part of the message, long enough to tell one reason for refusal from another.
    const char* said;
};

// "twice" spells one file in two ways. "escaping" goes down one folder and up two, so it ends
// above the school's folder. "linked" has a plain name and just the link's target lies outside.
// The last case puts a number where a string is due.
const refusal_case refusal_cases[] = {
    {"missing", "[\"a.toml\",\n  \"c.toml\"]", 4, "no class file "},
    {"twice", "[\"a.toml\",\n  \"./a.toml\"]", 4, "\"./a.toml\" is listed twice: also on line 3"},
    {"absolute", "[\"/etc/passwd\"]", 3,
     "\"/etc/passwd\": a class file is written relative to the school file's folder"},
    {"escaping", "[\"sub/../../a.toml\"]", 3, "\"sub/../../a.toml\": a class file is written"},
    {"linked", "[\"link.toml\"]", 3, "\"link.toml\" leads out of the school file's folder"},
    {"not a path", "[\"a.toml\", 3]", 3, "each class must be a class file's path, as a string"},
};

void PrintTo(const refusal_case& c, std::ostream* out) { *out << c.what; }

class SchoolFileRefused : public testing::TestWithParam<refusal_case> {};

TEST_P(SchoolFileRefused, AtItsLineWritingNothing) {
    const refusal_case& c = GetParam();
    // A scratch folder of its own, so that the target of link.toml lies out of the school's
    // folder. It holds a well-formed class, which leaves its place as the reason to refuse it.
    scratch_dir outside;
    const std::string elsewhere =
        outside.write("a.toml", class_text({"X", "M. X", "\"Mon 17\""}, "en"));
    scratch_dir dir;
    // The school sits one folder down, so that sub/../../a.toml points above the school's folder
    // but still within this scratch folder.
    fs::create_directory(dir.path("school"));
    dir.write("school/a.toml", class_text({"A", "M. X", "\"Mon 17\""}, "en"));
    fs::create_symlink(elsewhere, dir.path("school/link.toml"));
    const std::string school = dir.write(
        "school/school.toml", std::string("name = \"S\"\n\nclasses = ") + c.classes + "\n");
    // Taken after the link and the school file are made, so a difference can come from the run
    // alone.
    const auto before = snapshot(dir.path());
    const program_result run = plan_school(school, dir.path("out"));
    EXPECT_EQ(run.status, 2);
    // rfind limited to position 0 tests a prefix: standard error must open with the school file
    // and the line.
    EXPECT_EQ(run.err.rfind(school + ":" + std::to_string(c.line) + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SchoolFileRefused, testing::ValuesIn(refusal_cases),
                         [](const testing::TestParamInfo<refusal_case>& info) {
                             return test_name_of(info.param.what);
                         });

TEST(SchoolFile, RefusesAnUnknownKeyInTheSchoolsWords) {
    scratch_dir dir;
    dir.write("a.toml", class_text({"A", "M. X", "\"Mon 17\""}, "fr"));
    const std::string school = dir.write(
        "school.toml", "language = \"fr\"\nclasses = [\"a.toml\"]\nclasse = \"b.toml\"\n");
    const program_result run = plan_school(school, dir.path("out"));
    EXPECT_EQ(run.status, 2);
    // Equality on the whole of standard error, so no second message may follow the first.
    EXPECT_EQ(run.err, school +
                           ":3: clé inconnue \"classe\" dans le fichier d'établissement ; les "
                           "clés sont name, language et classes\n");
    EXPECT_FALSE(fs::exists(dir.path("out")));
}

// A class that fails to plan leaves none of the school's timetables.
TEST(SchoolPlan, WritesNoTimetableWhenOneClassFails) {
    scratch_dir dir;
    const std::string school = write_small_school(dir);
    fs::create_directory(dir.path("out"));
    dir.write("out/a.csv", "old\n");
    // A folder in the place of B's timetable makes its writing fail. The old a.csv has to survive
    // this although A comes first in the school's list, so A's file cannot be replaced before B's
    // is known to succeed.
    fs::create_directory(dir.path("out/b.csv"));
    const program_result run = plan_school(school, dir.path("out"));
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_EQ(read_file(dir.path("out/a.csv")), "old\n");
    // The b.csv listed here is still the folder. With no other name beside the two, no temporary
    // file was left behind.
    EXPECT_EQ(names_in(dir.path("out")), (std::vector<std::string>{"a.csv", "b.csv"}));
}

// --json: each class's document of plan --class, then the school's, each
// shared examiner's hours week by week.
TEST(SchoolPlan, JsonGivesEachSharedExaminersHoursByWeek) {
    scratch_dir dir;
    const std::string school =
        write_school(dir, {"A", "M. Martin", "\"Mon 17 B12\", \"Mon 18 B12\""},
                     {"B", "M. Martin", "\"Tue 17 C3\""});
    const program_result run = plan_school(school, dir.path("out"), {"--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["classes"].size(), 2u);
    EXPECT_EQ(json["classes"][1]["output"], dir.path("out/b.csv"));
    // The key must be there with an empty array: an absent key would read as null, which is not
    // equal to it.
    EXPECT_EQ(json["clashes"], nlohmann::json::array());
    const nlohmann::json& shared = json["shared_examiners"].at(0);
    EXPECT_EQ(shared["name"], "M. Martin");
    EXPECT_EQ(shared["classes"], (nlohmann::json{"A", "B"}));
    // Each week A's two groups take 2 hours and B's single slot 1 hour, hence 3. A brace list
    // whose items are all pairs led by a string becomes a JSON object, another list an array, so
    // this is an array of two objects.
    EXPECT_EQ(shared["hours_by_week"], (nlohmann::json{{{"monday", "2026-09-14"}, {"hours", 3}},
                                                       {{"monday", "2026-09-21"}, {"hours", 3}}}));
}

TEST(SchoolCheck, RefusesAFolderWithoutAClasssTimetable) {
    scratch_dir dir;
    const std::string school = planned_small_school(dir);
    // The school is planned in full first, so the absence of this one file is all that sets the
    // folder apart from one check accepts.
    fs::remove(dir.path("out/b.csv"));
    const program_result run = run_bounded("30", program_path("rota_tool"),
                                           {"check", "--school", school, dir.path("out")});
    EXPECT_EQ(run.status, 2);
    // The newline before the path asks for it at the start of a line that follows another one, not
    // somewhere inside a sentence.
    EXPECT_NE(run.err.find("\n" + dir.path("out/b.csv") + ": "), std::string::npos) << run.err;
    // A's timetable is still in the folder, yet no report about it alone may be printed.
    EXPECT_EQ(run.out, "");
}

}  // namespace
