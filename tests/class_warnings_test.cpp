// The warnings before a search: each fault of a class said once, in the
// class's words, with its place; nothing for a class that can be planned.
#include "model/class_warnings.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "class_builders.h"
#include "model/builtin_class.h"
#include "model/class_file.h"
#include "model/wording.h"
#include "program_runs.h"

namespace {

// Two groups over four weeks: maths every week in one-hour slots, info
// every two weeks in a two-hour slot (one group a week), an examiner of each free at every
// start of their length. Nothing to warn of.
class_model sound_class() {
    // Two groups over four weeks, the first being that of Monday 15/9/2025; the dates planted
    // below count on it.
    class_model c = class_from_september("MP", 2, 4);
    // Days count from Monday as 0, and the third argument is the length in hours: Monday 16h and
    // 17h for one hour, Wednesday 14h for two.
    c.slots = {slot(0, 16), slot(0, 17), slot(2, 14, 2)};
    // The class is exactly full: 2 Maths colles a week for 2 one-hour slots, and 1 Info colle for
    // 1 two-hour slot. One group more or one slot less in a week is enough to bring a warning.
    c.subjects = {subject("Maths", {1, 1, 1, phase_kind::staggered, 0}),
                  subject("Info", {2, 1, 1, phase_kind::staggered, 0}, 2)};
    // Only Maths is given a place, so in the cases below its own faults can open with "mp.toml:7:"
    // while those of Info open with the subject's name.
    c.subjects[0].place = {"mp.toml", 7};
    // Must follow the slots and the subjects, from which an examiner's free hours are drawn. The
    // last argument is the index of the subject: 0 for Maths, 1 for Info.
    c.examiners = {examiner_of(c, "M. Bernard", 0), examiner_of(c, "Mme Petit", 1)};
    return c;
}

// A fault planted in the sound class, its warnings as a run prints them
// (grouped), and in full when --details asks for them, if they differ.
struct fault {
    // Also becomes the test's name, so two rows must not share a label, even one that differs only
    // in punctuation.
    const char* what;
    // Receives a fresh sound class in each test, so a fault cannot carry over into another row.
    std::function<void(class_model&)> plant;
    std::vector<std::string> grouped;
    // Left out, it means the same lines as `grouped`, which is not the same as an empty list. In
    // the rows its outer braces make the optional and the inner ones the list.
    std::optional<std::vector<std::string>> in_full = std::nullopt;
};

// Serves the TEST_P below, whose instances run under Faults/ClassWarnings. The plain TESTs further
// down use the same suite name but not this fixture.
class ClassWarnings : public testing::TestWithParam<fault> {};

TEST_P(ClassWarnings, SayEachFaultOnceGroupedAndEachInFull) {
    class_model c = sound_class();
    GetParam().plant(c);
    // Worked out after the fault is planted, because the fault may change the number of weeks, the
    // holidays or the closed days.
    const class_year year = year_of(c);
    // The lists are compared whole, so a second warning drawn from the same fault fails the test,
    // as does a change of order.
    EXPECT_EQ(class_warnings(c, year, false), GetParam().grouped) << GetParam().what;
    EXPECT_EQ(class_warnings(c, year, true), GetParam().in_full.value_or(GetParam().grouped))
        << GetParam().what;
}

void french(class_model& c) { c.language = "fr"; }

// Info due every week: two groups a week for its one two-hour slot.
void info_weekly(class_model& c) { c.subjects[1].when.every = 1; }

// Three groups, Maths every week in the two Monday slots, its examiner away
// in week 2: three colles due for two slots, then for none.
void maths_short_by_two_figures(class_model& c) {
    // The third group touches Info as well: with one colle each every two weeks, 3 groups fall as
    // 2 in weeks 1 and 3 and 1 in weeks 2 and 4, so the odd weeks are short of its single slot.
    c.groups = 3;
    // Monday to Friday of week 2. M. Bernard is the only Maths examiner, so both Monday slots of
    // that week are lost.
    c.examiners[0].absent.push_back({{2025, 9, 22}, {2025, 9, 26}});
}

// M. Bernard free at two starts where no slot starts.
void two_useless_availabilities(class_model& c) {
    // Gives the file's name only: the line that the warnings print is the third number of each
    // availability, 12 and 13 here, and the grouped warning takes the first of them.
    c.examiners[0].place = {"colleurs.txt", 1};
    c.examiners[0].free.push_back({1, 9, 12});
    c.examiners[0].free.push_back({3, 10, 13});
}

// Both days belong to the holiday, so one that ends on a Monday takes that Monday's slots. The
// place is where its warning points.
void holiday(class_model& c, civil_day first, civil_day last) {
    c.calendar.place = {"mp.toml", 3};
    c.calendar.holidays.push_back({first, last});
}

// What week 2 comes to when its Monday is lost, whether by an absence or a holiday: 2 Maths colles
// and no slot. Info keeps its Wednesday and is not mentioned.
const std::string maths_week_2_lost =
    "week 2: 2 Maths colles due, 0 one-hour slots with an examiner free";
const std::string maths_week_2_grouped =
    "Maths: 2 colles due a week for 0 one-hour slots with an examiner free, in week 2";

// Each row gives a label, the change to the sound class, the grouped lines and, where they differ,
// the full ones.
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
                  french(c);
                  // Removes the Wednesday slot, the only two-hour one. The shortage this causes
                  // each week is not reported as well, since the missing length already explains
                  // it.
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
                  // A slot does start on Monday at 16h, but it lasts one hour and Mme Petit
                  // examines Info, which needs two; the warning therefore names the length.
                  c.examiners[1].free.push_back({0, 16, 20});
              },
              {"colleurs.txt:20: Mme Petit is free on Mon 16h, when no two-hour slot starts"}},
        fault{"availabilities of one subject when no slot starts",
              two_useless_availabilities,
              {"colleurs.txt:12: Maths: 2 availabilities of its examiners when no one-hour slot "
               "starts (M. Bernard Tue 9h, M. Bernard Thu 10h)"},
              {{"colleurs.txt:12: M. Bernard is free on Tue 9h, when no slot starts",
                "colleurs.txt:13: M. Bernard is free on Thu 10h, when no slot starts"}}},
        fault{"availabilities in French",
              [](class_model& c) {
                  french(c);
                  two_useless_availabilities(c);
              },
              {"colleurs.txt:12: Maths : 2 disponibilités de ses colleurs quand aucun créneau "
               "d'une heure ne commence (M. Bernard mar. 9h, M. Bernard jeu. 10h)"},
              {{"colleurs.txt:12: M. Bernard est libre le mar. 9h, quand aucun créneau ne commence",
                "colleurs.txt:13: M. Bernard est libre le jeu. 10h, quand aucun créneau ne "
                "commence"}}},
        fault{"weeks with more colles than slots",
              info_weekly,
              {"Info: 2 colles due a week for 1 two-hour slot with an examiner free, in 4 weeks "
               "(1, 2, 3, 4)"},
              {{"weeks 1, 2, 3, 4: 2 Info colles due, 1 two-hour slot with an examiner free"}}},
        fault{"more such weeks than a line names",
              [](class_model& c) {
                  info_weekly(c);
                  // With ten weeks the grouped line names 4 and counts 6 more, while the full one
                  // names 8 and counts 2 more.
                  c.calendar.weeks = 10;
              },
              {"Info: 2 colles due a week for 1 two-hour slot with an examiner free, in 10 weeks "
               "(1, 2, 3, 4 and 6 more)"},
              {{"weeks 1, 2, 3, 4, 5, 6, 7, 8 and 2 more: 2 Info colles due, 1 two-hour slot "
                "with an examiner free"}}},
        fault{"weeks with more colles than slots until the subject ends",
              [](class_model& c) {
                  info_weekly(c);
                  // The last week is included, so weeks 1 and 2 are short and the later ones have
                  // no Info colle due.
                  c.subjects[1].when.until_week = 2;
              },
              {"Info: 2 colles due a week for 1 two-hour slot with an examiner free, in 2 weeks "
               "(1, 2)"},
              {{"weeks 1, 2: 2 Info colles due, 1 two-hour slot with an examiner free"}}},
        fault{"an examiner away for a week",
              [](class_model& c) {
                  // The dates run from the Monday to the Friday of week 2, the only week warned
                  // of.
                  c.examiners[0].absent.push_back({{2025, 9, 22}, {2025, 9, 26}});
              },
              {maths_week_2_grouped},
              {{maths_week_2_lost}}},
        fault{"short weeks of one subject with other figures",
              maths_short_by_two_figures,
              {"Maths: 3 colles due a week for 0 to 2 one-hour slots with an examiner free, in 4 "
               "weeks (1, 2, 3, 4)",
               "Info: 2 colles due a week for 1 two-hour slot with an examiner free, in 2 weeks "
               "(1, 3)"},
              {{"weeks 1, 3, 4: 3 Maths colles due, 2 one-hour slots with an examiner free",
                "week 2: 3 Maths colles due, 0 one-hour slots with an examiner free",
                "weeks 1, 3: 2 Info colles due, 1 two-hour slot with an examiner free"}}},
        fault{"short weeks in French",
              [](class_model& c) {
                  french(c);
                  maths_short_by_two_figures(c);
              },
              {"Maths : 3 colles dues par semaine pour 0 à 2 créneaux d'une heure avec un colleur "
               "libre, en 4 semaines (1, 2, 3, 4)",
               "Info : 2 colles dues par semaine pour 1 créneau de 2 heures avec un colleur "
               "libre, en 2 semaines (1, 3)"},
              {{"semaines 1, 3, 4 : 3 colles de Maths dues, 2 créneaux d'une heure avec un "
                "colleur libre",
                "semaine 2 : 3 colles de Maths dues, 0 créneaux d'une heure avec un colleur libre",
                "semaines 1, 3 : 2 colles d'Info dues, 1 créneau de 2 heures avec un colleur "
                "libre"}}},
        fault{"two parallel slots and one examiner",
              [](class_model& c) {
                  // Two slots at the same hour need two examiners; with one free they hold a
                  // single colle, so the warning counts 1 slot, not 2.
                  c.slots = {slot(0, 16), slot(0, 16), slot(2, 14, 2)};
                  // Replaces the hours drawn from the sound class, which include Monday 17h, where
                  // no slot starts any more; keeping them would add a warning about that
                  // availability.
                  c.examiners[0].free = {{0, 16, 0}};
                  c.groups = 3;
              },
              {"Maths: 3 colles due a week for 1 one-hour slot with an examiner free, in 4 weeks "
               "(1, 2, 3, 4)",
               "Info: 2 colles due a week for 1 two-hour slot with an examiner free, in 2 weeks "
               "(1, 3)"},
              {{"weeks 1, 2, 3, 4: 3 Maths colles due, 1 one-hour slot with an examiner free",
                "weeks 1, 3: 2 Info colles due, 1 two-hour slot with an examiner free"}}},
        fault{"a holiday that ends on a Monday",
              [](class_model& c) {
                  // Saturday to Monday: the holiday reaches one day into week 2 and takes its 2
                  // Monday slots. The lost Maths colles are reported as well, on a line of their
                  // own.
                  holiday(c, {2025, 9, 20}, {2025, 9, 22});
              },
              {"mp.toml:3: the holiday from Saturday 20/9/2025 ends on Monday 22/9/2025: that "
               "week loses its 2 Monday slots; if classes resume that Monday, end the holiday on "
               "Sunday 21/9/2025",
               maths_week_2_grouped},
              {{"mp.toml:3: the holiday from Saturday 20/9/2025 ends on Monday 22/9/2025: that "
                "week loses its 2 Monday slots; if classes resume that Monday, end the holiday "
                "on Sunday 21/9/2025",
                maths_week_2_lost}}},
        fault{"a holiday ending on a Monday in French",
              [](class_model& c) {
                  french(c);
                  holiday(c, {2025, 9, 20}, {2025, 9, 22});
              },
              {"mp.toml:3: les vacances du samedi 20/9/2025 finissent le lundi 22/9/2025 : "
               "cette semaine perd ses 2 créneaux du lundi ; si les cours reprennent ce lundi, "
               "finissez les vacances le dimanche 21/9/2025",
               "Maths : 2 colles dues par semaine pour 0 créneaux d'une heure avec un colleur "
               "libre, en semaine 2"},
              {{"mp.toml:3: les vacances du samedi 20/9/2025 finissent le lundi 22/9/2025 : "
                "cette semaine perd ses 2 créneaux du lundi ; si les cours reprennent ce lundi, "
                "finissez les vacances le dimanche 21/9/2025",
                "semaine 2 : 2 colles de Maths dues, 0 créneaux d'une heure avec un colleur "
                "libre"}}},
        fault{"a holiday that ends on a Monday, its Wednesday closed",
              [](class_model& c) {
                  holiday(c, {2025, 9, 20}, {2025, 9, 22});
                  // With the Monday in the holiday and the Wednesday closed, no slot of the week
                  // is left. The text then speaks of the whole week, and no shortage line follows.
                  c.calendar.closed.push_back({2025, 9, 24});
              },
              {"mp.toml:3: the holiday from Saturday 20/9/2025 ends on Monday 22/9/2025: the "
               "whole week has no colles; if classes resume that Monday, end the holiday on "
               "Sunday 21/9/2025"}},
        fault{"a holiday that ends on a Sunday",
              [](class_model& c) {
                  // Ends the day before classes resume, so no slot is lost.
                  holiday(c, {2025, 9, 20}, {2025, 9, 21});
              },
              {}},
        fault{"a holiday that ends on a Friday",
              [](class_model& c) {
                  // Takes the whole of week 2 up to its Friday. A week without any colle is an
                  // ordinary holiday, not a shortage.
                  holiday(c, {2025, 9, 20}, {2025, 9, 26});
              },
              {}},
        fault{"a holiday of a Monday alone",
              [](class_model& c) {
                  // The first and last day are the same, so this is a day off and not a longer
                  // holiday running over; only the shortage is reported.
                  holiday(c, {2025, 9, 22}, {2025, 9, 22});
              },
              {maths_week_2_grouped},
              {{maths_week_2_lost}}},
        fault{"a holiday that ends on a Monday closed anyway",
              [](class_model& c) {
                  holiday(c, {2025, 9, 20}, {2025, 9, 22});
                  // The Monday is closed on its own account, so ending the holiday on Sunday would
                  // not bring its slots back, and that advice is not given.
                  c.calendar.closed.push_back({2025, 9, 22});
              },
              {maths_week_2_grouped},
              {{maths_week_2_lost}}},
        fault{"a holiday that ends on a Monday after the run",
              [](class_model& c) {
                  // Ends on Monday 3/11, well after the four weeks, which finish in the week of
                  // 6/10.
                  holiday(c, {2025, 10, 18}, {2025, 11, 3});
              },
              {}},
        fault{"from_week beyond the run",
              [](class_model& c) { c.subjects[0].when.from_week = 9; },
              {"mp.toml:7: Maths: from week 9, beyond the 4 weeks of colles: none falls in the "
               "run"}},
        fault{"a slot file with Windows line ends",
              [](class_model& c) {
                  c.slots_file = "creneaux.txt";
                  // Only the flag is set and the slots stay sound, which shows that the warning
                  // rests on the flag and not on the lengths.
                  c.slots_file_has_carriage_returns = true;
              },
              {"creneaux.txt: the slot file has Windows line ends (carriage returns), and each "
               "counts as one more hour: every slot reads an hour longer; save it with line feeds "
               "alone"}},
        fault{"a slot file stripped of its trailing spaces",
              [](class_model& c) {
                  c.slots_file = "creneaux.txt";
                  // Leaves the Wednesday slot in place but one hour long, so the class has no
                  // two-hour slot for Info.
                  c.slots.back().hours = 1;
                  // Mme Petit stays free on Wednesday at 14h, where a slot too short for her now
                  // starts. No third line is spent on that.
                  c.examiners[1].free = {{2, 14, 0}};
              },
              {"creneaux.txt: no slot is longer than an hour, but a subject needs longer colles: "
               "a two-hour slot's line ends with a space, which an editor may have stripped",
               "Info: two-hour colles, but no two-hour slot"}}),
    [](const testing::TestParamInfo<fault>& info) {
        std::string name;
        // Googletest accepts only letters, digits and underscores in these names, so a space or an
        // apostrophe becomes "_". The labels must stay in plain ASCII, since isalnum is given a
        // bare char.
        for (const char* c = info.param.what; *c != 0; ++c) name += std::isalnum(*c) ? *c : '_';
        return name;
    });

TEST(ClassWarnings, SayNothingOfTheExampleClassAndTheInfoWeekOfTheYearClass) {
    // The last two arguments are the weeks and then the groups, 6 and 15 here, the reverse of
    // class_from_september above.
    const class_model example =
        builtin_class(example_path("creneaux.txt"), example_path("colleurs.txt"), 6, 15);
    EXPECT_EQ(class_warnings(example, year_of(example), true), std::vector<std::string>{});
    // Three two-hour slots for the twelve groups' info colles of week 26.
    const class_model year_class =
        builtin_class(example_path("year/creneaux.txt"), example_path("year/colleurs.txt"), 30, 12);
    // The full form must hold this one line and no other: 12 colles due in week 26 against 3
    // slots.
    EXPECT_EQ(class_warnings(year_class, year_of(year_class), true),
              std::vector<std::string>{
                  "week 26: 12 Info colles due, 3 two-hour slots with an examiner free"});
}

TEST(ClassWarnings, LeadEachLineWhenPrinted) {
    class_model c = sound_class();
    c.examiners.pop_back();
    // With a place, the word "warning" goes between the place and the message; without one, as in
    // the French case below, the line begins with that word.
    c.subjects[1].place = {"mp.toml", 9};
    EXPECT_EQ(warnings_text(c, year_of(c), false), "mp.toml:9: warning: Info: no examiner\n");
    c.language = "fr";
    c.subjects[1].place = {};
    EXPECT_EQ(warnings_text(c, year_of(c), false), "attention : Info : aucun colleur\n");
    const class_model sound = sound_class();
    // No warning gives an empty text, without even a line feed.
    EXPECT_EQ(warnings_text(sound, year_of(sound), false), "");
}

}  // namespace

namespace {

// The example classes of other tracks plan without a warning.
TEST(ClassWarnings, SayNothingOfTheExampleClasses) {
    for (const char* file : {"mp2i.toml", "mpsi.toml", "pcsi/pcsi.toml"}) {
        const class_model c = read_class_file(example_path(file));
        // Compared with an empty list rather than by size, so that a failure prints the unexpected
        // warnings.
        EXPECT_EQ(class_warnings(c, year_of(c), true), std::vector<std::string>{}) << file;
    }
}

}  // namespace

namespace {

// The grouped lines name a few weeks, availabilities or groups and count the
// rest, never hiding a single name behind "and 1 more".
TEST(ClassWarnings, NameTheFirstFewAndCountTheRest) {
    const std::vector<std::string> six{"1", "2", "3", "4", "5", "6"};
    // The limit is 4 in each case. Six names give 4 and "2 more"; five are all named, as only 1
    // would be left to count; none gives an empty text.
    const struct {
        size_t names;
        const char* language;
        const char* expected;
    } cases[] = {
        {0, "en", ""},
        {4, "en", "1, 2, 3, 4"},
        {5, "en", "1, 2, 3, 4, 5"},
        {6, "en", "1, 2, 3, 4 and 2 more"},
        {6, "fr", "1, 2, 3, 4 et 2 autres"},
    };
    for (const auto& c : cases) {
        // Takes the first `names` of the six, so a case may not ask for more than 6.
        const std::vector<std::string> names(six.begin(), six.begin() + c.names);
        EXPECT_EQ(wording(c.language).first_named(names, 4), c.expected) << c.names;
    }
}

}  // namespace
