// The class generator: its defaults still write the classes kept in
// tests/golden, and its adversarial options put the slots and the
// examiners' hours where they say.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <stdexcept>

#include "instance.h"
#include "support.h"

namespace {

// Generates small classes in memory and checks them as text, in two ways. The parameterized suite
// compares both generated texts whole with recorded ones. The plain tests build their parameters
// with `adversarial`, then read the slot text back through `slot_lines` and the examiner text
// through `examiner_hours`, and count or compare what they find. Both readers stop at the "$" line
// and depend on the exact line layout, so a change of format must reach them too.
struct golden_class {
    const char* folder;
    instance_params params;
};

class generator_defaults : public testing::TestWithParam<golden_class> {};

TEST_P(generator_defaults, write_the_class_kept_in_the_golden_folder) {
    const std::string dir = std::string(ROTA_SOURCE_DIR) + "/tests/golden/" + GetParam().folder;
    const instance_files files = generate_instance(GetParam().params);
    EXPECT_EQ(files.creneaux, read_file(dir + "/creneaux.txt"));
    EXPECT_EQ(files.colleurs, read_file(dir + "/colleurs.txt"));
}

INSTANTIATE_TEST_SUITE_P(classes, generator_defaults,
                         testing::Values(golden_class{"small", {12, 6, {8, 1, 9, 2025}, 11}},
                                         golden_class{"large", {60, 40, {8, 1, 9, 2025}, 13}},
                                         golden_class{"crowded",
                                                      {24, 36, {8, 29, 12, 2025}, 15, 20}}),
                         [](const testing::TestParamInfo<golden_class>& info) {
                             // The folder also becomes the test's name suffix, so it must be
                             // unique and hold only letters, digits or underscores.
                             return std::string(info.param.folder);
                         });

struct slot_line {
    int hour;
    // Day of the month alone: the month and year on the line are not read.
    int day;
    int length;
};

std::vector<slot_line> slot_lines(const std::string& text) {
    std::vector<slot_line> slots;
    for (const std::string& line : lines_of(text)) {
        if (line == "$") break;
        std::istringstream fields(line);
        slot_line slot{};
        fields >> slot.hour >> slot.day;
        // The length is written as trailing spaces: none means 1 hour, one means 2. Trimming the
        // lines beforehand would turn every slot into a one-hour slot.
        slot.length = 1 + static_cast<int>(line.size() - line.find_last_not_of(' ') - 1);
        slots.push_back(slot);
    }
    return slots;
}

// The starts (day and hour) at which each examiner of the file is free, with its subject line.
std::vector<std::pair<std::string, std::set<std::pair<int, int>>>> examiner_hours(
    const std::string& text) {
    std::vector<std::pair<std::string, std::set<std::pair<int, int>>>> examiners;
    const std::vector<std::string> lines = lines_of(text);
    for (size_t i = 0; i + 1 < lines.size() && lines[i] != "$";) {
        // An examiner's block is a name, a subject, its start lines and a closing "+". The name at
        // `i` is skipped and only the subject is kept.
        std::pair<std::string, std::set<std::pair<int, int>>> examiner{lines[i + 1], {}};
        for (i += 2; lines[i] != "+"; ++i) {
            std::istringstream fields(lines[i]);
            int hour = 0;
            int day = 0;
            fields >> hour >> day;
            examiner.second.insert({day, hour});
        }
        examiners.push_back(examiner);
        ++i;
    }
    return examiners;
}

// An empty optional is passed on as unset, which differs from a share of 0.
instance_params adversarial(int slots, int examiners, std::optional<int> evening_share,
                            int availability, std::optional<int> info_hour) {
    instance_params params{slots, examiners, {8, 8, 9, 2025}, 7};
    params.evening_share = evening_share;
    params.availability = availability;
    params.info_hour = info_hour;
    return params;
}

TEST(generator, puts_the_share_of_one_hour_slots_asked_for_at_18h) {
    for (const int share : {0, 40, 100}) {
        const instance_files files = generate_instance(adversarial(40, 16, share, 0, {}));
        int one_hour = 0;
        int at_18 = 0;
        for (const slot_line& slot : slot_lines(files.creneaux)) {
            if (slot.length != 1) continue;
            ++one_hour;
            at_18 += slot.hour == 18;
        }
        EXPECT_EQ(one_hour, 36) << share;
        // The added 50 rounds to the nearest slot: for a share of 40, (1440 + 50) / 100 gives 14
        // of the 36.
        EXPECT_EQ(at_18, (36 * share + 50) / 100) << share;
    }
}

// The evening share of 100 sends the one-hour slots to 18h as well, so the hour check can cover
// all 30 slots.
TEST(generator, puts_every_two_hour_slot_at_the_info_hour) {
    const instance_files files = generate_instance(adversarial(30, 12, 100, 0, 18));
    int two_hour = 0;
    for (const slot_line& slot : slot_lines(files.creneaux)) {
        EXPECT_EQ(slot.hour, 18);
        two_hour += slot.length == 2;
    }
    EXPECT_EQ(two_hour, 3);
}

TEST(generator, frees_every_examiner_at_every_one_hour_start_with_full_availability) {
    const instance_files files = generate_instance(adversarial(30, 12, 50, 100, {}));
    std::set<std::pair<int, int>> one_hour_starts;
    for (const slot_line& slot : slot_lines(files.creneaux)) {
        if (slot.length == 1) one_hour_starts.insert({slot.day, slot.hour});
    }
    for (const auto& [subject, hours] : examiner_hours(files.colleurs)) {
        // The set above holds one-hour starts only, so Info examiners are not compared with it.
        if (subject == "Info") continue;
        EXPECT_EQ(hours, one_hour_starts) << subject;
    }
}

// Each call breaks one bound, 101 above or -1 below, and leaves the other option valid or unset,
// so the exception can only come from the option under test.
TEST(generator, refuses_shares_beyond_100_percent) {
    EXPECT_THROW(generate_instance(adversarial(30, 12, 101, 0, {})), std::invalid_argument);
    EXPECT_THROW(generate_instance(adversarial(30, 12, {}, -1, {})), std::invalid_argument);
}

}  // namespace
