// Tests of the timetable CSV reader: what the writer produces reads back,
// spreadsheet habits are accepted, and every broken line is a problem with
// its line number rather than a failure.
#include "model/timetable_csv.h"

#include <gtest/gtest.h>

#include <cstring>

#include "algorithm.h"
#include "support.h"

namespace {

// Feeds timetable text to the CSV reader and checks the slots, line numbers and problems that come
// back. Most tests put slot lines after a header and read them from memory through `parsed`; the
// round trip and the unreadable file go through a scratch directory instead. Broken content is
// expected in `problems` while the good lines around it still give slots, and only the file that
// cannot be read is expected to throw.
const std::string header = "hour,day,month,year,length,group,colleur,matiere\n";

timetable_csv parsed(const std::string& text) { return parse_timetable_csv(text, "t.csv"); }

}  // namespace

TEST(TimetableCsv, ReadsBackWhatTheWriterWrites) {
    std::vector<creneau> edt(3, free_creneau());
    // The second and third names hold a comma and double quotes, the characters that clash with
    // CSV's own separators and quoting, so the round trip fails if writer and reader disagree on
    // how to escape them.
    const char* const names[] = {"Plain", "Comma, in it", "Quote \"in\" it"};
    for (int i = 0; i < 3; ++i) {
        edt[i].date = date{8 + i, 30, 9, 2025};
        edt[i].group = i + 1;
        edt[i].mat = i == 0 ? FRENCH : MATH;
        str_copy(names[i], static_cast<int>(std::strlen(names[i])), edt[i].name);
    }
    // One length and one subject differ from those of the other slots, so a reader that filled in
    // a constant for either would not pass.
    edt[2].length = 2;
    // Must stay alive until the file has been read: its destructor deletes the directory.
    const scratch_dir scratch;
    const std::string path = scratch.path("timetable.csv");
    write_to_file(path.c_str(), edt.data(), 3);

    const timetable_csv csv = read_timetable_csv(path);
    EXPECT_TRUE(csv.problems.empty());
    ASSERT_EQ(csv.slots.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const creneau& slot = csv.slots[i].slot;
        EXPECT_EQ(csv.slots[i].line, i + 2);
        EXPECT_STREQ(slot.name, names[i]);
        EXPECT_TRUE(is_equal_date(slot.date, edt[i].date));
        EXPECT_EQ(slot.group, i + 1);
        EXPECT_EQ(slot.mat, edt[i].mat);
        EXPECT_EQ(slot.length, edt[i].length);
    }
}

// Each text holds a single slot of group 3 in Maths, so the same checks serve for all the cases
// and only the examiner's name varies. For "Doe, John, Jr" without quotes the line has 10 fields
// under 8 columns, and the two extra commas must end up in the name.
TEST(TimetableCsv, AcceptsWhatSpreadsheetsAndOtherWritersDo) {
    const struct {
        const char* name;
        std::string text;
        const char* colleur;
    } cases[] = {
        {"crlf and bom",
         "\xEF\xBB\xBF" + std::string("hour,day,month,year,length,group,colleur,matiere\r\n"
                                      "8,1,9,2025,1,3,Ann,Maths\r\n"),
         "Ann"},
        {"every field quoted",
         header + "\"8\",\"1\",\"9\",\"2025\",\"1\",\"3\",\"Ann\",\"Maths\"\n", "Ann"},
        {"name with commas, unquoted", header + "8,1,9,2025,1,3,Doe, John, Jr,Maths\n",
         "Doe, John, Jr"},
        {"name with a line break", header + "8,1,9,2025,1,3,\"two\nlines\",Maths\n", "two\nlines"},
        {"no final line feed, blank lines", header + "\n,,,,,,,\n8,1,9,2025,1,3,Ann,Maths", "Ann"},
        {"spaces around numbers", header + " 8, 1 ,9,2025,1,3,Ann, Maths\n", "Ann"},
        {"semicolons of a French spreadsheet",
         "hour;day;month;year;length;group;colleur;matiere\r\n8;1;9;2025;1;3;Doe, Ann;Maths\r\n",
         "Doe, Ann"},
        {"semicolons and Windows-1252 of a French spreadsheet",
         "hour;day;month;year;length;group;colleur;matiere\r\n8;1;9;2025;1;3;Lef\xE8vre;Maths\r\n",
         "Lef\u00e8vre"},
        {"semicolons, one quoted",
         "hour;day;month;year;length;group;colleur;matiere\n8;1;9;2025;1;3;\"Ann; Bob\";Maths\n",
         "Ann; Bob"},
    };
    for (const auto& c : cases) {
        const timetable_csv csv = parsed(c.text);
        // The message after << is evaluated only when the check fails, so `front()` is not called
        // on an empty list.
        EXPECT_TRUE(csv.problems.empty()) << c.name << ": " << csv.problems.front().what;
        // ASSERT leaves the test at once, which keeps the lines below from indexing an empty
        // vector; the cases after it are then not run.
        ASSERT_EQ(csv.slots.size(), 1u) << c.name;
        EXPECT_STREQ(csv.slots[0].slot.name, c.colleur) << c.name;
        EXPECT_EQ(csv.slots[0].slot.group, 3) << c.name;
        EXPECT_EQ(csv.slots[0].slot.mat, MATH) << c.name;
    }
}

TEST(TimetableCsv, SalleColumnGivesEachSlotItsRoom) {
    const std::string rooms = "hour,day,month,year,length,group,colleur,matiere,salle\n";
    const struct {
        const char* name;
        std::string text;
        const char* colleur;
        const char* room;
        // Tells whether the column exists, not whether it is filled: an empty last field still
        // expects true with room "", and only the header without salle expects false.
        bool has_rooms;
    } cases[] = {
        {"plain room", rooms + "8,1,9,2025,1,3,Ann,Maths,B12\n", "Ann", "B12", true},
        {"quoted room with a comma", rooms + "8,1,9,2025,1,3,\"Doe, Ann\",Maths,\"Bat. A, 12\"\n",
         "Doe, Ann", "Bat. A, 12", true},
        {"name with commas, unquoted", rooms + "8,1,9,2025,1,3,Doe, John,Maths, B12 \n",
         "Doe, John", "B12", true},
        {"no room for this slot", rooms + "8,1,9,2025,1,3,Ann,Maths,\n", "Ann", "", true},
        {"semicolons of a French spreadsheet",
         "hour;day;month;year;length;group;colleur;matiere;salle\r\n8;1;9;2025;1;3;Ann;Maths;"
         "B12\r\n",
         "Ann", "B12", true},
        {"header in capitals",
         "HOUR,DAY,MONTH,YEAR,LENGTH,GROUP,COLLEUR,MATIERE,SALLE\n"
         "8,1,9,2025,1,3,Ann,Maths,B12\n",
         "Ann", "B12", true},
        {"no salle column", header + "8,1,9,2025,1,3,Ann,Maths\n", "Ann", "", false},
    };
    for (const auto& c : cases) {
        const timetable_csv csv = parsed(c.text);
        EXPECT_TRUE(csv.problems.empty()) << c.name << ": " << csv.problems.front().what;
        EXPECT_EQ(csv.has_rooms, c.has_rooms) << c.name;
        ASSERT_EQ(csv.slots.size(), 1u) << c.name;
        EXPECT_STREQ(csv.slots[0].slot.name, c.colleur) << c.name;
        EXPECT_EQ(csv.slots[0].slot.mat, MATH) << c.name;
        EXPECT_EQ(csv.slots[0].room, c.room) << c.name;
    }

    // The same 8 fields are a full line under `header`, but here the header announces 9. A slot
    // without a room must therefore keep its last comma; leaving it out is a problem, not an empty
    // room.
    const timetable_csv short_line = parsed(rooms + "8,1,9,2025,1,3,Ann,Maths\n");
    ASSERT_EQ(short_line.problems.size(), 1u);
    EXPECT_EQ(short_line.problems[0].line, 2);
    EXPECT_NE(short_line.problems[0].what.find("8 fields where a slot line has 9"),
              std::string::npos)
        << short_line.problems[0].what;
}

TEST(TimetableCsv, EveryBrokenLineIsAProblemOnItsLine) {
    const struct {
        // A std::string because one case holds a NUL byte. Its length is given as 26: 18 bytes up
        // to "Ann", the NUL, and 7 for "B,Maths". Without the length the text would stop at the
        // NUL and test a short line instead.
        std::string line;
        const char* what;  // part of the message
    } cases[] = {
        {"8,1,9,2025,1,3,Ann", "7 fields where a slot line has 8"},
        {"8,1,9,2025,1,three,Ann,Maths", "group \"three\" is not a whole number"},
        {"24,1,9,2025,1,3,Ann,Maths", "hour 24 is outside 0 to 23"},
        {"8,31,9,2025,1,3,Ann,Maths", "day 31/9/2025 does not exist"},
        {"8,29,2,2025,1,3,Ann,Maths", "day 29/2/2025 does not exist"},
        {"8,1,9,2025,0,3,Ann,Maths", "length 0 is outside 1 to 24"},
        {"8,1,9,2025,1,-1,Ann,Maths", "group -1 is outside"},
        {"8,1,9,2025,1,3,Ann,Chimie", "subject \"Chimie\" is not a word"},
        {"8,1,9,2025,1,3,\"Ann\"x,Maths", "text after the closing quote"},
        {"8,1,9,99999999999,1,3,Ann,Maths", "is not a whole number"},
        {"8,1,9,2025,1,3,A name far longer than any examiner's,Maths", "a slot holds at most 34"},
        {std::string("8,1,9,2025,1,3,Ann\0B,Maths", 26), "examiner name holds a NUL byte"},
    };
    for (const auto& c : cases) {
        const std::string text =
            header + "8,1,9,2025,1,0,none,_\n" + c.line + "\n8,2,9,2025,1,0,none,_\n";
        const timetable_csv csv = parsed(text);
        // One problem exactly: a broken line must not be reported twice, nor cause a report on its
        // neighbours.
        ASSERT_EQ(csv.problems.size(), 1u) << c.line;
        EXPECT_EQ(csv.problems[0].line, 3) << c.line;
        EXPECT_NE(csv.problems[0].what.find(c.what), std::string::npos) << csv.problems[0].what;
        // The broken line gives no slot, and the good line after it keeps its own number, 4.
        ASSERT_EQ(csv.slots.size(), 2u) << c.line;
        EXPECT_EQ(csv.slots[1].line, 4) << c.line;
    }
}

TEST(TimetableCsv, UnclosedQuoteCostsOneLineOnly) {
    const timetable_csv csv =
        parsed(header + "8,1,9,2025,1,3,\"Ann,Maths\n8,2,9,2025,1,0,none,_\n");
    ASSERT_EQ(csv.problems.size(), 1u);
    EXPECT_EQ(csv.problems[0].line, 2);
    EXPECT_EQ(csv.problems[0].what, "a quoted field is not closed");
    ASSERT_EQ(csv.slots.size(), 1u);
    EXPECT_EQ(csv.slots[0].line, 3);
}

TEST(TimetableCsv, FirstLineMustBeTheHeader) {
    // A slot line in first place is reported for the missing header, yet its slot is still read,
    // so one line gives both a problem and a slot.
    const timetable_csv missing = parsed("8,1,9,2025,1,0,none,_\n");
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_EQ(missing.problems[0].line, 1);
    EXPECT_NE(missing.problems[0].what.find("header line"), std::string::npos);
    EXPECT_EQ(missing.slots.size(), 1u);

    const timetable_csv other = parsed("a,b,c\n8,1,9,2025,1,0,none,_\n");
    ASSERT_EQ(other.problems.size(), 1u);
    EXPECT_NE(other.problems[0].what.find("neither the header line nor a slot line"),
              std::string::npos);
    EXPECT_EQ(other.slots.size(), 1u);
}

TEST(TimetableCsv, UnreadableFileThrows) {
    const scratch_dir scratch;
    // The scratch directory is new and empty, so the folders of this path do not exist and opening
    // the file must fail.
    EXPECT_THROW(read_timetable_csv(scratch.path("no/such/file.csv")), input_error);
}
