// The class file read into the class model: every key, the slot and examiner
// files beside it, the errors with their places, and today's track as a class.
#include "model/class_file.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "model/builtin_class.h"
#include "model/class_file_writer.h"
#include "model/week_files.h"
#include "model/year.h"
#include "plan/cadence.h"
#include "support.h"
#include "util/dates.h"

namespace {

// Paths into the source tree, unlike the scratch files of the other tests. The built-in class and
// the older readers are both given these two files, so their results can be compared.
const std::string example_slots = std::string(ROTA_SOURCE_DIR) + "/examples/creneaux.txt";
const std::string example_colleurs = std::string(ROTA_SOURCE_DIR) + "/examples/colleurs.txt";

// Every key of the class file, slots and examiners written inline.
const char* const full_class = R"(name = "PC* 1"
groups = 4
language = "fr"

[calendar]
first_monday = 2025-09-15
weeks = 10
holidays = [[2025-10-18, 2025-11-02], 2025-12-24]
closed = [2025-11-11, [2025-11-20, 2025-11-21]]

[[subject]]
name = "Chimie"
aliases = ["C", "Chemistry"]
hours = 2
every = 4
weeks = 1
from_week = 3
phase = "together"
offset = 1

[[subject]]
name = "Anglais"

[[slot]]
day = "Wed"
hour = 14
hours = 2
room = "B 204"
count = 2

[[slot]]
day = "lundi"
hour = 17

[[examiner]]
name = "Mme Lefèvre"
subject = "chemistry"
free = ["Wed 14", "mer.  15h"]
absent = [[2025-11-17, 2025-11-21]]
most_per_week = 3

[[examiner]]
name = "Ms. Smith"
subject = "Anglais"
free = ["Mon 17"]

[[busy]]
groups = [1, 2]
day = "Tue"
from = 17
to = 19
weeks = [1, 6]
why = "LV2 Allemand"

[[busy]]
groups = "all"
day = "Fri"
from = 8
to = 10

[rules]
same_examiner_within = 3
spread_examiners = true
same_day = -2
same_hour_next_week = 0
both_evenings_within_4_days = -7
)";

// The text is read once and the model is then checked table by table. The line numbers expected
// below count from the first line of the raw string, so adding or removing a line in it shifts
// them.
TEST(ClassFile, ReadsEveryKeyOfAClassWrittenInline) {
    scratch_dir dir;
    const class_model c = read_class_file(dir.write("pc.toml", full_class));
    // The file is called pc.toml, so this also shows that a written name wins over the file's own
    // name, which is used when the key is absent.
    EXPECT_EQ(c.name, "PC* 1");
    EXPECT_EQ(c.groups, 4);
    EXPECT_EQ(c.language, "fr");
    // Inline slots leave the path of a slot file empty.
    EXPECT_TRUE(c.slots_file.empty());

    EXPECT_EQ(c.calendar.first_monday, (civil_day{2025, 9, 15}));
    EXPECT_EQ(c.calendar.weeks, 10);
    // A day alone among the holidays is a holiday of one day; a run of closed
    // days counts as a holiday.
    ASSERT_EQ(c.calendar.holidays.size(), 3u);
    // The list keeps the order of writing and is not sorted by date: first the entries of
    // "holidays", then the runs from "closed". That is why 24 December stands before 20 November.
    EXPECT_EQ(c.calendar.holidays[1].first, (civil_day{2025, 12, 24}));
    EXPECT_EQ(c.calendar.holidays[1].last, (civil_day{2025, 12, 24}));
    EXPECT_EQ(c.calendar.holidays[2].first, (civil_day{2025, 11, 20}));
    EXPECT_EQ(c.calendar.holidays[2].last, (civil_day{2025, 11, 21}));
    // Only the single day stays here. The run of 20 and 21 November went to the holidays above, so
    // it must not be looked for in this list.
    EXPECT_EQ(c.calendar.closed, (std::vector<civil_day>{{2025, 11, 11}}));

    ASSERT_EQ(c.subjects.size(), 2u);
    const class_subject& chimie = c.subjects[0];
    EXPECT_EQ(chimie.aliases, (std::vector<std::string>{"C", "Chemistry"}));
    EXPECT_EQ(chimie.hours, 2);
    // "weeks" under a subject is part of its cadence, one week in each period of four, and has
    // nothing to do with the ten weeks of the calendar.
    EXPECT_EQ(chimie.when.every, 4);
    EXPECT_EQ(chimie.when.weeks, 1);
    EXPECT_EQ(chimie.when.from_week, 3);
    EXPECT_EQ(chimie.when.phase, phase_kind::together);
    EXPECT_EQ(chimie.when.offset, 1);
    EXPECT_EQ(chimie.place.line, 11);
    const class_subject& anglais = c.subjects[1];
    // Anglais gives a name and nothing else, so these are the defaults: one hour, due every week,
    // staggered.
    EXPECT_EQ(anglais.hours, 1);
    EXPECT_EQ(anglais.when.every, 1);
    EXPECT_EQ(anglais.when.phase, phase_kind::staggered);

    // In time order: Monday's slot first, then Wednesday's two parallel ones.
    ASSERT_EQ(c.slots.size(), 3u);
    // Weekdays count from Monday as 0. The file writes Wednesday's slot first and names Monday in
    // French, so both the sorting and the reading of French day names are covered here.
    EXPECT_EQ(c.slots[0].weekday, 0);
    EXPECT_EQ(c.slots[0].hour, 17);
    EXPECT_TRUE(c.slots[0].room.empty());
    // The Wednesday table has count = 2 and becomes two separate slots, at indexes 1 and 2, with
    // the same day, hours and room.
    EXPECT_EQ(c.slots[1].weekday, 2);
    EXPECT_EQ(c.slots[1].hours, 2);
    EXPECT_EQ(c.slots[2].room, "B 204");
    // One room is enough to make this true: Monday's slot has none.
    EXPECT_TRUE(c.has_rooms());

    ASSERT_EQ(c.examiners.size(), 2u);
    const class_examiner& lefevre = c.examiners[0];
    // A subject is held as an index into c.subjects. The examiner writes "chemistry", which is an
    // alias of Chimie in another case, and gets index 0.
    EXPECT_EQ(lefevre.subject, 0);
    EXPECT_EQ(lefevre.free, (std::vector<weekly_start>{{2, 14, 38}, {2, 15, 38}}));
    ASSERT_EQ(lefevre.absent.size(), 1u);
    EXPECT_EQ(lefevre.absent[0].last, (civil_day{2025, 11, 21}));
    EXPECT_EQ(lefevre.most_per_week, 3);
    EXPECT_EQ(lefevre.absent_place.line, 39);
    EXPECT_EQ(lefevre.most_per_week_place.line, 40);
    EXPECT_EQ(c.examiners[1].subject, 1);
    // With the key absent the optional is empty, which stays distinct from any written number.
    EXPECT_FALSE(c.examiners[1].most_per_week.has_value());

    ASSERT_EQ(c.busy.size(), 2u);
    // Group numbers are kept as written, from 1, while weekdays count from 0: Tuesday is 1 on the
    // next line.
    EXPECT_EQ(c.busy[0].groups, (std::vector<int>{1, 2}));
    EXPECT_EQ(c.busy[0].weekday, 1);
    EXPECT_EQ(c.busy[0].from, 17);
    EXPECT_EQ(c.busy[0].to, 19);
    // Both ends of weeks = [1, 6] belong to the range, and weeks count from 1.
    EXPECT_EQ(c.busy[0].first_week, 1);
    EXPECT_EQ(c.busy[0].last_week, 6);
    EXPECT_EQ(c.busy[0].why, "LV2 Allemand");
    EXPECT_EQ(c.busy[0].place.line, 47);
    // "all" is stored as an empty list. Code that reads this field must take empty as every group,
    // not as no group.
    EXPECT_TRUE(c.busy[1].groups.empty());
    // Without "weeks" the range has no end, and INT_MAX stands for that, so this number must not
    // be used as a count of weeks or a loop bound.
    EXPECT_EQ(c.busy[1].last_week, INT_MAX);

    EXPECT_EQ(c.rules.same_examiner_within, 3);
    EXPECT_TRUE(c.rules.spread_examiners);
    EXPECT_EQ(c.rules.same_day, -2);
    // A written 0 differs from the default of -5, so this shows that zero is kept as a value and
    // not mistaken for a missing key.
    EXPECT_EQ(c.rules.same_hour_next_week, 0);
    EXPECT_EQ(c.rules.both_evenings_within_4_days, -7);
}

TEST(ClassFile, LeavesTodaysValuesWhereTheClassSaysNothing) {
    scratch_dir dir;
    // The first Monday is a quoted string here, where the class above writes a bare TOML date.
    // Both forms must give the same day. The examiner's "maths" finds "Maths" in another case.
    const class_model c = read_class_file(dir.write("mp2i.toml", R"(groups = 2
[calendar]
first_monday = "2025-09-15"
weeks = 3
[[subject]]
name = "Maths"
[[slot]]
day = "Mon"
hour = 16
[[examiner]]
name = "A"
subject = "maths"
free = ["Mon 16"]
)"));
    // Without a "name" key the class takes the file's name less its extension, so mp2i.toml gives
    // "mp2i".
    EXPECT_EQ(c.name, "mp2i");
    EXPECT_EQ(c.language, "en");
    // Of the rules, this one has no number as its default: the optional stays empty.
    EXPECT_FALSE(c.rules.same_examiner_within.has_value());
    // The three penalties have defaults below zero. A class that wants one switched off has to
    // write 0, since leaving the key out gives these values.
    EXPECT_EQ(c.rules.same_day, -4);
    EXPECT_EQ(c.rules.same_hour_next_week, -5);
    EXPECT_EQ(c.rules.both_evenings_within_4_days, -10);
    EXPECT_EQ(c.calendar.first_monday, (civil_day{2025, 9, 15}));
}

// The dates of a class read as the weeks of colles they reach: a week of
// colles from the week of 22 September, the week of 29 September a holiday.
TEST(ClassFile, ReadsDatesAsTheWeeksOfCollesThatTheyReach) {
    scratch_dir dir;
    // The weeks of colles are numbered without the holiday week: 15 September is week 1, 22
    // September week 2, 6 October week 3 and 13 October week 4. Every week number expected below
    // follows from this count.
    const class_model c = read_class_file(dir.write("dates.toml", R"(groups = 2
[calendar]
first_monday = 2025-09-15
last_day = 2025-10-15
holidays = [[2025-09-27, 2025-10-05]]
[[subject]]
name = "Maths"
first_day = 2025-09-24
last_day = 2025-10-01
[[subject]]
name = "Chimie"
first_day = 2025-09-30
until_week = 4
[[subject]]
name = "Anglais"
first_day = 2025-09-21
[[slot]]
day = "Mon"
hour = 16
[[slot]]
day = "Thu"
hour = 16
[[examiner]]
name = "A"
subject = "Maths"
first_day = 2025-09-24
last_day = 2025-10-13
[[examiner]]
name = "B"
subject = "Maths"
last_day = 2025-10-18
[[busy]]
groups = "all"
day = "Tue"
from = 8
to = 10
first_day = 2025-09-24
last_day = 2025-10-13
)"));
    // The weeks of 15 and 22 September, 6 and 13 October; the Thursday after
    // the last day closed, with its slot.
    EXPECT_EQ(c.calendar.weeks, 4);
    // The calendar keeps whole weeks, so a last day on Wednesday 15 October leaves Monday's slot
    // on the 13th in place and closes the Thursday slot that would come after it.
    EXPECT_EQ(c.calendar.closed, (std::vector<civil_day>{{2025, 10, 16}}));
    // A week counts from a day of its own on: the Wednesday of week 2 starts
    // Maths in week 2, and the holiday's Wednesday ends it there too.
    EXPECT_EQ(c.subjects[0].when.from_week, 2);
    // The last day, 1 October, lies in the holiday, so the last week of colles begun by then is
    // that of 22 September.
    EXPECT_EQ(c.subjects[0].when.until_week, 2);
    // A first day in a holiday starts with the next week of colles.
    EXPECT_EQ(c.subjects[1].when.from_week, 3);
    // A first day goes together with an "until_week", because each fixes a different end. A day
    // and a week number for the same end are refused.
    EXPECT_EQ(c.subjects[1].when.until_week, 4);
    // A week of colles ends on its Saturday: from a Sunday, the next week.
    EXPECT_EQ(c.subjects[2].when.from_week, 2);
    // An examiner is absent before the first day and after the last, to
    // the Saturday of the last week of colles; a last day there adds nothing.
    const std::vector<day_range> away = c.examiners[0].absent;
    // One stretch lies before the first day and one after the last. Both go into the same list as
    // absences written in the file, so code that reads it needs no separate rule for first and
    // last days.
    ASSERT_EQ(away.size(), 2u);
    EXPECT_EQ(away[0].first, (civil_day{2025, 9, 15}));
    // The examiner starts on the 24th, so the absence ends on the day before.
    EXPECT_EQ(away[0].last, (civil_day{2025, 9, 23}));
    EXPECT_EQ(away[1].first, (civil_day{2025, 10, 14}));
    // The absence runs to Saturday the 18th, past the calendar's own last day of the 15th.
    EXPECT_EQ(away[1].last, (civil_day{2025, 10, 18}));
    EXPECT_EQ(c.examiners[0].absent_place.line, 23);
    EXPECT_TRUE(c.examiners[1].absent.empty());
    // Busy on the Tuesdays from 24 September to 13 October: 7 October alone,
    // in week 3, since 30 September is a holiday.
    EXPECT_EQ(c.busy[0].first_week, 3);
    // First and last week are the same: the Tuesday of week 2, 23 September, comes one day too
    // early, and that of week 4, 14 October, one day too late.
    EXPECT_EQ(c.busy[0].last_week, 3);
}

// The slot and examiner files open from the class file's folder; the
// examiner file's subject lines match names and aliases in any case.
TEST(ClassFile, ReadsTheSlotAndExaminerFilesBesideIt) {
    scratch_dir dir;
    // Each line is hour, day, month and year. The space at the end of the third line is meant: it
    // makes the slot two hours long, so an editor that strips such spaces from this string would
    // break the test.
    dir.write("creneaux.txt", "16 15 9 2025\n16 15 9 2025\n14 17 9 2025 \n$\n");
    // An examiner's block is a name, a subject line, the starts, then "+". The capitals of
    // "MATHÉMATIQUES" include an accented letter, so matching in any case has to work beyond
    // ASCII.
    dir.write("colleurs.txt",
              "M. Bernard\nMATHÉMATIQUES\n16 15 9 2025\n+\n\nMme Lefèvre\nchimie\n14 17 9 "
              "2025\n+\n$\n");
    // The class file sits one folder below the two others and names them with "..". Paths taken
    // from the working directory or from the scratch folder itself would not find them.
    std::filesystem::create_directory(dir.path() / "class");
    const std::string path = dir.write("class/c.toml", R"(groups = 3
slots = "../creneaux.txt"
examiners = "../colleurs.txt"
[calendar]
first_monday = 2025-09-01
weeks = 4
[[subject]]
name = "Maths"
aliases = ["Mathématiques"]
[[subject]]
name = "Chimie"
hours = 2
[[examiner]]
name = "M. Bernard"
most_per_week = 2
free = ["Wed 14"]
)");
    // Slots and examiners come from the two text files, while the class file gives the subjects
    // and adds to one examiner.
    const class_model c = read_class_file(path);
    ASSERT_EQ(c.slots.size(), 3u);
    // 15 September 2025 is a Monday and the 17th a Wednesday, hence 0 here and 2 for the third
    // slot.
    EXPECT_EQ(c.slots[0].weekday, 0);
    EXPECT_EQ(c.slots[2].weekday, 2);
    EXPECT_EQ(c.slots[2].hours, 2);
    // The line is counted in the slot file, not in the class file.
    EXPECT_EQ(c.slots[2].place.line, 3);
    // The first Monday is the calendar's: the file's dates give weekdays only.
    EXPECT_EQ(c.calendar.first_monday, (civil_day{2025, 9, 1}));
    // Still two: the [[examiner]] table bears a name already in the examiner file, so it adds to
    // that examiner instead of making a third. For the same reason it needs no "subject".
    ASSERT_EQ(c.examiners.size(), 2u);
    EXPECT_EQ(c.examiners[0].subject, 0);
    EXPECT_EQ(c.examiners[0].most_per_week, 2);
    // The starts of both sources are joined. The line of the first, 3, counts in colleurs.txt, and
    // that of the second, 16, in c.toml, so the line alone does not say which file it belongs to.
    EXPECT_EQ(c.examiners[0].free, (std::vector<weekly_start>{{0, 16, 3}, {2, 14, 16}}));
    EXPECT_EQ(c.examiners[1].subject, 1);
    EXPECT_EQ(c.examiners[1].place.line, 6);
    EXPECT_FALSE(c.slots_file_has_carriage_returns);

    // Saved with Windows line ends, every slot reads an hour longer: the
    // class notes it for the warnings.
    dir.write("creneaux.txt", "16 15 9 2025\r\n16 15 9 2025\r\n14 17 9 2025 \r\n");
    // The class file is the same as before. Only the slot file under it has changed, so any
    // difference comes from the line ends.
    const class_model windows = read_class_file(path);
    EXPECT_TRUE(windows.slots_file_has_carriage_returns);
    // The carriage return after the year acts like the trailing space above: this slot had no
    // space and was one hour long, and now reads as two.
    EXPECT_EQ(windows.slots[0].hours, 2);
}

// A row of the table of errors. The last field has a default, so a row that leaves it out expects
// the error in the class file itself; rows about a slot or examiner file name that file.
struct bad_class {
    const char* what;
    std::string toml;
    std::string expected;             // in the message after the file's name
    std::string file = "class.toml";  // the file the message names
};

// These pieces are joined to make small classes, and their line counts fix the places that the
// rows expect: three lines each for the calendar, the slot and the examiner, two for the subject.
const std::string calendar = "[calendar]\nfirst_monday = 2025-09-15\nweeks = 4\n";
const std::string one_slot = "[[slot]]\nday = \"Mon\"\nhour = 16\n";
// Kept last wherever it is used for the examiner's own errors, because a key appended to the text
// belongs to the table that is open at the end.
const std::string one_examiner = "[[examiner]]\nname = \"A\"\nsubject = \"Maths\"\n";
const std::string maths = "[[subject]]\nname = \"Maths\"\n";
const std::string whole = calendar + maths + one_slot + one_examiner;

// Subjects "S1" to "Sn".
std::string many_subjects(int n) {
    std::string text;
    // Two lines for each subject. With n = 12, the message about an unknown subject lists S1 to
    // S10 and then "and 2 more".
    for (int s = 1; s <= n; ++s) text += "[[subject]]\nname = \"S" + std::to_string(s) + "\"\n";
    return text;
}

// A class of one group from Monday 15 September 2025, its calendar ending as
// `end` says, Maths with the subject keys `subject`, its examiner with `examiner`
// (from line 12 on when `end` and `subject` take one line each).
std::string dated_class(const std::string& end, const std::string& subject,
                        const std::string& examiner = "", const std::string& more = "") {
    return "groups = 1\n[calendar]\nfirst_monday = 2025-09-15\n" + end + maths + subject +
           one_slot + one_examiner + examiner + more;
}

// From 15 September this makes the weeks of 15, 22 and 29 September and 6 October, so the class's
// year ends on Saturday 11 October. A date of 12 October is therefore outside it, and 1 October is
// in week 3, which is why an "until_week" of 2 beside it is refused.
const std::string four_weeks = "weeks = 4\n";
const std::string french = "language = \"fr\"\n";

TEST(ClassFile, ReadsTheHolidaysNamesBesideTheirPairs) {
    const scratch_dir dir;
    // The list mixes the two ways to write a holiday: tables with a first and last day, with or
    // without a name, and a bare pair. It also runs over several lines and ends with a comma.
    const class_model c = read_class_file(dir.write(
        "class.toml", dated_class("weeks = 10\nholidays = [\n  { first_day = 2025-10-18, last_day "
                                  "= 2025-11-02, name = \"Toussaint\" },\n  [2025-12-20, "
                                  "2026-01-04],\n  { first_day = 2026-02-14, last_day = "
                                  "2026-02-22 },\n]\n",
                                  "")));
    ASSERT_EQ(c.calendar.holidays.size(), 3u);
    EXPECT_EQ(c.calendar.holidays[0].first, (civil_day{2025, 10, 18}));
    EXPECT_EQ(c.calendar.holidays[0].last, (civil_day{2025, 11, 2}));
    EXPECT_EQ(c.calendar.holidays[2].last, (civil_day{2026, 2, 22}));
    // Names are kept apart from the ranges, in a map from a holiday's first day to its name. A
    // holiday without a name has no entry, so three holidays give a map of one.
    EXPECT_EQ(c.calendar.holiday_names,
              (std::map<civil_day, std::string>{{{2025, 10, 18}, "Toussaint"}}));

    // Written back, the class reads as the same holidays and names.
    const class_model again = read_class_file(dir.write("again.toml", class_file_text(c, "", "")));
    // Reading the written text again checks the writer and the reader against each other: a name
    // lost or tied to another day on the way would show here.
    EXPECT_EQ(again.calendar.holiday_names, c.calendar.holiday_names);
    ASSERT_EQ(again.calendar.holidays.size(), 3u);
    // The bare pair comes back at the same position, so the order of the holidays survives as
    // well.
    EXPECT_EQ(again.calendar.holidays[1].first, (civil_day{2025, 12, 20}));
}

class ClassFileErrors : public testing::TestWithParam<bad_class> {};

// Each row runs in a fresh folder that holds all the side files. The row's own text decides which
// of them is opened, if any, so a bad side file does not disturb the rows that don't name it.
TEST_P(ClassFileErrors, NameTheLineAndColumnAndWriteNothing) {
    scratch_dir dir;
    // A well-formed file whose subject the rows' classes do not have. The next one differs in its
    // subject line alone, and serves the row where the class file adds slots to an examiner of the
    // file.
    dir.write("colleurs.txt", "A\nChimie\n16 15 9 2025\n+\n");
    dir.write("colleurs-maths.txt", "A\nMaths\n16 15 9 2025\n+\n");
    // One past the last hour, since hours run from 0 to 23.
    dir.write("colleurs-at-24h.txt", "A\nMaths\n24 15 9 2025\n+\n");
    // The "+" that should close the block is left out, so the file ends inside it.
    dir.write("colleurs-open.txt", "A\nMaths\n16 15 9 2025\n");
    // The 15th is a Monday and the 23rd the Tuesday of the week after, while a slot file describes
    // a single week.
    dir.write("creneaux-two-weeks.txt", "16 15 9 2025\n16 23 9 2025\n");
    // The second line names 31 September.
    dir.write("creneaux.txt", "16 15 9 2025\n16 31 9 2025\n");
    // A name of 1 << 20 = 1048576 bytes, or 1 MiB. The row that uses it has 11 weeks of 100
    // parallel slots, so 1100 colles, and a name repeated in each would take about 1100 MiB, over
    // the limit of 1024 MiB. The rows with a long room or a long subject use the same numbers.
    dir.write("long-colleur.txt", std::string(1 << 20, 'E') + "\nMaths\n16 15 9 2025\n+\n");
    const std::string path = dir.write("class.toml", GetParam().toml);
    try {
        read_class_file(path);
        // Reached only when nothing was thrown. FAIL records the failure and returns from the
        // test, so the handler below does not run for it.
        FAIL() << "no error for " << GetParam().what;
    } catch (const input_error& e) {
        const std::string message = e.what();
        // The message must begin with the full path of the file at fault, which for a side file is
        // not the path that was passed in.
        EXPECT_EQ(message.rfind(dir.path(GetParam().file) + ":", 0), 0u) << message;
        // `expected` may be just the start of the rest of the message, so a row can leave out the
        // wording that it does not test.
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
}

// Places are line and column, both from 1: in "groups = 0" the value is at 1:10. A row may hold
// more than one error, and then its place also fixes which is told first: the text with "evry" has
// no "groups" either, yet the unknown key is reported. For own slots that overlap, the date is the
// first on which both are held: every second Wednesday from 17 September gives 1 October next, and
// the other slot starts on 22 September, so they meet on 1 October.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassFileErrors,
    testing::Values(
        bad_class{"syntax", "groups = 4\nname = \"MP\n" + whole, ":2:"},
        bad_class{"Windows-1252", "groups = 4\nname = \"MP \xe9toile\"\n" + whole,
                  ":2:11: Encountered invalid utf-8 sequence: a class file is read in UTF-8, and "
                  "this one is not (an editor saving in Windows-1252?); save it as UTF-8"},
        bad_class{"unknown key before a missing one", "[[subject]]\nname = \"M\"\nevry = 4\n",
                  ":3:1: unknown key \"evry\" in [[subject]]; did you mean \"every\"?"},
        bad_class{
            "unknown top key", "group = 4\n" + whole,
            ":1:1: unknown key \"group\" at the top of the class file; did you mean \"groups\"?"},
        bad_class{"missing groups", whole, ":1:1: no \"groups\""},
        bad_class{"groups zero", "groups = 0\n" + whole, ":1:10: \"groups\" is 0"},
        bad_class{"groups a string", "groups = \"4\"\n" + whole,
                  ":1:10: \"groups\" must be a whole number"},
        bad_class{"language", "groups = 1\nlanguage = \"de\"\n" + whole,
                  ":2:12: \"language\" must be \"fr\" or \"en\""},
        bad_class{"not a Monday",
                  "groups = 1\n[calendar]\nfirst_monday = 2025-09-16\nweeks = 4\n" + maths +
                      one_slot + one_examiner,
                  ":3:16: \"first_monday\" is a Tuesday; the Monday of that week is 2025-09-15"},
        bad_class{"no such day",
                  "groups = 1\n[calendar]\nfirst_monday = \"2025-02-30\"\nweeks = 4\n" + maths +
                      one_slot + one_examiner,
                  ":3:16: \"first_monday\": there is no such day"},
        bad_class{"weeks past the last year",
                  "groups = 1\n[calendar]\nfirst_monday = 9999-12-27\nweeks = 2\n" + maths +
                      one_slot + one_examiner,
                  ":4:9: \"weeks\": 2 weeks of colles from 9999-12-27 run into year 10000; the "
                  "last slot may fall in 9999 at the latest"},
        bad_class{"holiday backwards",
                  "groups = 1\n[calendar]\nfirst_monday = 2025-09-15\nweeks = 4\nholidays = "
                  "[[2025-11-02, 2025-10-18]]\n" +
                      maths + one_slot + one_examiner,
                  ":5:13: \"holidays\": the last day comes before the first"},
        bad_class{"holiday without its last day",
                  dated_class("weeks = 4\nholidays = [{ first_day = 2025-10-18 }]\n", ""),
                  ":5:13: no \"last_day\" in a holiday { ... }"},
        bad_class{"named holiday backwards",
                  dated_class("weeks = 4\nholidays = [{ first_day = 2025-11-02, last_day = "
                              "2025-10-18, name = \"Toussaint\" }]\n",
                              ""),
                  ":5:50: \"last_day\" comes before \"first_day\""},
        bad_class{"holiday's key misspelt",
                  dated_class("weeks = 4\nholidays = [\n  [2025-10-18, 2025-11-02],\n  { "
                              "first_day = 2025-12-20, last_day = 2026-01-04, nom = \"No\u00ebl\" "
                              "},\n]\n",
                              ""),
                  ":7:52: unknown key \"nom\" in a holiday { ... }; did you mean \"name\"?"},
        bad_class{"holiday's name empty",
                  dated_class("weeks = 4\nholidays = [{ first_day = 2025-10-18, last_day = "
                              "2025-11-02, name = \" \" }]\n",
                              ""),
                  ":5:69: \"name\" is empty"},
        bad_class{
            "holiday's day not a date",
            dated_class("weeks = 4\nholidays = [{ first_day = 18, last_day = 2025-11-02 }]\n", ""),
            ":5:27: \"first_day\" must be a date"},
        bad_class{"weeks beyond every",
                  "groups = 1\n" + calendar +
                      "[[subject]]\nname = \"Maths\"\nevery = 2\nweeks = 3\n" + one_slot +
                      one_examiner,
                  ":8:9: \"weeks\" is 3, more than the 2 weeks of a period"},
        bad_class{"every zero",
                  "groups = 1\n" + calendar + "[[subject]]\nname = \"Maths\"\nevery = 0\n" +
                      one_slot + one_examiner,
                  ":7:9: \"every\" is 0; it must be from 1"},
        bad_class{"from_week zero",
                  "groups = 1\n" + calendar + "[[subject]]\nname = \"Maths\"\nfrom_week = 0\n" +
                      one_slot + one_examiner,
                  ":7:13: \"from_week\" is 0"},
        bad_class{"phase",
                  "groups = 1\n" + calendar +
                      "[[subject]]\nname = \"Maths\"\nphase = \"random\"\n" + one_slot +
                      one_examiner,
                  ":7:9: \"phase\" must be \"staggered\", \"together\" or \"free\""},
        bad_class{"two subjects one name",
                  "groups = 1\n" + calendar + maths +
                      "[[subject]]\nname = \"Physique\"\naliases = [\"MATHS\"]\n" + one_slot +
                      one_examiner,
                  ":7:1: subject \"Physique\": \"MATHS\" already names the subject \"Maths\""},
        bad_class{
            "subject as a table",
            "groups = 1\n" + calendar + "[subject]\nname = \"Maths\"\n" + one_slot + one_examiner,
            ":5:1: \"subject\" must be a list of tables: write [[subject]]"},
        bad_class{"slot day",
                  "groups = 1\n" + calendar + maths + "[[slot]]\nday = \"Mo\"\nhour = 16\n" +
                      one_examiner,
                  ":8:7: \"day\" must be a day of the week"},
        bad_class{"slot on a Sunday",
                  "groups = 1\n" + calendar + maths + "[[slot]]\nday = \"dimanche\"\nhour = 16\n" +
                      one_examiner,
                  ":8:7: \"day\" is a Sunday; colles fall from \"Mon\" to \"Sat\""},
        bad_class{"busy on a Sunday",
                  "groups = 2\n" + whole +
                      "[[busy]]\ngroups = \"all\"\nday = \"Sun\"\nfrom = 8\nto = 9\n",
                  ":15:7: \"day\" is a Sunday"},
        bad_class{"free on a Sunday", "groups = 1\n" + whole + "free = [\"Sun 16\"]\n",
                  ":13:9: \"free\" is a Sunday"},
        bad_class{"a room too long for the timetable",
                  "groups = 1\n[calendar]\nfirst_monday = 2025-09-15\nweeks = 11\n" + maths +
                      "[[slot]]\nday = \"Mon\"\nhour = 16\ncount = 100\nroom = \"" +
                      std::string(1 << 20, 'R') + "\"\n" + one_examiner,
                  ":7: room \"RRRRRRRRRRRRRRRRRRRRRRRR…\" of 1048576 bytes makes the timetable CSV "
                  "about 1100 MiB, more than the 1024 MiB that check and export read back"},
        bad_class{"a subject too long for the timetable",
                  "groups = 1\n[calendar]\nfirst_monday = 2025-09-15\nweeks = 11\n[[subject]]\n"
                  "name = \"" +
                      std::string(1 << 20, 'M') + "\"\naliases = [\"Maths\"]\n" +
                      "[[slot]]\nday = \"Mon\"\nhour = 16\ncount = 100\n" + one_examiner,
                  ":5: subject \"MMMMMMMMMMMMMMMMMMMMMMMM…\" of 1048576 bytes"},
        bad_class{"an examiner too long for the timetable",
                  "groups = 1\nexaminers = \"long-colleur.txt\"\n[calendar]\nfirst_monday = "
                  "2025-09-15\nweeks = 11\n" +
                      maths +
                      "[[slot]]\nday = \"Mon\"\nhour = 16\n"
                      "count = 100\n",
                  ":1: examiner \"EEEEEEEEEEEEEEEEEEEEEEEE…\" of 1048576 bytes",
                  "long-colleur.txt"},
        bad_class{"slot past midnight",
                  "groups = 1\n" + calendar + maths +
                      "[[slot]]\nday = \"Mon\"\nhour = 23\nhours = 2\n" + one_examiner,
                  ":10:9: \"hours\" is 2; it must be from 1 to 1"},
        bad_class{"no slot", "groups = 1\n" + calendar + maths + one_examiner, ":1:1: no slot"},
        bad_class{"examiner of no subject",
                  "groups = 1\n" + calendar + maths + one_slot +
                      "[[examiner]]\nname = \"A\"\nsubject = \"Info\"\n",
                  ":12:11: \"Info\" names no subject of the class (Maths)"},
        bad_class{"examiner of no subject, in French",
                  "groups = 1\nlanguage = \"fr\"\n" + calendar + maths +
                      "[[subject]]\nname = \"Physique\"\n" + one_slot +
                      "[[examiner]]\nname = \"A\"\nsubject = \"Philo\"\n",
                  ":15:11: \"Philo\" ne nomme aucune matière de la classe (Maths, Physique)"},
        bad_class{
            "examiner file subject among many subjects",
            "groups = 1\nexaminers = \"colleurs.txt\"\n" + calendar + many_subjects(12) + one_slot,
            ":2: subject line \"Chimie\" names no subject of the class (S1, S2, S3, S4, S5, "
            "S6, S7, S8, S9, S10 and 2 more); add it to a subject's aliases",
            "colleurs.txt"},
        bad_class{"examiner without subject",
                  "groups = 1\n" + calendar + maths + one_slot + "[[examiner]]\nname = \"A\"\n",
                  ":10:1: no \"subject\" for the examiner \"A\""},
        bad_class{"free start", "groups = 1\n" + whole + "free = [\"Mon 16h30\"]\n",
                  ":13:9: \"Mon 16h30\" is not a start of the week"},
        bad_class{"free and slots",
                  "groups = 1\n" + whole + "free = [\"Mon 16\"]\nslots = [\"Mon 16 B1\"]\n",
                  ":14:9: examiner \"A\" has both \"free\" and \"slots\""},
        bad_class{"examiner file free and slots",
                  "groups = 1\nexaminers = \"colleurs-maths.txt\"\n" + calendar + maths + one_slot +
                      "[[examiner]]\nname = \"A\"\nslots = [\"Mon 16\"]\n",
                  ":13:9: examiner \"A\" has both \"free\" and \"slots\""},
        bad_class{"hours that do not cut evenly",
                  "groups = 1\n" + calendar + "[[subject]]\nname = \"Maths\"\nhours = 2\n" +
                      one_slot + one_examiner + "slots = [\"Mon 16-19 B1\"]\n",
                  ":14:10: \"Mon 16-19 B1\": 3 hours do not cut into colles of 2 hours"},
        bad_class{
            "a colle past midnight",
            "groups = 1\n" + calendar + "[[subject]]\nname = \"Maths\"\nhours = 2\n" + one_slot +
                one_examiner + "slots = [\"Mon 23 B1\"]\n",
            ":14:10: \"Mon 23 B1\": the colles run from 23h to 25h, which is no time of one day"},
        bad_class{"hours backwards", "groups = 1\n" + whole + "slots = [\"Mon 18-17\"]\n",
                  ":13:10: \"Mon 18-17\": the colles run from 18h to 17h"},
        bad_class{"slot text", "groups = 1\n" + whole + "slots = [\"Mon 16h30 B1\"]\n",
                  ":13:10: \"Mon 16h30 B1\" is not a slot; write a day, hours and a room"},
        bad_class{"slot hour", "groups = 1\n" + whole + "slots = [\"Mon 24 B1\"]\n",
                  ":13:10: \"Mon 24 B1\" is not a slot"},
        bad_class{"own slot on a Sunday", "groups = 1\n" + whole + "slots = [\"dim. 17 B1\"]\n",
                  ":13:10: \"slots\" is a Sunday"},
        bad_class{"own slot table on a Sunday",
                  "groups = 1\n" + whole + "slots = [{ at = \"Sun 17\" }]\n",
                  ":13:17: \"at\" is a Sunday"},
        bad_class{"slots not a list", "groups = 1\n" + whole + "slots = \"Mon 17\"\n",
                  ":13:9: \"slots\" must be a list [...], not a string"},
        bad_class{"slot neither text nor table", "groups = 1\n" + whole + "slots = [17]\n",
                  ":13:10: each of \"slots\" is a string such as \"Mon 17-19 B12\" or a table"},
        bad_class{
            "unknown key of a slot",
            "groups = 1\n" + whole + "slots = [{ at = \"Mon 17\", rooms = \"B1\" }]\n",
            ":13:27: unknown key \"rooms\" in an examiner's slot { ... }; did you mean \"room\"?"},
        bad_class{"slot without at", "groups = 1\n" + whole + "slots = [{ room = \"B1\" }]\n",
                  ":13:10: no \"at\" in an examiner's slot { ... }"},
        bad_class{"room written twice",
                  "groups = 1\n" + whole + "slots = [{ at = \"Mon 17 B1\", room = \"B2\" }]\n",
                  ":13:37: the room is written twice, in \"at\" and in \"room\""},
        bad_class{
            "slot days backwards",
            "groups = 1\n" + whole +
                "slots = [{ at = \"Mon 17\", first_day = 2025-10-01, last_day = 2025-09-30 }]\n",
            ":13:62: \"last_day\" comes before \"first_day\""},
        bad_class{"slot every zero",
                  "groups = 1\n" + whole + "slots = [{ at = \"Mon 17\", every = 0 }]\n",
                  ":13:35: \"every\" is 0; it must be from 1 to 260"},
        bad_class{"own slots at the same hour",
                  "groups = 1\n" + whole + "slots = [\"Mon 17-19 B1\", \"Mon 18 B2\"]\n",
                  ":13:26: \"Mon 18 B2\" overlaps \"Mon 17-19 B1\" (line 13) of the same examiner "
                  "\"A\" on Mon 15/9/2025 18h: an examiner takes one colle at a time"},
        bad_class{
            "own slots overlapping by an hour",
            "groups = 1\n" + calendar + "[[subject]]\nname = \"Maths\"\nhours = 2\n" +
                one_examiner + "slots = [\"Tue 8-10 B1\", { at = \"Tue 9-11\", room = \"B2\" }]\n",
            ":11:32: \"Tue 9-11\" overlaps \"Tue 8-10 B1\" (line 11) of the same examiner \"A\" "
            "on Tue 16/9/2025 9h"},
        bad_class{"own slots meeting in their weeks and days",
                  "groups = 1\n" + whole +
                      "slots = [{ at = \"Wed 17\", every = 2 },\n"
                      "  { at = \"Wed 17\", first_day = 2025-09-22 }]\n",
                  ":14:10: \"Wed 17\" overlaps \"Wed 17\" (line 13) of the same examiner \"A\" on "
                  "Wed 1/10/2025 17h"},
        bad_class{
            "own slots overlapping in French",
            "groups = 1\nlanguage = \"fr\"\n" + whole + "slots = [\"lun 17-19\", \"lun 18\"]\n",
            ":14:23: \"lun 18\" chevauche \"lun 17-19\" (ligne 14) du même examinateur \"A\" le "
            "lun. 15/9/2025 18h : un examinateur ne prend qu'une colle à la fois"},
        // A French class is told in French from its first key on.
        bad_class{"French unknown key",
                  french + "groups = 1\n" + calendar + "[[subject]]\nname = \"M\"\nevry = 4\n",
                  ":8:1: clé inconnue \"evry\" dans [[subject]] ; vouliez-vous dire \"every\" ?"},
        bad_class{"French number out of range", french + "groups = 0\n",
                  ":2:10: \"groups\" vaut 0 ; il doit aller de 1 à 999"},
        bad_class{"French value of another type", french + "groups = \"deux\"\n",
                  ":2:10: \"groups\" doit être un nombre entier de 1 à 999, pas une chaîne"},
        bad_class{"French day that does not exist",
                  french + "groups = 1\n[calendar]\nfirst_monday = \"2025-02-30\"\nweeks = 4\n",
                  ":4:16: \"first_monday\" : ce jour n'existe pas ; écrivez une date telle que "
                  "2025-09-15"},
        bad_class{"French first Monday on a Tuesday",
                  french + "groups = 1\n[calendar]\nfirst_monday = 2025-09-16\nweeks = 4\n",
                  ":4:16: \"first_monday\" est un mardi ; le lundi de cette semaine est le "
                  "2025-09-15"},
        bad_class{
            "French year 10000",
            french + "groups = 1\n[calendar]\nfirst_monday = 9999-12-27\nweeks = 3\n" + maths +
                one_slot + one_examiner,
            ":5:9: \"weeks\" : 3 semaines de colles à partir du 9999-12-27 débordent sur l'an "
            "10000 ; le dernier créneau peut tomber en 9999 au plus tard"},
        bad_class{"French Sunday", french + "groups = 1\n" + whole + "free = [\"dim 16\"]\n",
                  ":14:9: \"free\" est un dimanche ; les colles tombent de \"Mon\" à \"Sat\""},
        bad_class{
            "French free and slots",
            french + "groups = 1\n" + whole + "free = [\"Mon 16\"]\nslots = [\"Mon 16 B1\"]\n",
            ":15:9: l'examinateur \"A\" a à la fois \"free\" et \"slots\""},
        bad_class{"French uneven hours",
                  french + "groups = 1\n" + calendar +
                      "[[subject]]\nname = \"Maths\"\nhours = 2\n" + one_examiner +
                      "slots = [\"Mon 16-19 B1\"]\n",
                  ":12:10: \"Mon 16-19 B1\" : 3 heures ne se coupent pas en colles de 2 heures, la "
                  "durée de la matière"},
        bad_class{"French busy groups empty",
                  french + "groups = 1\n" + whole +
                      "[[busy]]\ngroups = []\nday = \"Mon\"\nfrom = 8\nto = 9\n",
                  ":15:10: \"groups\" est vide ; écrivez \"all\" pour tous les groupes"},
        bad_class{"subject group beyond the class",
                  "groups = 2\n" + calendar + "[[subject]]\nname = \"Maths\"\ngroups = [1, 3]\n" +
                      one_slot + one_examiner,
                  ":7:14: \"groups\" is 3; it must be from 1 to 2"},
        bad_class{"subject group twice",
                  "groups = 2\n" + calendar +
                      "[[subject]]\nname = \"Maths\"\ngroups = [2, 1, 2]\n" + one_slot +
                      one_examiner,
                  ":7:17: \"groups\": group 2 is written twice"},
        bad_class{"subject groups empty",
                  "groups = 2\n" + calendar + "[[subject]]\nname = \"Maths\"\ngroups = []\n" +
                      one_slot + one_examiner,
                  ":7:10: \"groups\" is empty"},
        bad_class{"subject groups backwards",
                  "groups = 2\n" + calendar + "[[subject]]\nname = \"Maths\"\ngroups = \"2-1\"\n" +
                      one_slot + one_examiner,
                  ":7:10: \"groups\" is \"2-1\"; a range runs from a group to a later one, within "
                  "the class's groups 1 to 2"},
        bad_class{"subject groups beyond the class",
                  "groups = 2\n" + calendar + "[[subject]]\nname = \"Maths\"\ngroups = \"1-10\"\n" +
                      one_slot + one_examiner,
                  ":7:10: \"groups\" is \"1-10\"; a range runs"},
        bad_class{
            "subject groups range",
            "groups = 2\n" + calendar + "[[subject]]\nname = \"Maths\"\ngroups = \"1..2\"\n" +
                one_slot + one_examiner,
            ":7:10: \"groups\" is \"1..2\"; write \"all\", a range such as \"1-10\" or a list"},
        bad_class{"subject groups a number",
                  "groups = 2\n" + calendar + "[[subject]]\nname = \"Maths\"\ngroups = 2\n" +
                      one_slot + one_examiner,
                  ":7:10: \"groups\" must be \"all\", a range such as \"1-10\" or a list such as "
                  "[1, 2, 3], not a whole number"},
        bad_class{"examiner file subject",
                  "groups = 1\nexaminers = \"colleurs.txt\"\n" + calendar + maths + one_slot,
                  ":2: subject line \"Chimie\" names no subject of the class (Maths)",
                  "colleurs.txt"},
        bad_class{"examiner file hour",
                  "groups = 1\nexaminers = \"colleurs-at-24h.txt\"\n" + calendar + maths + one_slot,
                  ":3: \"24 15 9 2025\": hour 24 is outside 0 to 23", "colleurs-at-24h.txt"},
        bad_class{"slot file day",
                  "groups = 1\nslots = \"creneaux.txt\"\n" + calendar + maths + one_examiner,
                  ":2: day 31/9/2025 does not exist", "creneaux.txt"},
        bad_class{
            "French examiner file block without its end",
            french + "groups = 1\nexaminers = \"colleurs-open.txt\"\n" + calendar + maths +
                one_slot,
            ":3: le fichier finit dans le bloc d'examinateur de la ligne 1 ; un bloc finit par "
            "une ligne \"+\"",
            "colleurs-open.txt"},
        bad_class{"French slot file of two weeks",
                  french + "groups = 1\nslots = \"creneaux-two-weeks.txt\"\n" + calendar + maths +
                      one_examiner,
                  ":2: le créneau du 23/9/2025 tombe après la semaine du premier créneau",
                  "creneaux-two-weeks.txt"},
        bad_class{"busy group beyond the class",
                  "groups = 2\n" + whole +
                      "[[busy]]\ngroups = [1, 3]\nday = \"Tue\"\nfrom = 17\nto = 19\n",
                  ":14:14: \"groups\" is 3; it must be from 1 to 2"},
        bad_class{"busy ends before it starts",
                  "groups = 2\n" + whole +
                      "[[busy]]\ngroups = \"all\"\nday = \"Tue\"\nfrom = 17\nto = 17\n",
                  ":17:6: \"to\" is 17; it must be from 18 to 24"},
        bad_class{
            "busy weeks backwards",
            "groups = 2\n" + whole +
                "[[busy]]\ngroups = \"all\"\nday = \"Tue\"\nfrom = 17\nto = 18\nweeks = [5, 2]\n",
            ":18:13: \"weeks\" is 2; it must be from 5 to 260"},
        bad_class{"calendar ending twice", dated_class("weeks = 4\nlast_day = 2025-10-11\n", ""),
                  ":5:12: \"last_day\" and \"weeks\" say the same thing twice: keep one of them"},
        bad_class{"calendar without an end", dated_class("", ""),
                  ":2:1: no \"weeks\" nor \"last_day\" in [calendar]: write when the colles end"},
        bad_class{"last day before the first Monday", dated_class("last_day = 2025-09-14\n", ""),
                  ":4:12: \"last_day\" comes before \"first_monday\" 2025-09-15"},
        bad_class{"last day that does not exist", dated_class("last_day = \"2025-09-31\"\n", ""),
                  ":4:12: \"last_day\": there is no such day"},
        bad_class{"last day not a date", dated_class("last_day = 4\n", ""),
                  ":4:12: \"last_day\" must be a date such as 2025-09-15, not a whole number"},
        bad_class{"last day in the holidays of the first weeks",
                  dated_class("last_day = 2025-09-27\nholidays = [[2025-09-13, 2025-09-28]]\n", ""),
                  ":4:12: no week of colles from \"first_monday\" to \"last_day\": every day "
                  "with a slot is a holiday or closed"},
        bad_class{"last day too far", dated_class("last_day = 2030-09-16\n", ""),
                  ":4:12: \"last_day\" is more than 260 weeks of colles after \"first_monday\""},
        bad_class{"subject first day beside from_week",
                  dated_class(four_weeks, "from_week = 2\nfirst_day = 2025-09-22\n"),
                  ":8:13: \"first_day\" and \"from_week\" say the same thing twice"},
        bad_class{"subject last day beside until_week",
                  dated_class(four_weeks, "last_day = 2025-09-22\nuntil_week = 2\n"),
                  ":7:12: \"last_day\" and \"until_week\" say the same thing twice"},
        bad_class{"until_week before from_week",
                  dated_class(four_weeks, "from_week = 3\nuntil_week = 2\n"),
                  ":8:14: \"until_week\" is 2; it must be from 3 to 260"},
        bad_class{"until_week before the week of first_day",
                  dated_class(four_weeks, "first_day = 2025-10-01\nuntil_week = 2\n"),
                  ":8:14: \"until_week\" is 2; it must be from 3 to 260"},
        bad_class{"subject first day a year early",
                  dated_class(four_weeks, "first_day = 2024-09-22\n"),
                  ":7:13: \"first_day\" is 2024-09-22, outside the class's year, from 2025-09-15 "
                  "to 2025-10-11"},
        bad_class{"subject last day after the year",
                  dated_class(four_weeks, "last_day = 2025-10-12\n"),
                  ":7:12: \"last_day\" is 2025-10-12, outside the class's year"},
        bad_class{"subject last day before its first day",
                  dated_class(four_weeks, "first_day = 2025-09-29\nlast_day = 2025-09-28\n"),
                  ":8:12: \"last_day\" comes before \"first_day\" 2025-09-29"},
        bad_class{"subject days within a holiday",
                  dated_class("weeks = 4\nholidays = [[2025-09-20, 2025-09-28]]\n",
                              "first_day = 2025-09-22\nlast_day = 2025-09-28\n"),
                  ":8:13: no week of colles falls from 2025-09-22 to 2025-09-28"},
        bad_class{"subject days within a holiday, in French",
                  "language = \"fr\"\n" +
                      dated_class("weeks = 4\nholidays = [[2025-09-20, 2025-09-28]]\n",
                                  "last_day = 2025-09-28\nfirst_day = 2025-09-22\n"),
                  ":10:13: aucune semaine de colles ne tombe du 2025-09-22 au 2025-09-28"},
        bad_class{"examiner first day a year late",
                  dated_class(four_weeks, "", "first_day = 2026-09-22\n"),
                  ":13:13: \"first_day\" is 2026-09-22, outside the class's year"},
        bad_class{"examiner last day before the first",
                  dated_class(four_weeks, "", "last_day = 2025-09-22\nfirst_day = 2025-09-29\n"),
                  ":13:12: \"last_day\" comes before \"first_day\" 2025-09-29"},
        bad_class{"busy first day beside weeks",
                  dated_class(four_weeks, "", "",
                              "[[busy]]\ngroups = \"all\"\nday = \"Tue\"\nfrom = 17\nto = 18\n"
                              "weeks = [1, 2]\nfirst_day = 2025-09-22\n"),
                  ":19:13: \"first_day\" and \"weeks\" say the same thing twice"},
        bad_class{"busy days without its day",
                  dated_class(four_weeks, "", "",
                              "[[busy]]\ngroups = \"all\"\nday = \"Tue\"\nfrom = 17\nto = 18\n"
                              "first_day = 2025-09-24\nlast_day = 2025-09-27\n"),
                  ":18:13: no Tuesday of a week of colles falls from 2025-09-24 to 2025-09-27"},
        bad_class{"busy days without its day, in French",
                  "language = \"fr\"\n" +
                      dated_class(four_weeks, "", "",
                                  "[[busy]]\ngroups = \"all\"\nday = \"Tue\"\nfrom = 17\nto = "
                                  "18\nlast_day = 2025-09-15\n"),
                  ":19:12: aucun mardi d'une semaine de colles ne tombe du 2025-09-15 au "
                  "2025-09-15"},
        bad_class{"positive penalty", "groups = 2\n" + whole + "[rules]\nsame_day = 4\n",
                  ":14:12: \"same_day\" is 4; it must be from -100 to 0"},
        bad_class{"unknown rule", "groups = 2\n" + whole + "[rules]\nsame_examiner = 3\n",
                  ":14:1: unknown key \"same_examiner\" in [rules]; did you mean "
                  "\"same_examiner_within\"?"}),
    [](const testing::TestParamInfo<bad_class>& info) {
        std::string name;
        // Characters that a test name cannot hold become underscores. The results must stay
        // distinct, so two descriptions that differ only in punctuation would clash: "slot day"
        // and "slot-day" both give "slot_day".
        for (const char* c = info.param.what; *c != 0; ++c) name += std::isalnum(*c) ? *c : '_';
        return name;
    });

// A last day on the Saturday of a week, or on a day after the week's last
// slot, is the calendar of as many weeks: today's track stays today's.
TEST(ClassFile, ALastDayAfterTheWeeksLastSlotIsTheCalendarOfItsWeeks) {
    scratch_dir dir;
    const std::string by_weeks = "[calendar]\nfirst_monday = 2025-09-15\nweeks = 3\n";
    // The third week is that of 29 September, and its one slot is on the Monday. Saturday the 4th,
    // Sunday the 5th and Wednesday the 1st all come after that slot and before the next Monday, so
    // each gives three weeks and leaves no slot to close.
    for (const char* last : {"2025-10-04", "2025-10-05", "2025-10-01"}) {
        // Both texts are written under the same file name, one after the other. The class has no
        // "name" key and takes its name from the file, so two different file names would give two
        // different classes.
        const class_model dated = read_class_file(
            dir.write("c.toml", "groups = 1\n[calendar]\nfirst_monday = 2025-09-15\nlast_day = " +
                                    std::string(last) + "\n" + maths + one_slot + one_examiner));
        const class_model counted = read_class_file(
            dir.write("c.toml", "groups = 1\n" + by_weeks + maths + one_slot + one_examiner));
        // The whole classes are compared, not just the number of weeks, so a day closed needlessly
        // by the last day would be noticed.
        EXPECT_TRUE(same_class(dated, counted)) << last;
    }
}

TEST(ClassFile, RefusesAFileThatCannotBeRead) {
    scratch_dir dir;
    EXPECT_THROW(read_class_file(dir.path("absent.toml")), input_error);
    // Here the class file itself can be opened, but the slot file that it names does not exist.
    dir.write("c.toml", "groups = 1\nslots = \"none.txt\"\n" + whole);
    EXPECT_THROW(read_class_file(dir.path("c.toml")), input_error);
}

// Today's rotation of subjects_due, as the built-in class's cadences give it.
TEST(BuiltinClass, CadencesGiveTodaysRotation) {
    const std::vector<class_subject> subjects = builtin_subjects();
    // Gives the topic for each index of builtin_subjects, so the two must stay in the same order.
    // The subject at index 3, for instance, is compared as INFO.
    const topic order[] = {MATH, PHYSICS, ENGLISH, INFO};
    // The ranges go well beyond a real class and year, so a rotation that drifts apart only after
    // many weeks is caught too. Groups count from 1 but weeks from 0 here, unlike the week numbers
    // in a class file.
    for (int group = 1; group <= 40; ++group) {
        for (int week = 0; week < 120; ++week) {
            std::vector<topic> due;
            for (size_t s = 0; s < subjects.size(); ++s) {
                // The phase depends on the cadence and the group, not on the week. It says where
                // in the period the group stands, and is_due then answers for a single week.
                if (is_due(subjects[s].when, group_phase(subjects[s].when, group), week)) {
                    due.push_back(order[s]);
                }
            }
            std::vector<topic> today = subjects_due(group, week);
            // Both lists are sorted because only the set of subjects due matters, not the order in
            // which each side finds them.
            std::sort(today.begin(), today.end());
            std::sort(due.begin(), due.end());
            ASSERT_EQ(due, today) << "group " << group << ", week " << week;
        }
    }
    // The rotation says nothing of length, so the hours of the last subject are checked apart from
    // it.
    EXPECT_EQ(subjects[3].hours, colle_length(INFO));
}

TEST(BuiltinClass, TakesEverySubjectLineOfTodaysReader) {
    const std::vector<class_subject> subjects = builtin_subjects();
    // Each line is paired with the index of the subject it names, or -1 when it names none, as
    // with "Chimie", which the built-in class does not teach.
    const std::pair<const char*, int> lines[] = {
        {"Maths", 0},    {"M", 0}, {"Mathématiques", 0},
        {"Physique", 1}, {"P", 1}, {"English", 2},
        {"ENG", 2},      {"E", 2}, {"Anglais", 2},
        {"Info", 3},     {"I", 3}, {"Informatique", 3},
        {"Chimie", -1},  {"", -1},
    };
    for (const auto& [line, subject] : lines)
        EXPECT_EQ(subject_named(subjects, line), subject) << line;
}

TEST(BuiltinClass, IsTheExampleClassOfTodaysFiles) {
    // The last two arguments are the weeks and then the groups: 6 weeks and 15 groups. They are
    // both plain numbers, so swapping them would still compile.
    const class_model c = builtin_class(example_slots, example_colleurs, 6, 15);
    EXPECT_EQ(c.groups, 15);
    EXPECT_EQ(c.calendar.weeks, 6);
    // A Monday, as the calendar requires, although the call passes no date.
    EXPECT_EQ(c.calendar.first_monday, (civil_day{2025, 9, 8}));
    EXPECT_TRUE(c.calendar.holidays.empty());
    // The model holds the slots of one week, so it is compared with an import of one week. The
    // dated slots further down are compared with an import of six.
    const std::vector<creneau> week = import_creneaux_quietly(example_slots.c_str(), 1);
    ASSERT_EQ(c.slots.size(), week.size());
    // Lays the weekly slots out over the six weeks of the calendar, which gives each one a date.
    const std::vector<dated_slot> year = year_of(c).slots;
    const std::vector<creneau> six = import_creneaux_quietly(example_slots.c_str(), 6);
    ASSERT_EQ(year.size(), six.size());
    for (size_t i = 0; i < year.size(); ++i) {
        // Compared index by index, so the two lists must agree in their order as well as their
        // contents.
        EXPECT_EQ(start_key(year[i].start), start_key(six[i].date)) << i;
        EXPECT_EQ(year[i].hours, six[i].length) << i;
    }
    const std::vector<colleur> today =
        import_colleurs_quietly(example_colleurs.c_str(), 1, static_cast<int>(week.size()));
    // Checked before the loop, which uses the same index on both lists and would otherwise run
    // past the end of the shorter one.
    ASSERT_EQ(c.examiners.size(), today.size());
    const topic order[] = {MATH, PHYSICS, ENGLISH, INFO};
    for (size_t e = 0; e < today.size(); ++e) {
        EXPECT_EQ(c.examiners[e].name, today[e].name);
        // The model keeps a subject index and the older reader a topic, so the index goes through
        // the table before the two are compared.
        EXPECT_EQ(order[c.examiners[e].subject], today[e].mat);
        // For the free starts only their number is compared, not their days and hours.
        ASSERT_EQ(c.examiners[e].free.size(), today[e].disp.size());
    }
    EXPECT_TRUE(is_todays_track(c));
}

TEST(BuiltinClass, RefusesWhatTodaysReaderRefuses) {
    scratch_dir dir;
    // One good slot, on Monday 8 September, shared by both calls, so that what is refused lies in
    // the examiner file.
    const std::string slots = dir.write("creneaux.txt", "16 8 9 2025\n");
    // The built-in class wants "Maths" with its capital, although a class file accepts the subject
    // in any case. Making the two readers equally lenient would break this.
    EXPECT_THROW(builtin_class(slots, dir.write("c.txt", "A\nmaths\n16 8 9 2025\n+\n"), 1, 1),
                 input_error);
    EXPECT_THROW(builtin_class(slots, dir.write("d.txt", "A\nChimie\n16 8 9 2025\n+\n"), 1, 1),
                 input_error);
}

TEST(BuiltinClass, AClassOfFilesThatTodaysReaderRefusesIsNotIt) {
    class_model c = builtin_class(example_slots, example_colleurs, 6, 15);
    // Only the stored text of the examiner file is replaced. The examiners already read into the
    // model stay as they were, so the answer must come from looking at this text and not just at
    // the parsed fields.
    c.examiners_bytes = "A\nAnglais\n16 8 9 2025\n+\n";
    EXPECT_FALSE(is_todays_track(c));
}

TEST(BuiltinClass, AClassThatAddsToTodaysTrackIsNotIt) {
    // The class is built afresh before each change, so every one of the three must be enough by
    // itself. On a shared copy, the first change would hide whether the other two are noticed.
    class_model c = builtin_class(example_slots, example_colleurs, 6, 15);
    c.examiners[0].most_per_week = 2;
    EXPECT_FALSE(is_todays_track(c));
    c = builtin_class(example_slots, example_colleurs, 6, 15);
    // A Wednesday in the first week of the class.
    c.calendar.closed.push_back({2025, 9, 10});
    EXPECT_FALSE(is_todays_track(c));
    c = builtin_class(example_slots, example_colleurs, 6, 15);
    // Limits one subject to three of the fifteen groups, where the built-in class sets no such
    // list.
    c.subjects[3].groups = {1, 2, 3};
    EXPECT_FALSE(is_todays_track(c));
}

}  // namespace

namespace {

TEST(ExampleClasses, TheBundledClassFileIsTodaysTrack) {
    const class_model c = read_class_file(std::string(ROTA_SOURCE_DIR) + "/examples/mp2i.toml");
    // Joins the two ways in: a class read from TOML must count as the same track as the one that
    // builtin_class makes from the text files.
    EXPECT_TRUE(is_todays_track(c));
    EXPECT_EQ(c.name, "MP2I");
}

// The days of 2025-2026 without colles in Paris (zone C), written here
// apart from the example files: the four holidays, and the bank holidays
// that fall on a school day outside them.
std::set<civil_day> school_days_off() {
    // A single day off is a range whose first and last day are equal. 1 May needs no row, since it
    // lies within the holiday from 18 April to 3 May.
    const day_range off[] = {{{2025, 10, 18}, {2025, 11, 2}},  {{2025, 12, 20}, {2026, 1, 4}},
                             {{2026, 2, 21}, {2026, 3, 8}},    {{2026, 4, 18}, {2026, 5, 3}},
                             {{2025, 11, 11}, {2025, 11, 11}}, {{2026, 4, 6}, {2026, 4, 6}},
                             {{2026, 5, 8}, {2026, 5, 8}},     {{2026, 5, 14}, {2026, 5, 14}},
                             {{2026, 5, 25}, {2026, 5, 25}}};
    std::set<civil_day> days;
    for (const day_range& range : off) {
        // The loop stops on reaching the last day, which is added after it. For a single day it
        // does not run at all, and that insertion alone supplies the day. The end is tested by
        // equality, so a range must not be written backwards: the loop would step past its last
        // day without stopping.
        for (date d = date_of(range.first, 0); civil_day_of(d) != range.last;
             d = increment_date(d, 1)) {
            days.insert(civil_day_of(d));
        }
        days.insert(range.last);
    }
    return days;
}

// The classes of other tracks keep the calendar of 2025-2026: thirty weeks
// of colles from 15 September to the week of 1 June, with slots on every
// day of their week that is not off, and on no other.
TEST(ExampleClasses, KeepTheSchoolYear) {
    // Worked out once, since both classes are held to the same days off.
    const std::set<civil_day> off = school_days_off();
    for (const char* file : {"mpsi.toml", "pcsi/pcsi.toml"}) {
        const class_model c = read_class_file(std::string(ROTA_SOURCE_DIR) + "/examples/" + file);
        const std::vector<civil_day> weeks = weeks_of_colles(c);
        // From 15 September to 1 June there are 38 Mondays. Each of the four holidays covers two
        // of them, which leaves 30.
        ASSERT_EQ(weeks.size(), 30u) << file;
        // A week is given by its Monday, so the last entry is 1 June and not the last day with a
        // slot.
        EXPECT_EQ(weeks.back(), (civil_day{2026, 6, 1})) << file;
        std::set<int> weekdays;
        // The weekdays come from the class's own slots, so the check fits a class with colles on
        // three days as well as one with six, without a table for each file.
        for (const class_slot& s : c.slots) weekdays.insert(s.weekday);
        std::set<civil_day> expected;
        // The end is left out: 8 June is the Monday after the last week, so the days run up to
        // Sunday 7 June.
        for (date d = date_of({2025, 9, 15}, 0); civil_day_of(d) < civil_day{2026, 6, 8};
             d = increment_date(d, 1)) {
            // A day is expected when the class has a slot on its weekday and the day is not off.
            if (weekdays.count(weekday(d)) > 0 && off.count(civil_day_of(d)) == 0)
                expected.insert(civil_day_of(d));
        }
        std::set<civil_day> with_slots;
        // A set, because several slots on the same day should count as one day.
        for (const dated_slot& s : year_of(c).slots) with_slots.insert(civil_day_of(s.start));
        // Equality works both ways: a holiday missing from the example file shows as a day too
        // many, and a holiday that runs too long as a day too few.
        EXPECT_EQ(with_slots, expected) << file;
    }
}

}  // namespace
