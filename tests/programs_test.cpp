// End to end: the real rota and rota_fixed programs on real files, with the
// clock (and so the seed) fixed by faketime.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "algorithm.h"
#include "program_runs.h"
#include "structure.h"
#include "support.h"

namespace {

// Runs the built programs as child processes and checks exit status, output streams and the CSV
// file. After a finished search, expect_valid_run imports the examiners with the project's own
// reader, lets read_back turn the CSV into slots, and hands these to the checks of double
// bookings, of each group's rotation and of the printed summary. The count of missing colles from
// the rotation check feeds the summary check, so their order matters. Searches run with a stopped
// clock, while the usage and refusal cases need none.
const std::string binary_dir = ROTA_BINARY_DIR;
const std::string source_dir = ROTA_SOURCE_DIR;
const std::string rota = binary_dir + "/rota";
const std::string rota_fixed = binary_dir + "/rota_fixed";
const std::string example_creneaux = source_dir + "/examples/creneaux.txt";
const std::string example_colleurs = source_dir + "/examples/colleurs.txt";
const std::string small_creneaux = source_dir + "/tests/fixtures/small_creneaux.txt";
const std::string small_colleurs = source_dir + "/tests/fixtures/small_colleurs.txt";

// The clock stopped at 1 January 2026, midnight UTC: the seed of every run
// under faketime, whatever the time zone and however long the run takes.
constexpr long fixed_clock = 1767225600;

// Standard output without its last line, the time the search took.
std::string without_time(const std::string& out) {
    const std::vector<std::string> lines = lines_of(out);
    if (lines.empty() || lines.back().rfind("Took ", 0) != 0) {
        ADD_FAILURE() << "no closing time line in:\n" << out;
        return out;
    }
    // The extra 1 drops the newline that ends the last line; the newline before it stays, so the
    // remaining text still ends in a complete line.
    return out.substr(0, out.size() - lines.back().size() - 1);
}

// One call with a wrong number of arguments; n_args leaves out the program name itself.
struct usage_case {
    std::string program;
    int n_args;
    std::string usage;
};

TEST(programs, a_wrong_argument_count_prints_only_the_usage_line) {
    const std::string rota_usage = "Usage: " + rota +
                                   " <creneaux> <n_creneaux> <colleurs> <n_colleurs> <n_weeks> "
                                   "<n_groups> <output>\n";
    const std::string fixed_usage = "Usage: " + rota_fixed + " <creneaux> <colleurs> <output>\n";
    // rota takes 7 arguments and rota_fixed takes 3, so each is tried with none, one too few and
    // one too many.
    const usage_case cases[] = {{rota, 0, rota_usage},        {rota, 6, rota_usage},
                                {rota, 8, rota_usage},        {rota_fixed, 0, fixed_usage},
                                {rota_fixed, 2, fixed_usage}, {rota_fixed, 4, fixed_usage}};
    for (const usage_case& c : cases) {
        scratch_dir dir;
        std::vector<std::string> args;
        // The arguments name files that do not exist in a fresh folder, so a program that went on
        // and created one of them would be noticed below.
        for (int i = 0; i < c.n_args; ++i) args.push_back(dir.path("arg" + std::to_string(i)));
        const program_result run = run_program(c.program, args);
        EXPECT_FALSE(run.signaled);
        EXPECT_EQ(run.status, 1) << c.program << " with " << c.n_args << " arguments";
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.usage);
        for (const std::string& arg : args) EXPECT_FALSE(std::filesystem::exists(arg)) << arg;
    }
}

// The input files of one class with the sizes that rota needs on its command line. The objects
// below are filled by position, so the order of the fields matters.
struct instance {
    std::string creneaux;
    int n_creneaux;
    std::string colleurs;
    int n_colleurs;
    int n_weeks;
    int n_groups;

    // The order must match the usage line of rota: each file is followed by its count, then come
    // weeks, groups and the output path.
    std::vector<std::string> rota_args(const std::string& output) const {
        return {creneaux,
                std::to_string(n_creneaux),
                colleurs,
                std::to_string(n_colleurs),
                std::to_string(n_weeks),
                std::to_string(n_groups),
                output};
    }
};

const instance example_class{example_creneaux, 33, example_colleurs, 16, 6, 15};
const instance small_class{small_creneaux, 8, small_colleurs, 5, 4, 3};

const std::map<std::string, topic> subject_of_word = {
    {"Maths", MATH}, {"Physique", PHYSICS}, {"Anglais", ENGLISH}, {"Info", INFO}};

// Empty fields inside a row are kept, but one after a final comma is lost: "a,b," gives two
// fields. Such a row then fails the check for 8 fields.
std::vector<std::string> csv_fields(const std::string& row) {
    std::vector<std::string> fields;
    std::istringstream in(row);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

// The timetable that the CSV describes, checked line by line against the
// slots and examiners that the input files give.
std::vector<creneau> read_back(const instance& in, const std::string& csv,
                               const std::vector<colleur>& dudes) {
    // The slots come from the input file, not from the CSV. A row only adds group, name and
    // subject to its slot, and only after its date and length have been compared with the imported
    // ones.
    std::vector<creneau> edt;
    EXPECT_FALSE(run_reader([&] {
                     edt = import_creneaux_oneweek(in.creneaux.c_str(), in.n_creneaux, in.n_weeks);
                 }).failed);
    const std::vector<std::string> rows = lines_of(csv);
    EXPECT_EQ(rows.size(), edt.size() + 1) << "one line per slot";
    // ASSERT macros work only in functions returning void, so a wrong row count is handled by
    // returning an empty timetable, which makes expect_valid_run stop.
    if (rows.size() != edt.size() + 1) return {};
    EXPECT_EQ(rows[0], "hour,day,month,year,length,group,colleur,matiere");
    for (size_t i = 0; i < edt.size(); ++i) {
        creneau& slot = edt[i];
        const std::vector<std::string> f = csv_fields(rows[i + 1]);
        EXPECT_EQ(f.size(), 8u) << rows[i + 1];
        if (f.size() != 8) continue;
        EXPECT_EQ(f[0] + " " + f[1] + " " + f[2] + " " + f[3] + " " + f[4],
                  std::to_string(slot.date.hour) + " " + std::to_string(slot.date.day) + " " +
                      std::to_string(slot.date.month) + " " + std::to_string(slot.date.year) + " " +
                      std::to_string(slot.length))
            << "line " << i + 2;
        const int group = std::stoi(f[5]);
        // Group 0 marks a slot left free, which must name no examiner and no subject; nothing is
        // copied into the slot then.
        if (group == 0) {
            EXPECT_EQ(f[6] + "," + f[7], "none,_") << "line " << i + 2;
            continue;
        }
        EXPECT_GE(group, 1);
        EXPECT_LE(group, in.n_groups);
        // The examiner is found by name alone, so two entries with the same name would both
        // resolve to the first.
        const auto guy = std::find_if(dudes.begin(), dudes.end(),
                                      [&](const colleur& d) { return f[6] == d.name; });
        if (guy == dudes.end() || subject_of_word.count(f[7]) == 0) {
            ADD_FAILURE() << "unknown examiner or subject on line " << i + 2 << ": " << rows[i + 1];
            continue;
        }
        EXPECT_EQ(subject_of_word.at(f[7]), guy->mat) << "line " << i + 2;
        EXPECT_TRUE(std::any_of(guy->disp.begin(), guy->disp.end(),
                                [&](date d) { return is_equal_date(d, slot.date); }))
            << f[6] << " is not free at line " << i + 2;
        // An info colle must sit in a two-hour slot, and a colle of another subject in a one-hour
        // slot.
        EXPECT_EQ(slot.length, guy->mat == INFO ? 2 : 1) << "line " << i + 2;
        slot.group = group;
        str_copy(guy->name, guy->namelen, slot.name);
        slot.mat = guy->mat;
    }
    return edt;
}

void expect_no_examiner_twice_at_one_start(const std::vector<creneau>& edt) {
    for (size_t i = 0; i < edt.size(); ++i) {
        if (edt[i].group == 0) continue;
        // The inner loop stops at the first slot with another start, so it relies on slots with
        // equal starts lying next to each other.
        for (size_t j = i + 1; j < edt.size() && is_equal_date(edt[i].date, edt[j].date); ++j) {
            EXPECT_NE(std::string(edt[i].name), std::string(edt[j].name))
                << "slots " << i << " and " << j;
        }
    }
}

// Checks every group's colles week by week against its rotation; returns the
// colles missing from it.
int colles_missing_from_the_rotation(const instance& in, const std::vector<creneau>& edt) {
    // Holds the number of slots in each week. Together with first it cuts the array into
    // consecutive ranges: lengths 3 and 2 would give slots 0 to 2 and then 3 to 4. The slots must
    // therefore be in week order.
    const std::vector<int> weeks_len =
        split_weeks(edt.data(), static_cast<int>(edt.size()), in.n_weeks);
    int missing = 0;
    for (int g = 1; g <= in.n_groups; ++g) {
        int first = 0;
        for (int w = 0; w < in.n_weeks; ++w) {
            // Reading an absent subject from the map gives 0, so the checks below need no test for
            // subjects the group did not have.
            std::map<topic, int> held;
            for (int i = first; i < first + weeks_len[w]; ++i) {
                if (edt[i].group == g) ++held[edt[i].mat];
            }
            first += weeks_len[w];
            // Odd groups take English in even weeks, even groups in odd weeks.
            const topic rotation = (g + w) % 2 == 1 ? ENGLISH : PHYSICS;
            const topic other = rotation == ENGLISH ? PHYSICS : ENGLISH;
            // Each group has one week in four without maths: group 1 in weeks 0 and 4, group 2 in
            // weeks 1 and 5, and group 5 in the same weeks as group 1.
            const int maths_due = w % 4 == (g - 1) % 4 ? 0 : 1;
            const std::string where = "group " + std::to_string(g) + ", week " + std::to_string(w);
            EXPECT_LE(held[rotation], 1) << where;
            EXPECT_EQ(held[other], 0) << where;
            EXPECT_LE(held[MATH], maths_due) << where;
            EXPECT_EQ(held[INFO], 0) << where << ": no info before the 26th week";
            // A group owes one language or physics colle each week, plus maths when due. In week
            // 1, group 1 owes physics and maths; holding only maths it adds (1 - 0) + (1 - 1) = 1.
            missing += (1 - held[rotation]) + (maths_due - held[MATH]);
        }
    }
    return missing;
}

// Checks the summary against the timetable that the CSV holds.
void expect_summary_of(const instance& in, const std::vector<creneau>& edt, int missing,
                       const std::string& out) {
    // Scores are computed again from the timetable read back, so the printed figures are compared
    // with what the CSV holds. Group g is at index g - 1.
    std::vector<int> scores;
    for (int g = 1; g <= in.n_groups; ++g) {
        scores.push_back(score(edt.data(), static_cast<int>(edt.size()), g));
    }
    // Each group can reach 100 points, so 15 groups give 1500.
    const std::string perfect = std::to_string(in.n_groups * 100);
    // After an early stop the summary lines below are not looked for; instead the timetable itself
    // must have no missing colle and full marks for each group.
    if (out.find("Interrupting early due to a perfect score achieved\n") != std::string::npos) {
        EXPECT_EQ(missing, 0);
        for (int s : scores) EXPECT_EQ(s, 100);
        return;
    }
    int total = 0;
    std::string groups;
    for (int g = 1; g <= in.n_groups; ++g) {
        total += scores[g - 1];
        groups += "Group " + std::to_string(g) + " : " + std::to_string(scores[g - 1]) + "/100\n";
    }
    // min_element returns the first of equal minima, so on a tie the group with the smallest
    // number is expected. Adding 1 turns the index into a group number.
    const auto lowest = std::min_element(scores.begin(), scores.end());
    if (*lowest < 100) {
        EXPECT_NE(out.find("Most screwed group is " + std::to_string(lowest - scores.begin() + 1) +
                           " with a score of " + std::to_string(*lowest) + "/100\n"),
                  std::string::npos);
    }
    EXPECT_NE(
        out.find("100% Completed, best score is " + std::to_string(total) + "/" + perfect +
                 " (without skip penalty) with " + std::to_string(missing) + " skipped colle(s)\n"),
        std::string::npos)
        << out.substr(out.size() > 800 ? out.size() - 800 : 0);
    // The group lines are searched as one block right after the heading, so a missing line, a
    // wrong order or text in between makes this fail.
    EXPECT_NE(out.find("Stats for all groups are :\n" + groups), std::string::npos);
}

// The ASSERT checks leave only this function, not the test that called it. They keep the later
// checks from running on examiners that failed to import or on an empty timetable.
void expect_valid_run(const instance& in, const std::string& csv, const std::string& out) {
    std::vector<colleur> dudes;
    ASSERT_FALSE(run_reader([&] {
                     dudes = import_colleurs_oneweek(in.colleurs.c_str(), in.n_colleurs, in.n_weeks,
                                                     in.n_creneaux);
                 }).failed);
    const std::vector<creneau> edt = read_back(in, csv, dudes);
    ASSERT_FALSE(edt.empty());
    expect_no_examiner_twice_at_one_start(edt);
    const int missing = colles_missing_from_the_rotation(in, edt);
    expect_summary_of(in, edt, missing, out);
}

// The text common to both programs between "Starting" and the search; rota prints its sizes before
// it.
const std::string readers_report =
    "No problem detected\nImported creneaux successfully\nImported colleurs with no problems\n"
    "Testing 5000 combinations...\n\n";

TEST(programs, rota_fixed_gives_the_same_bytes_for_the_same_seed_and_a_valid_timetable) {
    ASSERT_TRUE(faketime_is_installed());
    scratch_dir dir;
    const std::string first_csv = dir.path("first.csv");
    const std::string second_csv = dir.path("second.csv");
    const program_result first =
        run_at_clock(fixed_clock, rota_fixed, {example_creneaux, example_colleurs, first_csv});
    const program_result second =
        run_at_clock(fixed_clock, rota_fixed, {example_creneaux, example_colleurs, second_csv});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.err, "");
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the rest of a long output.
    EXPECT_EQ(first.out.rfind("Starting\n" + readers_report, 0), 0u) << first.out.substr(0, 300);
    EXPECT_EQ(without_time(first.out), without_time(second.out));
    const std::string csv = read_file(first_csv);
    EXPECT_EQ(csv, read_file(second_csv));
    expect_valid_run(example_class, csv, first.out);
}

TEST(programs, rota_with_the_built_in_sizes_does_what_rota_fixed_does) {
    ASSERT_TRUE(faketime_is_installed());
    scratch_dir dir;
    const std::string fixed_csv = dir.path("fixed.csv");
    const std::string rota_csv = dir.path("rota.csv");
    const program_result fixed =
        run_at_clock(fixed_clock, rota_fixed, {example_creneaux, example_colleurs, fixed_csv});
    const program_result sized = run_at_clock(fixed_clock, rota, example_class.rota_args(rota_csv));
    ASSERT_EQ(fixed.status, 0) << fixed.err;
    ASSERT_EQ(sized.status, 0) << sized.err;
    // rota first echoes its four sizes, here 33 slots, 16 examiners, 6 weeks and 15 groups. Apart
    // from that line and the closing time, both outputs must be equal.
    EXPECT_EQ(without_time(sized.out), "33 16 6 15\n" + without_time(fixed.out));
    EXPECT_EQ(read_file(rota_csv), read_file(fixed_csv));
}

TEST(programs, rota_on_a_small_class_gives_the_same_bytes_and_a_valid_timetable) {
    ASSERT_TRUE(faketime_is_installed());
    scratch_dir dir;
    const std::string first_csv = dir.path("first.csv");
    const std::string second_csv = dir.path("second.csv");
    const program_result first = run_at_clock(fixed_clock, rota, small_class.rota_args(first_csv));
    const program_result second =
        run_at_clock(fixed_clock, rota, small_class.rota_args(second_csv));
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.out.rfind("8 5 4 3\nStarting\n" + readers_report, 0), 0u)
        << first.out.substr(0, 300);
    EXPECT_EQ(without_time(first.out), without_time(second.out));
    const std::string csv = read_file(first_csv);
    EXPECT_EQ(csv, read_file(second_csv));
    expect_valid_run(small_class, csv, first.out);
}

// Slots on Monday, Wednesday and Friday only: each day is a week of its own.
std::string monday_wednesday_friday(int per_day) {
    std::string lines;
    // These are a Monday, a Wednesday and a Friday in September 2025. With per_day 2 the file has
    // 6 lines.
    for (int day : {15, 17, 19}) {
        for (int i = 0; i < per_day; ++i) lines += "16 " + std::to_string(day) + " 9 2025\n";
    }
    return lines;
}

TEST(programs, a_timetable_that_does_not_split_into_the_weeks_is_refused_before_the_search) {
    struct refusal_case {
        std::string program;
        int per_day;
        std::string size_line;
    };
    // Both files hold three day-long weeks. rota is told 2 weeks for its 6 slots; rota_fixed gets
    // 3 * 11 = 33 slots, the number it expects, but works with 6 weeks. The counts are thus right
    // and only the split fails.
    const refusal_case cases[] = {{rota, 2, "6 5 2 1\n"}, {rota_fixed, 11, ""}};
    for (const refusal_case& c : cases) {
        scratch_dir dir;
        const std::string creneaux = dir.write("creneaux.txt", monday_wednesday_friday(c.per_day));
        const std::string csv = dir.path("out.csv");
        const std::vector<std::string> args =
            c.program == rota
                ? instance{creneaux, 3 * c.per_day, small_colleurs, 5, 2, 1}.rota_args(csv)
                : std::vector<std::string>{creneaux, example_colleurs, csv};
        // No faketime here: the run ends before the search, so nothing compared below depends on
        // the seed.
        const program_result run = run_program(c.program, args);
        EXPECT_FALSE(run.signaled);
        // Refused input ends with status 2, unlike the status 1 of a wrong argument count.
        EXPECT_EQ(run.status, 2) << c.program;
        EXPECT_EQ(run.out, c.size_line +
                               "Starting\nNo problem detected\n"
                               "Imported creneaux successfully\n"
                               "Imported colleurs with no problems\n");
        // The message must begin with the path of the slots file and mention the weeks, while
        // standard output keeps the readers' normal report.
        EXPECT_EQ(run.err.rfind(creneaux + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("week"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(csv));
    }
}

}  // namespace
