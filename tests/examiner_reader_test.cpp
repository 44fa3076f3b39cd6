// The examiner file reader: blocks, subject letters, the repetition of the
// availabilities over the weeks, and the refusal of malformed files.
#include <gtest/gtest.h>

#include "algorithm.h"
#include "structure.h"
#include "support.h"

namespace {

// Two blocks: Examiner A with two availabilities and Examiner B with one, as the expectations
// below spell out.
const std::string two_colleurs = std::string(ROTA_SOURCE_DIR) + "/tests/fixtures/two_colleurs.txt";

// The failure is checked with EXPECT because ASSERT cannot be used in a function that returns a
// value. After a failed read the list may be empty, so callers assert its size before indexing it.
std::vector<colleur> read_colleurs(const std::string& path, int n_colleurs, int n_weeks,
                                   int len_oneweek, std::string* printed = nullptr) {
    std::vector<colleur> guys;
    const reader_outcome outcome = run_reader(
        [&] { guys = import_colleurs_oneweek(path.c_str(), n_colleurs, n_weeks, len_oneweek); });
    EXPECT_FALSE(outcome.failed) << outcome.error;
    if (printed != nullptr) *printed = outcome.printed;
    return guys;
}

// For files that must be refused: the list is thrown away and a single week is asked for.
reader_outcome read_refused(const std::string& path, int n_colleurs, int len_oneweek) {
    return run_reader([&] { import_colleurs_oneweek(path.c_str(), n_colleurs, 1, len_oneweek); });
}

void expect_dates(const colleur& guy, const std::vector<date>& expected) {
    // The count is kept twice, in n_disp and in the size of disp, and both must agree. ASSERT
    // protects the indexing below, but it leaves just this helper; the calling test goes on.
    ASSERT_EQ(guy.n_disp, static_cast<int>(expected.size())) << guy.name;
    ASSERT_EQ(guy.disp.size(), expected.size()) << guy.name;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(is_equal_date(guy.disp[i], expected[i])) << guy.name << " entry " << i;
    }
}

TEST(import_colleurs, reads_the_example_blocks_as_they_are) {
    std::vector<colleur> guys;
    const reader_outcome outcome =
        run_reader([&] { guys = import_colleurs(two_colleurs.c_str(), 2, 2); });
    ASSERT_FALSE(outcome.failed) << outcome.error;
    EXPECT_EQ(outcome.printed, "Successfully imported colleurs\n");
    ASSERT_EQ(guys.size(), 2u);
    EXPECT_STREQ(guys[0].name, "Examiner A");
    // The length leaves out the terminating zero: "Examiner A" has 10 characters.
    EXPECT_EQ(guys[0].namelen, 10);
    EXPECT_EQ(guys[0].mat, MATH);
    expect_dates(guys[0], {at(8, 11), at(14, 12)});
    EXPECT_STREQ(guys[1].name, "Examiner B");
    EXPECT_EQ(guys[1].mat, PHYSICS);
    expect_dates(guys[1], {at(10, 13)});
}

TEST(import_colleurs_oneweek, repeats_the_availabilities_week_after_week) {
    std::string printed;
    // Two examiners, three weeks, room for two availabilities a week. The dates come back a whole
    // week at a time, each week 7 days later: 11 and 12, then 18 and 19, then 25 and 26. Examiner
    // B has one date a week and gets 3 entries, not 6, so unused room leaves no blank entries.
    const std::vector<colleur> guys = read_colleurs(two_colleurs, 2, 3, 2, &printed);
    EXPECT_EQ(printed, "Imported colleurs with no problems\n");
    ASSERT_EQ(guys.size(), 2u);
    expect_dates(guys[0], {at(8, 11), at(14, 12), at(8, 18), at(14, 19), at(8, 25), at(14, 26)});
    expect_dates(guys[1], {at(10, 13), at(10, 20), at(10, 27)});
}

TEST(import_colleurs_oneweek, a_block_without_availability_stays_empty) {
    scratch_dir dir;
    // Four weeks with room for three dates each still give an empty list: the room announced is a
    // maximum.
    const std::vector<colleur> guys = read_colleurs(dir.write("c.txt", "Nobody\nI\n+\n"), 1, 4, 3);
    ASSERT_EQ(guys.size(), 1u);
    EXPECT_EQ(guys[0].mat, INFO);
    expect_dates(guys[0], {});
}

TEST(import_colleurs_oneweek, the_name_is_the_whole_line) {
    scratch_dir dir;
    // Double spaces, a digit, a comma and a full stop must all survive, so the name cannot be read
    // word by word.
    const std::string name = "Mme  de la Tour 2e, B.";
    const std::vector<colleur> guys =
        read_colleurs(dir.write("c.txt", name + "\nE\n8 11 9 2023\n+\n"), 1, 1, 1);
    ASSERT_EQ(guys.size(), 1u);
    EXPECT_EQ(std::string(guys[0].name), name);
    EXPECT_EQ(guys[0].namelen, static_cast<int>(name.size()));
}

TEST(import_colleurs_oneweek, a_name_of_29_bytes_fits) {
    scratch_dir dir;
    // The longest name accepted; the test of malformed files refuses one of 30 bytes.
    const std::string name(29, 'n');
    const std::vector<colleur> guys =
        read_colleurs(dir.write("c.txt", name + "\nM\n8 11 9 2023\n+\n"), 1, 1, 1);
    ASSERT_EQ(guys.size(), 1u);
    EXPECT_EQ(std::string(guys[0].name), name);
}

struct subject_case {
    const char* line;
    topic mat;
};

TEST(import_colleurs_oneweek, the_first_capital_of_the_subject_line_chooses) {
    // The rest of the line does not count: "Physique" and "P" both give PHYSICS. The match is on
    // the capital, and "maths" in lower case is refused in the next test.
    const subject_case cases[] = {{"M", MATH},          {"Maths", MATH},       {"MATH", MATH},
                                  {"P", PHYSICS},       {"Physique", PHYSICS}, {"E", ENGLISH},
                                  {"English", ENGLISH}, {"I", INFO},           {"Info", INFO}};
    for (const subject_case& c : cases) {
        scratch_dir dir;
        const std::string path =
            dir.write("c.txt", std::string("X\n") + c.line + "\n8 11 9 2023\n+\n");
        const std::vector<colleur> guys = read_colleurs(path, 1, 1, 1);
        ASSERT_EQ(guys.size(), 1u) << c.line;
        EXPECT_EQ(guys[0].mat, c.mat) << c.line;
    }
}

struct refusal_case {
    const char* content;
    const char* printed;  // the reader's own message
    const char* where;    // the line that the error names
};

TEST(import_colleurs_oneweek, refuses_an_unknown_subject_or_a_fourth_separator) {
    const refusal_case cases[] = {
        {"X\nmaths\n8 11 9 2023\n+\n", "Wait that's illegal (maths)\n", ":2: "},
        {"X\nFrench\n8 11 9 2023\n+\n", "Wait that's illegal (French)\n", ":2: "},
        {"X\n\n8 11 9 2023\n+\n", "Wait that's illegal ()\n", ":2: "},
        {"X\nM\n8 11 9 2023 \n+\n", "Oh no (3)\n", ":3: "},
        // Carriage returns: the one after the year is a fourth separator.
        {"X\r\nM\r\n8 11 9 2023\r\n+\r\n", "Oh no (3)\n", ":3: "},
    };
    for (const refusal_case& c : cases) {
        scratch_dir dir;
        const std::string path = dir.write("c.txt", c.content);
        const reader_outcome outcome = read_refused(path, 1, 1);
        ASSERT_TRUE(outcome.failed) << c.content;
        EXPECT_EQ(outcome.printed, c.printed);
        EXPECT_TRUE(names_place(outcome.error, path, c.where)) << outcome.error;
    }
}

TEST(import_colleurs_oneweek, the_byte_after_a_plus_is_dropped_even_a_dollar) {
    scratch_dir dir;
    // The byte dropped after a "+" is normally the line feed. In "+$B" it is the dollar, and the
    // next name is "B". After the second "+" the line feed is dropped, so the dollar stands where
    // a block would start: reading ends there, and the third block is not refused as one too many.
    const std::string path =
        dir.write("c.txt", "A\nM\n8 11 9 2023\n+$B\nP\n8 12 9 2023\n+\n$C\nE\n+\n");
    const std::vector<colleur> guys = read_colleurs(path, 2, 1, 1);
    ASSERT_EQ(guys.size(), 2u);
    EXPECT_STREQ(guys[1].name, "B");
    EXPECT_EQ(guys[1].mat, PHYSICS);
}

TEST(import_colleurs_oneweek, refuses_a_malformed_file_naming_the_line) {
    struct malformed_case {
        const char* content;
        int n_colleurs;
        int len_oneweek;
        const char* where;
    };
    const std::string long_name(30, 'n');
    // Needs a name of its own because the table keeps the pointer from c_str(), so the string must
    // live as long as the cases.
    const std::string long_name_file = long_name + "\nM\n+\n";
    const malformed_case cases[] = {
        {"A\nM\n+\n", 2, 1, ": "},                              // fewer blocks than announced
        {"A\nM\n+\nB\nP\n+\n", 1, 1, ": "},                     // more blocks than announced
        {"A\nM\n8 11 9 2023\n", 1, 1, ":4: "},                  // no "+" at the end
        {"A\nM\n8 11 9 2023\n8 12 9 2023\n+\n", 1, 1, ":4: "},  // more dates than room
        {long_name_file.c_str(), 1, 1, ":1: "},                 // a name too long
        {"A\nM\n8 11 9\n+\n", 1, 1, ":3: "},                    // a field missing
        {"A\nM\n\n+\n", 1, 1, ":3: "},                          // an empty availability line
        {"A\nM\n8 11 + \n", 1, 1, ":3: "},                      // "+" inside a line
        {"A\nM\n8 11 9 99999999999\n+\n", 1, 1, ":3: "},        // a number too large
    };
    for (const malformed_case& c : cases) {
        scratch_dir dir;
        const std::string path = dir.write("c.txt", c.content);
        const reader_outcome outcome = read_refused(path, c.n_colleurs, c.len_oneweek);
        ASSERT_TRUE(outcome.failed) << '"' << c.content << '"';
        EXPECT_TRUE(names_place(outcome.error, path, c.where)) << outcome.error;
    }
}

TEST(import_colleurs_oneweek, refuses_a_missing_file) {
    scratch_dir dir;
    // The path lies in a fresh folder where nothing was written, so the file cannot exist. There
    // is no line to name, just the path.
    const std::string path = dir.path("missing.txt");
    const reader_outcome outcome = read_refused(path, 1, 1);
    ASSERT_TRUE(outcome.failed);
    EXPECT_TRUE(names_place(outcome.error, path, ": ")) << outcome.error;
}

}  // namespace
