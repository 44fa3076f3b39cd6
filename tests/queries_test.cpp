// Slot and examiner queries: who is free at a start, the random order of
// trial, placing and emptying a slot, and the tests on neighbouring slots.
#include <gtest/gtest.h>

#include "algorithm.h"
#include "structure.h"
#include "support.h"

namespace {

// Calls the slot and examiner functions directly on small arrays built in memory. The tests share
// no state: each builds its own examiners and slots, passes them as pointer and length, and checks
// the return value, the changed array or the captured standard output. Random order is tested with
// scripted draws, which makes the expected permutations exact.
TEST(get_colleurs, lists_once_in_input_order_those_free_at_that_exact_start) {
    const std::vector<colleur> cl = {
        examiner("Twice", MATH, {at(8, 11), at(8, 11)}),
        examiner("Other hour", MATH, {at(9, 11)}),
        examiner("Other day", ENGLISH, {at(8, 12)}),
        examiner("Later entry", PHYSICS, {at(10, 11), at(8, 11)}),
    };
    int how_many = -1;
    const std::vector<colleur> free_dudes = get_colleurs(cl.data(), 4, at(8, 11), &how_many);
    ASSERT_EQ(how_many, 2);
    ASSERT_EQ(free_dudes.size(), 2u);
    EXPECT_STREQ(free_dudes[0].name, "Twice");
    EXPECT_STREQ(free_dudes[1].name, "Later entry");
    EXPECT_EQ(free_dudes[1].mat, PHYSICS);
}

TEST(get_colleurs, gives_an_empty_list_when_nobody_is_free) {
    const std::vector<colleur> cl = {examiner("A", MATH, {at(9, 11)})};
    // Starting from -1 shows that the function writes the count even when it finds nobody.
    int how_many = -1;
    EXPECT_TRUE(get_colleurs(cl.data(), 1, at(8, 11), &how_many).empty());
    EXPECT_EQ(how_many, 0);
}

TEST(get_colleurs, warns_for_each_examiner_beyond_thirty_and_keeps_them_all) {
    // Lists of 30, 31 and 32 examiners should give 0, 1 and 2 warnings, so a full list of 30 is
    // still accepted in silence.
    for (int extra : {0, 1, 2}) {
        std::vector<colleur> cl;
        for (int i = 0; i < 30 + extra; ++i) {
            cl.push_back(examiner(numbered("E", i), ENGLISH, {at(8, 11)}));
        }
        int how_many = -1;
        testing::internal::CaptureStdout();
        const std::vector<colleur> free_dudes =
            get_colleurs(cl.data(), static_cast<int>(cl.size()), at(8, 11), &how_many);
        std::string expected;
        for (int i = 0; i < extra; ++i)
            expected += "warning : too many colleurs detected for a creneau\n";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
        EXPECT_EQ(how_many, 30 + extra);
        ASSERT_EQ(free_dudes.size(), static_cast<size_t>(how_many));
        for (int i = 0; i < how_many; ++i) {
            EXPECT_EQ(std::string(free_dudes[i].name), numbered("E", i));
        }
    }
}

TEST(swap, exchanges_two_entries_and_leaves_one_alone) {
    int arr[] = {4, 5, 6};
    swap(arr, 0, 2);
    EXPECT_EQ(arr[0], 6);
    EXPECT_EQ(arr[2], 4);
    // Swapping an entry with itself must keep its value, which a swap done by arithmetic on the
    // two places could destroy.
    swap(arr, 1, 1);
    EXPECT_EQ(arr[1], 5);
}

// The numbers handed out by the scripted generator and the order they must lead to; the length of
// expected is also the length of the array.
struct permutation_case {
    std::vector<int> draws;
    std::vector<int> expected;
};

// The array starts as 0, 1, 2 and entry i is swapped with the drawn one. Draws 2, 0, 1 give 2 1 0,
// then 1 2 0, then 1 0 2. Draws 5, 6, 7 are 2, 0, 1 modulo 3 and end the same way.
TEST(generate_random_perm, swaps_each_entry_with_one_drawn_from_the_whole_range) {
    const permutation_case cases[] = {
        {{}, {}},
        {{7}, {0}},
        {{0, 1}, {0, 1}},
        {{0, 0}, {1, 0}},
        {{1, 1}, {1, 0}},
        {{2, 0, 1}, {1, 0, 2}},
        {{5, 6, 7}, {1, 0, 2}},  // draws taken modulo the length
    };
    for (const permutation_case& c : cases) {
        scripted_draws rng(c.draws);
        // Filled with -1 so that the test also shows the function setting the starting order
        // itself.
        std::vector<int> arr(c.expected.size(), -1);
        generate_random_perm(arr.data(), static_cast<int>(arr.size()), rng);
        EXPECT_EQ(arr, c.expected);
        EXPECT_EQ(rng.count(), static_cast<int>(c.expected.size())) << "one draw per entry";
    }
}

TEST(print_arr, prints_each_entry_followed_by_a_space) {
    const int arr[] = {3, 0, 1};
    testing::internal::CaptureStdout();
    print_arr(arr, 3);
    print_arr(arr, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[3 0 1 ]\n[]\n");
}

TEST(add_colle, writes_the_examiner_and_the_group_and_remove_colle_frees_again) {
    // A long name, whose 29 characters must arrive whole and be counted in namelen.
    const std::string name(29, 'z');
    const std::vector<colleur> chads = {examiner("A", MATH, {}), examiner(name, INFO, {})};
    std::vector<creneau> edt = {slot_at(at(14, 11), 2)};
    // The room is set only to show that neither adding nor removing a colle changes it.
    edt[0].salle = room{'B', 12};

    // Puts group 7 into slot 0 with the examiner at index 1.
    add_colle(edt.data(), chads.data(), 7, 0, 1);
    EXPECT_EQ(edt[0].group, 7);
    EXPECT_EQ(std::string(edt[0].name), name);
    EXPECT_EQ(edt[0].namelen, 29);
    EXPECT_EQ(edt[0].mat, INFO);

    // Emptying resets group, name, name length and subject, but the slot keeps its date, length
    // and room.
    remove_colle(edt.data(), 0);
    EXPECT_EQ(edt[0].group, 0);
    EXPECT_STREQ(edt[0].name, "none");
    EXPECT_EQ(edt[0].namelen, 0);
    EXPECT_EQ(edt[0].mat, NOTHING);
    EXPECT_EQ(edt[0].length, 2);
    EXPECT_TRUE(is_equal_date(edt[0].date, at(14, 11)));
    EXPECT_EQ(edt[0].salle.building, 'B');
    EXPECT_EQ(edt[0].salle.id, 12);
}

// Slots of Monday 11 September at the hours given, each holding the name given
// ("none" as in a free slot).
std::vector<creneau> named_slots(const std::vector<std::pair<int, const char*>>& hours_and_names) {
    std::vector<creneau> edt;
    for (const auto& [hour, name] : hours_and_names) {
        creneau slot = slot_at(at(hour, 11));
        str_copy(name, static_cast<int>(std::string(name).size()), slot.name);
        edt.push_back(slot);
    }
    return edt;
}

TEST(is_overlap, finds_the_same_name_at_the_same_start_on_either_side) {
    struct overlap_case {
        std::vector<std::pair<int, const char*>> slots;
        int id;
        bool overlap;
    };
    const overlap_case cases[] = {
        {{{8, "A"}, {8, "A"}}, 0, true},            // after it
        {{{8, "A"}, {8, "A"}}, 1, true},            // before it
        {{{8, "A"}, {8, "B"}, {8, "A"}}, 2, true},  // beyond another examiner
        {{{8, "A"}, {9, "A"}}, 0, false},           // an hour later
        {{{7, "A"}, {8, "A"}}, 1, false},           // an hour earlier
        {{{8, "A"}, {8, "B"}}, 0, false},
        {{{8, "none"}, {8, "none"}}, 0, true},  // free slots compare like names
    };
    // The slot at id is not compared with itself: with A and B both at 8h, slot 0 has no overlap.
    for (const overlap_case& c : cases) {
        const std::vector<creneau> edt = named_slots(c.slots);
        EXPECT_EQ(is_overlap(edt.data(), static_cast<int>(edt.size()), c.id), c.overlap)
            << "slot " << c.id << " of " << edt.size();
    }
}

TEST(is_overlap_creneau, looks_at_later_slots_of_the_day_within_the_length) {
    struct span_case {
        int other_hour;
        bool other_first;  // the other slot lies before the two-hour slot in the array
        bool overlap;
    };
    // The two-hour slot runs from 14h to 16h, so a later slot at 14h or 15h collides and one at
    // 16h does not. A slot placed earlier in the array is not looked at, even with the same start.
    const span_case cases[] = {
        {14, false, true}, {15, false, true}, {16, false, false}, {14, true, false}};
    for (const span_case& c : cases) {
        std::vector<creneau> edt = {slot_at(at(14, 11), 2), slot_at(at(c.other_hour, 11))};
        if (c.other_first) std::swap(edt[0], edt[1]);
        const int id = c.other_first ? 1 : 0;
        // With two slots, 1 - id is the index of the other one. Only that slot is given group 3,
        // so the same question for group 4 must find nothing.
        edt[1 - id].group = 3;
        EXPECT_EQ(is_overlap_creneau(edt.data(), 2, id, 3), c.overlap) << c.other_hour << "h";
        EXPECT_FALSE(is_overlap_creneau(edt.data(), 2, id, 4)) << "another group";
    }
}

TEST(free_math_space, counts_the_other_free_or_maths_slots_of_that_start) {
    std::vector<creneau> edt;
    const topic subjects[] = {MATH, PHYSICS, NOTHING, NOTHING, ENGLISH, INFO, MATH};
    for (topic mat : subjects) {
        creneau slot = slot_at(at(8, 11));
        slot.mat = mat;
        edt.push_back(slot);
    }
    // Inserting at the front moves the 8h slots up by one, so subjects[2] is slot 3 and
    // subjects[4] is slot 5. The slots at 7h and 9h show that other starts are not counted.
    edt.insert(edt.begin(), slot_at(at(7, 11)));
    edt.push_back(slot_at(at(9, 11)));
    const int len = static_cast<int>(edt.size());
    // Slot 3 is one of the free 8h slots: the other free one and both maths count.
    EXPECT_EQ(free_math_space(edt.data(), len, 3), 3);
    // Slot 5 holds English: both free and both maths slots count.
    EXPECT_EQ(free_math_space(edt.data(), len, 5), 4);
    // Slot 0 is the only one at 7h, and a slot does not count itself.
    EXPECT_EQ(free_math_space(edt.data(), len, 0), 0);
}

}  // namespace
