// The slot file reader: fields of a line, the repetition over the weeks, the
// order check, and the refusal of malformed files.
#include <gtest/gtest.h>

#include "algorithm.h"
#include "structure.h"
#include "support.h"

namespace {

// Reads a slot file that must be accepted.
std::vector<creneau> read_slots(const std::string& path, int len_file, int n_weeks,
                                std::string* printed = nullptr) {
    std::vector<creneau> edt;
    // The vector is filled inside the lambda, so it stays empty when the reader throws; run_reader
    // keeps the message and whatever was printed until then.
    const reader_outcome outcome =
        run_reader([&] { edt = import_creneaux_oneweek(path.c_str(), len_file, n_weeks); });
    // A refusal is recorded here without stopping the test, so a caller that indexes the result
    // first asserts its size.
    EXPECT_FALSE(outcome.failed) << outcome.error;
    if (printed != nullptr) *printed = outcome.printed;
    return edt;
}

// Asserts nothing itself: the caller checks `failed` first, since `error` is filled only when an
// input_error was caught.
reader_outcome read_refused(const std::string& path, int len_file, int n_weeks) {
    return run_reader([&] { import_creneaux_oneweek(path.c_str(), len_file, n_weeks); });
}

// The text of one file and the fields expected of the single slot it gives.
struct line_case {
    const char* content;
    int hour, day, month, year, length;
};

// The expected length follows the count of non-digit characters before the line feed, less two.
// Three separators give 1, a trailing space makes four and gives 2, two trailing spaces give 3. A
// carriage return counts like a space, while the digit 3 at the end of "2023 3" adds nothing
// beyond the space before it.
TEST(import_creneaux_oneweek, fields_and_length_come_from_the_separators) {
    // In the case with two spaces after the hour, the empty second field reads as 0 and pushes the
    // rest along: day 0, month 11, year 9, with 2023 left over as a fifth field. In the last two
    // cases a "$" opening a line ends the reading, so what follows it is neither checked nor
    // counted.
    const line_case cases[] = {
        {"8 11 9 2023\n", 8, 11, 9, 2023, 1},
        {"14/12/9/2023 \n", 14, 12, 9, 2023, 2},
        {"10 13 9 2023  \n", 10, 13, 9, 2023, 3},
        {"8 11 9 2023 3\n", 8, 11, 9, 2023, 2},
        {"8 11 9 2023\r\n", 8, 11, 9, 2023, 2},
        {"8  11 9 2023\n", 8, 0, 11, 9, 2},
        {"8\t11,9x2023\n", 8, 11, 9, 2023, 1},
        {"8 11 9 2023\n$", 8, 11, 9, 2023, 1},
        {"8 11 9 2023\n$9 9 9 9\nanything", 8, 11, 9, 2023, 1},
    };
    for (const line_case& c : cases) {
        scratch_dir dir;
        // One line is announced for every case, so a line read beyond the "$" would break the
        // count and have the file refused.
        const std::vector<creneau> edt = read_slots(dir.write("creneaux.txt", c.content), 1, 1);
        // Must stop the test on a mismatch, because the next line takes edt[0].
        ASSERT_EQ(edt.size(), 1u) << c.content;
        const creneau& slot = edt[0];
        EXPECT_EQ(slot.date.hour, c.hour) << c.content;
        EXPECT_EQ(slot.date.day, c.day) << c.content;
        EXPECT_EQ(slot.date.month, c.month) << c.content;
        EXPECT_EQ(slot.date.year, c.year) << c.content;
        EXPECT_EQ(slot.length, c.length) << c.content;
        // From here on the values do not come from the file: they are the defaults of a free slot,
        // the same as free_creneau gives.
        EXPECT_EQ(slot.group, 0);
        EXPECT_STREQ(slot.name, "none");
        EXPECT_EQ(slot.namelen, 4);
        EXPECT_EQ(slot.mat, NOTHING);
        EXPECT_EQ(slot.salle.building, 'N');
        EXPECT_EQ(slot.salle.id, 0);
    }
}

TEST(import_creneaux_oneweek, one_week_gives_the_file_alone_and_reports_success) {
    scratch_dir dir;
    std::string printed;
    const std::vector<creneau> edt =
        read_slots(dir.write("creneaux.txt", "8 11 9 2023\n14 12 9 2023 \n"), 2, 1, &printed);
    // The first line comes from the order check, the second from the import itself;
    // import_creneaux prints only the first.
    EXPECT_EQ(printed, "No problem detected\nImported creneaux successfully\n");
    ASSERT_EQ(edt.size(), 2u);
    EXPECT_TRUE(is_equal_date(edt[1].date, at(14, 12)));
    // The trailing space of the second line is a fourth separator, hence two hours.
    EXPECT_EQ(edt[1].length, 2);
}

TEST(import_creneaux_oneweek, repeats_the_example_week_over_six_weeks) {
    const std::string path = std::string(ROTA_SOURCE_DIR) + "/examples/creneaux.txt";
    // The file read for one week serves as the reference for the six-week reading, so the test
    // does not depend on the dates in the example, only on its 33 lines.
    const std::vector<creneau> week = read_slots(path, 33, 1);
    const std::vector<creneau> edt = read_slots(path, 33, 6);
    ASSERT_EQ(week.size(), 33u);
    ASSERT_EQ(edt.size(), 198u);
    for (int k = 0; k < 6; ++k) {
        for (int j = 0; j < 33; ++j) {
            // Weeks follow one another whole: slot j of week k sits at 33 * k + j. For k = 2 and j
            // = 5 that is index 71, dated 14 days after week[5].
            const creneau& copy = edt[33 * k + j];
            EXPECT_TRUE(is_equal_date(copy.date, increment_date(week[j].date, 7 * k)))
                << "slot " << 33 * k + j;
            EXPECT_EQ(copy.length, week[j].length) << "slot " << 33 * k + j;
            EXPECT_EQ(copy.group, 0);
            EXPECT_STREQ(copy.name, "none");
            EXPECT_EQ(copy.mat, NOTHING);
        }
    }
}

TEST(import_creneaux_oneweek, repeats_across_a_year_end) {
    scratch_dir dir;
    // The third copy is 18 December plus 14 days, which must carry into 1 January and raise the
    // year as well.
    const std::vector<creneau> edt = read_slots(dir.write("creneaux.txt", "9 18 12 2023\n"), 1, 5);
    const date expected[] = {at(9, 18, 12, 2023), at(9, 25, 12, 2023), at(9, 1, 1, 2024),
                             at(9, 8, 1, 2024), at(9, 15, 1, 2024)};
    ASSERT_EQ(edt.size(), 5u);
    for (int w = 0; w < 5; ++w)
        EXPECT_TRUE(is_equal_date(edt[w].date, expected[w])) << "week " << w;
}

TEST(import_creneaux_oneweek, a_dollar_after_the_last_line_is_the_end_of_the_file) {
    scratch_dir dir;
    const std::string lines = "8 11 9 2023\n9 12 9 2023 \n";
    const std::vector<creneau> plain = read_slots(dir.write("plain.txt", lines), 2, 2);
    const std::vector<creneau> marked = read_slots(dir.write("marked.txt", lines + "$\n"), 2, 2);
    ASSERT_EQ(plain.size(), 4u);
    // Both sizes are asserted because the loop indexes `marked` up to the size of `plain`.
    ASSERT_EQ(marked.size(), 4u);
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_TRUE(is_equal_date(plain[i].date, marked[i].date));
        EXPECT_EQ(plain[i].length, marked[i].length);
    }
}

// Over two weeks the days run 11, 18, 18, 25: the last slot of the first week and the first of the
// second share a start. Equal neighbours are in order, so this is the longest span that can be
// repeated.
TEST(import_creneaux_oneweek, a_week_from_monday_to_the_next_monday_passes) {
    scratch_dir dir;
    std::string printed;
    const std::vector<creneau> edt =
        read_slots(dir.write("creneaux.txt", "8 11 9 2023\n8 18 9 2023\n"), 2, 2, &printed);
    EXPECT_EQ(edt.size(), 4u);
    EXPECT_EQ(printed, "No problem detected\nImported creneaux successfully\n");
}

// The order check goes by the day and leaves the hours within it free, so 14h before 8h on 11
// September is accepted.
TEST(import_creneaux_oneweek, hours_of_one_day_in_decreasing_order_pass) {
    scratch_dir dir;
    EXPECT_EQ(read_slots(dir.write("creneaux.txt", "14 11 9 2023\n8 11 9 2023\n"), 2, 1).size(),
              2u);
}

// A file whose slots fall out of order, at once or only after the repetition.
struct disorder_case {
    const char* content;
    int len_file;
    int n_weeks;
    const char* printed;  // what the order check shows
    const char* where;    // the line of the file that the error names
};

TEST(import_creneaux_oneweek, refuses_slots_out_of_order_after_showing_the_anomaly) {
    const disorder_case cases[] = {
        // Monday to the Tuesday after: over two weeks the second week starts too early.
        {"8 11 9 2023\n8 19 9 2023\n", 2, 2,
         "Anomaly detected at lane 2 (dates are not sorted in ascending order) : \n"
         "8 19 9 2023\n8 18 9 2023\n8 26 9 2023\n",
         ":1: "},
        {"8 12 9 2023\n8 11 9 2023\n8 13 9 2023\n", 3, 1,
         "Anomaly detected at lane 1 (dates are not sorted in ascending order) : \n"
         "8 12 9 2023\n8 11 9 2023\n8 13 9 2023\n",
         ":2: "},
    };
    for (const disorder_case& c : cases) {
        scratch_dir dir;
        const std::string path = dir.write("creneaux.txt", c.content);
        const reader_outcome outcome = read_refused(path, c.len_file, c.n_weeks);
        ASSERT_TRUE(outcome.failed) << c.content;
        // The anomaly is printed before the error is thrown, and run_reader returns the output in
        // both cases.
        EXPECT_EQ(outcome.printed, c.printed);
        EXPECT_TRUE(names_place(outcome.error, path, c.where)) << outcome.error;
    }
}

TEST(is_sorted, shows_no_slot_beyond_the_array_when_the_last_pair_is_faulty) {
    // The third slot lies outside the array handed over and must not be shown.
    const creneau slots[] = {slot_at(at(8, 12)), slot_at(at(8, 11)), slot_at(at(77, 77, 77, 7777))};
    testing::internal::CaptureStdout();
    // The length given is 2 while three slots exist in memory, so a check that looked one too far
    // would print the 77s instead of reading past the array.
    EXPECT_FALSE(is_sorted(slots, 2));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Anomaly detected at lane 1 (dates are not sorted in ascending order) : \n"
              "8 12 9 2023\n8 11 9 2023\n");
}

TEST(is_sorted, accepts_slots_in_order) {
    // Two equal starts pass, and so does 7h on the 12th after 8h on the 11th: the later day
    // outweighs the earlier hour.
    const creneau slots[] = {slot_at(at(8, 11)), slot_at(at(8, 11)), slot_at(at(7, 12))};
    testing::internal::CaptureStdout();
    EXPECT_TRUE(is_sorted(slots, 3));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No problem detected\n");
}

// A file to refuse, with the line count announced for it.
struct malformed_case {
    const char* content;
    int len_file;
    const char* where;  // what follows the path in the message: ":line: ", or ": " for the file
};

TEST(import_creneaux_oneweek, refuses_a_malformed_file_naming_the_line) {
    // A wrong number of lines concerns the file as a whole, so the message has no line number; the
    // other cases must point at the line where reading failed.
    const malformed_case cases[] = {
        {"8 11 9 2023\n", 2, ": "},                   // fewer lines than announced
        {"8 11 9 2023\n8 12 9 2023\n", 1, ": "},      // more lines than announced
        {"8 11 9\n", 1, ":1: "},                      // a field missing
        {"8 11 9 2023\n8 12 9 2023", 2, ":2: "},      // no line feed at the end
        {"8 11 9 2023\n8 12 $", 2, ":2: "},           // "$" inside a line
        {"8 11 9 2023\n\n8 12 9 2023\n", 2, ":2: "},  // an empty line
        {"8 99999999999 9 2023\n", 1, ":1: "},        // a number too large
    };
    for (const malformed_case& c : cases) {
        scratch_dir dir;
        const std::string path = dir.write("creneaux.txt", c.content);
        const reader_outcome outcome = read_refused(path, c.len_file, 1);
        ASSERT_TRUE(outcome.failed) << '"' << c.content << '"';
        EXPECT_TRUE(names_place(outcome.error, path, c.where)) << outcome.error;
    }
}

TEST(import_creneaux_oneweek, refuses_a_missing_file) {
    scratch_dir dir;
    // Only builds the name; nothing is created in the directory.
    const std::string path = dir.path("missing.txt");
    const reader_outcome outcome = read_refused(path, 1, 1);
    ASSERT_TRUE(outcome.failed);
    EXPECT_TRUE(names_place(outcome.error, path, ": ")) << outcome.error;
}

TEST(import_creneaux, reads_without_repeating_or_reporting_success) {
    scratch_dir dir;
    const std::string path = dir.write("creneaux.txt", "8 11 9 2023\n14 12 9 2023 \n");
    std::vector<creneau> edt;
    const reader_outcome outcome = run_reader([&] { edt = import_creneaux(path.c_str(), 2); });
    // The order check still runs here, but the success message is absent.
    EXPECT_EQ(outcome.printed, "No problem detected\n");
    ASSERT_EQ(edt.size(), 2u);
    EXPECT_EQ(edt[1].length, 2);
}

}  // namespace
