// The warnings before a search: each fault of a class said once, in the
// class's words, with its place; nothing for a class that can be planned.
#include "model/class_warnings.h"

#include <gtest/gtest.h>

#include <functional>

#include "class_builders.h"
#include "model/builtin_class.h"
#include "model/class_file.h"
#include "program_runs.h"

namespace {

// Two groups over four weeks: maths every week in one-hour slots, info
// every two weeks in a two-hour slot (one group a week), an examiner of each free at every
// start of their length. Nothing to warn of.
class_model sound_class() {
    class_model c = class_from_september("MP", 2, 4);
    c.slots = {slot(0, 16), slot(0, 17), slot(2, 14, 2)};
    c.subjects = {subject("Maths", {1, 1, 1, phase_kind::staggered, 0}),
                  subject("Info", {2, 1, 1, phase_kind::staggered, 0}, 2)};
    c.subjects[0].place = {"mp.toml", 7};
    c.examiners = {examiner_of(c, "M. Bernard", 0), examiner_of(c, "Mme Petit", 1)};
    return c;
}

struct fault {
    const char* what;
    std::function<void(class_model&)> plant;
    std::vector<std::string> expected;
};

class ClassWarnings : public testing::TestWithParam<fault> {};

TEST_P(ClassWarnings, SayEachFaultOnce) {
    class_model c = sound_class();
    GetParam().plant(c);
    EXPECT_EQ(class_warnings(c, year_of(c)), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ClassWarnings,
    testing::Values(
        fault{"none", [](class_model&) {}, {}},
        fault{"a subject without examiner",
              [](class_model& c) { c.examiners.pop_back(); },
              {"Info: no examiner"}},
        fault{"a length without slot",
              [](class_model& c) { c.slots.pop_back(); },
              {"Info: two-hour colles, but no two-hour slot"}},
        fault{"the same in French",
              [](class_model& c) {
                  c.language = "fr";
                  c.slots.pop_back();
              },
              {"Info : colles de 2 heures, mais aucun créneau de 2 heures"}},
        fault{"an availability when no slot starts",
              [](class_model& c) {
                  c.examiners[0].place = {"colleurs.txt", 1};
                  c.examiners[0].free.push_back({1, 9, 12});
              },
              {"colleurs.txt:12: M. Bernard is free on Tue 9h, when no slot starts"}},
        fault{"an availability at a slot of another length",
              [](class_model& c) {
                  c.examiners[1].place = {"colleurs.txt", 1};
                  c.examiners[1].free.push_back({0, 16, 20});
              },
              {"colleurs.txt:20: Mme Petit is free on Mon 16h, when no two-hour slot starts"}},
        fault{"weeks with more colles than slots",
              [](class_model& c) { c.subjects[1].when.every = 1; },
              {"weeks 1, 2, 3, 4: 2 Info colles due, 1 two-hour slot with an examiner free"}},
        fault{"weeks with more colles than slots until the subject ends",
              [](class_model& c) {
                  c.subjects[1].when.every = 1;
                  c.subjects[1].when.until_week = 2;
              },
              {"weeks 1, 2: 2 Info colles due, 1 two-hour slot with an examiner free"}},
        fault{"an examiner away for a week",
              [](class_model& c) {
                  c.examiners[0].absent.push_back({{2025, 9, 22}, {2025, 9, 26}});
              },
              {"week 2: 2 Maths colles due, 0 one-hour slots with an examiner free"}},
        fault{"two parallel slots and one examiner",
              [](class_model& c) {
                  c.slots = {slot(0, 16), slot(0, 16), slot(2, 14, 2)};
                  c.examiners[0].free = {{0, 16, 0}};
                  c.groups = 3;
              },
              {"weeks 1, 2, 3, 4: 3 Maths colles due, 1 one-hour slot with an examiner free",
               "weeks 1, 3: 2 Info colles due, 1 two-hour slot with an examiner free"}},
        fault{"from_week beyond the run",
              [](class_model& c) { c.subjects[0].when.from_week = 9; },
              {"mp.toml:7: Maths: from week 9, beyond the 4 weeks of colles: none falls in the "
               "run"}},
        fault{"a slot file with Windows line ends",
              [](class_model& c) {
                  c.slots_file = "creneaux.txt";
                  c.slots_file_has_carriage_returns = true;
              },
              {"creneaux.txt: the slot file has Windows line ends (carriage returns), and each "
               "counts as one more hour: every slot reads an hour longer; save it with line feeds "
               "alone"}},
        fault{"a slot file stripped of its trailing spaces",
              [](class_model& c) {
                  c.slots_file = "creneaux.txt";
                  c.slots.back().hours = 1;
                  c.examiners[1].free = {{2, 14, 0}};
              },
              {"creneaux.txt: no slot is longer than an hour, but a subject needs longer colles: "
               "a two-hour slot's line ends with a space, which an editor may have stripped",
               "Info: two-hour colles, but no two-hour slot"}}),
    [](const testing::TestParamInfo<fault>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != 0; ++c) name += std::isalnum(*c) ? *c : '_';
        return name;
    });

TEST(ClassWarnings, SayNothingOfTheExampleClassAndTheInfoWeekOfTheYearClass) {
    const class_model example =
        builtin_class(example_path("creneaux.txt"), example_path("colleurs.txt"), 6, 15);
    EXPECT_EQ(class_warnings(example, year_of(example)), std::vector<std::string>{});
    // Three two-hour slots for the twelve groups' info colles of week 26.
    const class_model year_class =
        builtin_class(example_path("year/creneaux.txt"), example_path("year/colleurs.txt"), 30, 12);
    EXPECT_EQ(class_warnings(year_class, year_of(year_class)),
              std::vector<std::string>{
                  "week 26: 12 Info colles due, 3 two-hour slots with an examiner free"});
}

TEST(ClassWarnings, LeadEachLineWhenPrinted) {
    class_model c = sound_class();
    c.examiners.pop_back();
    c.subjects[1].place = {"mp.toml", 9};
    EXPECT_EQ(warnings_text(c, year_of(c)), "mp.toml:9: warning: Info: no examiner\n");
    c.language = "fr";
    c.subjects[1].place = {};
    EXPECT_EQ(warnings_text(c, year_of(c)), "attention : Info : aucun colleur\n");
    const class_model sound = sound_class();
    EXPECT_EQ(warnings_text(sound, year_of(sound)), "");
}

}  // namespace

namespace {

// The example classes of other tracks plan without a warning.
TEST(ClassWarnings, SayNothingOfTheExampleClasses) {
    for (const char* file : {"mp2i.toml", "mpsi.toml", "pcsi/pcsi.toml"}) {
        const class_model c = read_class_file(example_path(file));
        EXPECT_EQ(class_warnings(c, year_of(c)), std::vector<std::string>{}) << file;
    }
}

}  // namespace
