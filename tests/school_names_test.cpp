// One person or room across the classes of a school: the names that match
// and those that do not.
#include <gtest/gtest.h>

#include "school/school_file.h"

namespace {

struct names_case {
    const char* one;
    const char* other;
    bool same;
};

const names_case names_cases[] = {
    {"M. Martin", "m. martin", true},
    {"M. Martin", "  M. Martin ", true},
    {"M.  Martin", "M. Martin", true},
    {"M.\tMartin", "M. Martin", true},
    {"Mme Lefèvre", "MME LEFÈVRE", true},
    {"B12", "b12", true},
    {"M. Martin", "M. Martine", false},
    {"M. Martin", "M.Martin", false},
    {"B12", "B 12", false},
};

class SchoolNames : public testing::TestWithParam<names_case> {};

TEST_P(SchoolNames, AreOnePersonWhenTheyMatchInAnyCaseAndSpacing) {
    const names_case& c = GetParam();
    EXPECT_EQ(person_key(c.one) == person_key(c.other), c.same) << c.one << " / " << c.other;
}

INSTANTIATE_TEST_SUITE_P(Cases, SchoolNames, testing::ValuesIn(names_cases));

}  // namespace
