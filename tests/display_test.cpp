// The console listings on the six weeks: the line of a slot, the span of a
// week, the whole timetable and the examiners.
#include "display.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "six_weeks_fixture.h"

namespace {

// Takes what `print` sends to standard output. GoogleTest allows one capture at a time, so `print`
// must not call this function itself.
template <class Print>
std::string printed(Print print) {
    testing::internal::CaptureStdout();
    print();
    return testing::internal::GetCapturedStdout();
}

// The newline that ends the text adds no empty last line, so the size is the number of lines
// printed.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(print_one_week, prints_one_line_per_slot) {
    creneau taken = free_creneau();
    taken.date = on(16, 9, 8);
    // place works on a timetable and an index, so the slot is put alone in a vector to be filled
    // as a real timetable's would be.
    std::vector<creneau> one{taken};
    place(one, 0, 3, "exA", MATH);
    creneau free_two_hours = free_creneau();
    free_two_hours.date = on(2, 9, 14);
    free_two_hours.length = 2;
    creneau empty_name = free_creneau();
    empty_name.date = on(2, 9, 14);
    // The name alone changes and the group stays free. It is this word that the listing turns into
    // NONE, while the usual placeholder "none" is printed as it is.
    str_copy("empty", 5, empty_name.name);
    const struct {
        const char* what;
        creneau slot;
        const char* line;
    } cases[] = {
        {"a taken slot", one[0], "Colle at [16-9-2024] (8h for 1h) with group 3 and colleur exA\n"},
        {"a free slot keeps its placeholder name", free_two_hours,
         "Colle at [2-9-2024] (14h for 2h) with group NONE and colleur none\n"},
        {"the name \"empty\" is shown as NONE", empty_name,
         "Colle at [2-9-2024] (14h for 1h) with group NONE and colleur NONE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The week starts on the slot's own date, so the slot is always inside the span and the
        // line depends on its contents alone.
        EXPECT_EQ(printed([&] { print_one_week(&c.slot, 1, c.slot.date); }), c.line);
    }
}

TEST(print_one_week, lists_the_seven_days_from_the_day_of_start) {
    const std::vector<creneau> edt = make_timetable();
    // From Wednesday 4 to Tuesday 10 September: the hour of start plays no part.
    const std::vector<std::string> lines =
        lines_of(printed([&] { print_one_week(edt.data(), len(edt), on(4, 9, 18)); }));
    // The size is checked first because front and back of an empty list are undefined. Fifteen
    // lines also rule out slots of the 11th, the eighth day.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines.front(), "Colle at [4-9-2024] (8h for 1h) with group NONE and colleur none");
    EXPECT_EQ(lines.back(), "Colle at [10-9-2024] (18h for 1h) with group NONE and colleur none");
}

TEST(print_one_week, prints_nothing_after_the_last_day) {
    const std::vector<creneau> edt = make_timetable();
    // The start, 12 October, lies past the end of the six weeks, so the seven days hold no slot.
    EXPECT_EQ(printed([&] { print_one_week(edt.data(), len(edt), on(12, 10)); }), "");
}

// The date part of a slot's line.
std::string date_piece(const creneau& slot) {
    std::ostringstream piece;
    // Builds for example "[4-9-2024] (8h", the stretch of the line that tells when the slot is,
    // without repeating its length, group or examiner.
    piece << "[" << slot.date.day << "-" << slot.date.month << "-" << slot.date.year << "] ("
          << slot.date.hour << "h";
    return piece.str();
}

TEST(print_all_edt, lists_every_week_in_timetable_order) {
    const std::vector<creneau> edt = make_timetable();
    // A seventh week asked for has no first slot and lists nothing.
    for (int n_weeks : {6, 7}) {
        SCOPED_TRACE(n_weeks);
        const std::vector<std::string> lines =
            lines_of(printed([&] { print_all_edt(edt.data(), len(edt), n_weeks, 15); }));
        ASSERT_EQ(lines.size(), edt.size());
        // Line i must show the day and hour of slot i, which checks the order. Two slots at the
        // same hour look alike here, so a swap between them would pass.
        for (size_t i = 0; i < edt.size(); ++i) {
            EXPECT_NE(lines[i].find(date_piece(edt[i])), std::string::npos) << lines[i];
        }
    }
}

TEST(print_all_colleurs, prints_each_examiner_and_its_availabilities_count) {
    colleur guy{};
    str_copy("exA", 3, guy.name);
    guy.namelen = 3;
    // The count is set while no availability is filled in, so the expected line holds the number
    // and nothing after the colon.
    guy.n_disp = 12;
    EXPECT_EQ(printed([&] { print_all_colleurs(&guy, 1); }), "Colleur exA with 12 available :\n");
    // With a count of 0 the null pointer must not be read.
    EXPECT_EQ(printed([&] { print_all_colleurs(nullptr, 0); }), "");
}

}  // namespace
