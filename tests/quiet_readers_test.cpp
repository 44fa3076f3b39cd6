// Tests of the reader variants for programs with a report of their own: they
// count slots and examiners from the files, print nothing, and fail as the
// classic readers do.
#include <gtest/gtest.h>

#include "structure.h"
#include "support.h"
#include "tool_fixture.h"

namespace {

// What the quiet readers make of a slot file and an examiner file over `n_weeks`.
struct quiet_read {
    std::vector<creneau> edt;
    std::vector<colleur> guys;
    reader_outcome outcome;
};

quiet_read read_quietly(const std::string& slots, const std::string& examiners, int n_weeks,
                        int len_oneweek) {
    quiet_read read;
    read.outcome = run_reader([&] {
        read.edt = import_creneaux_quietly(slots.c_str(), n_weeks);
        read.guys = import_colleurs_quietly(examiners.c_str(), n_weeks, len_oneweek);
    });
    return read;
}

}  // namespace

TEST(QuietReaders, CountFromTheFilesAndPrintNothing) {
    const auto [edt, guys, outcome] = read_quietly(tool_slots, tool_colleurs, 3, 7);
    EXPECT_FALSE(outcome.failed) << outcome.error;
    EXPECT_EQ(outcome.printed, "");

    ASSERT_EQ(edt.size(), 21u);
    EXPECT_EQ(edt[14].date.day, 16);  // slot 0 of the third week
    EXPECT_EQ(edt[20].length, 2);
    ASSERT_EQ(guys.size(), 5u);
    EXPECT_STREQ(guys[0].name, "Alpha, Anne");
    EXPECT_EQ(guys[0].n_disp, 9);
    EXPECT_EQ(guys[4].mat, INFO);
}

TEST(QuietReaders, FailLikeTheClassicReadersWithoutTheirMessages) {
    const scratch_dir scratch;
    const std::string unsorted = scratch.write("unsorted.txt", "8 2 9 2024\n8 1 9 2024\n");
    const std::string empty = scratch.write("empty.txt", "");
    const std::string bad_subject = scratch.write("subject.txt", "Ann\nmaths\n8 2 9 2024\n+\n");
    const std::function<void()> quiet_reads[] = {
        [&] { import_creneaux_quietly(unsorted.c_str(), 1); },
        [&] { import_creneaux_quietly(empty.c_str(), 1); },
        [&] { import_colleurs_quietly(bad_subject.c_str(), 1, 7); },
    };
    for (const auto& read : quiet_reads) {
        const reader_outcome outcome = run_reader(read);
        EXPECT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.printed, "");
    }
    const reader_outcome classic =
        run_reader([&] { import_colleurs_oneweek(bad_subject.c_str(), 1, 1, 7); });
    EXPECT_EQ(classic.printed, "Wait that's illegal (maths)\n");
    EXPECT_EQ(classic.error,
              run_reader([&] { import_colleurs_quietly(bad_subject.c_str(), 1, 7); }).error);
}

// An editor may save UTF-8 with a byte order mark: the readers of the
// programs with a report of their own skip it rather than take it for a
// part of the first hour or name.
TEST(QuietReaders, SkipTheByteOrderMarkOfAnEditor) {
    const scratch_dir scratch;
    const std::string bom = "\xEF\xBB\xBF";
    const std::string slots = scratch.write("slots.txt", bom + "8 1 9 2024\n9 2 9 2024\n");
    const std::string guys_file = scratch.write("guys.txt", bom + "Ann\nMaths\n8 1 9 2024\n+\n");
    const auto [edt, guys, outcome] = read_quietly(slots, guys_file, 1, 2);
    ASSERT_FALSE(outcome.failed) << outcome.error;
    ASSERT_EQ(edt.size(), 2u);
    EXPECT_EQ(edt[0].date.hour, 8);
    ASSERT_EQ(guys.size(), 1u);
    EXPECT_STREQ(guys[0].name, "Ann");
}
