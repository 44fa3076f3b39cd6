// Malformed command lines and input files fed to the real programs: each run
// ends with one message on standard error and its exit status, by no signal,
// and leaves the output path as it found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "program_runs.h"

namespace {

using namespace std::string_literals;

// One week of two slots and one English examiner free at both; each case
// spoils one of them.
const std::string good_creneaux = "8 11 9 2023\n14 12 9 2023\n";
// The single examiner block is a name, a subject, the availabilities one to a line, and a "+"
// alone. Cases replace its parts by line number: 1 is the name, 2 the subject, 3 the first
// availability and 5 the "+", so a line added here shifts what they spoil and the positions their
// messages expect. These strings also have to stay above the case tables, because objects at
// namespace scope are initialised in the order of their definition.
const std::string good_colleurs = "A\nEnglish\n8 11 9 2023\n14 12 9 2023\n+\n";
// The sizes of rota that match the two files: n_creneaux, n_colleurs, n_weeks, n_groups.
const std::vector<std::string> good_sizes = {"2", "1", "1", "1"};

// Stand-ins for a file's content: no file at the path, or a folder there.
const std::string no_file = "<no file>";
// place compares a case's content with these two by value, so neither text can serve as the
// content of a real file.
const std::string a_folder = "<a folder>";

struct malformed_case {
    // Becomes part of the test's name, where googletest takes only letters, digits and
    // underscores, and no name twice in one suite; "missing" can appear for both files because
    // their suites have different prefixes.
    std::string name;
    std::string creneaux;
    std::string colleurs;
    // Either no entry at all or four: arguments reads indexes 0 to 3 without a check.
    std::vector<std::string> sizes;  // those of rota; empty to run rota_fixed
    // 1 when the sizes are refused by themselves, as with n_weeks 0; 2 when a file is at fault or
    // disagrees with them, as when 3 slots per week are announced and the file holds 2 lines.
    int status;
    // Searched for as a part of the error text, so it can start at the file's own name and leave
    // out the scratch folder, whose path a case cannot know. In "colleurs.txt:3:12" the numbers
    // are line and column, both from 1.
    std::string message;  // expected on standard error
    // Also a part to search for. With no text given, find succeeds at position 0 and standard
    // output goes unchecked.
    std::string printed;  // expected on standard output
};

// The example files are read while the case tables are being initialised, before a test body runs,
// so the cases built on them spoil a copy in memory and not the files themselves.
std::string example(const char* name) { return read_file(example_path(name)); }

// Puts a carriage return before each line feed. "8 11 9 2023" is 11 characters long, so the added
// character is the 12th of its line, the column that the cases with Windows line ends expect in
// "colleurs.txt:3:12".
std::string with_crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Drops the last slot line together with the "$" and whatever follows it: "a\nb\n$" becomes "a\n".
// The last line has to end in a line feed before the "$".
std::string without_last_line(const std::string& text) {
    const size_t dollar = text.rfind('$');
    const std::string lines = text.substr(0, dollar);
    // Starting at size minus 2 steps over the line feed that ends the last line. If that line is
    // the only one, rfind gives npos, npos + 1 wraps to 0 and the result is empty.
    return lines.substr(0, lines.rfind('\n', lines.size() - 2) + 1);
}

// `text` with line `number` (from 1) replaced by `line`.
std::string with_line(const std::string& text, int number, const std::string& line) {
    size_t start = 0;
    for (int i = 1; i < number; ++i) start = text.find('\n', start) + 1;
    return text.substr(0, start) + line + text.substr(text.find('\n', start));
}

// Sets up one input and returns its path in each of the three cases, so that the program is also
// given a path where nothing exists or where a folder stands.
std::string place(const scratch_dir& dir, const std::string& name, const std::string& content) {
    if (content == a_folder) std::filesystem::create_directory(dir.path() / name);
    if (content == no_file || content == a_folder) return (dir.path() / name).string();
    return dir.write(name, content);
}

// Builds the argument list, with the input files written into `dir` as a side effect. rota takes
// each file followed by its size, then the weeks, the groups and the output; rota_fixed takes the
// three paths alone.
std::vector<std::string> arguments(const malformed_case& c, const scratch_dir& dir) {
    const std::string creneaux = place(dir, "creneaux.txt", c.creneaux);
    const std::string colleurs = place(dir, "colleurs.txt", c.colleurs);
    const std::string out = (dir.path() / "out.csv").string();
    if (c.sizes.empty()) return {creneaux, colleurs, out};
    return {creneaux, c.sizes[0], colleurs, c.sizes[1], c.sizes[2], c.sizes[3], out};
}

// Test names say what each case holds.
void PrintTo(const malformed_case& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own. The three tables below share the one test body through it, each under
// its own prefix.
class malformed_input : public testing::TestWithParam<malformed_case> {};

// Runs each case twice, first with nothing at the output path and then with an older timetable
// there, since a failed run must neither create a file nor touch one.
TEST_P(malformed_input, ends_with_one_message_and_leaves_the_output_alone) {
    const malformed_case& c = GetParam();
    // The choice has to follow the same test as arguments, on sizes being empty, or the program
    // would get the other one's argument list.
    const std::string program = program_path(c.sizes.empty() ? "rota_fixed" : "rota");
    const std::string previous = "hour,day,month,year,length,group,colleur,matiere\n";
    for (const bool output_exists : {false, true}) {
        SCOPED_TRACE(output_exists ? "over an existing output file" : "with no output file");
        // A new folder for each round, so that anything the first run left behind cannot show up
        // in the second.
        const scratch_dir dir;
        const std::vector<std::string> args = arguments(c, dir);
        if (output_exists) dir.write("out.csv", previous);
        // Listed after the inputs and the old output are in place and before the program starts: a
        // difference afterwards is the run's doing, a leftover temporary file included.
        const std::vector<std::string> files_before = names_in(dir.path());

        const program_result run = run_program(program, args);

        // For a run ended by a signal, status is printed as the signal's number, so the exit
        // status is meaningful only when this check passes.
        EXPECT_FALSE(run.signaled) << "signal " << run.status << "\n" << run.err;
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Counting line feeds pins the report to one line: a second message, or a message with no
        // line feed at its end, fails here.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.out.find(c.printed), std::string::npos) << run.out;
        EXPECT_EQ(names_in(dir.path()), files_before);
        if (output_exists) {
            EXPECT_EQ(read_file(dir.path() / "out.csv"), previous);
        }
    }
}

std::string case_name(const testing::TestParamInfo<malformed_case>& info) {
    return info.param.name;
}

// clang-format off
const malformed_case command_line_cases[] = {
    {"size_whose_tenfold_overflows", good_creneaux, good_colleurs, {"2", "1", "214748365", "1"},
     1, "n_weeks \"214748365\" is too large; at most 214748364", ""},
    {"size_of_twenty_digits", good_creneaux, good_colleurs,
     {"99999999999999999999", "1", "1", "1"}, 1,
     "n_creneaux \"99999999999999999999\" is too large", ""},
    {"no_slot_per_week", good_creneaux, good_colleurs, {"0", "1", "1", "1"}, 1,
     "n_creneaux is 0; a week needs at least one slot", ""},
    {"no_week", good_creneaux, good_colleurs, {"2", "1", "0", "1"}, 1,
     "n_weeks is 0; a run plans at least one week", ""},
    {"empty_size_reads_as_zero", good_creneaux, good_colleurs, {"2", "1", "", "1"}, 1,
     "n_weeks is 0", ""},
    {"timetable_beyond_an_int", good_creneaux, good_colleurs, {"100000", "1", "100000", "1"}, 1,
     "100000 slots a week over 100000 weeks are more slots than an int counts", ""},
    {"total_score_beyond_an_int", good_creneaux, good_colleurs, {"2", "1", "1", "30000000"}, 1,
     "30000000 groups are too many", ""},
    {"more_slots_announced_than_the_file_holds", good_creneaux, good_colleurs,
     {"3", "1", "1", "1"}, 2,
     "creneaux.txt: the file holds 2 slot lines, but 3 slots per week were announced", ""},
    {"more_examiners_announced_than_the_file_holds", good_creneaux, good_colleurs,
     {"2", "2", "1", "1"}, 2,
     "colleurs.txt: the file holds 1 examiner block, but 2 examiners were announced", ""},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(command_line, malformed_input, testing::ValuesIn(command_line_cases),
                         case_name);

// clang-format off
const malformed_case slot_file_cases[] = {
    {"missing", no_file, good_colleurs, good_sizes, 2,
     "creneaux.txt: cannot open: No such file or directory", ""},
    {"a_folder", a_folder, good_colleurs, good_sizes, 2,
     "creneaux.txt: cannot read: Is a directory", ""},
    {"one_line_short", "8 11 9 2023\n", good_colleurs, good_sizes, 2,
     "creneaux.txt: the file holds 1 slot line, but 2 slots per week were announced", ""},
    {"one_line_more", good_creneaux + "16 12 9 2023\n", good_colleurs, good_sizes, 2,
     "creneaux.txt: the file holds 3 slot lines, but 2 slots per week were announced", ""},
    {"last_line_feed_missing", "8 11 9 2023\n14 12 9 2023", good_colleurs, good_sizes, 2,
     "creneaux.txt:2: the last slot line has no line feed at its end", ""},
    {"dollar_inside_a_line", "8 11 9 2023\n14 12 9$ 2023\n", good_colleurs, good_sizes, 2,
     "creneaux.txt:2:8: \"$\" inside a slot line", ""},
    {"empty_line", "8 11 9 2023\n\n14 12 9 2023\n", good_colleurs, good_sizes, 2,
     "creneaux.txt:2: empty line between two slots", ""},
    {"line_of_spaces", "8 11 9 2023\n \t\n14 12 9 2023\n", good_colleurs, good_sizes, 2,
     "creneaux.txt:2: empty line between two slots", ""},
    {"empty_first_line", "\n" + good_creneaux, good_colleurs, good_sizes, 2,
     "creneaux.txt:1: empty line before the first slot", ""},
    {"three_fields", "8 11 9 2023\n14 12 9\n", good_colleurs, good_sizes, 2,
     "creneaux.txt:2: slot line has 3 fields; a slot line is hour, day, month and year", ""},
    {"number_beyond_an_int", "8 11 9 2023\n14 12 9 20230000000\n", good_colleurs, good_sizes, 2,
     "creneaux.txt:2:19: number too large for a 32-bit int; at most 2147483647", ""},
    {"header_line", "hour day month year\n" + good_creneaux, good_colleurs, good_sizes, 2,
     "creneaux.txt:1: no number on the line", ""},
    {"binary", "\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe"s, good_colleurs, good_sizes, 2,
     "creneaux.txt:1: the last slot line has no line feed at its end", ""},
    {"binary_lines", "\0\0\0\0\n\xff\xff\n"s, good_colleurs, good_sizes, 2,
     "creneaux.txt:1: no number on the line", ""},
    {"days_out_of_order", "14 12 9 2023\n8 11 9 2023\n", good_colleurs, good_sizes, 2,
     "creneaux.txt:2: slot is on an earlier day than the slot of line 1",
     "Anomaly detected at lane 1 (dates are not sorted in ascending order) : \n"
     "14 12 9 2023\n8 11 9 2023\n"},
    {"week_longer_than_seven_days", "8 11 9 2023\n8 19 9 2023\n", good_colleurs,
     {"2", "1", "2", "1"}, 2,
     "creneaux.txt:1: slot is on an earlier day than the slot of line 2 repeated from the week "
     "before (the file spans more than 7 days)",
     "Anomaly detected at lane 2"},
    {"gap_that_splits_the_week", "8 11 9 2023\n8 14 9 2023\n8 15 9 2023\n", good_colleurs,
     {"3", "1", "1", "1"}, 2,
     "creneaux.txt: the slots cut into 2 week(s), not the 1 asked for: a week ends wherever two "
     "consecutive slots lie two days or more apart", ""},
    {"week_of_seven_days", "8 11 9 2023\n8 12 9 2023\n8 13 9 2023\n8 14 9 2023\n8 15 9 2023\n"
     "8 16 9 2023\n8 17 9 2023\n", "A\nEnglish\n8 11 9 2023\n+\n", {"7", "1", "2", "1"}, 2,
     "creneaux.txt: the slots cut into 1 week(s), not the 2 asked for: a week goes on while "
     "consecutive slots lie at most a day apart", ""},
    {"one_slot_a_week", "8 11 9 2023\n", "A\nEnglish\n8 11 9 2023\n+\n", {"1", "1", "3", "1"},
     2, "creneaux.txt: the slots cut into 2 week(s), not the 3 asked for: a week goes on while "
     "consecutive slots lie at most a day apart", ""},
    {"fixed_one_line_short", without_last_line(example("creneaux.txt")), example("colleurs.txt"),
     {}, 2, "creneaux.txt: the file holds 32 slot lines, but 33 slots per week were announced",
     ""},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(slot_file, malformed_input, testing::ValuesIn(slot_file_cases), case_name);

// clang-format off
const malformed_case examiner_file_cases[] = {
    {"missing", good_creneaux, no_file, good_sizes, 2,
     "colleurs.txt: cannot open: No such file or directory", ""},
    {"one_block_more", good_creneaux, good_colleurs + "B\nPhysique\n8 11 9 2023\n+\n",
     good_sizes, 2, "colleurs.txt: the file holds 2 examiner blocks, but 1 examiner was announced",
     ""},
    {"last_plus_missing", good_creneaux, "A\nEnglish\n8 11 9 2023\n", good_sizes, 2,
     "colleurs.txt:4: the file ends inside the examiner block of line 1", ""},
    {"dollar_inside_a_block", good_creneaux, "A\nEnglish\n8 11 9 2023\n$\n+\n", good_sizes, 2,
     "colleurs.txt:4: the \"$\" that ends the file comes inside the examiner block of line 1", ""},
    {"more_availabilities_than_slots", good_creneaux,
     "A\nEnglish\n8 11 9 2023\n14 12 9 2023\n8 11 9 2023\n+\n", good_sizes, 2,
     "colleurs.txt:5: examiner A has more than 2 availabilities, the number of slots in a week",
     ""},
    {"name_too_long", good_creneaux, with_line(good_colleurs, 1, std::string(41, 'n')),
     good_sizes, 2, "colleurs.txt:1: examiner name is 41 bytes long; at most 29 fit", ""},
    {"subject_too_long", good_creneaux, with_line(good_colleurs, 2, "M" + std::string(30, 'x')),
     good_sizes, 2, "colleurs.txt:2: subject line is 31 bytes long; at most 29 fit", ""},
    {"availability_of_three_fields", good_creneaux, with_line(good_colleurs, 3, "8 11 9"),
     good_sizes, 2,
     "colleurs.txt:3: availability line has 3 fields; an availability line is hour, day, month "
     "and year with one separator between each and nothing after the year",
     ""},
    {"empty_availability_line", good_creneaux, with_line(good_colleurs, 3, ""), good_sizes, 2,
     "colleurs.txt:3: empty availability line", ""},
    {"empty_year", good_creneaux, with_line(good_colleurs, 3, "8 11 9 "), good_sizes, 2,
     "colleurs.txt:3: the year of the availability line is empty", ""},
    {"plus_inside_an_availability", good_creneaux, with_line(good_colleurs, 3, "8 11 9 2023+"),
     good_sizes, 2, "colleurs.txt:3:12: \"+\" inside a line", ""},
    {"plus_inside_a_name", good_creneaux, with_line(good_colleurs, 1, "A+B"), good_sizes, 2,
     "colleurs.txt:1:2: \"+\" inside a line", ""},
    {"plus_not_alone", good_creneaux, with_line(good_colleurs, 5, "+ "), good_sizes, 2,
     "colleurs.txt:5:2: \"+\" must stand alone on the line that ends a block", ""},
    {"plus_before_the_subject", good_creneaux, "A\n+\n", good_sizes, 2,
     "colleurs.txt:2: \"+\" where the examiner's subject was expected", ""},
    {"number_beyond_an_int", good_creneaux, with_line(good_colleurs, 3, "99999999999 11 9 2023"),
     good_sizes, 2, "colleurs.txt:3:10: number too large for a 32-bit int", ""},
    {"empty_line_between_blocks", good_creneaux, good_colleurs + "\nB\nPhysique\n+\n",
     {"2", "2", "1", "1"}, 2, "colleurs.txt:6: empty line where an examiner's name was expected",
     ""},
    {"subject_in_french", good_creneaux, with_line(good_colleurs, 2, "Anglais"), good_sizes, 2,
     "colleurs.txt:2: subject line \"Anglais\" must start with M, P, E or I in capitals",
     "Wait that's illegal (Anglais)\n"},
    {"subject_in_lower_case", good_creneaux, with_line(good_colleurs, 2, "maths"), good_sizes, 2,
     "colleurs.txt:2: subject line \"maths\"", "Wait that's illegal (maths)\n"},
    {"empty_subject", good_creneaux, with_line(good_colleurs, 2, ""), good_sizes, 2,
     "colleurs.txt:2: subject line \"\"", "Wait that's illegal ()\n"},
    {"subject_missing", good_creneaux, "A\n8 11 9 2023\n+\n", good_sizes, 2,
     "it looks like an availability line: is the subject line missing?",
     "Wait that's illegal (8 11 9 2023)\n"},
    {"space_after_the_year", good_creneaux, with_line(good_colleurs, 3, "8 11 9 2023 "),
     good_sizes, 2, "colleurs.txt:3:12: a fourth separator on the line", "Oh no (3)\n"},
    {"windows_line_ends", good_creneaux, with_crlf(good_colleurs), good_sizes, 2,
     "colleurs.txt:3:12: a carriage return before the line feed", "Oh no (3)\n"},
    {"binary", good_creneaux, "\xff\xfe\0\0name\n\x01\x02\n"s, good_sizes, 2,
     "colleurs.txt:2: subject line", "Wait that's illegal (\x01\x02)\n"},
    {"fixed_windows_line_ends", example("creneaux.txt"), with_crlf(example("colleurs.txt")), {},
     2, "colleurs.txt:3:12: a carriage return before the line feed", "Oh no (3)\n"},
    {"fixed_empty_line_between_blocks", example("creneaux.txt"),
     with_line(example("colleurs.txt"), 6, "\nMme Petit"), {}, 2,
     "colleurs.txt:6: empty line where an examiner's name was expected", ""},
    {"fixed_name_too_long", example("creneaux.txt"),
     with_line(example("colleurs.txt"), 16, "Mme Marie-Christine Leroy-Dupont, PhD"), {}, 2,
     "colleurs.txt:16: examiner name is 37 bytes long; at most 29 fit", ""},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(examiner_file, malformed_input, testing::ValuesIn(examiner_file_cases),
                         case_name);

// rota takes seven arguments and rota_fixed three; each is run with one too few and one too many.
TEST(wrong_argument_count, prints_only_the_usage_line) {
    // No file is set up for a or b: the count is to be refused first, so the runs are expected to
    // end with status 1, not with the 2 of a file that cannot be opened.
    const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
        {"rota", {"a", "1", "b", "1", "1", "1"}},
        {"rota", {"a", "1", "b", "1", "1", "1", "out.csv", "extra"}},
        {"rota_fixed", {"a", "b"}},
        {"rota_fixed", {"a", "b", "out.csv", "extra"}},
    };
    for (const auto& [program, args] : runs) {
        const program_result run = run_program(program_path(program), args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // rfind from position 0 can match only at 0, which makes this a test of how the text
        // starts. The usage line names the program by the path it was started with.
        EXPECT_EQ(run.err.rfind("Usage: " + program_path(program) + " <creneaux> ", 0), 0)
            << run.err;
    }
}

// Input at the edges of the formats that a run accepts, and what it writes.
struct accepted_case {
    std::string name;
    std::string creneaux;
    std::string colleurs;
    std::vector<std::string> sizes;
    // A part of the CSV, enough to show the effect. With Windows line ends in the slot file the
    // row starts "8,11,9,2023,2,": the fifth field, the slot's length, is 2, where a plain line
    // feed gives 1.
    std::string written;  // expected in the timetable CSV
};

// googletest finds this by the type of its argument, so it has to stay in the namespace of
// accepted_case; otherwise a failure would print the raw bytes.
void PrintTo(const accepted_case& c, std::ostream* os) { *os << c.name; }

class accepted_input : public testing::TestWithParam<accepted_case> {};

TEST_P(accepted_input, runs_to_the_end) {
    const accepted_case& c = GetParam();
    const scratch_dir dir;
    const std::string out = (dir.path() / "out.csv").string();
    const program_result run =
        run_program(program_path("rota"), {dir.write("creneaux.txt", c.creneaux), c.sizes[0],
                                           dir.write("colleurs.txt", c.colleurs), c.sizes[1],
                                           c.sizes[2], c.sizes[3], out});
    EXPECT_FALSE(run.signaled);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(read_file(out).find(c.written), std::string::npos) << read_file(out);
}

std::string accepted_name(const testing::TestParamInfo<accepted_case>& info) {
    return info.param.name;
}

// clang-format off
const accepted_case accepted_cases[] = {
    {"blank_lines_at_the_ends", good_creneaux + "\n\n", good_colleurs + "\n \n", good_sizes,
     "hour,day,month,year,length,group,colleur,matiere\n"},
    {"windows_line_ends_lengthen_each_slot", with_crlf(good_creneaux), good_colleurs, good_sizes,
     "8,11,9,2023,2,"},
    {"name_with_comma_and_quotes_is_quoted", good_creneaux,
     with_line(good_colleurs, 1, "Smith, J. \"JS\""), good_sizes,
     ",1,\"Smith, J. \"\"JS\"\"\",Anglais\n"},
    {"no_group", good_creneaux, good_colleurs, {"2", "1", "1", "0"}, "8,11,9,2023,1,0,none,_\n"},
    {"no_examiner", good_creneaux, "", {"2", "0", "1", "1"}, "14,12,9,2023,1,0,none,_\n"},
    {"dollar_after_the_plus_is_dropped", good_creneaux,
     good_colleurs.substr(0, good_colleurs.size() - 2) + "+$",
     good_sizes, "Anglais"},
    {"text_after_the_dollar_is_ignored", good_creneaux + "$ notes\n", good_colleurs + "$ notes",
     good_sizes, "Anglais"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(edges, accepted_input, testing::ValuesIn(accepted_cases), accepted_name);

}  // namespace
