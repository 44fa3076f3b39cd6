// Tests of the statistics of the page and the spreadsheet, against counts
// worked by hand on the small class (small_class.h): Maths every week for
// both groups, Info every second week, group 2's Info of week 2 lost to the
// closed day.
#include "export/export_figures.h"

#include <gtest/gtest.h>

#include "small_class.h"

namespace {

struct figures_case {
    const char* what;
    int line;  // 0: the clean timetable
    const char* text;
    std::vector<std::vector<int>> groups;  // per group: Maths, missing, Info, missing
    std::vector<std::pair<std::string, std::vector<int>>> examiners;  // per week, then in all
};

const figures_case figures_cases[] = {
    {"clean: group 1 has its Info in weeks 1 and 3, group 2 misses its one",
     0,
     "",
     {{3, 0, 2, 0}, {3, 0, 0, 1}},
     {{"M. A", {1, 1, 1, 3}}, {"Mme B", {1, 1, 1, 3}}, {"M. C", {1, 0, 1, 2}}}},
    {"group 2 takes group 1's Info of week 1: each group has one and misses one",
     4,
     "14,16,9,2025,2,2,M. C,Info",
     {{3, 0, 1, 1}, {3, 0, 1, 1}},
     {{"M. A", {1, 1, 1, 3}}, {"Mme B", {1, 1, 1, 3}}, {"M. C", {1, 0, 1, 2}}}},
    {"M. A's colle of week 3 freed: group 1 misses that Maths, M. A has none that week",
     9,
     "16,29,9,2025,1,0,none,_",
     {{2, 1, 2, 0}, {3, 0, 0, 1}},
     {{"M. A", {1, 1, 0, 2}}, {"Mme B", {1, 1, 1, 3}}, {"M. C", {1, 0, 1, 2}}}},
};

void PrintTo(const figures_case& one, std::ostream* out) { *out << one.what; }

class Figures : public testing::TestWithParam<figures_case> {};

TEST_P(Figures, CountTheCollesOfEachGroupSubjectExaminerAndWeek) {
    const figures_case& one = GetParam();
    const class_model c = small_class_model();
    const class_year year = year_of(c);
    const class_csv csv = parse_class_csv(
        c, year, one.line == 0 ? small_class_csv : edited_small_csv(one.line, one.text), "t.csv");
    const timetable_figures figures =
        figures_of(shown_of(c, year, csv, check_class_timetable(c, year, csv)));

    EXPECT_EQ(figures.subjects, (std::vector<std::string>{"Maths", "Info"}));
    std::vector<std::vector<int>> groups;
    for (const group_figures& g : figures.groups) {
        groups.push_back({g.colles[0], g.missing[0], g.colles[1], g.missing[1]});
    }
    EXPECT_EQ(groups, one.groups);
    std::vector<std::pair<std::string, std::vector<int>>> examiners;
    for (const examiner_figures& e : figures.examiners) {
        std::vector<int> counts = e.weeks;
        counts.push_back(e.total);
        examiners.push_back({e.examiner, counts});
    }
    EXPECT_EQ(examiners, one.examiners);
}

INSTANTIATE_TEST_SUITE_P(Cases, Figures, testing::ValuesIn(figures_cases));

}  // namespace
