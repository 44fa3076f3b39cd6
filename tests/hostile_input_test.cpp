// rota_tool as a hostile user runs it: sizes past every bound, outputs that
// name an input or each other, options wrong after a good one, folders that
// cannot be written, links in the calendar folder, pipes and FIFOs as the
// output. Every run goes through the real program, must end by an exit with a
// message (never by a signal or a hang) and leave every file that was there
// before as it was.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <span>

#include "instance.h"
#include "model/timetable_csv.h"
#include "program_runs.h"
#include "tool_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A run stopped after this long has hung; its status (128 + the signal) fails the test.
const std::string run_bound_seconds = "120";

// Runs rota_tool with `args`, killed if it hangs.
program_result run_tool(std::vector<std::string> args) {
    return run_bounded(run_bound_seconds, program_path("rota_tool"), std::move(args));
}

// The example class file, reading the slot and examiner files of the scratch folder.
std::string class_of_slots_and_examiners() {
    std::string text = read_file(example_path("mp2i.toml"));
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"\"creneaux.txt\"", "\"slots.txt\""},
          {"\"colleurs.txt\"", "\"examiners.txt\""}}) {
        text.replace(text.find(from), from.size(), to);
    }
    return text;
}

// Far beyond the memory of any machine: its colles could each take any of
// 12000 slots of their week, some 300 billion in all.
const large_class beyond_any_memory{999, 260, 120, 100, 100, 1, "en"};

// A class that takes seconds to build and bound, in some 150 MB.
const large_class long_to_build{999, 60, 60, 5, 1, 10, "en"};

struct refused_run;

// A class and what earlier runs left beside it, all in one scratch folder:
// the example class (33 slots a week), the small class of the tool's tests
// with its clean timetable, a timetable, a page and a calendar folder of
// earlier runs, and links onto some of them.
class hostile_runs : public testing::Test {
  protected:
    hostile_runs() {
        dir.write("slots.txt", read_file(example_path("creneaux.txt")));
        dir.write("examiners.txt", read_file(example_path("colleurs.txt")));
        dir.write("class.toml", class_of_slots_and_examiners());
        dir.write("small-slots.txt", read_file(tool_slots));
        dir.write("small-examiners.txt", read_file(tool_colleurs));
        dir.write("t.csv", read_file(clean_csv));
        dir.write("old.csv", "hour,day,month,year,length,group,colleur,matiere\n");
        dir.write("old.html", "<html>an earlier page</html>\n");
        fs::create_directory(dir.path("cal"));
        dir.write("cal/group-01.ics", "an earlier calendar\n");
        dir.write("victim", "not a calendar\n");
        fs::create_directories(dir.path("cal-with-folder/group-03.ics"));
        fs::create_symlink("slots.txt", dir.path("link-to-slots"));
        fs::create_symlink("t.csv", dir.path("link-to-t.csv"));
        fs::create_hard_link(dir.path("t.csv"), dir.path("hard-link-to-t.csv"));
        fs::create_directory_symlink(".", dir.path("here"));
        dir.write("beyond-memory.toml", large_class_text(beyond_any_memory));
    }

    // `args` with every word that starts with @ made a path of the scratch folder.
    std::vector<std::string> in_dir(const std::vector<std::string>& args) const {
        std::vector<std::string> placed;
        for (const std::string& arg : args) {
            placed.push_back(arg.starts_with("@") ? dir.path(arg.substr(1)) : arg);
        }
        return placed;
    }

    // Each run ends with status 2 and its message, every file left as it was.
    void expect_refused(std::span<const refused_run> rows) const;

    scratch_dir dir;
};

struct refused_run {
    const char* what;
    std::vector<std::string> args;  // @name: the file `name` of the scratch folder
    const char* message;
};

std::vector<std::string> plan_example(std::vector<std::string> more) {
    std::vector<std::string> args{"plan", "@slots.txt", "@examiners.txt", "--seed", "1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const std::vector<std::string> six_weeks{"--weeks", "6", "--groups", "15"};

// A repair of the class keeping t.csv up to its week 2.
std::vector<std::string> repair_keeping_t(std::vector<std::string> more) {
    std::vector<std::string> args{"plan",   "--class", "@class.toml", "--seed", "1",
                                  "--keep", "@t.csv",  "--from-week", "2"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> with(std::vector<std::string> first,
                              const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

const refused_run refused_runs[] = {
    // Sizes, refused before anything is allocated.
    {"weeks beyond an int",
     plan_example({"--weeks", "2147483647", "--groups", "15", "-o", "@o.csv"}),
     "--weeks: \"2147483647\" is too large for a count; at most 214748364"},
    {"groups beyond an int",
     plan_example({"--weeks", "6", "--groups", "2147483647", "-o", "@o.csv"}),
     "--groups: \"2147483647\" is too large for a count; at most 214748364"},
    {"a number of 300 digits",
     plan_example({"--weeks", std::string(300, '9'), "--groups", "15", "-o", "@o.csv"}),
     "is too large for a count; at most 214748364"},
    {"groups whose total score overflows",
     plan_example({"--weeks", "1", "--groups", "21474837", "-o", "@o.csv"}),
     "21474837 groups are too many: their total score of 100 each must fit an int"},
    {"no week", plan_example({"--weeks", "0", "--groups", "15", "-o", "@o.csv"}),
     "--weeks: at least 1 week, not 0"},
    {"no group", plan_example({"--weeks", "6", "--groups", "0", "-o", "@o.csv"}),
     "--groups: at least 1 group, not 0"},
    {"a negative count", plan_example({"--weeks", "-3", "--groups", "15", "-o", "@o.csv"}),
     "a whole number is expected"},
    {"more slots than an int counts",
     plan_example({"--weeks", "70000000", "--groups", "15", "-o", "@o.csv"}),
     "33 slots a week over 70000000 weeks are more slots than an int counts"},
    {"group-weeks beyond an int",
     plan_example({"--weeks", "100000", "--groups", "30000", "-o", "@o.csv"}),
     "30000 groups over 100000 weeks are more group-weeks than an int counts"},
    {"a timetable beyond any memory",
     plan_example({"--weeks", "60000000", "--groups", "15", "-o", "@o.csv"}),
     "not enough memory for a run of these sizes"},
    {"more groups than slots", plan_example({"--weeks", "6", "--groups", "1000", "-o", "@o.csv"}),
     "--groups 1000: the 198 slots of 6 weeks cannot give a colle to more than 198 groups"},
    {"a seed beyond its field",
     plan_example(with(six_weeks, {"-o", "@o.csv", "--seed", "99999999999"})),
     "--seed: \"99999999999\" is too large for a seed; at most 4294967295"},
    {"attempts beyond an int",
     plan_example(with(six_weeks, {"-o", "@o.csv", "--attempts", "99999999999"})),
     "\"99999999999\" is too large for a number of attempts; at most 2147483647"},
    {"no attempt", plan_example(with(six_weeks, {"-o", "@o.csv", "--attempts", "0"})),
     "--attempts: at least 1 attempt, not 0"},
    {"a time limit below nothing",
     plan_example(with(six_weeks, {"-o", "@o.csv", "--time-limit", "-1"})),
     "--time-limit: at least 0 seconds, not -1"},
    {"check of groups beyond an int",
     {"check", "@small-slots.txt", "@small-examiners.txt", "@t.csv", "--groups", "2147483647"},
     "--groups: \"2147483647\" is too large"},
    {"check of more groups than lines",
     {"check", "@small-slots.txt", "@small-examiners.txt", "@t.csv", "--groups", "100000"},
     "cannot give a colle to each of 100000 groups (--groups)"},
    // Outputs that name an input or another output.
    {"the page onto the slot file",
     plan_example(with(six_weeks, {"-o", "@o.csv", "--html", "@slots.txt"})), "is the slot file"},
    {"the timetable onto the slot file by a link",
     plan_example(with(six_weeks, {"-o", "@link-to-slots"})), "is the slot file"},
    {"the page onto the timetable",
     plan_example(with(six_weeks, {"-o", "@old.csv", "--html", "@old.csv"})),
     "is also the timetable's path"},
    {"the page onto a new timetable by another name",
     plan_example(with(six_weeks, {"-o", "@new.csv", "--html", "@./new.csv"})),
     "is also the timetable's path"},
    {"the calendar folder onto the page",
     plan_example(with(six_weeks, {"-o", "@old.csv", "--html", "@old.html", "--ics", "@old.html"})),
     "is not a folder"},
    {"export's page onto its timetable",
     {"export", "@t.csv", "--html", "@t.csv"},
     "is the timetable CSV"},
    {"export's page onto its timetable by a link",
     {"export", "@t.csv", "--html", "@link-to-t.csv"},
     "is the timetable CSV"},
    {"export's page onto the slot file",
     {"export", "@t.csv", "--slots", "@small-slots.txt", "--examiners", "@small-examiners.txt",
      "--html", "@small-slots.txt"},
     "is the slot file"},
    {"a repair onto the timetable it keeps", repair_keeping_t({"-o", "@t.csv"}),
     "t.csv: is the timetable kept "},
    {"a repair onto the timetable it keeps by another path",
     repair_keeping_t({"-o", "@cal/../t.csv"}), "cal/../t.csv: is the timetable kept "},
    {"a repair onto the timetable it keeps by a link", repair_keeping_t({"-o", "@link-to-t.csv"}),
     "link-to-t.csv: is the timetable kept "},
    {"a repair onto the timetable it keeps by a hard link",
     repair_keeping_t({"-o", "@hard-link-to-t.csv"}), "hard-link-to-t.csv: is the timetable kept "},
    {"a repair onto the timetable it keeps through a linked folder",
     repair_keeping_t({"-o", "@here/t.csv"}), "here/t.csv: is the timetable kept "},
    {"a repair's page onto the timetable it keeps",
     repair_keeping_t({"-o", "@new.csv", "--html", "@link-to-t.csv"}),
     "link-to-t.csv: is the timetable kept "},
    {"an input named as a calendar of the calendar folder",
     {"export", "@cal/group-01.ics", "--ics", "@cal"},
     "named as a calendar in the calendar folder"},
    // The workbook against the inputs, the other outputs and the calendar folder.
    {"export's workbook onto its timetable by a link",
     {"export", "@t.csv", "--xlsx", "@link-to-t.csv"},
     "is the timetable CSV"},
    {"a class's workbook onto its class file",
     {"export", "@t.csv", "--class", "@class.toml", "--xlsx", "@class.toml"},
     "is the class file"},
    {"the workbook onto the timetable",
     plan_example(with(six_weeks, {"-o", "@old.csv", "--xlsx", "@old.csv"})),
     "is also the timetable's path; give the workbook another"},
    {"the workbook onto the page by another name",
     {"export", "@t.csv", "--html", "@old.html", "--xlsx", "@./old.html"},
     "is also the page's path; give the workbook another"},
    {"the workbook named as a calendar of the calendar folder",
     {"export", "@t.csv", "--ics", "@cal", "--xlsx", "@cal/group-01.ics"},
     "is the workbook, named as a calendar in the calendar folder"},
    {"a workbook in a folder", {"export", "@t.csv", "--xlsx", "@cal"}, "is a folder, not a file"},
    // Half of a repair: the timetable kept without the week it is kept to, or the week alone.
    {"--keep without --from-week",
     {"plan", "--class", "@class.toml", "--seed", "1", "--keep", "@t.csv", "-o", "@new.csv"},
     "--keep requires --from-week"},
    {"--from-week without --keep",
     {"plan", "--class", "@class.toml", "--seed", "1", "--from-week", "2", "-o", "@new.csv"},
     "--from-week requires --keep"},
    // Options that fail after a good output.
    {"an unknown zone after the timetable",
     plan_example(with(six_weeks, {"-o", "@old.csv", "--ics", "@cal", "--tz", "Mars/Olympus"})),
     "Mars/Olympus: unknown time zone"},
    {"an unknown zone for the page only",
     {"export", "@t.csv", "--html", "@old.html", "--tz", "Mars/Olympus"},
     "unknown time zone"},
    {"a page in a missing folder",
     plan_example(with(six_weeks, {"-o", "@old.csv", "--html", "@no/such/folder/p.html"})),
     "cannot write in folder"},
    {"a folder where a calendar goes",
     plan_example(with(six_weeks, {"-o", "@old.csv", "--ics", "@cal-with-folder"})),
     "is a folder, where a calendar would go"},
    {"calendars in a file", plan_example(with(six_weeks, {"-o", "@old.csv", "--ics", "@victim"})),
     "is not a folder"},
    {"calendars where no folder can be made",
     plan_example(with(six_weeks, {"-o", "@old.csv", "--ics", "/proc/rota-calendars"})),
     "cannot create the folder"},
    {"export's page where nothing can be written",
     {"export", "@t.csv", "--ics", "@cal", "--html", "/proc/rota-page.html"},
     "cannot write in folder /proc"},
    // An output that fails once the timetable is made: the timetable is written last.
    {"a page onto a full device",
     plan_example(with(six_weeks, {"-o", "@old.csv", "--html", "/dev/full"})),
     "/dev/full: cannot write"},
    {"a class's page onto a full device",
     {"plan", "--class", "@class.toml", "--seed", "1", "-o", "@old.csv", "--html", "/dev/full"},
     "/dev/full: cannot write"},
    {"a workbook onto a full device",
     plan_example(with(six_weeks, {"-o", "@old.csv", "--xlsx", "/dev/full"})),
     "/dev/full: cannot write"},
    {"a class's workbook where nothing can be written",
     {"plan", "--class", "@class.toml", "--seed", "1", "-o", "@old.csv", "--xlsx",
      "/proc/rota.xlsx"},
     "cannot write in folder /proc"},
    // A class too large for the memory, refused before any of it is built.
    {"a class beyond any memory",
     {"plan", "--class", "@beyond-memory.toml", "--seed", "1", "-o", "@old.csv"},
     "beyond-memory.toml: not enough memory to plan this class: it needs about "},
    {"a class beyond any memory, repaired",
     {"plan", "--class", "@beyond-memory.toml", "--seed", "1", "-o", "@new.csv", "--keep",
      "@old.csv", "--from-week", "2"},
     "; the largest part: the slots open to each colle (311688000000, about "},
};

void hostile_runs::expect_refused(std::span<const refused_run> rows) const {
    for (const refused_run& row : rows) {
        const std::map<std::string, std::string> before = snapshot(dir.path());
        const program_result run = run_tool(in_dir(row.args));
        EXPECT_FALSE(run.signaled) << row.what;
        EXPECT_EQ(run.status, 2) << row.what << "\n" << run.err;
        EXPECT_NE(run.err.find(row.message), std::string::npos) << row.what << "\n" << run.err;
        EXPECT_EQ(snapshot(dir.path()), before) << row.what;
    }
}

TEST_F(hostile_runs, every_refusal_is_a_message_and_status_2_and_leaves_every_file_as_it_was) {
    expect_refused(refused_runs);
}

// The example class with `prefix` before it, naming `slots` and `examiners`.
std::string class_naming(const std::string& slots, const std::string& examiners,
                         const std::string& prefix = "") {
    std::string text = read_file(example_path("mp2i.toml"));
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"creneaux.txt\"", slots},
                                   {"\"colleurs.txt\"", examiners}}) {
        text.replace(text.find(from), from.size(), "\"" + to + "\"");
    }
    return prefix + text;
}

std::string dotted_key(int parts) {
    std::string key(1, 'a');
    for (int i = 1; i < parts; ++i) key += ".a";
    return key;
}

// A class of one slot and one examiner, with `slot` as its [[slot]] table.
std::string class_of_slot(const std::string& slot, int weeks) {
    return "groups = 2\n[calendar]\nfirst_monday = 2025-09-15\nweeks = " + std::to_string(weeks) +
           "\n[[subject]]\nname = \"Maths\"\n[[slot]]\n" + slot +
           "[[examiner]]\nname = \"A\"\nsubject = \"Maths\"\nfree = [\"Mon 16\"]\n";
}

// Inputs that would crash, hang or fill the disk: class files nested past
// the parser's stack, a FIFO, a folder or a device where a file is read, a
// slot on a Sunday, a room name too long for the timetable's readers.
class hostile_inputs : public hostile_runs {
  protected:
    hostile_inputs() {
        if (mkfifo(dir.path("fifo").c_str(), 0600) != 0) ADD_FAILURE() << "no FIFO made";
        dir.write("deep-key.toml",
                  class_naming("slots.txt", "examiners.txt", dotted_key(35000) + " = 1\n"));
        dir.write("deep-header.toml", class_naming("slots.txt", "examiners.txt",
                                                   std::string("[") + dotted_key(35000) + "]\n"));
        dir.write("fifo-slots.toml", class_naming("fifo", "examiners.txt"));
        dir.write("fifo-examiners.toml", class_naming("slots.txt", "fifo"));
        dir.write("folder-slots.toml", class_naming("cal", "examiners.txt"));
        dir.write("deep-school.toml", dotted_key(35000) + " = 1\nclasses = [\"class.toml\"]\n");
        dir.write("fifo-school.toml", "classes = [\"fifo\"]\n");
        dir.write("sunday.toml", class_of_slot("day = \"Sun\"\nhour = 16\n", 4));
        dir.write("long-room.toml",
                  class_of_slot("day = \"Mon\"\nhour = 16\ncount = 100\nroom = \"" +
                                    std::string(1 << 20, 'R') + "\"\n",
                                11));
    }
};

const std::vector<std::string> plan_class{"plan", "--class"};
const std::vector<std::string> into_old{"-o", "@old.csv", "--seed", "1"};

const refused_run hostile_input_runs[] = {
    {"a key of 35 000 parts", with(plan_class, with({"@deep-key.toml"}, into_old)),
     "deep-key.toml:1:512: keys, tables and lists nested more than 256 levels deep"},
    {"a table header of 35 000 parts",
     {"check", "--class", "@deep-header.toml", "@t.csv"},
     "deep-header.toml:1:513: keys, tables and lists nested more than 256 levels deep"},
    {"a FIFO as the class's slot file", with(plan_class, with({"@fifo-slots.toml"}, into_old)),
     "fifo: not a regular file but a FIFO (a named pipe); a slot file is read from a regular "
     "file"},
    {"a FIFO as the class's examiner file",
     with(plan_class, with({"@fifo-examiners.toml"}, into_old)),
     "fifo: not a regular file but a FIFO (a named pipe); an examiner file is read"},
    {"a folder as the class's slot file", with(plan_class, with({"@folder-slots.toml"}, into_old)),
     "cal: not a regular file but a folder; a slot file is read"},
    {"a FIFO as the class file",
     {"check", "--class", "@fifo", "@t.csv"},
     "fifo: not a regular file but a FIFO (a named pipe); a class file is read"},
    {"a FIFO as the timetable",
     {"check", "@small-slots.txt", "@small-examiners.txt", "@fifo"},
     "fifo: not a regular file but a FIFO (a named pipe); a timetable CSV is read"},
    {"a device as the slot file",
     with({"plan", "/dev/zero", "@examiners.txt", "-o", "@old.csv"}, six_weeks),
     "/dev/zero: not a regular file but a device; a slot file is read from a regular file"},
    {"a FIFO as the timetable to repair",
     with(plan_class, {"@class.toml", "--keep", "@fifo", "--from-week", "2", "-o", "@new.csv"}),
     "fifo: not a regular file but a FIFO (a named pipe); a timetable CSV is read"},
    {"a FIFO as the school file",
     {"plan", "--school", "@fifo", "-o", "@school-out"},
     "fifo: not a regular file but a FIFO (a named pipe); a school file is read"},
    {"a school file of a key of 35 000 parts",
     {"check", "--school", "@deep-school.toml", "@school-out"},
     "deep-school.toml:1:512: keys, tables and lists nested more than 256 levels deep"},
    {"a FIFO as a school's class file",
     {"plan", "--school", "@fifo-school.toml", "-o", "@school-out"},
     "fifo-school.toml:1: no class file "},
    {"a slot on a Sunday", with(plan_class, with({"@sunday.toml"}, into_old)),
     "sunday.toml:8:7: \"day\" is a Sunday; colles fall from \"Mon\" to \"Sat\""},
    {"a room too long for the timetable's readers",
     with(plan_class, with({"@long-room.toml"}, into_old)),
     "long-room.toml:7: room \"RRRRRRRRRRRRRRRRRRRRRRRR…\" of 1048576 bytes makes the timetable "
     "CSV "
     "about 1100 MiB"},
};

TEST_F(hostile_inputs, are_refused_at_their_place_without_a_signal_a_wait_or_a_file_changed) {
    expect_refused(hostile_input_runs);
}

// The name goes into the first comment of the class file: a line feed in it
// must not make a file that plan then refuses.
TEST_F(hostile_runs, init_with_a_line_feed_in_the_name_writes_a_class_file_that_plans) {
    const program_result init =
        run_tool(in_dir({"init", "@slots.txt", "@examiners.txt", "--weeks", "2", "--groups", "3",
                         "--name", "MP\n[calendar]\x1b", "-o", "@named.toml"}));
    ASSERT_EQ(init.status, 0) << init.err;
    const program_result plan =
        run_tool(in_dir({"plan", "--class", "@named.toml", "-o", "@named.csv", "--seed", "1"}));
    EXPECT_EQ(plan.status, 0) << plan.err;
}

// Dates of a slot or availability line that are no hour of a real day, or
// of a year that timetables are not written in.
const std::pair<const char*, const char*> impossible_dates[] = {
    {"16 8 13 2025", "month 13 is outside 1 to 12"},
    {"16 8 9 1800", "year 1800 is outside 1900 to 9999"},
    {"16 8 9 10000", "year 10000 is outside 1900 to 9999"},
    {"16 31 4 2025", "day 31/4/2025 does not exist"},
    {"16 29 2 2025", "day 29/2/2025 does not exist"},
    {"16 0 9 2025", "day 0/9/2025 does not exist"},
    {"24 8 9 2025", "hour 24 is outside 0 to 23"},
    {"2147483647 8 9 2025", "hour 2147483647 is outside 0 to 23"},
};

TEST_F(hostile_runs, an_impossible_date_is_refused_at_its_line_before_any_file_is_written) {
    const std::vector<std::string> sizes{"--weeks", "2", "--groups", "3"};
    for (const auto& [line, fault] : impossible_dates) {
        dir.write("bad-slots.txt", line + "\n"s + read_file(example_path("creneaux.txt")));
        dir.write("bad-examiners.txt",
                  "Z\nMaths\n"s + line + "\n+\n" + read_file(example_path("colleurs.txt")));
        const std::pair<std::vector<std::string>, std::string> runs[] = {
            {with({"plan", "@bad-slots.txt", "@examiners.txt", "-o", "@old.csv"}, sizes),
             "bad-slots.txt:1: "},
            {{"check", "@bad-slots.txt", "@examiners.txt", "@old.csv"}, "bad-slots.txt:1: "},
            {{"export", "@t.csv", "--slots", "@bad-slots.txt", "--examiners", "@examiners.txt",
              "--html", "@old.html"},
             "bad-slots.txt:1: "},
            {with({"init", "@bad-slots.txt", "@examiners.txt", "-o", "@new.toml"}, sizes),
             "bad-slots.txt:1: "},
            {with({"plan", "@slots.txt", "@bad-examiners.txt", "-o", "@old.csv"}, sizes),
             "bad-examiners.txt:3: "},
        };
        for (const auto& [args, where] : runs) {
            const std::map<std::string, std::string> before = snapshot(dir.path());
            const program_result run = run_tool(in_dir(args));
            EXPECT_EQ(run.status, 2) << args[0] << " " << line << "\n" << run.err;
            EXPECT_EQ(run.err.rfind(dir.path(where + fault), 0), 0u) << args[0] << "\n" << run.err;
            EXPECT_EQ(snapshot(dir.path()), before) << args[0] << " " << line;
        }
    }
}

// The week of the slot file repeated into year 10000 is refused with the
// old timetable left as it was, not written and then blamed on the planner.
TEST_F(hostile_runs, weeks_repeated_past_the_last_year_are_refused_before_any_file_is_written) {
    dir.write("december.txt", "16 27 12 9999\n17 28 12 9999\n");
    dir.write("december-examiner.txt", "A\nMaths\n16 27 12 9999\n17 28 12 9999\n+\n");
    const std::map<std::string, std::string> before = snapshot(dir.path());
    const program_result run =
        run_tool(in_dir({"plan", "@december.txt", "@december-examiner.txt", "--weeks", "2",
                         "--groups", "1", "-o", "@old.csv", "--seed", "1"}));
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err,
              dir.path("december.txt") +
                  ":2: repeated over 2 weeks, this slot falls in year 10000, after 9999\n");
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(hostile_runs, a_link_in_the_calendar_folder_is_replaced_and_its_target_left_alone) {
    fs::create_symlink("../victim", dir.path("cal/group-02.ics"));
    const program_result run = run_tool(in_dir({"export", "@t.csv", "--ics", "@cal"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(dir.path("victim")), "not a calendar\n");
    EXPECT_FALSE(fs::is_symlink(dir.path("cal/group-02.ics")));
    EXPECT_NE(read_file(dir.path("cal/group-02.ics")).find("BEGIN:VCALENDAR"), std::string::npos);
}

TEST_F(hostile_runs, calendars_of_an_earlier_export_are_removed_and_other_files_named) {
    ASSERT_EQ(run_tool(in_dir({"export", "@t.csv", "--ics", "@cal"})).status, 0);
    // An earlier export of a class with a third group, and a file of the user's.
    fs::copy_file(dir.path("cal/group-02.ics"), dir.path("cal/group-03.ics"));
    dir.write("cal/examiner-notes.ics", "the user's own notes\n");
    dir.write("cal/notes.txt", "not named as a calendar\n");
    const program_result run = run_tool(in_dir({"export", "@t.csv", "--ics", "@cal"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(dir.path("cal/group-03.ics")));
    EXPECT_NE(
        run.out.find("Removed 1 calendar of an earlier export that this one does not write: " +
                     dir.path("cal/group-03.ics")),
        std::string::npos)
        << run.out;
    EXPECT_EQ(read_file(dir.path("cal/examiner-notes.ics")), "the user's own notes\n");
    EXPECT_NE(run.out.find("Left 1 file that export did not write, named as calendars: " +
                           dir.path("cal/examiner-notes.ics")),
              std::string::npos)
        << run.out;
    EXPECT_EQ(read_file(dir.path("cal/notes.txt")), "not named as a calendar\n");
}

TEST_F(hostile_runs, the_page_replaces_the_file_that_a_link_names) {
    fs::create_symlink("old.html", dir.path("link-to-page"));
    const program_result run = run_tool(in_dir({"export", "@t.csv", "--html", "@link-to-page"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(dir.path("link-to-page")));
    EXPECT_NE(read_file(dir.path("old.html")).find("<html"), std::string::npos);
    EXPECT_NE(read_file(dir.path("old.html")), "<html>an earlier page</html>\n");
}

// The timetable written to a pipe, once, and checked from memory: reading the
// pipe back would wait for ever.
TEST_F(hostile_runs, a_timetable_written_into_a_pipe_is_written_once_and_checked) {
    const std::string plan = shell_quoted(program_path("rota_tool")) + " plan " +
                             shell_quoted(dir.path("slots.txt")) + " " +
                             shell_quoted(dir.path("examiners.txt")) +
                             " --weeks 6 --groups 15 --seed 1 --quiet -o /dev/stdout";
    const program_result run = run_program(
        "/bin/bash",
        {"-c", "set -o pipefail; timeout -s KILL " + run_bound_seconds + " " + plan + " | cat"});
    EXPECT_EQ(run.status, 0) << run.err;
    const timetable_csv csv = parse_timetable_csv(run.out, "piped");
    EXPECT_EQ(csv.slots.size(), 6u * 33u);
    EXPECT_TRUE(csv.problems.empty());
}

TEST_F(hostile_runs, a_timetable_written_into_a_fifo_reaches_its_reader_whole) {
    const std::string fifo = dir.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader gives up after the bound too, should the plan never open the FIFO.
    const std::string got = dir.path("got.csv");
    const pid_t reader = start_program("/usr/bin/timeout", {run_bound_seconds, "cat", fifo}, got,
                                       dir.path("reader.err"));
    const program_result run =
        run_tool(in_dir(plan_example(with(six_weeks, {"--quiet", "-o", "@fifo"}))));
    int reader_status = 0;
    waitpid(reader, &reader_status, 0);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(WIFEXITED(reader_status) && WEXITSTATUS(reader_status) == 0);
    EXPECT_EQ(parse_timetable_csv(read_file(got), got).slots.size(), 6u * 33u);
}

TEST_F(hostile_runs, a_reader_that_goes_away_makes_a_message_not_a_signal) {
    const std::string plan = shell_quoted(program_path("rota_tool")) + " plan " +
                             shell_quoted(dir.path("slots.txt")) + " " +
                             shell_quoted(dir.path("examiners.txt")) +
                             " --weeks 6 --groups 15 --seed 1 -o /dev/stdout";
    const program_result run =
        run_program("/bin/bash", {"-c", "timeout -s KILL " + run_bound_seconds + " " + plan +
                                            " | true; exit ${PIPESTATUS[0]}"});
    EXPECT_LT(run.status, 128) << run.err;
    if (run.status != 0) {
        EXPECT_NE(run.err.find("Broken pipe"), std::string::npos) << run.err;
    }
}

// Far more weeks than any year, of a class of one slot a day: plan checks
// what it wrote from memory, and check reads the same file back to the same
// verdict.
TEST_F(hostile_runs, a_timetable_of_a_hundred_thousand_weeks_goes_round_trip) {
    const std::string week = "16 2 9 2024\n16 3 9 2024\n16 4 9 2024\n16 5 9 2024\n16 6 9 2024\n";
    dir.write("days.txt", week);
    dir.write("one-examiner.txt", "M. Long\nMaths\n" + week + "+\n");
    const program_result plan =
        run_tool(in_dir({"plan", "@days.txt", "@one-examiner.txt", "--weeks", "100000", "--groups",
                         "2", "--attempts", "1", "--seed", "1", "-o", "@year.csv"}));
    ASSERT_EQ(plan.status, 0) << plan.err;
    const program_result check =
        run_tool(in_dir({"check", "@days.txt", "@one-examiner.txt", "@year.csv", "--groups", "2"}));
    ASSERT_EQ(check.status, 0) << check.err;
    const std::string verdict = lines_of(check.out).back();
    EXPECT_NE(plan.out.find("Check of " + dir.path("year.csv") + ": " + verdict + "\n"),
              std::string::npos)
        << verdict;
    EXPECT_EQ(parse_timetable_csv(read_file(dir.path("year.csv")), "year.csv").slots.size(),
              100000u * 5u);
}

// A sanitizer's runtime cannot start under a bound on the address space.
TEST_F(hostile_runs, an_allocation_that_fails_is_a_message_not_an_abort) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer needs more address space than the bound leaves";
#endif
    std::string lines = "hour,day,month,year,length,group,colleur,matiere\n";
    for (int k = 0; k < 1'500'000; ++k) lines += "16,8,9,2025,1,0,none,_\n";
    dir.write("huge.csv", lines);
    // 100 MB: the CSV's text and the lines read from it need more.
    const program_result run = run_program(
        "/bin/bash", {"-c", "ulimit -v 100000 && exec " + shell_quoted(program_path("rota_tool")) +
                                " export " + shell_quoted(dir.path("huge.csv")) + " --html " +
                                shell_quoted(dir.path("old.html"))});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("not enough memory for this run"), std::string::npos) << run.err;
    EXPECT_EQ(read_file(dir.path("old.html")), "<html>an earlier page</html>\n");
}

// Whether the last line of the run's standard error, below the class's
// warnings, starts with `message`.
testing::AssertionResult last_error_starts(const program_result& run, const std::string& message) {
    const std::vector<std::string> lines = lines_of(run.err);
    if (!lines.empty() && lines.back().rfind(message, 0) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "standard error:\n" << run.err;
}

// Under a limit on the process, more threads than it holds are refused
// before any is started, with the most that fit, in the class's language.
TEST_F(hostile_runs, more_jobs_than_the_memory_holds_are_refused_with_the_most_that_fit) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer needs more address space than the bound leaves";
#endif
    large_class french = long_to_build;
    french.language = "fr";
    dir.write("large.toml", large_class_text(french));
    const std::map<std::string, std::string> before = snapshot(dir.path());
    // 2 GB: the class fits, not its 1024 local searches.
    const program_result run = run_program(
        "/bin/bash",
        {"-c", "ulimit -v 2000000 && exec /usr/bin/timeout -s KILL " + run_bound_seconds + " " +
                   shell_quoted(program_path("rota_tool")) + " plan --class " +
                   shell_quoted(dir.path("large.toml")) + " -o " +
                   shell_quoted(dir.path("old.csv")) + " --seed 1 --polish --jobs 1024"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(last_error_starts(run, dir.path("large.toml") +
                                           ": --jobs 1024 : mémoire insuffisante pour autant de "
                                           "fils : chacun occupe environ "));
    EXPECT_NE(run.err.find(" Mio de trop) ; --jobs "), std::string::npos) << run.err;
    EXPECT_EQ(snapshot(dir.path()), before);
}

// The time limit bounds the whole run: a class whose year and bound take
// seconds to build is refused within a second past the limit, saying why,
// and leaves the timetable of an earlier run as it was.
TEST_F(hostile_runs, a_time_limit_shorter_than_building_the_class_ends_the_run_soon_after_it) {
    dir.write("large.toml", large_class_text(long_to_build));
    const std::map<std::string, std::string> before = snapshot(dir.path());
    const auto start = std::chrono::steady_clock::now();
    const program_result run = run_tool(in_dir(
        {"plan", "--class", "@large.toml", "-o", "@old.csv", "--seed", "1", "--time-limit", "1"}));
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(run.signaled);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_TRUE(last_error_starts(run, dir.path("large.toml") +
                                           ": out of time before a timetable was made: "
                                           "--time-limit ran out while "));
    // A limit and a second, with room for a slow or busy machine.
    EXPECT_LT(took.count(), 4.0);
    EXPECT_EQ(snapshot(dir.path()), before);
}

// A timetable of a hundred thousand weeks is far beyond the bound of a slot
// file; the reader of the CSV takes it as plan writes it.
TEST(timetable_csv_bound, the_reader_takes_a_timetable_beyond_the_bound_of_the_class_files) {
    const scratch_dir dir;
    const std::vector<creneau> year(3'000'000, slot_at(at(16, 11)));
    const std::string text = timetable_csv_text(year.data(), static_cast<int>(year.size()));
    ASSERT_GT(text.size(), max_input_file_bytes);
    const timetable_csv csv = read_timetable_csv(dir.write("large.csv", text));
    EXPECT_EQ(csv.slots.size(), year.size());
    EXPECT_TRUE(csv.problems.empty());
}

TEST(timetable_csv_bound, a_file_beyond_it_is_refused_with_the_kind_it_guards) {
    const scratch_dir dir;
    const std::string huge = dir.path("huge.csv");
    fs::resize_file(dir.write("huge.csv", ""), max_csv_bytes + 1);
    try {
        read_timetable_csv(huge);
        ADD_FAILURE() << "a file beyond the bound was read";
    } catch (const input_error& e) {
        EXPECT_NE(std::string(e.what()).find("MiB: too large for a timetable CSV"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
