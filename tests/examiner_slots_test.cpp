// An examiner's own slots: the class file's `slots` cut into colles of the
// subject's length, each slot with its room, days and weeks, taken by its
// examiner alone; planned and checked through the real program.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "class_judge.h"
#include "model/class_file.h"
#include "model/year.h"
#include "program_runs.h"
#include "support.h"

namespace {

// A class of two groups over 6 weeks from Monday 14 September 2026, whose
// one examiner "A" of a subject of `hours` hours writes `slots`.
std::string one_examiner_class(const std::string& slots, int hours = 1) {
    return "groups = 2\n[calendar]\nfirst_monday = 2026-09-14\nweeks = 6\n"
           "[[subject]]\nname = \"Maths\"\nhours = " +
           std::to_string(hours) +
           "\n[[examiner]]\nname = \"A\"\nsubject = \"Maths\"\nslots = " + slots + "\n";
}

class_model read_text(const std::string& text) {
    scratch_dir dir;
    return read_class_file(dir.write("class.toml", text));
}

struct slot_seen {
    int weekday;
    int hour;
    int hours;
    std::string room;
    auto operator<=>(const slot_seen&) const = default;
};

struct cutting {
    const char* what;
    std::string slots;
    int hours;
    std::vector<slot_seen> expected;
};

class HoursCutIntoColles : public testing::TestWithParam<cutting> {};

TEST_P(HoursCutIntoColles, OfTheSubjectsLengthEachOwnedByItsExaminer) {
    const class_model c = read_text(one_examiner_class(GetParam().slots, GetParam().hours));
    std::vector<slot_seen> seen;
    for (const class_slot& s : c.slots) {
        seen.push_back({s.weekday, s.hour, s.hours, s.room});
        EXPECT_EQ(s.owner, 0);
    }
    EXPECT_EQ(seen, GetParam().expected);
    EXPECT_TRUE(c.examiners[0].free.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HoursCutIntoColles,
    testing::Values(
        cutting{"two_hours_of_one_hour_colles",
                "[\"Mon 17-19 B12\"]",
                1,
                {{0, 17, 1, "B12"}, {0, 18, 1, "B12"}}},
        cutting{"two_hours_of_one_two_hour_colle", "[\"Mon 17-19 B12\"]", 2, {{0, 17, 2, "B12"}}},
        cutting{"one_start", "[\"Mon 17 B12\"]", 1, {{0, 17, 1, "B12"}}},
        cutting{"one_start_of_a_two_hour_colle", "[\"Mon 17 B12\"]", 2, {{0, 17, 2, "B12"}}},
        cutting{"a_room_with_spaces",
                "[\"jeudi 8h-10h  Salle  B 204 \"]",
                1,
                {{3, 8, 1, "Salle  B 204"}, {3, 9, 1, "Salle  B 204"}}},
        cutting{"no_room", "[\"Sat 8-9\"]", 1, {{5, 8, 1, ""}}},
        cutting{"until_midnight", "[\"Fri 20-24 X\"]", 2, {{4, 20, 2, "X"}, {4, 22, 2, "X"}}},
        cutting{"in_time_order_whatever_the_order_written",
                "[\"Tue 9 P1\", { at = \"Mon 17\", room = \"P3\" }]",
                1,
                {{0, 17, 1, "P3"}, {1, 9, 1, "P1"}}}),
    [](const testing::TestParamInfo<cutting>& info) { return std::string(info.param.what); });

// The days of the year's slots, "16/9".
std::vector<std::string> slot_days(const class_model& c) {
    std::vector<std::string> days;
    for (const dated_slot& d : year_of(c).slots) {
        days.push_back(std::to_string(d.start.day) + "/" + std::to_string(d.start.month));
    }
    return days;
}

struct dated_case {
    const char* what;
    std::string slot;
    std::vector<std::string> days;
};

class SlotDaysAndWeeks : public testing::TestWithParam<dated_case> {};

// Weeks of colles from Monday 14 September 2026, the third (28 September) a
// holiday: the fourth week of colles is that of 5 October.
TEST_P(SlotDaysAndWeeks, HoldCollesOnlyThere) {
    const std::string text =
        "groups = 2\n[calendar]\nfirst_monday = 2026-09-14\nweeks = 6\n"
        "holidays = [[2026-09-26, 2026-10-04]]\n"
        "[[subject]]\nname = \"Maths\"\n"
        "[[examiner]]\nname = \"A\"\nsubject = \"Maths\"\nslots = [" +
        GetParam().slot + "]\n";
    EXPECT_EQ(slot_days(read_text(text)), GetParam().days);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlotDaysAndWeeks,
    testing::Values(
        dated_case{
            "every_week", "\"Wed 17 B1\"", {"16/9", "23/9", "7/10", "14/10", "21/10", "28/10"}},
        dated_case{"every_other_week_from_the_first",
                   "{ at = \"Wed 17\", room = \"B1\", every = 2 }",
                   {"16/9", "7/10", "21/10"}},
        dated_case{"every_other_week_from_the_second",
                   "{ at = \"Wed 17\", every = 2, offset = 1 }",
                   {"23/9", "14/10", "28/10"}},
        dated_case{"every_third_week_up_to_the_last",
                   "{ at = \"Wed 17\", every = 3, offset = 2 }",
                   {"7/10", "28/10"}},
        dated_case{"from_its_first_day_included",
                   "{ at = \"Wed 17\", first_day = 2026-10-14 }",
                   {"14/10", "21/10", "28/10"}},
        dated_case{"not_the_day_before_its_first",
                   "{ at = \"Wed 17\", first_day = 2026-10-15 }",
                   {"21/10", "28/10"}},
        dated_case{"up_to_its_last_day_included",
                   "{ at = \"Wed 17\", last_day = 2026-09-23 }",
                   {"16/9", "23/9"}},
        dated_case{
            "not_the_day_after_its_last", "{ at = \"Wed 17\", last_day = 2026-09-22 }", {"16/9"}},
        dated_case{"days_and_weeks_together",
                   "{ at = \"Wed 17\", first_day = 2026-09-23, last_day = 2026-10-21, every = 2 "
                   "}",
                   {"7/10", "21/10"}}),
    [](const testing::TestParamInfo<dated_case>& info) { return std::string(info.param.what); });

struct apart_case {
    const char* what;
    std::string slots;
};

class OwnSlotsApart : public testing::TestWithParam<apart_case> {};

// An examiner's entries may share hours where they never hold colles at
// once; the class of one_examiner_class has no day off.
TEST_P(OwnSlotsApart, AreReadThoughTheirHoursMeet) {
    EXPECT_NO_THROW(read_text(one_examiner_class(GetParam().slots))) << GetParam().slots;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnSlotsApart,
    testing::Values(apart_case{"one_after_the_other", R"(["Mon 17-18 B1", "Mon 18-19 B2"])"},
                    apart_case{"on_other_days", R"(["Mon 17 B1", "Tue 17 B1"])"},
                    apart_case{"in_other_weeks",
                               R"([{ at = "Mon 17", room = "B1", every = 2 },
                       { at = "Mon 17", room = "B2", every = 2, offset = 1 }])"},
                    apart_case{"one_leaving_the_day_before_the_other",
                               R"([{ at = "Mon 17", room = "B1", last_day = 2026-09-27 },
                       { at = "Mon 17", room = "B2", first_day = 2026-09-28 }])"}),
    [](const testing::TestParamInfo<apart_case>& info) { return std::string(info.param.what); });

TEST(ExaminerSlots, AreTakenByTheirExaminerAloneAndLeaveTheOthersToTheirFreeStarts) {
    const class_model c = read_text(
        "groups = 2\n[calendar]\nfirst_monday = 2026-09-14\nweeks = 1\n"
        "[[subject]]\nname = \"Maths\"\n[[slot]]\nday = \"Mon\"\nhour = 17\nroom = \"Old\"\n"
        "[[examiner]]\nname = \"A\"\nsubject = \"Maths\"\nslots = [\"Mon 17 B12\"]\n"
        "[[examiner]]\nname = \"B\"\nsubject = \"Maths\"\nfree = [\"Mon 17\"]\n"
        "[[examiner]]\nname = \"C\"\nsubject = \"Maths\"\nslots = [\"Mon 17 B14\"]\n");
    std::map<std::string, std::set<std::string>> takers;  // room -> examiners
    for (const class_slot& s : c.slots) {
        for (int e = 0; e < 3; ++e) {
            if (takes_slot(c, e, s))
                takers[s.room].insert(c.examiners[static_cast<size_t>(e)].name);
        }
    }
    const std::map<std::string, std::set<std::string>> expected{
        {"B12", {"A"}}, {"B14", {"C"}}, {"Old", {"B"}}};
    EXPECT_EQ(takers, expected);
}

// The line without the carriage return that ends a calendar's lines.
std::string trimmed_end(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Two maths examiners at the same hours in two rooms, a physics examiner
// every other week, and an English examiner who leaves on 9 October and
// whose successor takes the hour in another room.
const char* const class_in_own_slots = R"(name = "PSI"
groups = 4
language = "fr"

[calendar]
first_monday = 2026-09-14
weeks = 6

[[subject]]
name = "Maths"

[[subject]]
name = "Physique"
every = 2

[[subject]]
name = "Anglais"
every = 2
offset = 1

[[examiner]]
name = "Durand"
subject = "Maths"
slots = ["Mon 17-19 B12"]

[[examiner]]
name = "Martin"
subject = "Maths"
slots = ["Mon 17-19 B14"]

[[examiner]]
name = "Petit"
subject = "Physique"
slots = [{ at = "Tue 17-19", room = "P3", every = 2 }, { at = "Tue 17-19", room = "P4", every = 2, offset = 1 }]

[[examiner]]
name = "Smith"
subject = "Anglais"
slots = [{ at = "Thu 17-19", room = "L1", last_day = 2026-10-09 }]

[[examiner]]
name = "Jones"
subject = "Anglais"
slots = [{ at = "Thu 17-19 L2", first_day = 2026-10-10 }]
)";

TEST(ExaminerSlotsRun, PlansEveryColleInItsExaminersRoomAndCheckFindsNoConflict) {
    scratch_dir dir;
    const std::string class_file = dir.write("psi.toml", class_in_own_slots);
    const std::string csv = dir.path("t.csv");
    const program_result plan =
        run_rota_tool({"plan", "--class", class_file, "-o", csv, "--seed", "3"});
    ASSERT_EQ(plan.status, 0) << plan.out << plan.err;
    EXPECT_NE(plan.out.find("Colles manquantes : aucune"), std::string::npos) << plan.out;
    // The rooms of each examiner, and in which weeks (by the Monday's day).
    std::map<std::string, std::set<std::string>> rooms;
    std::map<std::string, int> colles;
    for (const std::vector<std::string>& f : csv_rows(read_file(csv))) {
        ASSERT_EQ(f.size(), 9u);
        if (f[5] == "0") continue;
        rooms[f[6]].insert(f[8]);
        ++colles[f[6]];
        if (f[6] == "Petit") {
            const bool first_week_of_two = f[1] == "15" || f[1] == "29" || f[1] == "13";
            EXPECT_EQ(f[8], first_week_of_two ? "P3" : "P4") << f[1] << "/" << f[2];
        }
        // Smith until 9 October, Jones from the 10th: month and day as one number.
        const int day = 100 * std::stoi(f[2]) + std::stoi(f[1]);
        if (f[6] == "Smith") {
            EXPECT_LE(day, 1009);
        }
        if (f[6] == "Jones") {
            EXPECT_GE(day, 1010);
        }
    }
    const std::map<std::string, std::set<std::string>> expected{{"Durand", {"B12"}},
                                                                {"Martin", {"B14"}},
                                                                {"Petit", {"P3", "P4"}},
                                                                {"Smith", {"L1"}},
                                                                {"Jones", {"L2"}}};
    EXPECT_EQ(rooms, expected);
    // 4 groups: maths every week, physics and English every other week.
    EXPECT_EQ(colles["Durand"] + colles["Martin"], 24);
    EXPECT_EQ(colles["Petit"], 12);
    EXPECT_EQ(colles["Smith"] + colles["Jones"], 12);
    // The tests' own judge finds the timetable sound, each slot on its days and weeks alone.
    const class_judgement judged = judge_class_csv(read_file(csv), read_class_file(class_file));
    EXPECT_EQ(judged.broken, std::vector<std::string>{});
    EXPECT_EQ(judged.missing, 0);
    const program_result check = run_rota_tool({"check", "--class", class_file, csv});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("Conflits\naucun\n"), std::string::npos) << check.out;
    // The calendars give each examiner's colles in their rooms alone.
    const program_result exported =
        run_rota_tool({"export", csv, "--class", class_file, "--ics", dir.path("ics")});
    ASSERT_EQ(exported.status, 0) << exported.out << exported.err;
    for (const auto& [examiner, file] : std::map<std::string, std::string>{
             {"Durand", "examiner-durand.ics"}, {"Petit", "examiner-petit.ics"}}) {
        std::set<std::string> locations;
        for (const std::string& line : lines_of(read_file(dir.path("ics/" + file)))) {
            if (line.rfind("LOCATION:", 0) == 0) locations.insert(trimmed_end(line.substr(9)));
        }
        EXPECT_EQ(locations, expected.at(examiner)) << examiner;
    }
}

// A's slots for the dated checks: Monday at 16h and 17h, Wednesday at 16h
// from the 23rd to the 30th of September, Thursday at 16h every other week
// from the first; the Thursday's on the class file's line 12.
const char* const dated_slots =
    R"(["Mon 16-18 B1", { at = "Wed 16", room = "B2", first_day = 2026-09-23, last_day = 2026-09-30 },
         { at = "Thu 16", room = "B3", every = 2 }])";

// Every dated slot of the class free, and a colle of group 1 by A at 16h on
// `day` of `month` 2026, in that day's slot when it has one.
std::string timetable_with_colle(const class_model& c, int day, int month) {
    std::string csv = "hour,day,month,year,length,group,colleur,matiere,salle\n";
    bool placed = false;
    for (const dated_slot& d : year_of(c).slots) {
        const bool here = d.start.day == day && d.start.month == month && d.start.hour == 16;
        placed |= here;
        csv += std::to_string(d.start.hour) + "," + std::to_string(d.start.day) + "," +
               std::to_string(d.start.month) + ",2026,1," + (here ? "1,A,Maths," : "0,none,_,") +
               c.slots[static_cast<size_t>(d.slot)].room + "\n";
    }
    if (!placed)
        csv += "16," + std::to_string(day) + "," + std::to_string(month) + ",2026,1,1,A,Maths,B2\n";
    return csv;
}

struct dated_slot_case {
    const char* what;
    int day;
    int month;
    int refused_by;  // the class file's line of the slot that holds no colle then; 0: none
};

class DatedOwnSlotCheck : public testing::TestWithParam<dated_slot_case> {};

TEST_P(DatedOwnSlotCheck, TakesAColleOnItsFirstAndLastDayAndNoDayBeyond) {
    scratch_dir dir;
    const std::string class_file = dir.write("class.toml", one_examiner_class(dated_slots));
    const std::string csv = dir.write(
        "t.csv",
        timetable_with_colle(read_class_file(class_file), GetParam().day, GetParam().month));
    const program_result check = run_rota_tool({"check", "--class", class_file, csv});
    ASSERT_FALSE(check.signaled) << check.err;
    const int by = GetParam().refused_by;
    const bool said = check.out.find(
                          ", outside the days and weeks of the slot of \"A\" at that "
                          "hour (" +
                          class_file + ":" + std::to_string(by) + ")") != std::string::npos;
    EXPECT_EQ(said, by > 0) << check.out;
    EXPECT_EQ(check.status, by > 0 ? 1 : 0) << check.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, DatedOwnSlotCheck,
                         testing::Values(dated_slot_case{"first_day", 23, 9, 0},
                                         dated_slot_case{"last_day", 30, 9, 0},
                                         dated_slot_case{"day_before_the_first", 16, 9, 11},
                                         dated_slot_case{"day_after_the_last", 7, 10, 11},
                                         dated_slot_case{"a_week_of_the_slot", 1, 10, 0},
                                         dated_slot_case{"a_week_without_the_slot", 24, 9, 12}),
                         [](const testing::TestParamInfo<dated_slot_case>& info) {
                             return std::string(info.param.what);
                         });

TEST(ExaminerSlotsRun, CheckNamesAColleWrittenInAnotherExaminersSlot) {
    scratch_dir dir;
    const std::string class_file = dir.write("psi.toml", class_in_own_slots);
    const std::string csv = dir.write("t.csv",
                                      "hour,day,month,year,length,group,colleur,matiere,salle\n"
                                      "17,14,9,2026,1,1,Martin,Maths,B12\n"
                                      "17,14,9,2026,1,2,Durand,Maths,B14\n");
    const program_result check = run_rota_tool({"check", "--class", class_file, csv});
    EXPECT_EQ(check.status, 1) << check.out << check.err;
    for (const char* expected :
         {":2: erreur : la colle de \"Martin\" est dans le créneau de \"Durand\" en salle B12, "
          "lun. 14/9/2026 17h",
          ":3: erreur : la colle de \"Durand\" est dans le créneau de \"Martin\" en salle B14"}) {
        EXPECT_NE(check.out.find(expected), std::string::npos) << check.out;
    }
}

}  // namespace
