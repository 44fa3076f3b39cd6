// The timetable file: its CSV, its replacement at once, the check of its path
// before a search, the reports of write errors and a run killed mid-search.
#include "output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "algorithm.h"
#include "program_runs.h"
#include "structure.h"

namespace {

namespace fs = std::filesystem;

// The folder listing must hold exactly one name, so a temporary file left beside the output would
// fail the test even if the content were right.
TEST(replace_file_content, creates_a_new_file_and_leaves_nothing_else) {
    const scratch_dir dir;
    const std::string path = (dir.path() / "out.csv").string();
    replace_file_content(path.c_str(), "new\n");
    EXPECT_EQ(read_file(path), "new\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.csv"});
}

TEST(replace_file_content, replaces_an_existing_file_whole_and_keeps_its_permissions) {
    const scratch_dir dir;
    const std::string path = dir.write("out.csv", "an older and longer content\n");
    // This mode is 0640, where a new file under the common umask 022 would get 0644. A replacement
    // that lost the old mode would therefore show below.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The new content is shorter than the old, so bytes written over the start without truncation
    // would leave a visible tail.
    replace_file_content(path.c_str(), "new\n");
    EXPECT_EQ(read_file(path), "new\n");
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.csv"});
}

TEST(replace_file_content, replaces_the_file_that_a_link_names_and_keeps_the_link) {
    const scratch_dir dir;
    const std::string target = dir.write("target.csv", "old\n");
    const fs::path link = dir.path() / "out.csv";
    // The link's target is relative, so it resolves against the folder of the link and not the
    // working directory of the test.
    fs::create_symlink("target.csv", link);
    // Renaming a new file onto the link's own path would turn the link into a regular file and
    // leave target.csv old. The two checks below rule out both.
    replace_file_content(link.c_str(), "new\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_file(target), "new\n");
}

TEST(replace_file_content, writes_a_pipe_in_place) {
    const scratch_dir dir;
    const fs::path fifo = dir.path() / "out.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe for writing blocks until someone opens it for reading, so the reader needs
    // its own thread, started before the write. It finishes when the writer closes its end, and
    // the join makes `received` readable here.
    std::thread reader([&] { received = read_file(fifo); });
    replace_file_content(fifo.c_str(), "through the pipe\n");
    reader.join();
    EXPECT_EQ(received, "through the pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A writer that opens its file by name, as a library does, and writes `content`.
file_writer writing(const std::string& content) {
    // The content is captured by value, so the writer may outlive the argument. The unnamed stream
    // is destroyed at the end of the statement, which flushes and closes the file before the
    // writer returns.
    return [content](const std::string& path) { std::ofstream(path, std::ios::binary) << content; };
}

TEST(replace_file_by, replaces_a_file_whole_with_what_the_writer_wrote_and_keeps_its_permissions) {
    const scratch_dir dir;
    const std::string path = dir.write("out.xlsx", "an older and longer content\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    std::string given;
    // The writer records the path it is handed. That path must lie in the output's own folder,
    // because a rename replaces a file in one step only within one file system.
    replace_file_by(path.c_str(), [&](const std::string& temporary) {
        given = temporary;
        EXPECT_EQ(fs::path(temporary).parent_path(), dir.path());
        writing("new\n")(temporary);
    });
    // Had the writer been given the output path itself, a reader could have seen the file half
    // written.
    EXPECT_NE(given, path);
    EXPECT_EQ(read_file(path), "new\n");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.xlsx"});
}

TEST(replace_file_by, a_writer_that_fails_leaves_the_old_file_and_no_temporary_one) {
    const scratch_dir dir;
    const std::string path = dir.write("out.xlsx", "old\n");
    // The writer leaves real bytes behind before it throws, so there is a file to clean up. Its
    // exception must still reach the caller after the cleanup.
    EXPECT_THROW(replace_file_by(path.c_str(),
                                 [](const std::string& temporary) {
                                     writing("half")(temporary);
                                     throw output_error(temporary, "the writer failed");
                                 }),
                 output_error);
    EXPECT_EQ(read_file(path), "old\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.xlsx"});
}

TEST(replace_file_by, writes_a_pipe_in_place) {
    const scratch_dir dir;
    const fs::path fifo = dir.path() / "out.xlsx";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = read_file(fifo); });
    // The pipe must survive as a pipe: a file renamed over it would take its name and leave the
    // reader waiting.
    replace_file_by(fifo.c_str(), writing("through the pipe\n"));
    reader.join();
    EXPECT_EQ(received, "through the pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.xlsx"});
}

// Paths that no file can be written at, and what each one reports.
struct unwritable_path {
    std::string path;  // relative to a scratch folder, which itself is ""
    // A part of the exception's text, searched for within the whole message.
    std::string message;
};

// In turn: a parent folder that does not exist, the scratch folder itself, and a parent that is a
// regular file. The last message is the system's own text for ENOTDIR.
const unwritable_path unwritable_paths[] = {
    {"no/such/folder/out.csv", "cannot write in folder"},
    {"", "is a folder, not a file"},
    {"file.txt/out.csv", "Not a directory"},
};

TEST(replace_file_content, reports_what_it_cannot_write) {
    for (const unwritable_path& c : unwritable_paths) {
        const scratch_dir dir;
        // The third case needs this regular file to stand where its path expects a folder.
        dir.write("file.txt", "");
        // Joining an empty relative path adds a trailing separator, so the second case names the
        // scratch folder with a slash at its end.
        const std::string path = (dir.path() / c.path).string();
        try {
            replace_file_content(path.c_str(), "new\n");
            ADD_FAILURE() << path << " was written";
        } catch (const output_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A truly empty path cannot come from the table, where it is joined to the folder, so it is
    // passed directly.
    EXPECT_THROW(replace_file_content("", "new\n"), output_error);
}

TEST(replace_file_content, reports_a_full_disk) {
    try {
        // The device opens normally and fails at each write with ENOSPC, so this reaches the error
        // of the write and not that of the opening.
        replace_file_content("/dev/full", "new\n");
        ADD_FAILURE() << "/dev/full took the content";
    } catch (const output_error& e) {
        EXPECT_STREQ(e.what(), "/dev/full: cannot write: No space left on device");
    }
}

TEST(check_output_path, refuses_what_cannot_be_written) {
    for (const unwritable_path& c : unwritable_paths) {
        const scratch_dir dir;
        dir.write("file.txt", "");
        const std::string path = (dir.path() / c.path).string();
        // The table is the one used for the real write, so the early check must refuse the same
        // paths. Here the kind of exception is enough and its text is not compared.
        EXPECT_THROW(check_output_path(path.c_str()), output_error) << path;
    }
    EXPECT_THROW(check_output_path(""), output_error);
}

TEST(check_output_path, creates_and_changes_nothing) {
    const scratch_dir dir;
    const std::string absent = (dir.path() / "absent.csv").string();
    const std::string present = dir.write("present.csv", "old\n");
    check_output_path(absent.c_str());
    check_output_path(present.c_str());
    // A device is an acceptable output although it is not a regular file.
    check_output_path("/dev/null");
    // A check that tried the path by opening it for writing could leave absent.csv behind or
    // truncate present.csv; the listing and the content would show either.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"present.csv"});
    EXPECT_EQ(read_file(present), "old\n");
}

creneau slot(date d, int length, int group, const char* name, topic mat) {
    // Fields not set below keep the values of a free slot.
    creneau c = free_creneau();
    c.date = d;
    c.length = length;
    c.group = group;
    // The length passed counts the bytes of the name without its terminating null.
    str_copy(name, static_cast<int>(std::string(name).size()), c.name);
    c.mat = mat;
    return c;
}

// The third name holds both a comma and quotes, so it is wrapped in quotes and each inner quote is
// doubled. The other names stay bare, and the free slot is written with group 0, none and _.
TEST(write_to_file, quotes_only_the_names_that_need_it) {
    const std::vector<creneau> edt = {
        slot({8, 2, 10, 2023}, 1, 0, "none", NOTHING),
        slot({16, 3, 10, 2023}, 2, 4, "Beta", INFO),
        slot({17, 3, 10, 2023}, 1, 1, "Smith, J. \"JS\"", ENGLISH),
        slot({18, 3, 10, 2023}, 1, 2, "Dupont", FRENCH),
    };
    const scratch_dir dir;
    const std::string path = (dir.path() / "out.csv").string();
    write_to_file(path.c_str(), edt.data(), static_cast<int>(edt.size()));
    // The two escaped bytes are the UTF-8 form of c with a cedilla. The literal is split after
    // them because a hex escape takes in all the hex digits that follow, and the next letter, a,
    // is one.
    EXPECT_EQ(read_file(path),
              "hour,day,month,year,length,group,colleur,matiere\n"
              "8,2,10,2023,1,0,none,_\n"
              "16,3,10,2023,2,4,Beta,Info\n"
              "17,3,10,2023,1,1,\"Smith, J. \"\"JS\"\"\",Anglais\n"
              "18,3,10,2023,1,2,Dupont,Fran\xC3\xA7"
              "ais\n");
}

// A run whose output cannot be written stops with status 3: a path refused
// before the search, or a disk that turns out full at the first write.
TEST(unwritable_output, stops_the_run_with_status_3) {
    const scratch_dir dir;
    // The first three paths can be refused before the search. The device passes that check and
    // fails when the first timetable is written.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {(dir.path() / "missing" / "out.csv").string(), "cannot write in folder"},
        {dir.path().string(), "is a folder, not a file"},
        {"", "the output path is empty"},
        {"/dev/full", "/dev/full: cannot write: No space left on device"},
    };
    for (const auto& [path, message] : cases) {
        const program_result run =
            run_program(program_path("rota_fixed"),
                        {example_path("creneaux.txt"), example_path("colleurs.txt"), path});
        EXPECT_FALSE(run.signaled);
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        const bool searched = run.out.find("Testing 5000 combinations") != std::string::npos;
        // The progress line on standard output tells whether the search began, which is expected
        // for the full device alone.
        EXPECT_EQ(searched, path == "/dev/full") << path;
    }
    EXPECT_TRUE(names_in(dir.path()).empty());
}

// An output path that names an input, by its own name or another, would
// replace it with the timetable: the run refuses it before reading anything.
TEST(output_onto_an_input, is_refused_and_leaves_the_input_alone) {
    const scratch_dir dir;
    // The run works on copies, so a failure of this protection would damage the scratch folder and
    // not the examples.
    const std::string slots = dir.write("creneaux.txt", read_file(example_path("creneaux.txt")));
    const std::string examiners =
        dir.write("colleurs.txt", read_file(example_path("colleurs.txt")));
    const std::string link = (dir.path() / "link.csv").string();
    // The link has another name than the examiner file, so comparing path strings would miss that
    // both are one file.
    std::filesystem::create_symlink(examiners, link);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {slots, "is the slot file"},
        {link, "is the examiner file"},
    };
    for (const auto& [path, message] : cases) {
        const program_result run =
            run_program(program_path("rota_fixed"), {slots, examiners, path});
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Testing"), std::string::npos) << run.out;
    }
    EXPECT_EQ(read_file(slots), read_file(example_path("creneaux.txt")));
    EXPECT_EQ(read_file(examiners), read_file(example_path("colleurs.txt")));
}

// The timetable CSV of the example: a header, 198 slots, eight fields each.
void expect_whole_timetable(const std::string& csv) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    ASSERT_EQ(csv.rfind("hour,day,month,year,length,group,colleur,matiere\n", 0), 0u) << csv;
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(csv.back(), '\n');
    // One header and 198 slots make 199 line ends. Eight fields need seven commas a line, 1393 in
    // all, which holds while no name contains a comma.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 199);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), ','), 199 * 7);
}

TEST(killed_run, leaves_a_whole_timetable) {
    using namespace std::chrono;
    for (const int delay_ms : {0, 5, 50, 300}) {
        const scratch_dir dir;
        const fs::path out = dir.path() / "out.csv";
        const pid_t pid =
            start_program(program_path("rota_fixed"),
                          {example_path("creneaux.txt"), example_path("colleurs.txt"), out},
                          "/dev/null", "/dev/null");
        // The file appears at the first improvement; the kill then falls at
        // some point of the rest of the search, or after its end.
        const auto give_up = steady_clock::now() + seconds(60);
        // If no file appears within a minute the loop gives up, and the checks on the content then
        // fail instead of hanging.
        while (!fs::exists(out) && steady_clock::now() < give_up) {
            std::this_thread::sleep_for(microseconds(200));
        }
        std::this_thread::sleep_for(milliseconds(delay_ms));
        // SIGKILL cannot be caught, so no handler can tidy up and the output must be whole at each
        // moment. A run that has already ended stays a zombie until the wait, so its pid is still
        // its own.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        expect_whole_timetable(read_file(out));
    }
}

// A signal that comes while the temporary file is half written: the file
// grows past the process's size limit, and that write's SIGXFSZ raises it.
int signal_mid_write = 0;
// The handler receives only the number of SIGXFSZ, so the signal to send on comes from the global,
// set before the handler is installed.
extern "C" void raise_signal_mid_write(int) { raise(signal_mid_write); }

struct stopped_write {
    const char* name;
    int sig;
    bool ignored;     // by the process before it asks for the removal
    bool ends_by_it;  // else the write fails, and the process exits with 3
};

class write_stopped_by : public testing::TestWithParam<stopped_write> {};

TEST_P(write_stopped_by, a_signal_leaves_the_output_and_no_temporary_file) {
    const stopped_write& c = GetParam();
    const scratch_dir dir;
    const std::string path = dir.write("out.csv", "the timetable before\n");
    // The handlers, the size limit and the death by signal stay in a child process and spare the
    // test program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(60);  // a child that hangs ends all the same
        // The signal must already be ignored when the removal is set up, since the case is about a
        // process that starts that way. Raising it then does nothing, and the write fails by the
        // size limit instead.
        if (c.ignored) signal(c.sig, SIG_IGN);
        remove_temporary_file_on_signals();
        signal_mid_write = c.sig;
        signal(SIGXFSZ, raise_signal_mid_write);
        // The content is 1048576 bytes against a limit of 4096, so the signal comes when part of
        // the file is already written.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            replace_file_content(path.c_str(), std::string(1 << 20, 'x'));
        } catch (const output_error&) {
            // Leaving by _exit runs no destructors or exit handlers, so the child does not destroy
            // its copy of the scratch folder object while the parent still needs the folder.
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The child must die of the signal itself, so that its parent sees the true cause and not an
    // ordinary exit code.
    if (c.ends_by_it) {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.sig);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 3);
    }
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"out.csv"});
    EXPECT_EQ(read_file(path), "the timetable before\n");
}

// The names become test name suffixes, which must be unique; SIGHUP is used twice, so the signal
// number alone would not do.
INSTANTIATE_TEST_SUITE_P(signals, write_stopped_by,
                         testing::Values(stopped_write{"SIGINT", SIGINT, false, true},
                                         stopped_write{"SIGTERM", SIGTERM, false, true},
                                         stopped_write{"SIGHUP", SIGHUP, false, true},
                                         stopped_write{"SIGHUP_ignored", SIGHUP, true, false}),
                         [](const testing::TestParamInfo<stopped_write>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
