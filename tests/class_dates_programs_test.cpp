// The class file's dates end to end: the real rota_tool plans and checks a
// class whose calendar, subject, examiners and busy time are bounded by
// days, a colle allowed on the first and the last day of each range and
// refused on the day before or after; a repair takes its week as a date.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "program_runs.h"
#include "support.h"

namespace {

// One class of March 2027: weeks of colles from Monday 1 March, Maths every
// week, a slot at 16h on each of `days`, M. A and M. B free at each.
struct dated_class {
    int groups = 1;
    std::string calendar_end = "weeks = 4\n";
    std::vector<std::string> days = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string maths = "";  // more keys of the subject
    std::string a = "";      // more keys of M. A
    std::string b = "";      // more keys of M. B
    std::string busy = "";   // a [[busy]] table, or nothing

    std::string text() const {
        std::string free;
        std::string slots;
        for (const std::string& day : days) {
            free += (free.empty() ? "\"" : ", \"") + day + " 16\"";
            slots += "[[slot]]\nday = \"" + day + "\"\nhour = 16\n";
        }
        return "groups = " + std::to_string(groups) + "\n[calendar]\nfirst_monday = 2027-03-01\n" +
               calendar_end + "[[subject]]\nname = \"Maths\"\n" + maths + slots +
               "[[examiner]]\nname = \"M. A\"\nsubject = \"Maths\"\nfree = [" + free + "]\n" + a +
               "[[examiner]]\nname = \"M. B\"\nsubject = \"Maths\"\nfree = [" + free + "]\n" + b +
               busy;
    }
};

// The line (from 1) of `text` that starts with `start`.
int line_starting(const std::string& text, const std::string& start) {
    const std::vector<std::string> lines = lines_of(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i) + 1;
    }
    ADD_FAILURE() << "no line starts with " << start;
    return 0;
}

// A timetable of the class of every slot at 16h from Monday 1 March to
// `last_day` of March (Sundays left out), all free but a colle of group 1 on
// `colle_day` by M. A, written even after the last day.
std::string timetable_with_one_colle(int last_day, int colle_day) {
    std::string csv = "hour,day,month,year,length,group,colleur,matiere\n";
    for (int day = 1; day <= std::max(last_day, colle_day); ++day) {
        if (day % 7 == 0) continue;  // 7 March 2027 is a Sunday
        if (day > last_day && day != colle_day) continue;
        const std::string who = day == colle_day ? "1,M. A,Maths" : "0,none,_";
        csv += "16," + std::to_string(day) + ",3,2027,1," + who + "\n";
    }
    return csv;
}

struct check_case {
    const char* name;
    dated_class c;
    int last_day;  // of March, the timetable's
    int colle_day;
    // What check --class says of the colle's line, with the class file's
    // line of `key` after it; nothing when the colle is allowed.
    const char* fault;
    const char* key = "";
};

// Every group busy on Tuesdays at 16h on these days.
std::string busy_on_tuesdays(const std::string& days) {
    return "[[busy]]\ngroups = \"all\"\nday = \"Tue\"\nfrom = 16\nto = 17\n" + days;
}

const dated_class to_wednesday_24{.calendar_end = "last_day = 2027-03-24\n"};
const dated_class maths_8_to_20{.maths = "first_day = 2027-03-08\nlast_day = 2027-03-20\n"};
const dated_class a_10_to_16{.a = "first_day = 2027-03-10\nlast_day = 2027-03-16\n"};
const dated_class busy_9_to_16{
    .busy = busy_on_tuesdays("first_day = 2027-03-09\nlast_day = 2027-03-16\n")};

const check_case check_cases[] = {
    // The calendar's last day is Wednesday 24 March: its Thursday is closed.
    {"calendar_last_day", to_wednesday_24, 24, 24, ""},
    {"calendar_day_after", to_wednesday_24, 24, 25,
     "error: a colle on Thu 25/3/2027 16h, after the last day of colles, 24/3/2027"},
    // Maths from Monday 8 to Saturday 20 March: weeks 2 and 3.
    {"subject_first_day", maths_8_to_20, 27, 8, ""},
    {"subject_last_day", maths_8_to_20, 27, 20, ""},
    {"subject_day_before", maths_8_to_20, 27, 6,
     "group 1, week 1: Maths in a week where the group has none"},
    {"subject_day_after", maths_8_to_20, 27, 22,
     "group 1, week 4: Maths in a week where the group has none"},
    // M. A from Wednesday 10 to Tuesday 16 March.
    {"examiner_first_day", a_10_to_16, 27, 10, ""},
    {"examiner_last_day", a_10_to_16, 27, 16, ""},
    {"examiner_day_before", a_10_to_16, 27, 9,
     "error: examiner \"M. A\" is absent on Tue 9/3/2027 16h, as ", "[[examiner]]"},
    {"examiner_day_after", dated_class{.a = "last_day = 2027-03-16\n"}, 27, 17,
     "error: examiner \"M. A\" is absent on Wed 17/3/2027 16h, as ", "last_day"},
    {"examiner_joining", dated_class{.a = "first_day = 2027-03-10\n"}, 27, 9,
     "error: examiner \"M. A\" is absent on Tue 9/3/2027 16h, as ", "first_day"},
    // Busy on the Tuesdays from Tuesday 9 to Tuesday 16 March.
    {"busy_first_day", busy_9_to_16, 27, 9, "error: group 1 is busy at Tue 9/3/2027 16h, as ",
     "[[busy]]"},
    {"busy_last_day", busy_9_to_16, 27, 16, "error: group 1 is busy at Tue 16/3/2027 16h, as ",
     "[[busy]]"},
    {"busy_day_before", busy_9_to_16, 27, 2, ""},
    {"busy_day_after", busy_9_to_16, 27, 23, ""},
    // From a Wednesday, the week's Tuesday is not busy yet.
    {"busy_from_a_wednesday", dated_class{.busy = busy_on_tuesdays("first_day = 2027-03-10\n")}, 27,
     9, ""},
};

void PrintTo(const check_case& c, std::ostream* out) { *out << c.name; }

class dated_check : public testing::TestWithParam<check_case> {};

TEST_P(dated_check, allows_a_colle_on_the_first_and_last_day_and_no_day_beyond) {
    const check_case& c = GetParam();
    const scratch_dir dir;
    const std::string class_text = c.c.text();
    const std::string class_file = dir.write("class.toml", class_text);
    const std::string csv = timetable_with_one_colle(c.last_day, c.colle_day);
    const std::string timetable = dir.write("t.csv", csv);
    const program_result run = run_rota_tool({"check", "--class", class_file, timetable});
    ASSERT_FALSE(run.signaled) << run.err;
    const int line = line_starting(csv, "16," + std::to_string(c.colle_day) + ",3,2027,1,1,");
    const std::string at = timetable + ":" + std::to_string(line) + ": ";
    if (*c.fault == '\0') {
        EXPECT_EQ(run.out.find(at), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Total: 0 hard conflicts, 0 deviations"), std::string::npos)
            << run.out;
        return;
    }
    std::string expected = at + c.fault;
    if (*c.key != '\0') {
        expected += class_file + ":" + std::to_string(line_starting(class_text, c.key)) + " says";
    }
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(days, dated_check, testing::ValuesIn(check_cases),
                         [](const testing::TestParamInfo<check_case>& info) {
                             return std::string(info.param.name);
                         });

// A French class says so in French.
TEST(dated_check, names_a_colle_after_the_last_day_in_the_class_language) {
    const scratch_dir dir;
    const std::string class_file =
        dir.write("class.toml", "language = \"fr\"\n" + to_wednesday_24.text());
    const std::string timetable = dir.write("t.csv", timetable_with_one_colle(24, 25));
    const program_result run = run_rota_tool({"check", "--class", class_file, timetable});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("une colle le jeu. 25/3/2027 16h, après le dernier jour de colles, le "
                           "24/3/2027"),
              std::string::npos)
        << run.out;
}

// The colles of a timetable CSV, "M. A 2/3" for M. A on 2 March, in the
// order of its lines.
std::vector<std::string> colles_of(const std::string& csv) {
    std::vector<std::string> colles;
    for (const std::string& line : lines_of(csv)) {
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
        if (fields.size() < 8 || fields[5] == "0" || fields[5] == "group") continue;
        colles.push_back(fields[6] + " " + fields[1] + "/" + fields[2]);
    }
    return colles;
}

struct plan_case {
    const char* name;
    dated_class c;
    std::vector<std::string> colles;  // the timetable's, in time order
    const char* last_line;            // of the timetable
};

// M. B away from 2 March on, before any slot of these classes but Monday 1.
const std::string b_gone = "last_day = 2027-03-01\n";

const plan_case plan_cases[] = {
    // M. A leaves on Tuesday 9 March, M. B takes over from the 10th: in week
    // 2, A's last day holds a colle and B's first day the other.
    {"examiners_handing_over",
     {.groups = 2,
      .days = {"Tue", "Wed"},
      .a = "last_day = 2027-03-09\n",
      .b = "first_day = 2027-03-10\n"},
     {"M. A 2/3", "M. A 3/3", "M. A 9/3", "M. B 10/3", "M. B 16/3", "M. B 17/3", "M. B 23/3",
      "M. B 24/3"},
     "16,24,3,2027,1,"},
    // Maths in weeks 2 and 3 alone, from their Monday to their Saturday.
    {"subject_of_two_weeks",
     {.groups = 2,
      .days = {"Mon", "Sat"},
      .maths = "first_day = 2027-03-08\nlast_day = 2027-03-20\n",
      .b = b_gone},
     {"M. A 8/3", "M. A 13/3", "M. A 15/3", "M. A 20/3"},
     "16,27,3,2027,1,0,none,_"},
    // The Tuesdays of 9 and 16 March busy: the colles of weeks 2 and 3 go.
    {"busy_in_mid_march",
     {.days = {"Tue"},
      .b = b_gone,
      .busy = busy_on_tuesdays("first_day = 2027-03-09\nlast_day = 2027-03-16\n")},
     {"M. A 2/3", "M. A 23/3"},
     "16,23,3,2027,1,1,"},
    // The last day a Wednesday: the week's Thursday to Saturday hold nothing.
    {"calendar_to_a_wednesday", to_wednesday_24, {}, "16,24,3,2027,1,"},
};

void PrintTo(const plan_case& c, std::ostream* out) { *out << c.name; }

class dated_plan : public testing::TestWithParam<plan_case> {};

TEST_P(dated_plan, puts_colles_on_the_first_and_last_day_and_none_beyond) {
    const plan_case& c = GetParam();
    const scratch_dir dir;
    const std::string class_file = dir.write("class.toml", c.c.text());
    const std::string output = dir.path("t.csv");
    const program_result run =
        run_rota_tool({"plan", "--class", class_file, "-o", output, "--seed", "1", "--polish"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string csv = read_file(output);
    if (!c.colles.empty()) {
        EXPECT_EQ(colles_of(csv), c.colles) << csv;
    }
    EXPECT_EQ(lines_of(csv).back().rfind(c.last_line, 0), 0u) << csv;
    const program_result check = run_rota_tool({"check", "--class", class_file, output});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("Total: 0 hard conflicts, 0 deviations"), std::string::npos)
        << check.out;
}

INSTANTIATE_TEST_SUITE_P(days, dated_plan, testing::ValuesIn(plan_cases),
                         [](const testing::TestParamInfo<plan_case>& info) {
                             return std::string(info.param.name);
                         });

// The class of March 2027 with a holiday from Saturday 13 to Sunday 21
// March: its weeks of colles are those of 1, 8, 22 and 29 March.
dated_class with_a_holiday() {
    return {.calendar_end = "weeks = 4\nholidays = [[2027-03-13, 2027-03-21]]\n"};
}

struct repair_case {
    const char* name;
    const char* day;
    const char* week;    // of colles, that the day names
    const char* monday;  // of that week
};

const repair_case repair_cases[] = {
    {"a_monday", "2027-03-08", "2", "2027-03-08"},
    {"a_wednesday", "2027-03-10", "2", "2027-03-08"},
    {"a_saturday_of_the_holiday_within_a_week", "2027-03-13", "2", "2027-03-08"},
    {"the_sunday_before_a_week", "2027-03-07", "2", "2027-03-08"},
    {"a_day_of_a_holiday_week", "2027-03-16", "3", "2027-03-22"},
    {"the_last_saturday", "2027-04-03", "4", "2027-03-29"},
    {"a_day_before_the_year", "2026-12-25", "1", "2027-03-01"},
};

void PrintTo(const repair_case& c, std::ostream* out) { *out << c.name; }

class dated_repair : public testing::TestWithParam<repair_case> {};

TEST_P(dated_repair, starts_at_the_week_of_colles_that_holds_the_day_or_follows_it) {
    const repair_case& c = GetParam();
    const scratch_dir dir;
    const std::string class_file = dir.write("class.toml", with_a_holiday().text());
    const std::string old = dir.path("old.csv");
    ASSERT_EQ(run_rota_tool({"plan", "--class", class_file, "-o", old, "--seed", "1"}).status, 0);
    const auto repair = [&](const char* from_week, const char* output) {
        return run_rota_tool({"plan", "--class", class_file, "--keep", old, "--from-week",
                              from_week, "-o", dir.path(output), "--seed", "2"});
    };
    const program_result by_day = repair(c.day, "by-day.csv");
    const program_result by_week = repair(c.week, "by-week.csv");
    ASSERT_EQ(by_day.status, 0) << by_day.out << by_day.err;
    ASSERT_EQ(by_week.status, 0) << by_week.out << by_week.err;
    EXPECT_EQ(read_file(dir.path("by-day.csv")), read_file(dir.path("by-week.csv")));
    const std::string kept = " of " + old + ", before week " + c.week;
    EXPECT_NE(by_day.out.find(kept + " (from " + c.monday + ")\n"), std::string::npos)
        << by_day.out;
    EXPECT_NE(by_week.out.find(kept + "\n"), std::string::npos) << by_week.out;
}

INSTANTIATE_TEST_SUITE_P(days, dated_repair, testing::ValuesIn(repair_cases),
                         [](const testing::TestParamInfo<repair_case>& info) {
                             return std::string(info.param.name);
                         });

TEST(dated_repair, refuses_a_day_after_the_last_week_of_colles_or_no_day_and_writes_nothing) {
    const scratch_dir dir;
    const std::string class_file = dir.write("class.toml", with_a_holiday().text());
    const std::string old = dir.path("old.csv");
    ASSERT_EQ(run_rota_tool({"plan", "--class", class_file, "-o", old, "--seed", "1"}).status, 0);
    const struct {
        const char* from_week;
        std::string error;
    } cases[] = {
        {"2027-04-04", old + ": --from-week 2027-04-04: no week of colles holds that day or "
                             "follows it; the last one is the week of 2027-03-29"},
        {"2027-02-29",
         "a week of colles such as 12 or a day such as 2027-03-08 is expected, not "
         "\"2027-02-29\""},
        {"8/3/2027", "a week of colles such as 12 or a day such as 2027-03-08 is expected"},
    };
    for (const auto& c : cases) {
        const std::map<std::string, std::string> before = snapshot(dir.path());
        const program_result run =
            run_rota_tool({"plan", "--class", class_file, "--keep", old, "--from-week", c.from_week,
                           "-o", dir.path("new.csv")});
        EXPECT_EQ(run.status, 2) << c.from_week << run.out << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(snapshot(dir.path()), before) << c.from_week;
    }
}

// A French class says so in French.
TEST(dated_repair, refuses_a_day_after_the_last_week_in_the_class_language) {
    const scratch_dir dir;
    const std::string class_file =
        dir.write("class.toml", "language = \"fr\"\n" + with_a_holiday().text());
    const std::string old = dir.path("old.csv");
    ASSERT_EQ(run_rota_tool({"plan", "--class", class_file, "-o", old, "--seed", "1"}).status, 0);
    const program_result run =
        run_rota_tool({"plan", "--class", class_file, "--keep", old, "--from-week", "2027-04-05",
                       "-o", dir.path("new.csv")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(old + ": --from-week 2027-04-05 : aucune semaine de colles ne contient "
                                 "ce jour ni ne le suit ; la dernière est celle du 2027-03-29"),
              std::string::npos)
        << run.err;
}

}  // namespace
