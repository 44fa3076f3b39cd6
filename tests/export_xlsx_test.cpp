// Tests of the workbook: the names of its sheets as Excel takes them, and a
// workbook that fails to be written or is stopped by a signal, which leaves
// the file it would have replaced as it was. The workbook's cells are read back by
// workbook_test.py.
#include "export/export_xlsx.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <csignal>

#include "output_file.h"
#include "program_runs.h"
#include "small_class.h"

namespace {

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

struct naming_case {
    const char* what;
    std::vector<std::string> wanted;  // in the order asked for
    std::vector<std::string> taken;
};

const naming_case naming_cases[] = {
    {"names Excel takes are kept",
     {"Group 3", "Mme Lef\u00e8vre"},
     {"Group 3", "Mme Lef\u00e8vre"}},
    {"the characters Excel refuses become underscores", {"A/B: [x]*?\\"}, {"A_B_ _x____"}},
    {"and so do control characters", {"Line\nfeed\t\x7f"}, {"Line_feed__"}},
    {"a long name is cut at 31 characters", {repeated("a", 40)}, {repeated("a", 31)}},
    {"an accented letter is one character", {repeated("\u00e9", 40)}, {repeated("\u00e9", 31)}},
    {"a character beyond the first plane counts as two, as in Excel",
     {repeated("\U0001F600", 20)},
     {repeated("\U0001F600", 15)}},
    {"names that clash once cut are numbered within 31 characters",
     {repeated("a", 40), repeated("a", 35)},
     {repeated("a", 31), repeated("a", 27) + " (2)"}},
    {"case is ignored",
     {"Group 1", "group 1", "GROUP 1"},
     {"Group 1", "group 1 (2)", "GROUP 1 (3)"}},
    {"for accented capitals too", {"\u00c9lise", "\u00e9lise"}, {"\u00c9lise", "\u00e9lise (2)"}},
    {"History is Excel's own", {"history"}, {"history (2)"}},
    {"an apostrophe at either end", {"'Quoted'"}, {"_Quoted_"}},
    {"an empty name", {""}, {"_"}},
    {"a number taken already is passed over", {"A (2)", "A", "A"}, {"A (2)", "A", "A (3)"}},
};

TEST(SheetNames, AreValidForExcelAndUnique) {
    const scratch_dir scratch;
    for (const naming_case& c : naming_cases) {
        sheet_names names;
        lxw_workbook* book = workbook_new(scratch.path("names.xlsx").c_str());
        ASSERT_NE(book, nullptr);
        for (size_t i = 0; i < c.wanted.size(); ++i) {
            const std::string name = names.take(c.wanted[i]);
            EXPECT_EQ(name, c.taken[i]) << c.what;
            // libxlsxwriter refuses the names Excel would, and those taken already.
            EXPECT_EQ(workbook_validate_sheet_name(book, name.c_str()), LXW_NO_ERROR) << c.what;
            EXPECT_NE(workbook_add_worksheet(book, name.c_str()), nullptr) << c.what;
        }
        lxw_workbook_free(book);
    }
}

int signal_mid_write = 0;
extern "C" void raise_signal_mid_write(int) { raise(signal_mid_write); }

// Writes the small class's workbook over an earlier file in a child process
// whose files may not grow past a few kilobytes; exits 3 when the writer
// threw its error in the class's words. With `stop`, the write is stopped by
// that signal instead when it passes the limit, as by Ctrl-C or kill.
int write_past_the_size_limit(const std::string& path, const std::string& language,
                              const std::string& words, int stop = 0) {
    const pid_t child = fork();
    if (child != 0) {
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    alarm(60);  // a child that hangs ends all the same
    remove_temporary_file_on_signals();
    signal_mid_write = stop;
    signal(SIGXFSZ, stop == 0 ? SIG_IGN : raise_signal_mid_write);
    const rlimit limit{2048, 2048};
    setrlimit(RLIMIT_FSIZE, &limit);
    class_model c = small_class_model();
    c.language = language;
    const class_year year = year_of(c);
    const class_csv csv = parse_class_csv(c, year, small_class_csv, "t.csv");
    try {
        write_xlsx(shown_of(c, year, csv), csv.conflicts, path);
    } catch (const output_error& e) {
        _exit(std::string(e.what()).find(words) != std::string::npos ? 3 : 4);
    }
    _exit(0);
}

TEST(Workbook, AFailedWriteLeavesTheEarlierFileAndNoTemporaryOne) {
    const struct {
        const char* language;
        const char* words;
    } cases[] = {{"en", "class.xlsx: cannot write the workbook: "},
                 {"fr", "class.xlsx: impossible d'\u00e9crire le classeur : "}};
    for (const auto& c : cases) {
        const scratch_dir scratch;
        const std::string path = scratch.write("class.xlsx", "the workbook before\n");
        EXPECT_EQ(write_past_the_size_limit(path, c.language, c.words), 3) << c.language;
        EXPECT_EQ(read_file(path), "the workbook before\n") << c.language;
        EXPECT_EQ(names_in(scratch.path()), std::vector<std::string>{"class.xlsx"}) << c.language;
    }
}

TEST(Workbook, StoppedBySignalLeavesTheEarlierFileAndNoTemporaryOne) {
    for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
        const scratch_dir scratch;
        const std::string path = scratch.write("class.xlsx", "the workbook before\n");
        EXPECT_EQ(write_past_the_size_limit(path, "en", "", stop), 128 + stop) << stop;
        EXPECT_EQ(read_file(path), "the workbook before\n") << stop;
        EXPECT_EQ(names_in(scratch.path()), std::vector<std::string>{"class.xlsx"}) << stop;
    }
}

TEST(Workbook, OfSeveralClassesLeadsEachSheetWithItsClassInItsLanguage) {
    class_model english = small_class_model();
    class_model french = small_class_model();
    french.name = "PCSI 1";
    french.language = "fr";
    const class_year year = year_of(english);
    const class_csv csv = parse_class_csv(english, year, small_class_csv, "t.csv");
    const shown_timetable first = shown_of(english, year, csv);
    const shown_timetable second = shown_of(french, year, csv);
    const scratch_dir scratch;
    const std::string path = scratch.path("school.xlsx");
    write_xlsx({{first, csv.conflicts}, {second, csv.conflicts}}, path);
    EXPECT_EQ(sheet_names_in(path),
              (std::vector<std::string>{"MPSI 2 Colloscope", "MPSI 2 Statistics", "MPSI 2 Group 1",
                                        "MPSI 2 Group 2", "MPSI 2 M. A", "MPSI 2 Mme B",
                                        "MPSI 2 M. C", "PCSI 1 Colloscope", "PCSI 1 Statistiques",
                                        "PCSI 1 Groupe 1", "PCSI 1 Groupe 2", "PCSI 1 M. A",
                                        "PCSI 1 Mme B", "PCSI 1 M. C"}));
}

}  // namespace
