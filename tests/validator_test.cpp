// The rule validator on the six weeks: each rule's accept and reject, the
// counter it moves and the message it prints when debug is on.
#include "validator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "six_weeks_fixture.h"

namespace {

// Checks the rule validator by what a caller can observe: its answer, the entry of the global
// stats that moves and the text it prints. The tests build timetables from strings with one letter
// a week, alter a colle or two, and pass them to expect_is_allowed or straight to expect_verdict.
// There the check runs once with debug on, through judge, and once with it off. The indices in the
// expected messages follow from 15 slots a week: 14, 59 and 74 are the last slots of weeks 0, 3
// and 4, counting from 0.
constexpr int no_counter = -1;

// Equality covers the message too, so its wording and the index in it are part of what the tests
// pin down.
struct verdict {
    bool allowed;
    int counter;  // the counter of stats that moved
    std::string message;
    bool operator==(const verdict&) const = default;
};

// GoogleTest prints failed comparisons with this operator, which it finds only because it stands
// in the same namespace as verdict.
std::ostream& operator<<(std::ostream& os, const verdict& v) {
    return os << (v.allowed ? "allowed" : "rejected") << ", counter " << v.counter << ", \""
              << v.message << "\"";
}

// Runs a check with debug on and reads what it printed and which counter grew.
template <class Check>
verdict judge(Check check) {
    // Nothing here resets stats, so only the difference across one check has a meaning, and the
    // copy must be taken before the check runs.
    int before[5];
    std::copy(stats, stats + 5, before);
    debug = true;
    testing::internal::CaptureStdout();
    const bool allowed = check();
    std::string message = testing::internal::GetCapturedStdout();
    // Must be off again before expect_verdict repeats the check, since that run expects no output.
    debug = false;
    int counter = no_counter;
    for (int k = 0; k < 5; ++k) {
        if (stats[k] == before[k]) continue;
        // counter still holds no_counter unless an earlier entry moved, so a second moving entry
        // fails here; the next line fails when one entry moves by more than 1.
        EXPECT_EQ(counter, no_counter) << "more than one counter grew";
        EXPECT_EQ(stats[k], before[k] + 1);
        counter = k;
    }
    return {allowed, counter, message};
}

// The same answer with debug off, and nothing printed.
template <class Check>
void expect_verdict(Check check, const verdict& expected) {
    // judge comes first because it leaves debug off for the run below. The check runs twice and
    // must answer alike, so it may not change the timetable it reads.
    EXPECT_EQ(judge(check), expected);
    testing::internal::CaptureStdout();
    const bool allowed = check();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(allowed, expected.allowed);
}

void expect_is_allowed(const std::vector<creneau>& edt, date end, const verdict& expected) {
    expect_verdict([&] { return is_allowed_MP2I(edt.data(), len(edt), 1, end); }, expected);
}

// Group 1 over as many weeks as `maths` has letters: a maths colle on Tuesday
// at 8h in each week marked M, and every week one English or physics colle
// on Thursday at 14h, English in the last week and alternating before it.
std::vector<creneau> group_weeks(const std::string& maths, timetable_shape shape = {}) {
    const int n = static_cast<int>(maths.size());
    // Replaces the number of weeks the shape came with; its other settings, such as parallel
    // slots, are kept.
    shape.n_weeks = n;
    std::vector<creneau> edt = make_timetable(shape);
    for (int w = 0; w < n; ++w) {
        if (maths[static_cast<size_t>(w)] == 'M') {
            place(edt, index_of(edt, in_week(w, 1, 8)), 1, "exM", MATH);
        }
        // Counted back from the last week: with six weeks, weeks 5, 3 and 1 get English and weeks
        // 4, 2 and 0 physics.
        const bool english = (n - 1 - w) % 2 == 0;
        place(edt, index_of(edt, in_week(w, 3, 14)), 1, english ? "exE" : "exP",
              english ? ENGLISH : PHYSICS);
    }
    return edt;
}

// Maths in three weeks out of four, from the first week on.
std::vector<creneau> valid_weeks(const timetable_shape& shape = {}) {
    return group_weeks("MMM-MM", shape);
}

// Works on its own copy, so the caller's timetable is untouched and calls can be nested:
// without_colle inside with_colle at the same date swaps a colle's subject.
std::vector<creneau> with_colle(std::vector<creneau> edt, date start, topic mat, int grp = 1,
                                const char* name = "exX") {
    place(edt, index_of(edt, start), grp, name, mat);
    return edt;
}

std::vector<creneau> without_colle(std::vector<creneau> edt, date start) {
    remove_colle(edt.data(), index_of(edt, start));
    return edt;
}

const date last_wednesday = on(9, 10);

TEST(is_allowed_MP2I, allows_a_regular_rotation_for_an_end_in_any_week) {
    const std::vector<creneau> edt = valid_weeks();
    for (int w = 0; w < 6; ++w) {
        // These ends are all at 8h because 14h on a day with no colle would meet the examiner
        // rule, which the test of repeated examiners shows refusing two free slots.
        for (int weekday : {0, 2, 4}) {
            SCOPED_TRACE("week " + std::to_string(w) + ", day " + std::to_string(weekday));
            expect_is_allowed(edt, in_week(w, weekday, 8), {true, no_counter, ""});
        }
    }
}

struct validator_case {
    const char* what;
    std::vector<creneau> edt;
    date end;
    verdict expected;
};

void expect_cases(const std::vector<validator_case>& cases) {
    for (const validator_case& c : cases) {
        // All cases share the same expectation lines, so this name is what tells which case
        // failed.
        SCOPED_TRACE(c.what);
        expect_is_allowed(c.edt, c.end, c.expected);
    }
}

TEST(is_allowed_MP2I, counts_an_end_after_the_last_slot_as_allowed) {
    // The answer is yes, yet counter 4 moves, the same entry that moves when the info rule
    // rejects.
    expect_cases({
        {"after the last slot's day", valid_weeks(), on(12, 10), {true, 4, ""}},
        {"empty timetable", {}, on(4, 9), {true, 4, ""}},
    });
}

TEST(is_allowed_MP2I, rejects_a_repeated_examiner_at_the_date_and_hour_of_end) {
    timetable_shape pairs;
    pairs.parallel = 2;
    const std::vector<creneau> one_each = valid_weeks();
    const std::vector<creneau> two_each = valid_weeks(pairs);
    const date wed_8h = on(4, 9, 8);
    const date wed_14h = on(4, 9, 14);
    // Groups 2 and 3 in the two 8h slots of Wednesday 4 September.
    auto at_8h = [&](const char* second_examiner) {
        std::vector<creneau> edt = with_colle(two_each, wed_8h, MATH, 2, "exA");
        // With two slots an hour, the index after the first 8h slot is the other one. Groups 2 and
        // 3 are used so that group 1's own rotation stays valid.
        place(edt, index_of(edt, wed_8h) + 1, 3, second_examiner, MATH);
        return edt;
    };
    const std::vector<creneau> same_examiner = at_8h("exA");
    const std::vector<creneau> two_examiners = at_8h("exB");
    // Free slots carry the examiner name "none" and get no exception: two of them compared are
    // refused just like two slots of exA.
    expect_cases({
        {"one slot an hour, 14h compared with 8h",
         one_each,
         wed_14h,
         {false, 0, "Unable to duplicate colleur none\n"}},
        {"one slot an hour, nothing after 8h at 8h", one_each, wed_8h, {true, no_counter, ""}},
        {"two free slots at 8h",
         two_each,
         wed_8h,
         {false, 0, "Unable to duplicate colleur none\n"}},
        {"at 14h the slot after the day's first is the other 8h",
         two_each,
         wed_14h,
         {true, no_counter, ""}},
        {"one examiner in both 8h slots",
         same_examiner,
         wed_8h,
         {false, 0, "Unable to duplicate colleur exA\n"}},
        {"two examiners at 8h", two_examiners, wed_8h, {true, no_counter, ""}},
    });
}

TEST(is_allowed_MP2I, wants_one_english_or_physics_colle_a_week_alternating) {
    const date week5_wed_14h = in_week(5, 2, 14);
    const date week4_thu_14h = in_week(4, 3, 14);
    const date week5_thu_14h = in_week(5, 3, 14);
    const date week0_thu_14h = in_week(0, 3, 14);
    // A week's fault is reported at the last slot of the week before: week 5 covers 75 to 89, so
    // its two colles show up at 74. The earliest week has no such slot and is closed at index 0,
    // whose own colle is not counted. Week 0 has physics in the regular rotation as well, so in
    // that case only the colle's place differs.
    expect_cases({
        {"English and physics in one week",
         with_colle(valid_weeks(), week5_wed_14h, PHYSICS),
         last_wednesday,
         {false, 1, "Invalid number of english/physics colle at index 74 for group 1 (found 2)\n"}},
        {"English two weeks running",
         with_colle(without_colle(valid_weeks(), week4_thu_14h), week4_thu_14h, ENGLISH),
         last_wednesday,
         {false, 1, "Wrong number of physics colle at index 59 for group 1\n"}},
        {"physics two weeks running",
         with_colle(without_colle(valid_weeks(), week5_thu_14h), week5_thu_14h, PHYSICS),
         last_wednesday,
         {false, 1, "Wrong number of english colle at index 59 for group 1\n"}},
        {"the earliest week's colle at index 0",
         with_colle(without_colle(valid_weeks(), week0_thu_14h), on(2, 9, 8), PHYSICS),
         last_wednesday,
         {false, 1, "Invalid number of english/physics colle at index 0 for group 1 (found 0)\n"}},
        {"a colle in the week's last slot is counted by no rule",
         with_colle(valid_weeks(), on(11, 10, 18), ENGLISH),
         last_wednesday,
         {true, no_counter, ""}},
    });
}

TEST(is_allowed_MP2I, wants_maths_in_runs_of_three_weeks) {
    // The latest run may reach four weeks when a week without maths comes before it, as in -MMMM,
    // but a fifth is refused, as in -MMMMM. Four that reach back to index 0 are refused too.
    // M-MM-MMM fails at 14, where week 1 closes a run of only two.
    const struct {
        const char* maths;
        verdict expected;
    } cases[] = {
        {"MMM-MMM-MMM", {true, no_counter, ""}},
        {"-MMMM", {true, no_counter, ""}},
        {"MMM-MMMM", {true, no_counter, ""}},
        {"M-MM-MMM", {false, 2, "Invalid rotation of math colles at index 14 for group 1\n"}},
        {"--", {false, 2, "Invalid rotation of math colles at index 0 for group 1\n"}},
        {"MMMM-MMM", {false, 2, "Too many math colles at index 0 for group 1\n"}},
        {"MMMM", {false, 2, "Too many math colles at index 0 for group 1\n"}},
        {"-MMMMM", {false, 2, "Too many math colles at index 14 for group 1\n"}},
        {"MMM-MMMMM", {false, 2, "Too many math colles at index 59 for group 1\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maths);
        const std::vector<creneau> edt = group_weeks(c.maths);
        // The end lies in the last week, so the whole string comes under the rule.
        const int last_week = static_cast<int>(std::string(c.maths).size()) - 1;
        expect_is_allowed(edt, in_week(last_week, 2, 8), c.expected);
    }
}

TEST(is_allowed_MP2I, rejects_two_maths_colles_in_one_week) {
    // Week 4 now holds three colles, which the limit of two a week forbids as well; counter 2
    // shows that the maths rule answers first.
    expect_cases({
        {"second maths colle in week 4",
         with_colle(valid_weeks(), in_week(4, 0, 8), MATH),
         last_wednesday,
         {false, 2, "Invalid number of math colles at index 59 for group 1 (found 2)\n"}},
    });
}

TEST(is_allowed_MP2I, wants_one_or_two_colles_a_week) {
    timetable_shape with_saturday;
    with_saturday.saturday_morning = true;
    // In the first case maths and English each keep their own rule, so only the total is wrong. In
    // the second a week has 16 slots, and 94 is 5 * 16 + 14, the last Friday slot. The empty week
    // there counts as one without maths, so MMM must come before it for the maths rule to pass and
    // the total to be reached.
    expect_cases({
        {"maths, English and info in one week",
         with_colle(valid_weeks(), in_week(5, 0, 14), INFO),
         last_wednesday,
         {false, 3, "Invalid number of colles at index 74 for group 1 (found 3)\n"}},
        // The week ends on Saturday: Friday's last slot closes an empty week,
        // which only the English/physics rule passes over.
        {"a Saturday slot after the last Friday",
         group_weeks("MM-MMM", with_saturday),
         last_wednesday,
         {false, 3, "Invalid number of colles at index 94 for group 1 (found 0)\n"}},
    });
}

// Group 1 with an info colle on Monday at 14h in each week marked I.
std::vector<creneau> info_weeks(const std::string& info) {
    timetable_shape shape;
    shape.n_weeks = static_cast<int>(info.size());
    std::vector<creneau> edt = make_timetable(shape);
    for (int w = 0; w < shape.n_weeks; ++w) {
        if (info[static_cast<size_t>(w)] == 'I') {
            place(edt, index_of(edt, in_week(w, 0, 14)), 1, "exI", INFO);
        }
    }
    return edt;
}

// The info rule cannot reject through is_allowed_MP2I: a week of one or two
// colles with its English or physics colle has no room for two info colles,
// and the maths rotation never leaves seven weeks in a row free for info.
TEST(info_allows, wants_at_most_one_info_colle_a_week) {
    // The first two cases mark the limit from both sides: seven info weeks followed by one without
    // are refused, six are not. In the last case week 7 starts at 105, hence index 104.
    const struct {
        const char* what;
        std::vector<creneau> edt;
        verdict expected;
    } cases[] = {
        {"seven info weeks and then one without",
         info_weeks("IIIIIII-"),
         {false, 4, "Too few info colles at index 0 for group 1\n"}},
        {"six info weeks between two without", info_weeks("-IIIIII-"), {true, no_counter, ""}},
        {"info every week", info_weeks("IIIIIIII"), {true, no_counter, ""}},
        {"eight weeks without info", info_weeks("--------"), {true, no_counter, ""}},
        {"two info colles in one week",
         with_colle(info_weeks("-------I"), in_week(7, 1, 14), INFO),
         {false, 4, "Invalid number of info colles at index 104 for group 1\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // info_allows takes the index of a slot where is_allowed_MP2I takes a date; the last index
        // puts every week under the rule.
        const int end_id = len(c.edt) - 1;
        expect_verdict([&] { return info_allows(c.edt.data(), end_id, 1); }, c.expected);
    }
}

}  // namespace
