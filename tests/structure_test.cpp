// Text helpers and the front end's digit-wise number conversion.
#include "structure.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct conversion_case {
    const char* text;
    int value;
};

// Each byte multiplies the value by ten and adds its digit, or 0 for a non-digit. "1a2" goes 1,
// 10, 102, and "5-" ends at 50, while a leading sign only adds a zero in front.
TEST(str_to_int, reads_every_non_digit_as_a_zero_digit) {
    // The accented letter is two bytes, so two zero digits precede the 1; its literal is split
    // because the 1 would otherwise extend the hexadecimal escape. The last value still leaves
    // room below the largest 32-bit int.
    const conversion_case cases[] = {
        {"12", 12},
        {"", 0},
        {"007", 7},
        {"-5", 5},
        {"+3", 3},
        {"5-", 50},
        {"1a2", 102},
        {"1.5", 105},
        {"a", 0},
        {"1a", 10},
        {"\xC3\xA9"
         "1",
         1},
        {"214748364", 214748364},
    };
    for (const conversion_case& c : cases) {
        EXPECT_EQ(str_to_int(c.text), c.value) << "text \"" << c.text << '"';
    }
}

struct equality_case {
    const char* s1;
    const char* s2;
    bool equal;
};

// A string that is a prefix of the other is unequal whichever side it stands on.
TEST(str_equal, compares_byte_for_byte_to_the_end_of_both) {
    const equality_case cases[] = {
        {"", "", true},         {"none", "none", true},  {"none", "non", false},
        {"non", "none", false}, {"none", "nOne", false}, {"M. Roux", "M.Roux", false},
        {"", "a", false},
    };
    for (const equality_case& c : cases) {
        EXPECT_EQ(str_equal(c.s1, c.s2), c.equal) << '"' << c.s1 << "\" vs \"" << c.s2 << '"';
    }
}

TEST(str_copy, copies_the_count_given_and_terminates) {
    struct copy_case {
        int count;
        const char* expected;
    };
    for (const copy_case& c : {copy_case{4, "none"}, copy_case{0, ""}, copy_case{3, "non"}}) {
        char dest[8];
        // The filler makes the terminator visible and shows that the byte after it is untouched:
        // for a count of 4, dest[4] is zero and dest[5] still 'x'.
        std::memset(dest, 'x', sizeof dest);
        str_copy("none", c.count, dest);
        EXPECT_STREQ(dest, c.expected);
        EXPECT_EQ(dest[c.count], '\0');
        EXPECT_EQ(dest[c.count + 1], 'x') << "wrote past the terminator";
    }
}

TEST(str_copy, does_not_stop_at_a_zero_byte_of_the_source) {
    const char src[] = {'a', '\0', 'b'};
    // Three bytes and the terminator fill this array exactly.
    char dest[4] = {'x', 'x', 'x', 'x'};
    str_copy(src, 3, dest);
    EXPECT_EQ(dest[0], 'a');
    EXPECT_EQ(dest[1], '\0');
    EXPECT_EQ(dest[2], 'b');
    EXPECT_EQ(dest[3], '\0');
}

TEST(free_creneau, is_free_with_the_reader_defaults) {
    const creneau slot = free_creneau();
    EXPECT_EQ(slot.group, 0);
    EXPECT_STREQ(slot.name, "none");
    EXPECT_EQ(slot.namelen, 4);
    EXPECT_EQ(slot.mat, NOTHING);
    EXPECT_EQ(slot.length, 1);
    EXPECT_EQ(slot.salle.building, 'N');
    EXPECT_EQ(slot.salle.id, 0);
}

}  // namespace
