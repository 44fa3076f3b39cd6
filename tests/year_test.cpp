// The calendar and the cadences of a class over its year: which weeks hold
// colles, which dated slots they keep, and which weeks each group is due.
#include "model/year.h"

#include <gtest/gtest.h>

#include <string>

#include "class_builders.h"
#include "plan/cadence.h"

namespace {

// "X" for every week of colles (from 0) in which the group has the colle.
std::string due_pattern(const cadence& when, int group, int n_weeks) {
    std::string pattern;
    // The phase depends on the cadence and the group but not on the week, so it is worked out once
    // before the loop.
    const int phase = group_phase(when, group);
    for (int w = 0; w < n_weeks; ++w) pattern += is_due(when, phase, w) ? 'X' : '.';
    return pattern;
}

// Groups count from 1. The pattern holds one character per week, so its length also sets how many
// weeks are tried.
struct cadence_case {
    const char* what;
    cadence when;
    int group;
    const char* pattern;
};

// A cadence reads: period, weeks due in each period, from_week, kind of phase, offset and, in the
// last rows, until_week; both week bounds count from 1 and are included. For example {3, 2, 1,
// staggered, 0} gives group 3 a phase of 2: its periods start at weeks 2 and 5 counted from 0, two
// weeks due and one not, and the period begun before the run leaves its second week at week 0,
// hence "X.XX.XX.".
const cadence_case cadence_cases[] = {
    {"3 of 4, group 1 starts at once", {4, 3, 1, phase_kind::staggered, 0}, 1, "XXX.XXX."},
    {"3 of 4, group 2 shifted by one", {4, 3, 1, phase_kind::staggered, 0}, 2, ".XXX.XXX"},
    {"3 of 4, group 4 wraps round", {4, 3, 1, phase_kind::staggered, 0}, 4, "XX.XXX.X"},
    {"3 of 4, group 5 is group 1 again", {4, 3, 1, phase_kind::staggered, 0}, 5, "XXX.XXX."},
    {"offset shifts every group", {4, 3, 1, phase_kind::staggered, 1}, 1, ".XXX.XXX"},
    {"negative offset", {4, 3, 1, phase_kind::staggered, -1}, 1, "XX.XXX.X"},
    {"offset beyond the period", {4, 3, 1, phase_kind::staggered, 5}, 1, ".XXX.XXX"},
    {"together ignores the group", {2, 1, 1, phase_kind::together, 0}, 2, "X.X.X.X."},
    {"together with an offset", {2, 1, 1, phase_kind::together, 1}, 3, ".X.X.X.X"},
    {"periods counted from from_week", {2, 1, 3, phase_kind::staggered, 0}, 1, "..X.X.X."},
    {"from_week and the group's phase", {2, 1, 3, phase_kind::staggered, 0}, 2, "...X.X.X"},
    {"every week", {1, 1, 1, phase_kind::staggered, 0}, 7, "XXXXXXXX"},
    {"two consecutive weeks of three", {3, 2, 1, phase_kind::staggered, 0}, 3, "X.XX.XX."},
    {"one in four from week 6", {4, 1, 6, phase_kind::together, 0}, 9, ".....X..."},
    {"from_week beyond the run", {2, 1, 20, phase_kind::staggered, 0}, 1, "........"},
    {"until_week ends a period half-way", {2, 1, 1, phase_kind::staggered, 0, 4}, 1, "X.X....."},
    {"until_week is included", {2, 1, 3, phase_kind::staggered, 0, 5}, 1, "..X.X..."},
    {"until_week on from_week", {1, 1, 4, phase_kind::together, 0, 4}, 1, "...X...."},
};

class cadence_table : public testing::TestWithParam<cadence_case> {};

TEST_P(cadence_table, gives_the_weeks_of_each_period_from_the_group_phase) {
    const cadence_case& c = GetParam();
    const int n_weeks = static_cast<int>(std::string(c.pattern).size());
    // The description goes into the message because the instantiation below gives no name
    // generator, so the tests themselves are only numbered.
    EXPECT_EQ(due_pattern(c.when, c.group, n_weeks), c.pattern) << c.what;
}

INSTANTIATE_TEST_SUITE_P(year, cadence_table, testing::ValuesIn(cadence_cases));

// Sixteen groups meet each of the four maths phases four times, and 40 weeks reach three info
// weeks: 25, 31 and 37 counted from 0.
TEST(year, todays_rotation_written_as_cadences_is_the_search_rotation) {
    class_model c;
    c.groups = 16;
    // These indices set the order of the subjects in the class. The comparison below is between
    // vectors, so the order of the subjects due counts as well as which they are.
    const int info = 0, maths = 1, english = 2, physics = 3;
    c.subjects.resize(4);
    c.subjects[info].when = {6, 1, 26, phase_kind::together, 0};
    // With offset 1, group 1 has phase 1 and its week without maths is week 0, then 4, 8 and so
    // on.
    c.subjects[maths].when = {4, 3, 1, phase_kind::staggered, 1};
    c.subjects[english].when = {2, 1, 1, phase_kind::staggered, 0};
    // English with the same period and offset 0 falls in the other weeks, so each group has
    // exactly one of the two every week.
    c.subjects[physics].when = {2, 1, 1, phase_kind::staggered, 1};
    // Must follow the order of the indices above, since it is read with a subject's index.
    const topic as_topic[] = {INFO, MATH, ENGLISH, PHYSICS};
    const phase_table phases = default_phases(c);
    for (int g = 1; g <= c.groups; ++g) {
        for (int w = 0; w < 40; ++w) {
            std::vector<topic> due;
            for (int s : due_subjects(c, phases, g, w)) due.push_back(as_topic[s]);
            EXPECT_EQ(due, subjects_due(g, w)) << "group " << g << ", week " << w;
        }
    }
}

// The staggered phase is the group less one plus the offset, modulo the period: 0 + 2 = 2 for
// group 1, and 2 + 2 = 4, which wraps to 0, for group 3.
TEST(year, free_phase_starts_from_the_staggered_one) {
    const cadence free_cadence{4, 1, 1, phase_kind::free, 2};
    EXPECT_EQ(group_phase(free_cadence, 1), 2);
    EXPECT_EQ(group_phase(free_cadence, 3), 0);
}

// Slots on Monday and Wednesday from Monday 15 September 2025.
class_model monday_wednesday_class(int weeks) {
    // Days count from Monday as 0, so 2 is Wednesday. The slot at 14h lasts two hours, the others
    // one. The tests below rely on Tuesday, Thursday and Friday being empty.
    class_model c = class_from_september("Monday and Wednesday", 2, weeks);
    c.slots = {slot(0, 16), slot(2, 14, 2), slot(2, 17)};
    return c;
}

TEST(year, weeks_of_colles_follow_one_another_without_days_off) {
    const std::vector<civil_day> mondays = weeks_of_colles(monday_wednesday_class(4));
    const std::vector<civil_day> expected = {
        {2025, 9, 15}, {2025, 9, 22}, {2025, 9, 29}, {2025, 10, 6}};
    EXPECT_EQ(mondays, expected);
}

TEST(year, a_week_whose_template_days_are_all_off_is_not_counted) {
    // The 3 counts weeks that hold colles, not calendar weeks: two weeks drop out, so the run goes
    // on to 13 October to make up the number.
    class_model c = monday_wednesday_class(3);
    // The whole second week, then only Monday and Wednesday of the third: its
    // Tuesday, Thursday and Friday hold no slot, so it counts for nothing.
    c.calendar.holidays = {{{2025, 9, 20}, {2025, 9, 28}}};
    // 29 September is the Monday and 1 October the Wednesday of the third week.
    c.calendar.closed = {{2025, 9, 29}, {2025, 10, 1}};
    const std::vector<civil_day> expected = {{2025, 9, 15}, {2025, 10, 6}, {2025, 10, 13}};
    EXPECT_EQ(weeks_of_colles(c), expected);
}

TEST(year, a_week_with_one_template_day_left_counts) {
    class_model c = monday_wednesday_class(2);
    // Takes away Monday and Tuesday only. Wednesday 24 September still has its slots, so the week
    // counts, and it is listed by its Monday even though that day is off.
    c.calendar.holidays = {{{2025, 9, 22}, {2025, 9, 23}}};
    const std::vector<civil_day> expected = {{2025, 9, 15}, {2025, 9, 22}};
    EXPECT_EQ(weeks_of_colles(c), expected);
}

// Overlapping, nested, touching and unsorted holidays, and closed days inside
// and outside them: the merged index says what each range says alone.
TEST(year, the_days_off_index_says_what_the_calendar_says_day_by_day) {
    class_calendar calendar;
    // The ranges from 20 October overlap, nest or touch, and together cover every day up to 6
    // November. The September range comes second to put the list out of order.
    calendar.holidays = {{{2025, 10, 20}, {2025, 11, 2}},  {{2025, 9, 20}, {2025, 9, 28}},
                         {{2025, 10, 25}, {2025, 10, 27}}, {{2025, 10, 30}, {2025, 11, 5}},
                         {{2025, 11, 6}, {2025, 11, 6}},   {{2025, 12, 20}, {2026, 1, 4}}};
    // 21 October and 31 December lie inside holidays, the other two days outside.
    calendar.closed = {{2025, 9, 15}, {2025, 10, 21}, {2025, 11, 11}, {2025, 12, 31}};
    const days_off off(calendar);
    // Goes day by day from 1 September 2025 to 31 January 2026, so that days before, between and
    // after all the ranges are compared too.
    for (date d{0, 1, 9, 2025}; d.year < 2026 || d.month < 2; d = increment_date(d, 1)) {
        EXPECT_EQ(off.contains(civil_day_of(d)), is_day_off(calendar, civil_day_of(d)))
            << d.day << "/" << d.month << "/" << d.year;
    }
}

TEST(year, weeks_run_across_the_end_of_the_year) {
    class_model c = monday_wednesday_class(3);
    c.calendar.first_monday = {2025, 12, 15};
    // Covers the Mondays 22 and 29 December and ends on Sunday 4 January, so the second week of
    // colles starts the next day, in the new year.
    c.calendar.holidays = {{{2025, 12, 20}, {2026, 1, 4}}};
    const std::vector<civil_day> expected = {{2025, 12, 15}, {2026, 1, 5}, {2026, 1, 12}};
    EXPECT_EQ(weeks_of_colles(c), expected);
}

// Without a template day no week can ever count, so the three weeks asked for cannot be found; the
// answer must be an empty list.
TEST(year, a_class_without_slots_has_no_week_of_colles) {
    class_model c = monday_wednesday_class(3);
    c.slots.clear();
    EXPECT_TRUE(weeks_of_colles(c).empty());
    EXPECT_TRUE(year_of(c).slots.empty());
}

// The parts of a dated slot that the tests compare, with the week counted from 0 and the slot as
// its index in the template. The defaulted comparison lets whole vectors be checked at once.
struct slot_line {
    int week;
    int slot;
    int hour;
    int day;
    int month;
    int hours;
    bool operator==(const slot_line&) const = default;
};

std::vector<slot_line> lines_of(const std::vector<dated_slot>& year) {
    std::vector<slot_line> lines;
    for (const dated_slot& d : year) {
        lines.push_back({d.week, d.slot, d.start.hour, d.start.day, d.start.month, d.hours});
        // The year is checked here because slot_line leaves it out, so this helper suits only runs
        // that stay within 2025.
        EXPECT_EQ(d.start.year, 2025);
    }
    return lines;
}

TEST(year, slots_of_the_year_are_the_template_moved_to_each_week) {
    // The second week is the first with 7 days added: {1, 1, 14, 24, 9, 2} is template slot 1 of
    // week 1, at 14h on 24 September for two hours, moved from the 17th.
    const std::vector<slot_line> expected = {
        {0, 0, 16, 15, 9, 1}, {0, 1, 14, 17, 9, 2}, {0, 2, 17, 17, 9, 1},
        {1, 0, 16, 22, 9, 1}, {1, 1, 14, 24, 9, 2}, {1, 2, 17, 24, 9, 1},
    };
    EXPECT_EQ(lines_of(year_of(monday_wednesday_class(2)).slots), expected);
}

TEST(year, a_closed_day_removes_only_its_own_slots) {
    class_model c = monday_wednesday_class(2);
    // The Wednesday of the second week, which held two slots: four of the six lines remain, and
    // the Monday of that week is untouched.
    c.calendar.closed = {{2025, 9, 24}};
    const std::vector<slot_line> expected = {
        {0, 0, 16, 15, 9, 1}, {0, 1, 14, 17, 9, 2}, {0, 2, 17, 17, 9, 1}, {1, 0, 16, 22, 9, 1}};
    EXPECT_EQ(lines_of(year_of(c).slots), expected);
}

TEST(year, slots_come_in_time_order_whatever_the_template_order) {
    class_model c = monday_wednesday_class(1);
    // The expected slot numbers 1, 2, 0 are positions in this list: sorting by time must not
    // renumber the slots, or they would no longer point at their template.
    c.slots = {slot(2, 17), slot(0, 16), slot(2, 14, 2)};
    const std::vector<slot_line> expected = {
        {0, 1, 16, 15, 9, 1}, {0, 2, 14, 17, 9, 2}, {0, 0, 17, 17, 9, 1}};
    EXPECT_EQ(lines_of(year_of(c).slots), expected);
}

// Each dated slot names the examiners free at its start and not absent that
// day, of any subject, in the class's order.
TEST(year, each_slot_names_the_examiners_who_can_take_it_that_day) {
    class_model c = monday_wednesday_class(2);
    c.subjects = {subject("Maths", {}), subject("Info", {}, 2)};
    c.examiners = {examiner_of(c, "Maths", 0), examiner_of(c, "Info", 1),
                   examiner_of(c, "Maths away", 0)};
    // Both ends are included, so the absence covers the Monday and the Wednesday of the second
    // week, and examiner 2 is missing from both one-hour slots there.
    c.examiners[2].absent = {{{2025, 9, 22}, {2025, 9, 24}}};
    const class_year year = year_of(c);
    // Monday 16h, Wednesday 14h (two hours), Wednesday 17h; the second week
    // without the absent examiner.
    const std::vector<std::vector<int>> expected = {{0, 2}, {1}, {0, 2}, {0}, {1}, {0}};
    // Copied into vectors, one per dated slot, so that they can be compared with the expected
    // lists in one go.
    std::vector<std::vector<int>> examiners;
    for (size_t i = 0; i < year.slots.size(); ++i)
        examiners.emplace_back(year.examiners(i).begin(), year.examiners(i).end());
    EXPECT_EQ(examiners, expected);
}

// A std::span has no comparison of its own, so the due subjects are copied into a vector.
std::vector<int> due_list(const class_year& year, int group, int week) {
    const std::span<const int> due = year.due_subjects(group, week);
    return {due.begin(), due.end()};
}

// The year's due colles are due_subjects' in the default phases, for every
// group and week of colles, a subject from its from_week only.
TEST(year, lists_each_groups_due_colles_in_the_default_phases) {
    class_model c = monday_wednesday_class(6);
    c.groups = 3;
    c.subjects = {subject("Maths", {2, 1, 1, phase_kind::staggered, 0}),
                  subject("Info", {3, 1, 2, phase_kind::together, 0}),
                  subject("Physique", {3, 1, 1, phase_kind::free, 1})};
    const class_year year = year_of(c);
    // Stops the test on a wrong number of weeks: the loop below runs up to that same number, and
    // would otherwise pass after comparing too little.
    ASSERT_EQ(year.n_weeks(), 6);
    EXPECT_EQ(year.phases, default_phases(c));
    for (int g = 1; g <= c.groups; ++g) {
        for (int w = 0; w < year.n_weeks(); ++w) {
            EXPECT_EQ(due_list(year, g, w), due_subjects(c, year.phases, g, w))
                << "group " << g << ", week " << w;
        }
    }
    // Worked out by hand, since the loop above only shows that two computations agree. In week 1,
    // counted from 0, info starts for everyone as its from_week is 2. Group 1 then also has
    // physics, whose free phase is 0 + 1 = 1, while group 2 has maths, staggered by one week.
    EXPECT_EQ(due_list(year, 1, 0), (std::vector<int>{0}));
    EXPECT_EQ(due_list(year, 2, 1), (std::vector<int>{0, 1}));
    EXPECT_EQ(due_list(year, 1, 1), (std::vector<int>{1, 2}));
}

}  // namespace
