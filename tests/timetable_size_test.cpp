// The name blamed for a timetable CSV too large to read back: the one that
// makes most of it, at its own place, and none when what makes it too large
// is the number of its lines.
#include "model/timetable_size.h"

#include <gtest/gtest.h>

#include "class_builders.h"

namespace {

struct size_case {
    const char* what;
    int slots;           // one-hour slots a week, on Monday, from the class file's line 10
    int weeks;           // of colles
    size_t room_bytes;   // of the first slot's room
    size_t name_bytes;   // of the examiner's name
    const char* blamed;  // the start of the message, empty for none
    int line;            // of the place blamed
};

class TimetableSize : public testing::TestWithParam<size_case> {};

TEST_P(TimetableSize, BlamesTheNameThatMakesMostOfIt) {
    const size_case& row = GetParam();
    class_model c = class_from_september("size", 2, row.weeks);
    c.subjects = {subject("Maths", cadence{})};
    for (int s = 0; s < row.slots; ++s) {
        c.slots.push_back(slot(0, 16));
        c.slots.back().place = {"class.toml", 10 + s};
    }
    c.slots.front().room = std::string(row.room_bytes, 'R');
    c.examiners = {examiner_of(c, std::string(row.name_bytes, 'E'), 0)};
    c.examiners.front().place = {"colleurs.txt", 4};
    const std::optional<name_fault> fault = too_long_name(c);
    if (*row.blamed == '\0') {
        EXPECT_FALSE(fault) << fault->what;
        return;
    }
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->what.rfind(row.blamed, 0), 0u) << fault->what;
    EXPECT_EQ(fault->place.line, row.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimetableSize,
    testing::Values(
        // 1 024 lines, each of a room, its numbers and "E,Maths": a room of 1
        // MiB passes 1024 MiB by its line's frame, one 64 bytes shorter fits.
        size_case{"a room on every line", 1, 1024, 1 << 20, 1, "room \"RRRR", 10},
        size_case{"a room that just fits", 1, 1024, (1 << 20) - 64, 1, "", 0},
        size_case{"an examiner on every line", 4, 260, 1, 1 << 20, "examiner \"EEEE", 4},
        size_case{"many lines of short names", 140000, 260, 1, 1, "", 0}),
    [](const testing::TestParamInfo<size_case>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != 0; ++c) name += std::isalnum(*c) ? *c : '_';
        return name;
    });

}  // namespace
