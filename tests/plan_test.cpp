// rota_tool plan end to end: the same bytes as rota for the same seed, the
// same bytes twice for the same seed and jobs, no group ever in two
// overlapping slots, progress on a terminal only, and the summary.
#include "plan/plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "class_files.h"
#include "instance.h"
#include "program_runs.h"
#include "support.h"
#include "timetable_judge.h"

namespace {

// Runs the built programs as child processes and judges them from outside, by exit status, by what
// they print and by the files they write. The helpers build a command line for `plan` from a test
// class, run it, and hand the written CSV to a judge that works from the class's own input files,
// so a wrong summary cannot hide a wrong timetable. Most tests follow the same path: a scratch
// directory, a run, a check of the status, then the output. Tests that compare bytes or exact
// totals across runs fix the seed or the clock, because an unseeded run takes its seed from the
// clock.
const std::string source_dir = ROTA_SOURCE_DIR;

std::string in_source(const std::string& path) { return source_dir + "/" + path; }

// `more` goes last, after the two input files and the required options, so a test can add flags
// without knowing the rest. The program's own path is not in the list, because the runners take it
// apart.
std::vector<std::string> plan_args(const class_files& c, const std::string& output,
                                   std::vector<std::string> more) {
    std::vector<std::string> args{"plan",
                                  in_source(c.slots),
                                  in_source(c.colleurs),
                                  "--weeks",
                                  std::to_string(c.n_weeks),
                                  "--groups",
                                  std::to_string(c.n_groups),
                                  "-o",
                                  output};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Runs under the real clock, so unless `more` holds `--seed` the search differs from run to run,
// and a test may then only expect what holds for any seed.
program_result run_plan(const class_files& c, const std::string& output,
                        std::vector<std::string> more = {}) {
    return run_program(program_path("rota_tool"), plan_args(c, output, std::move(more)));
}

// Loads the class again from its input files and gives the judge that timetable next to the CSV
// text, so nothing is taken from what the run printed.
judgement judge_file(const class_files& files, const std::string& csv) {
    const loaded_class c = load_class(files);
    return judge_timetable(read_file(csv), c.edt, c.chads, files.n_weeks, files.n_groups);
}

// Under these clocks rota's best attempt on the example class puts no group in
// two overlapping slots, and does.
constexpr long clean_clock = 1767225601;
// Both values serve as seeds too, and they hold only for the present example files and rota's
// present draws. After a change to either, look for a new pair, since the tests below need one of
// each kind.
constexpr long overlapping_clock = 1767225600;

// What rota writes for the example class under the clock `seconds`.
std::string rota_example_csv(const scratch_dir& dir, long seconds) {
    const class_files& c = example_class();
    // rota takes its sizes by position and does not count them itself: 33 slots a week, 16
    // examiners, 6 weeks and 15 groups. They must follow the example files when those change.
    const program_result rota = run_at_clock(
        seconds, program_path("rota"),
        {in_source(c.slots), "33", in_source(c.colleurs), "16", "6", "15", dir.path("rota.csv")});
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
    // only in a function returning void. After a failure the read below still runs.
    EXPECT_EQ(rota.status, 0) << rota.err;
    return read_file(dir.path("rota.csv"));
}

// What plan writes for the example class with one job and the seed `seed`.
std::string plan_example_csv(const scratch_dir& dir, long seed) {
    const program_result plan = run_plan(example_class(), dir.path("plan.csv"),
                                         {"--seed", std::to_string(seed), "--jobs", "1"});
    EXPECT_EQ(plan.status, 0) << plan.err;
    return read_file(dir.path("plan.csv"));
}

TEST(plan, one_job_writes_the_bytes_rota_writes_with_the_same_seed) {
    ASSERT_TRUE(faketime_is_installed());
    const scratch_dir dir;
    const std::string rota = rota_example_csv(dir, clean_clock);
    // The clock that rota ran under is passed here as `--seed`, which is what makes the two
    // searches comparable.
    EXPECT_EQ(plan_example_csv(dir, clean_clock), rota);
    // Without a seed, the clock seeds the search as it seeds rota.
    const program_result clocked =
        run_at_clock(clean_clock, program_path("rota_tool"),
                     plan_args(example_class(), dir.path("clocked.csv"), {}));
    ASSERT_EQ(clocked.status, 0) << clocked.err;
    // This run was given neither `--seed` nor `--jobs`, so the default number of jobs must lead to
    // rota's bytes as well.
    EXPECT_EQ(read_file(dir.path("clocked.csv")), rota);
    // The summary has to name the seed it took from the clock, or an unseeded run could not be
    // repeated.
    EXPECT_NE(clocked.out.find("Seed " + std::to_string(clean_clock) + ":"), std::string::npos);
}

TEST(plan, keeps_no_group_in_two_overlapping_slots_where_rota_does) {
    ASSERT_TRUE(faketime_is_installed());
    const scratch_dir dir;
    // Checks the premise first: if rota broke no rule under this clock, the second half of the
    // test would show nothing.
    EXPECT_FALSE(
        judge_file(example_class(), dir.write("rota.csv", rota_example_csv(dir, overlapping_clock)))
            .broken.empty());
    const std::string plan = plan_example_csv(dir, overlapping_clock);
    const judgement kept = judge_file(example_class(), dir.write("kept.csv", plan));
    // The message after `<<` is evaluated only when the check fails, so `front()` is not called on
    // an empty list.
    EXPECT_TRUE(kept.broken.empty()) << kept.broken.front();
}

// `files` is a function, called in the test body, so listing the cases below loads no class.
struct repeat_case {
    const class_files& (*files)();
    std::vector<std::string> options;
};

class plan_repeats : public testing::TestWithParam<repeat_case> {};

TEST_P(plan_repeats, the_same_seed_and_jobs_give_the_same_bytes_and_a_clean_timetable) {
    const scratch_dir dir;
    const class_files& c = GetParam().files();
    std::vector<std::string> options = GetParam().options;
    // Added here and not in each case, so that no case can forget the seed and fall back on the
    // clock.
    options.insert(options.end(), {"--seed", "42"});
    std::vector<std::string> csvs;
    for (int run = 0; run < 2; ++run) {
        // Each run writes its own file; with a shared one, a second run that wrote nothing would
        // pass on the first run's bytes.
        const std::string out = dir.path("run" + std::to_string(run) + ".csv");
        const program_result plan = run_plan(c, out, options);
        ASSERT_EQ(plan.status, 0) << plan.err;
        EXPECT_EQ(plan.err, "");
        csvs.push_back(read_file(out));
        const judgement kept = judge_file(c, out);
        EXPECT_TRUE(kept.broken.empty()) << kept.broken.front();
    }
    EXPECT_EQ(csvs[0], csvs[1]);
}

// The cases with several jobs would catch a result that depends on which thread ends first. The
// one with a single job leaves only the polishing to vary.
INSTANTIATE_TEST_SUITE_P(
    runs, plan_repeats,
    testing::Values(repeat_case{example_class, {"--jobs", "3", "--attempts", "300"}},
                    repeat_case{example_class, {"--jobs", "1", "--polish"}},
                    repeat_case{crowded_class, {"--jobs", "4", "--polish"}},
                    repeat_case{year_class, {"--jobs", "2", "--attempts", "3"}},
                    repeat_case{year_class, {"--jobs", "2", "--polish"}}));

// No seed is given, so the polishing must reach 15 groups times 100 = 1500 from whatever the clock
// draws. The judge's total is checked first, then the summary's.
TEST(plan, polishing_gives_every_group_of_the_example_100) {
    const scratch_dir dir;
    const program_result plan = run_plan(example_class(), dir.path("t.csv"), {"--polish"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(judge_file(example_class(), dir.path("t.csv")).total, 1500);
    EXPECT_NE(plan.out.find("/1500 in"), std::string::npos) << plan.out;
    EXPECT_NE(plan.out.find(", at most 1500: proven optimal\n"), std::string::npos) << plan.out;
    EXPECT_NE(plan.out.find("Group 15 : 100/100\n"), std::string::npos) << plan.out;
    EXPECT_NE(plan.out.find("Skipped colles: none\n"), std::string::npos) << plan.out;
}

TEST(plan, the_summary_lists_the_colles_that_found_no_slot) {
    const scratch_dir dir;
    const program_result plan = run_plan(year_class(), dir.path("t.csv"), {"--polish"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    // Twelve info colles fall due in one week whose slots hold three, so 12 - 3 = 9 are skipped.
    // The summary counts weeks from 1: week 26 here is the week at index 25.
    EXPECT_NE(plan.out.find("Skipped colles: 9\n"), std::string::npos) << plan.out;
    EXPECT_NE(plan.out.find(", week 26: Info\n"), std::string::npos) << plan.out;
}

// The run under `script`, which gives it a terminal and copies what it shows.
program_result run_on_a_terminal(const std::vector<std::string>& args) {
    // `script` hands its command to a shell as one string, so the program and each argument are
    // quoted; otherwise a space in a scratch path would split it.
    std::string command = shell_quoted(program_path("rota_tool"));
    for (const std::string& arg : args) {
        command += ' ';
        command += shell_quoted(arg);
    }
    // `-e` passes on the program's own status, `-q` drops the start and end messages of `script`,
    // and `/dev/null` takes the typescript. Standard output and standard error both go to the
    // terminal, so both come back in `out`.
    return run_program("/usr/bin/script", {"-qec", command, "/dev/null"});
}

// `text` holds a drawing of the bar: "] ", a count, then `tail`.
bool shows_a_count_of_attempts(const std::string& text, const std::string& tail) {
    for (size_t at = text.find("] "); at != std::string::npos; at = text.find("] ", at + 1)) {
        // On "] 12/50 attempts", `end` starts at the 1 and stops at the slash. The cast is needed
        // because `isdigit` is undefined for a negative `char`.
        size_t end = at + 2;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        // Asks for at least one digit, so "] /50 attempts" does not count. `end` is at most the
        // text's size, so `compare` cannot throw. On a mismatch the search goes on to the next
        // drawing.
        if (end > at + 2 && text.compare(end, tail.size(), tail) == 0) return true;
    }
    return false;
}

TEST(plan, shows_progress_on_a_terminal_only) {
    const scratch_dir dir;
    const std::vector<std::string> args =
        plan_args(example_class(), dir.path("t.csv"), {"--attempts", "50"});
    const program_result piped = run_program(program_path("rota_tool"), args);
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    // The summary writes "attempts of 50", so this text can come only from the bar.
    EXPECT_EQ(piped.out.find("/50 attempts"), std::string::npos) << piped.out;

    const program_result shown = run_on_a_terminal(args);
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The first drawing may come after the first attempts.
    EXPECT_TRUE(shows_a_count_of_attempts(shown.out, "/50 attempts")) << shown.out;
    // Carriage return, then the terminal sequence that erases the whole line: the bar is wiped and
    // not left among the lines of the summary.
    EXPECT_NE(shown.out.find("\r\033[2K"), std::string::npos) << shown.out;

    std::vector<std::string> quiet = args;
    quiet.push_back("--quiet");
    const program_result silent = run_on_a_terminal(quiet);
    ASSERT_EQ(silent.status, 0) << silent.err;
    EXPECT_EQ(silent.out, "");
}

TEST(plan, quiet_prints_nothing) {
    const scratch_dir dir;
    const program_result plan =
        run_plan(example_class(), dir.path("t.csv"), {"--attempts", "20", "--quiet"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    EXPECT_EQ(plan.out, "");
    EXPECT_EQ(plan.err, "");
    // Quiet silences the messages, not the work: the file has one line more than the 33 x 6 = 198
    // slots of the six weeks.
    EXPECT_EQ(lines_of(read_file(dir.path("t.csv"))).size(), 1u + 33 * 6);
}

// A limit of zero is still a success. The file is written and equals the timetable as loaded, with
// no colle placed by the search. The 5000 is the default number of attempts.
TEST(plan, a_time_limit_of_nothing_makes_no_attempt) {
    const scratch_dir dir;
    const program_result plan = run_plan(example_class(), dir.path("t.csv"), {"--time-limit", "0"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    EXPECT_NE(plan.out.find(": 0 attempts of 5000"), std::string::npos) << plan.out;
    EXPECT_NE(plan.out.find("Stopped by the time limit"), std::string::npos) << plan.out;
    EXPECT_EQ(read_file(dir.path("t.csv")), csv_of(load_class(example_class()).edt));
}

TEST(plan, a_time_limit_beyond_any_clock_bounds_nothing_and_one_not_a_number_is_refused) {
    const scratch_dir dir;
    // As seconds, 1e10 makes 1e19 nanoseconds, just past the 9.2e18 that a signed 64-bit count
    // holds, and 1e300 is far past it. A plain conversion could overflow into a deadline already
    // gone, so all 20 attempts must be made.
    for (const char* limit : {"1e300", "1e10"}) {
        const program_result plan =
            run_plan(small_class(), dir.path("t.csv"), {"--attempts", "20", "--time-limit", limit});
        ASSERT_EQ(plan.status, 0) << plan.err;
        EXPECT_NE(plan.out.find(": 20 attempts of 20"), std::string::npos) << limit << plan.out;
        EXPECT_EQ(plan.out.find("Stopped by the time limit"), std::string::npos) << plan.out;
    }
    // Every ordered comparison with NaN is false, so a check such as "below zero" would let it
    // through. It gets its own file name because the loop above has already written `t.csv`.
    const program_result nan = run_plan(small_class(), dir.path("n.csv"), {"--time-limit", "nan"});
    EXPECT_EQ(nan.status, 2);
    EXPECT_NE(nan.err.find("--time-limit"), std::string::npos) << nan.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path("n.csv")));
}

TEST(plan, writes_the_page_and_the_calendars_as_export_does) {
    const scratch_dir dir;
    // The test does not create the `ics` directory; the run has to.
    const program_result plan =
        run_plan(small_class(), dir.path("t.csv"),
                 {"--polish", "--html", dir.path("t.html"), "--ics", dir.path("ics")});
    ASSERT_EQ(plan.status, 0) << plan.err;
    EXPECT_NE(read_file(dir.path("t.html")).find("<html"), std::string::npos);
    // A calendar per group, and per examiner with a colle: the info examiner has none.
    const std::vector<std::string> calendars = names_in(dir.path("ics"));
    EXPECT_EQ(calendars.size(), 4u + 4u);
    // Group numbers are padded to two digits in the file names.
    EXPECT_EQ(std::count(calendars.begin(), calendars.end(), "group-04.ics"), 1);
    EXPECT_NE(plan.out.find("Wrote " + dir.path("t.html")), std::string::npos) << plan.out;
}

TEST(plan, reports_bad_input_and_bad_command_lines_with_status_2) {
    const scratch_dir dir;
    const std::string broken = dir.write("creneaux.txt", "16 8 9\n");
    const program_result plan = run_program(
        program_path("rota_tool"), {"plan", broken, in_source("examples/colleurs.txt"), "--weeks",
                                    "6", "--groups", "15", "-o", dir.path("t.csv")});
    EXPECT_EQ(plan.status, 2);
    // The message must give the file and the line, here the first, so that the user can find the
    // mistake.
    EXPECT_TRUE(names_place(plan.err, broken, ":1:")) << plan.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path("t.csv")));
    const program_result no_weeks = run_program(
        program_path("rota_tool"), {"plan", broken, broken, "--groups", "2", "-o", "x"});
    EXPECT_EQ(no_weeks.status, 2);
    const program_result unwritable =
        run_plan(example_class(), dir.path("no/such/dir/t.csv"), {"--attempts", "5"});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(unwritable.err.find("no/such/dir"), std::string::npos) << unwritable.err;
    // A copy, because the run below names its own input as output: should the refusal ever fail,
    // the example in the source tree is not overwritten.
    const std::string slots = dir.write("slots.txt", read_file(in_source("examples/creneaux.txt")));
    const program_result onto_input =
        run_program(program_path("rota_tool"), {"plan", slots, in_source("examples/colleurs.txt"),
                                                "--weeks", "6", "--groups", "15", "-o", slots});
    EXPECT_EQ(onto_input.status, 2);
    EXPECT_NE(onto_input.err.find("is the slot file"), std::string::npos) << onto_input.err;
    EXPECT_EQ(read_file(slots), read_file(in_source("examples/creneaux.txt")));
}

// --effort runs the same polishing further: never a lower total, the effort
// said in the summary and in --json; it is refused without --polish, which
// alone uses it, and out of its range.
TEST(plan, more_effort_polishes_further_and_is_said) {
    const scratch_dir dir;
    // Each call writes over `t.csv` and returns only what was printed. The seed is fixed so that
    // the effort is the one thing that differs between the totals compared.
    auto planned = [&](const std::string& effort, bool json) {
        std::vector<std::string> more{"--polish", "--seed", "1", "--effort", effort};
        if (json) more.push_back("--json");
        const program_result run = run_plan(info_week_class(), dir.path("t.csv"), more);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    };
    const nlohmann::json once = nlohmann::json::parse(planned("1", true));
    const nlohmann::json thrice = nlohmann::json::parse(planned("3", true));
    EXPECT_EQ(once["effort"], 1);
    EXPECT_EQ(thrice["effort"], 3);
    // Not strictly greater, since the lower effort may already have reached the best total.
    EXPECT_GE(thrice["total"].get<int>(), once["total"].get<int>());
    EXPECT_EQ(thrice["check"]["total"]["hard_conflicts"], 0);
    EXPECT_NE(planned("3", false).find("Polished (effort 3): "), std::string::npos);
    // An effort of 1 is the default and goes unsaid; "Polished (effort 1): " would not match.
    EXPECT_NE(planned("1", false).find("Polished: "), std::string::npos);

    struct refusal {
        std::vector<std::string> args;
        const char* says;
    };
    // 0 and 1001 lie just outside the accepted range of 1 to 1000. The refused runs use `r.csv`,
    // which no accepted run writes, so its absence shows that they stopped before any output.
    for (const refusal& r : {refusal{{"--effort", "2"}, "--effort requires --polish"},
                             refusal{{"--polish", "--effort", "0"}, "at least 1, not 0"},
                             refusal{{"--polish", "--effort", "1001"}, "at most 1000"}}) {
        const program_result run = run_plan(info_week_class(), dir.path("r.csv"), r.args);
        EXPECT_EQ(run.status, 2) << r.says;
        EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path("r.csv")));
    }
}

// The polished total against the bound, in the summary and in --json: proven
// optimal on the example; on a class of two days, 48 points below a bound
// that cannot see the same-day pairs that the one maths examiner free on
// Monday forces on one group or another.
struct bound_case {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool generated;
    // 100 points for each group, with nothing taken off: 1500 for 15 groups, 500 for 5.
    int perfect;
    int total;
    int bound;
    // What the summary says right after the bound.
    const char* words;
};

class plan_bound : public testing::TestWithParam<bound_case> {};

TEST_P(plan_bound, is_said_with_the_gap_in_the_summary_and_in_json) {
    const scratch_dir dir;
    const bound_case& expected = GetParam();
    std::vector<std::string> args = plan_args(example_class(), dir.path("t.csv"), {});
    if (expected.generated) {
        // 12 slots a week and 6 examiners. The expected 328 and 376 belong to this exact class
        // with 27 weeks and 5 groups, so changing one argument means finding both again.
        const instance_files files = generate_instance({12, 6, {8, 8, 9, 2025}, 21});
        args = {"plan",
                dir.write("creneaux.txt", files.creneaux),
                dir.write("colleurs.txt", files.colleurs),
                "--weeks",
                "27",
                "--groups",
                "5",
                "-o",
                dir.path("t.csv")};
    }
    args.insert(args.end(), {"--polish", "--seed", "1"});
    const program_result text = run_program(program_path("rota_tool"), args);
    ASSERT_EQ(text.status, 0) << text.err;
    // For `two_days` this looks for "328/500 in ", then for ", at most 376: gap 48".
    const std::string polished =
        std::to_string(expected.total) + "/" + std::to_string(expected.perfect) + " in ";
    EXPECT_NE(text.out.find(polished), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(", at most " + std::to_string(expected.bound) + ": " + expected.words),
              std::string::npos)
        << text.out;

    // The same command runs a second time, so the text and the JSON agree only because the seed is
    // fixed. Parsing throws if anything but the document is on standard output.
    args.push_back("--json");
    const program_result json = run_program(program_path("rota_tool"), args);
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json doc = nlohmann::json::parse(json.out);
    EXPECT_EQ(doc["total"], expected.total);
    EXPECT_EQ(doc["polish"]["total_after"], expected.total);
    EXPECT_EQ(doc["polish"]["bound"], expected.bound);
    EXPECT_EQ(doc["polish"]["gap"], expected.bound - expected.total);
    // Proven optimal exactly when the gap is zero: true for 1500 against 1500, false for 328
    // against 376.
    EXPECT_EQ(doc["polish"]["proven_optimal"], expected.bound == expected.total);
    EXPECT_EQ(doc["check"]["total"]["hard_conflicts"], 0) << json.out;
    EXPECT_EQ(doc["perfect"], expected.perfect);
}

INSTANTIATE_TEST_SUITE_P(
    classes, plan_bound,
    testing::Values(bound_case{"example", false, 1500, 1500, 1500, "proven optimal"},
                    bound_case{"two_days", true, 500, 328, 376, "gap 48"}),
    [](const testing::TestParamInfo<bound_case>& info) { return std::string(info.param.name); });

}  // namespace
