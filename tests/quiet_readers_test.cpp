// Tests of the reader variants for programs with a report of their own: they
// count slots and examiners from the files, print nothing, and fail as the
// classic readers do.
#include <gtest/gtest.h>

#include "structure.h"

namespace {

const std::string data = std::string(ROTA_SOURCE_DIR) + "/tests/check_data/";

std::string written(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    std::FILE* file = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), file);
    std::fclose(file);
    return path;
}

}  // namespace

TEST(QuietReaders, CountFromTheFilesAndPrintNothing) {
    testing::internal::CaptureStdout();
    const std::vector<creneau> edt = import_creneaux_quietly((data + "creneaux.txt").c_str(), 3);
    const std::vector<colleur> guys =
        import_colleurs_quietly((data + "colleurs.txt").c_str(), 3, 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    ASSERT_EQ(edt.size(), 21u);
    EXPECT_EQ(edt[14].date.day, 16);  // slot 0 of the third week
    EXPECT_EQ(edt[20].length, 2);
    ASSERT_EQ(guys.size(), 5u);
    EXPECT_STREQ(guys[0].name, "Alpha, Anne");
    EXPECT_EQ(guys[0].n_disp, 9);
    EXPECT_EQ(guys[4].mat, INFO);
}

TEST(QuietReaders, FailLikeTheClassicReadersWithoutTheirMessages) {
    const std::string unsorted = written("quiet_unsorted.txt", "8 2 9 2024\n8 1 9 2024\n");
    const std::string bad_subject = written("quiet_subject.txt", "Ann\nmaths\n8 2 9 2024\n+\n");
    const std::string empty = written("quiet_empty.txt", "");
    testing::internal::CaptureStdout();
    EXPECT_THROW(import_creneaux_quietly(unsorted.c_str(), 1), input_error);
    EXPECT_THROW(import_creneaux_quietly(empty.c_str(), 1), input_error);
    EXPECT_THROW(import_colleurs_quietly(bad_subject.c_str(), 1, 7), input_error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    EXPECT_THROW(import_colleurs_oneweek(bad_subject.c_str(), 1, 1, 7), input_error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wait that's illegal (maths)\n");
}
