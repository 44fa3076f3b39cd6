// The week-boundary lookups, the week-closing rule and the backward week scan.
#include <gtest/gtest.h>

#include <algorithm>

#include "six_weeks_fixture.h"

namespace {

// A date and the answer expected for it: a slot index, or -1 for none, in the tests of
// get_date_index and get_next_friday, and a signed number of days in the test of get_fst_offset.
struct lookup_case {
    const char* what;
    date d;
    int expected;
};

// The plain timetable has three slots a day from Monday to Friday, so 15 a week and indexes 0 to
// 89 over six weeks. Wednesday 4 September is the third day and starts at 2 * 3 = 6, even when
// asked for at 20h.
TEST(get_date_index, finds_the_first_slot_on_or_after_the_day) {
    const std::vector<creneau> edt = make_timetable();
    // The date in 2023 is a 31 December, later in its year than the slots are in theirs, so a
    // comparison that left out the year would give -1 instead of 0.
    const lookup_case cases[] = {
        {"the hour of the date plays no part", on(4, 9, 20), 6},
        {"a Saturday gives the next Monday's first slot", on(7, 9), 15},
        {"after the last slot's day", on(12, 10), -1},
        {"before the first slot's day", on(1, 9), 0},
        {"an earlier year", date{8, 31, 12, 2023}, 0},
    };
    for (const lookup_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(get_date_index(edt.data(), len(edt), c.d), c.expected);
    }
}

// The answer is the end of the run of days that holds the first slot on or after the date.
// Saturday 7 September leads to slot 15, whose run ends at 29. No later day breaks the last run,
// so the end of the timetable closes it at 89.
TEST(get_next_friday, gives_the_slot_that_closes_the_run_of_days) {
    const std::vector<creneau> edt = make_timetable();
    const lookup_case cases[] = {
        {"a Wednesday gives its Friday's last slot", on(4, 9), 14},
        {"a Friday evening gives its own last slot", on(6, 9, 20), 14},
        {"a Saturday gives the next Friday", on(7, 9), 29},
        {"a Sunday gives the next Friday", on(8, 9), 29},
        {"before the first day", on(1, 9), 14},
        {"the last week ends at the last slot", on(9, 10), 89},
        {"after the last slot's day", on(12, 10), -1},
    };
    for (const lookup_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(get_next_friday(edt.data(), len(edt), c.d), c.expected);
    }
}

// Without Wednesday the first week has 12 slots in two runs, 0 to 5 and 6 to 11. Consecutive days
// decide, not the weekday: Monday gives Tuesday's last slot, and the empty Wednesday gives the end
// of the run that starts on Thursday.
TEST(get_next_friday, ends_the_run_at_a_gap_inside_the_week) {
    timetable_shape no_wednesday;
    no_wednesday.weekdays = {0, 1, 3, 4};
    const std::vector<creneau> edt = make_timetable(no_wednesday);
    EXPECT_EQ(get_next_friday(edt.data(), len(edt), on(2, 9)), 5);  // Tuesday 18h
    EXPECT_EQ(get_next_friday(edt.data(), len(edt), on(3, 9)), 5);
    EXPECT_EQ(get_next_friday(edt.data(), len(edt), on(4, 9)), 11);  // Friday 18h
}

// Days are counted, not slots: 16 September is 14 days after the 2nd, though its first slot has
// index 30. The call gets no length, so the timetable must hold at least one slot.
TEST(get_fst_offset, counts_days_from_the_first_slot) {
    const std::vector<creneau> edt = make_timetable();
    const lookup_case cases[] = {
        {"two weeks later", on(16, 9, 18), 14},
        {"the first slot's day", on(2, 9, 20), 0},
        {"the day before", on(1, 9), -1},
    };
    for (const lookup_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(get_fst_offset(edt.data(), c.d), c.expected);
    }
}

// Copies only the first len entries, the ones in use; the vector behind them is memlen long.
std::vector<int> entries(const array& list) {
    return std::vector<int>(list.a.begin(), list.a.begin() + list.len);
}

TEST(get_all_date_index, lists_every_slot_of_the_day) {
    const std::vector<creneau> edt = make_timetable();
    const array wednesday = get_all_date_index(edt.data(), len(edt), on(4, 9, 20));
    EXPECT_EQ(entries(wednesday), (std::vector<int>{6, 7, 8}));
    // Room for eight entries is there from the start, even when the day has no slot.
    EXPECT_EQ(wednesday.memlen, 8);
    const array saturday = get_all_date_index(edt.data(), len(edt), on(7, 9));
    EXPECT_EQ(saturday.len, 0);
    EXPECT_EQ(saturday.memlen, 8);
}

TEST(get_all_date_index, stops_at_the_first_later_day) {
    std::vector<creneau> edt = make_timetable();
    // Out of order on purpose: a Saturday slot beyond the Monday at index 15.
    edt[20].date = on(7, 9);
    // The scan meets Monday the 9th at index 15 and gives up before it reaches 20. The lookup
    // therefore relies on a timetable sorted by day.
    EXPECT_EQ(get_all_date_index(edt.data(), len(edt), on(7, 9)).len, 0);
}

TEST(get_all_date_index, grows_past_eight_slots_a_day) {
    timetable_shape four_at_a_time;
    four_at_a_time.parallel = 4;
    const std::vector<creneau> edt = make_timetable(four_at_a_time);
    const array wednesday = get_all_date_index(edt.data(), len(edt), on(4, 9));
    // Four parallel slots at three hours make 12 a day, so Wednesday starts at 2 * 12 = 24 and
    // ends at 35. Twelve entries do not fit in eight, and the room doubles to 16.
    std::vector<int> expected(12);
    for (int k = 0; k < 12; ++k) expected[static_cast<size_t>(k)] = 24 + k;
    EXPECT_EQ(entries(wednesday), expected);
    EXPECT_EQ(wednesday.memlen, 16);
    EXPECT_EQ(static_cast<int>(wednesday.a.size()), wednesday.memlen);
}

// With length 0 the pointer must not be read at all, as it is null here.
TEST(lookups, answer_nothing_found_on_an_empty_timetable) {
    EXPECT_EQ(get_date_index(nullptr, 0, on(4, 9)), -1);
    EXPECT_EQ(get_next_friday(nullptr, 0, on(4, 9)), -1);
    const array none = get_all_date_index(nullptr, 0, on(4, 9));
    EXPECT_EQ(none.len, 0);
    EXPECT_EQ(none.memlen, 8);
}

std::vector<int> week_closing_slots(const std::vector<creneau>& edt) {
    std::vector<int> closing;
    // Stops one short of the end, because is_week_closing gets no length and the last slot has no
    // next one to compare with. Slot 89 is therefore missing from the lists below.
    for (int i = 0; i + 1 < len(edt); ++i) {
        if (is_week_closing(edt.data(), i)) closing.push_back(i);
    }
    return closing;
}

// Slot 0 counts as closing although it is a Monday, which lets a backward scan hand over the first
// week too.
TEST(is_week_closing, closes_each_week_at_its_friday_last_slot) {
    EXPECT_EQ(week_closing_slots(make_timetable()), (std::vector<int>{0, 14, 29, 44, 59, 74}));
}

TEST(is_week_closing, runs_a_week_without_friday_into_the_one_before) {
    std::vector<creneau> edt = make_timetable();
    const date friday = on(20, 9);
    // Takes out slots 42 to 44, whatever their hour. The third week keeps 30 to 41 but has no
    // closing slot any more, and the later closings move down by three, from 59 to 56 and from 74
    // to 71.
    std::erase_if(edt, [&](const creneau& s) { return date_dist(friday, s.date) == 0; });
    EXPECT_EQ(week_closing_slots(edt), (std::vector<int>{0, 14, 29, 56, 71}));
}

// One week as the scan hands it over: its week-closing slot and the slots
// tallied since the previous one, latest first.
struct scanned_week {
    int closing;
    std::vector<int> slots;
    bool operator==(const scanned_week&) const = default;
};

// The weeks of a scan from end_id, closed up to `n_closings` times; the
// slots tallied after the last closing come last, with closing -1.
std::vector<scanned_week> scan_weeks(const std::vector<creneau>& edt, int end_id, int n_closings,
                                     bool* reached_the_end) {
    std::vector<scanned_week> weeks;
    std::vector<int> current;
    // The week is stored before the count is compared, so n_closings = 2 stops the scan at the
    // second closing. A count of 99 is never reached on six weeks.
    auto close_week = [&](int i) {
        weeks.push_back({i, current});
        current.clear();
        return static_cast<int>(weeks.size()) == n_closings ? scan_step::stop : scan_step::go_on;
    };
    // The index comes from the slot's address, so the scan must pass a reference into edt itself
    // and not a copy.
    auto tally = [&](const creneau& slot) {
        current.push_back(static_cast<int>(&slot - edt.data()));
    };
    *reached_the_end = backward_week_scan(edt.data(), end_id, close_week, tally);
    // Added even when empty, so the result has one entry more than there were closings.
    weeks.push_back({-1, current});
    return weeks;
}

// Both ends are included: down_from(74, 60) gives 15 slots.
std::vector<int> down_from(int high, int low) {
    std::vector<int> slots;
    for (int i = high; i >= low; --i) slots.push_back(i);
    return slots;
}

// Slot 89, where the scan starts, is itself not tallied, so the first week handed over begins at
// 88. Slot 74 closes that week first and is then tallied as the latest slot of the next one.
TEST(backward_week_scan, closes_each_week_before_counting_its_closing_slot) {
    bool reached_the_end = false;
    const std::vector<scanned_week> weeks = scan_weeks(make_timetable(), 89, 99, &reached_the_end);
    EXPECT_TRUE(reached_the_end);
    const std::vector<scanned_week> expected = {
        {74, down_from(88, 75)},
        {59, down_from(74, 60)},
        {44, down_from(59, 45)},
        {29, down_from(44, 30)},
        {14, down_from(29, 15)},
        {0, down_from(14, 1)},
        {-1, {0}},  // slot 0 comes after the last week was handed over
    };
    EXPECT_EQ(weeks, expected);
}

TEST(backward_week_scan, stops_when_the_check_says_so) {
    // Starts as the opposite of the expected answer, so that the check fails if the scan does not
    // set it.
    bool reached_the_end = true;
    const std::vector<scanned_week> weeks = scan_weeks(make_timetable(), 89, 2, &reached_the_end);
    EXPECT_FALSE(reached_the_end);
    ASSERT_EQ(weeks.size(), 3u);
    EXPECT_EQ(weeks[1].closing, 59);
    // The scan stopped at 59 before tallying it, so nothing is left over.
    EXPECT_TRUE(weeks[2].slots.empty());
}

TEST(backward_week_scan, counts_a_saturday_with_the_following_week) {
    timetable_shape with_saturday;
    with_saturday.saturday_morning = true;
    bool reached_the_end = false;
    const std::vector<scanned_week> weeks =
        scan_weeks(make_timetable(with_saturday), 47, 99, &reached_the_end);
    // Week 0 is 0..15 with Saturday 7 September at 15, week 1 is 16..31.
    const std::vector<scanned_week> expected = {
        {46, {}},  {30, down_from(46, 31)}, {14, down_from(30, 15)}, {0, down_from(14, 1)},
        {-1, {0}},
    };
    EXPECT_EQ(weeks, expected);
}

// No slot comes before 0, so neither callback runs, and the only entry is the empty remainder that
// scan_weeks adds.
TEST(backward_week_scan, visits_nothing_from_the_first_slot) {
    bool reached_the_end = false;
    const std::vector<scanned_week> weeks = scan_weeks(make_timetable(), 0, 99, &reached_the_end);
    EXPECT_TRUE(reached_the_end);
    EXPECT_EQ(weeks, (std::vector<scanned_week>{{-1, {}}}));
}

}  // namespace
