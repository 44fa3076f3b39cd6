// The timetable CSV: header, one line per slot, subject words, and names that
// need quoting.
#include <gtest/gtest.h>

#include "algorithm.h"
#include "structure.h"
#include "support.h"

namespace {

// Spelled out here and not taken from the writer, so a renamed or moved column fails the tests.
const std::string header = "hour,day,month,year,length,group,colleur,matiere\n";

// Fills a free slot as a placed colle. The characters and namelen are set from the same string,
// since the name is stored with its length beside it and the two must agree.
creneau taken(date d, int length, int group, const std::string& name, topic mat) {
    creneau slot = slot_at(d, length);
    slot.group = group;
    str_copy(name.c_str(), static_cast<int>(name.size()), slot.name);
    slot.namelen = static_cast<int>(name.size());
    slot.mat = mat;
    return slot;
}

// Goes through a real file and returns all of its text, so a missing final newline or a stray
// extra line is caught too.
std::string written(const std::vector<creneau>& edt) {
    scratch_dir dir;
    const std::string path = dir.path("out.csv");
    write_to_file(path.c_str(), edt.data(), static_cast<int>(edt.size()));
    return read_file(path);
}

TEST(write_to_file, writes_a_header_and_one_line_per_slot_in_order) {
    // The first slot is left free and still gets a full line: group 0, the name "none" and the
    // subject "_". The hour comes before the day in at(8, 11), as in the line "8,11,9,2023".
    const std::vector<creneau> edt = {slot_at(at(8, 11)),
                                      taken(at(16, 3, 10, 2023), 2, 4, "Beta", INFO),
                                      taken(at(17, 4, 10, 2023), 1, 12, "M. Roux", MATH)};
    EXPECT_EQ(written(edt), header +
                                "8,11,9,2023,1,0,none,_\n"
                                "16,3,10,2023,2,4,Beta,Info\n"
                                "17,4,10,2023,1,12,M. Roux,Maths\n");
}

// An empty vector may give a null pointer for its data, so the writer must go by the count of 0.
TEST(write_to_file, an_empty_timetable_gives_the_header_alone) { EXPECT_EQ(written({}), header); }

struct word_case {
    topic mat;
    const char* word;
};

TEST(write_to_file, names_each_subject_by_its_word) {
    // The French word is cut in two because a hex escape takes in every hex digit that follows:
    // without the cut, the a of "ais" would join \xA7. The values 6 and -1 lie on either side of
    // the named subjects and must give "Unknown".
    const word_case cases[] = {{NOTHING, "_"},
                               {MATH, "Maths"},
                               {PHYSICS, "Physique"},
                               {ENGLISH, "Anglais"},
                               {FRENCH,
                                "Fran\xC3\xA7"
                                "ais"},
                               {INFO, "Info"},
                               {static_cast<topic>(6), "Unknown"},
                               {static_cast<topic>(-1), "Unknown"}};
    for (const word_case& c : cases) {
        const std::vector<creneau> edt = {taken(at(8, 11), 1, 1, "X", c.mat)};
        EXPECT_EQ(written(edt), header + "8,11,9,2023,1,1,X," + c.word + "\n") << c.mat;
    }
}

TEST(write_to_file, quotes_a_name_holding_a_comma_or_a_double_quote) {
    struct name_case {
        const char* name;
        const char* field;
    };
    // A name with a comma or a quote is wrapped in quotes and its own quotes are doubled, so a
    // lone quote becomes four: one opening, two for the character, one closing. A space alone asks
    // for no quoting.
    const name_case cases[] = {{"Dupont, J.", "\"Dupont, J.\""},
                               {"Le \"Prof\"", "\"Le \"\"Prof\"\"\""},
                               {"\"", "\"\"\"\""},
                               {"Plain name", "Plain name"}};
    for (const name_case& c : cases) {
        const std::vector<creneau> edt = {taken(at(8, 11), 1, 2, c.name, ENGLISH)};
        EXPECT_EQ(written(edt), header + "8,11,9,2023,1,2," + c.field + ",Anglais\n") << c.name;
    }
}

TEST(write_to_file, replaces_what_the_file_held) {
    scratch_dir dir;
    const std::string path = dir.write("out.csv", "a longer earlier content\nover two lines\n");
    const std::vector<creneau> first = {slot_at(at(8, 11)), slot_at(at(9, 11))};
    const std::vector<creneau> second = {taken(at(10, 12), 1, 3, "B", PHYSICS)};
    // Two slots are written, then one. If the file were not emptied each time, the line for 9h, or
    // the end of the earlier text, would remain after the new one.
    write_to_file(path.c_str(), first.data(), 2);
    write_to_file(path.c_str(), second.data(), 1);
    EXPECT_EQ(read_file(path), header + "10,12,9,2023,1,3,B,Physique\n");
}

}  // namespace
