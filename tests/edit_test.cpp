// Tests of rota_tool edit without a browser: drops of colles on the small
// class, the verdict of every drop against what check reports after it, the
// session's saves and versions, and the server's refusals over real sockets.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <set>
#include <stop_token>
#include <thread>

#include "edit/draft.h"
#include "edit/edit_server.h"
#include "edit/edit_session.h"
#include "output_file.h"
#include "program_runs.h"
#include "small_class.h"
#include "tool_fixture.h"

namespace {

// Exercises the editor at three levels: plain functions on a draft, an edit_session on a scratch
// copy of the timetable, and the running rota_tool process reached through raw sockets. Most tests
// start from a parsed clean timetable and the class read from it, so the draft member must stand
// before the class member that is built from it. A drop gives back a new draft, which is compared
// as CSV text or handed to a save. Saves carry the version read earlier from the session's state,
// and a version that has gone stale is refused. The process tests learn port and token from the
// address that the program prints, then build their requests by hand, so that headers can be left
// out, forged, cut short or sent slowly.
struct clean_class {
    timetable_csv draft = read_draft(read_file(clean_csv), "clean.csv");
    check_class cls = read_check_class(tool_slots, tool_colleurs, draft);
};

// Looks a slot up by its line number in the CSV, not by its position in the vector. The result
// refers into the draft, so the draft has to outlive it. An unknown line throws, which ends the
// test with that number in the message.
const creneau& slot_on(const timetable_csv& draft, int line) {
    for (const csv_slot& row : draft.slots) {
        if (row.line == line) return row.slot;
    }
    throw std::out_of_range("no line " + std::to_string(line));
}

// A line of the draft as the CSV writes it, without its line feed.
std::string text_on(const timetable_csv& draft, int line) {
    return lines_of(draft_text(draft)).at(static_cast<size_t>(line - 1));
}

// Gives conflicts the wording that a drop's verdict uses, with the line in front, so that both can
// be compared as sets. Order and repeats drop out of the comparison.
std::set<std::string> conflict_texts(const std::vector<conflict>& conflicts) {
    std::set<std::string> texts;
    for (const conflict& c : conflicts)
        texts.insert("line " + std::to_string(c.line) + ": " + c.message);
    return texts;
}

// Every rotation deviation of a check, as a drop's verdict words it.
std::set<std::string> deviation_texts(const check_report& report) {
    std::set<std::string> texts;
    for (const group_check& group : report.groups) {
        for (const group_week& week : group.weeks) {
            for (const deviation& dev : week.deviations) {
                // Weeks are counted from 0 in the report and from 1 in messages: week 0 of group 2
                // becomes "group 2, week 1: ...". Without the added 1 no text would match a
                // verdict's.
                texts.insert("group " + std::to_string(group.group) + ", week " +
                             std::to_string(week.week + 1) + ": " + dev.message);
            }
        }
    }
    return texts;
}

}  // namespace

TEST(EditDraft, WritesBackWhatItReads) {
    const clean_class c;
    EXPECT_EQ(draft_text(c.draft), read_file(clean_csv));
}

TEST(EditDraft, KeepsTheRoomsOfEachSlotWhenColleMoves) {
    const std::string rooms = clean_csv_with_rooms();
    const timetable_csv draft = read_draft(rooms, "rooms.csv");
    EXPECT_EQ(draft_text(draft), rooms);
    const check_class cls = read_check_class(tool_slots, tool_colleurs, draft);
    const timetable_csv after = dropped(draft, cls, 3, 7);
    EXPECT_EQ(text_on(after, 1), "hour,day,month,year,length,group,colleur,matiere,salle");
    EXPECT_EQ(text_on(after, 3), "14,3,9,2024,1,2,Delta,Physique,R3");
    EXPECT_EQ(text_on(after, 7), "12,6,9,2024,1,1,Gamma,Anglais,R7");
}

TEST(EditDraft, RefusesALineThatIsNotASlot) {
    // Seven fields where the clean lines have eight: the matiere is gone. The error has to name
    // the file as it was given to read_draft and the line, here draft.csv and 5.
    const std::string text = edited_clean_csv(5, "10,4,9,2024,1,2,Alpha");
    try {
        read_draft(text, "draft.csv");
        FAIL() << "a draft with a broken line was read";
    } catch (const input_error& e) {
        EXPECT_TRUE(names_place(e.what(), "draft.csv", ":5: ")) << e.what();
    }
}

// A drop and the lines it leaves, as the CSV writes them.
struct drop_case {
    const char* name;
    int from;
    int to;
    std::vector<std::pair<int, std::string>> lines;
};

// GoogleTest finds this function by the type of its argument and prints the case by name. Without
// it a failure would show the bytes of the struct.
void PrintTo(const drop_case& drop, std::ostream* out) { *out << drop.name; }

class EditDrop : public testing::TestWithParam<drop_case> {};

TEST_P(EditDrop, LeavesTheLinesItShould) {
    const clean_class c;
    const drop_case& drop = GetParam();
    // The drop returns a new draft and the clean one stays as it was, which lets the test compare
    // the two below.
    const timetable_csv after = dropped(c.draft, c.cls, drop.from, drop.to);
    for (const auto& [line, text] : drop.lines) EXPECT_EQ(text_on(after, line), text) << line;
    const std::vector<std::string> before = lines_of(draft_text(c.draft));
    const std::vector<std::string> now = lines_of(draft_text(after));
    // The loop below indexes both vectors with one counter, so a difference in length has to end
    // the test here.
    ASSERT_EQ(before.size(), now.size());
    int changed = 0;
    for (size_t i = 0; i < now.size(); ++i) changed += before[i] != now[i] ? 1 : 0;
    // The cases list both lines of their drop, so the count must be 2. A third changed line would
    // fail here even though the listed lines are right.
    EXPECT_EQ(changed, static_cast<int>(drop.lines.size())) << "only the two lines change";
}

// Parameterised tests run under the prefix "Drops/", so their suite stays apart from the plain
// TEST(EditDrop, ...) ones below. The last argument makes the case name part of the test name, so
// it may hold only letters, digits and underscores and must not occur twice.
INSTANTIATE_TEST_SUITE_P(
    Drops, EditDrop,
    testing::Values(
        drop_case{"OntoAFreeSlotMoves",
                  3,
                  4,
                  {{3, "14,3,9,2024,1,0,none,_"}, {4, "14,3,9,2024,1,1,Gamma,Anglais"}}},
        drop_case{"OntoAColleSwaps",
                  3,
                  7,
                  {{3, "14,3,9,2024,1,2,Delta,Physique"}, {7, "12,6,9,2024,1,1,Gamma,Anglais"}}},
        // The colle keeps its hour, the two-hour slot left free its two hours.
        drop_case{"IntoATwoHourSlotKeepsItsLength",
                  3,
                  8,
                  {{3, "14,3,9,2024,1,0,none,_"}, {8, "14,6,9,2024,1,1,Gamma,Anglais"}}}),
    [](const testing::TestParamInfo<drop_case>& info) { return std::string(info.param.name); });

TEST(EditDrop, AFreedSlotTakesItsLengthFromTheSlotFile) {
    const clean_class c;
    const timetable_csv there = dropped(c.draft, c.cls, 3, 8);
    const timetable_csv back = dropped(there, c.cls, 8, 3);
    EXPECT_EQ(slot_on(back, 8).length, 2);
    EXPECT_EQ(draft_text(back), draft_text(c.draft));
}

TEST(EditDrop, RefusesWhatIsNotAColleOrNotALine) {
    const clean_class c;
    for (const auto& [from, to] : {std::pair{2, 3}, std::pair{3, 99}, std::pair{1, 3}}) {
        EXPECT_THROW(dropped(c.draft, c.cls, from, to), input_error) << from << " onto " << to;
    }
}

// Which rule a drop of the small class's colles breaks, and where the check says so.
struct verdict_case {
    const char* name;
    int from;
    int to;
    const char* rule;  // null: nothing breaks
};

void PrintTo(const verdict_case& v, std::ostream* out) { *out << v.name; }

class EditVerdict : public testing::TestWithParam<verdict_case> {};

TEST_P(EditVerdict, NamesTheRuleThatTheDropBreaks) {
    const clean_class c;
    const verdict_case& expected = GetParam();
    // One call judges the targets for the colle on the source line. The tests below look for the
    // target's line in the result.
    const std::vector<drop_verdict> verdicts = drop_verdicts(c.draft, c.cls, expected.from);
    const auto found = std::find_if(verdicts.begin(), verdicts.end(),
                                    [&](const drop_verdict& v) { return v.line == expected.to; });
    // A target that breaks nothing has no entry at all, rather than an entry with empty lists. The
    // end iterator is therefore the expected result, and the test must return before it is
    // dereferenced.
    if (expected.rule == nullptr) {
        EXPECT_EQ(found, verdicts.end());
        return;
    }
    ASSERT_NE(found, verdicts.end());
    std::set<std::string> rules;
    // Hard rules and rotation rules go into one set, since a case names a rule without saying
    // which list it belongs to. Further broken rules beside the expected one are allowed.
    for (const broken_rule& rule : found->hard) rules.insert(rule.rule);
    for (const broken_rule& rule : found->rotation) rules.insert(rule.rule);
    EXPECT_EQ(rules.count(expected.rule), 1u) << testing::PrintToString(rules);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, EditVerdict,
    testing::Values(verdict_case{"ParallelFreeSlot", 3, 4, nullptr},
                    verdict_case{"SwapInTheWeek", 3, 7, nullptr},
                    verdict_case{"ExaminerNotFree", 3, 2, "unavailable_examiner"},
                    verdict_case{"TwoHourSlot", 3, 8, "wrong_length"},
                    verdict_case{"ExaminerAlreadyBusy", 3, 11, "examiner_twice"},
                    verdict_case{"GroupAlreadyBusy", 3, 25, "group_overlap"},
                    verdict_case{"AnotherWeek", 3, 10, "subject_week"},
                    verdict_case{"MathsInTheWeekWithout", 9, 2, "maths_week"}),
    [](const testing::TestParamInfo<verdict_case>& info) { return std::string(info.param.name); });

// Every drop of every colle: its verdict names exactly the conflicts and the
// deviations that the check finds after it and not before, though it only
// reads the days and the groups touched.
TEST(EditVerdict, AgreesWithTheCheckOfTheWholeTimetable) {
    // Not const, unlike in the other tests, because the draft is replaced just below by one that
    // already holds a conflict. The class still comes from the clean draft.
    clean_class c;
    // A conflict already there stays out of the verdicts.
    c.draft = dropped(c.draft, c.cls, 3, 11);
    const std::set<std::string> before =
        conflict_texts(check_timetable(c.draft, c.cls, 0).conflicts);
    const std::set<std::string> deviations_before =
        deviation_texts(check_timetable(c.draft, c.cls, 0));
    ASSERT_FALSE(before.empty());
    for (const csv_slot& source : c.draft.slots) {
        // A free slot cannot be the source of a drop; dropped throws input_error for it.
        if (!is_taken(source.slot)) continue;
        std::vector<drop_verdict> verdicts = drop_verdicts(c.draft, c.cls, source.line);
        for (const csv_slot& target : c.draft.slots) {
            if (target.line == source.line) continue;
            std::set<std::string> expected;
            // The slow and plain way to the answer: make the drop, check the whole timetable and
            // keep what was not there before. With A before and A and B after, the expected set is
            // B alone. A conflict that the drop removes is not reported.
            for (const std::string& text : conflict_texts(
                     check_timetable(dropped(c.draft, c.cls, source.line, target.line), c.cls, 0)
                         .conflicts)) {
                if (before.count(text) == 0) expected.insert(text);
            }
            std::set<std::string> judged;
            std::set<std::string> judged_rotation;
            // A target without a verdict leaves both sets empty, which is right only if the full
            // check finds nothing new either. The comparison thus also covers the targets that
            // drop_verdicts leaves out.
            for (const drop_verdict& v : verdicts) {
                if (v.line != target.line) continue;
                for (const broken_rule& rule : v.hard) judged.insert(rule.message);
                for (const broken_rule& rule : v.rotation) judged_rotation.insert(rule.message);
            }
            // Comparing whole sets catches both kinds of error: a rule that the verdict misses and
            // one that it names although the check does not.
            EXPECT_EQ(judged, expected) << source.line << " onto " << target.line;
            std::set<std::string> expected_rotation;
            for (const std::string& text : deviation_texts(check_timetable(
                     dropped(c.draft, c.cls, source.line, target.line), c.cls, 0))) {
                if (deviations_before.count(text) == 0) expected_rotation.insert(text);
            }
            EXPECT_EQ(judged_rotation, expected_rotation) << source.line << " onto " << target.line;
        }
    }
}

namespace {

// A copy of the clean timetable in a scratch folder, open in a session.
struct saved_copy {
    // The order of the members matters. The folder must exist before the file is written, and the
    // path must be known before the session opens it. On destruction the session goes first and
    // the folder last.
    scratch_dir scratch;
    std::string path = scratch.write("rota.csv", read_file(clean_csv));
    edit_session session{{tool_slots, tool_colleurs, path}};

    // Starts from the clean timetable on each call, not from what the session last saved. So
    // moved(3, 7) after a save of moved(3, 4) is a different draft, not a second drop on top of
    // the first.
    std::string moved(int from, int to) {
        const clean_class c;
        return draft_text(dropped(c.draft, c.cls, from, to));
    }
};

}  // namespace

TEST(EditSession, SavesTheDraftAndKeepsThePreviousFile) {
    saved_copy copy;
    // The version has to be read before the save, as a page does when it loads. A save that
    // succeeds raises it by one, and the next save must send the new number.
    const int version = copy.session.state()["version"];
    const std::string draft = copy.moved(3, 4);
    const save_outcome outcome = copy.session.save(draft, version);
    EXPECT_TRUE(outcome.saved) << outcome.message;
    EXPECT_EQ(outcome.version, version + 1);
    EXPECT_EQ(read_file(copy.path), draft);
    EXPECT_EQ(read_file(copy.path + ".bak"), read_file(clean_csv));
    // The exact list of names shows that a save leaves no temporary file behind.
    EXPECT_EQ(names_in(copy.scratch.path()),
              (std::vector<std::string>{"rota.csv", "rota.csv.bak"}));

    const save_outcome again = copy.session.save(copy.moved(3, 7), outcome.version);
    EXPECT_TRUE(again.saved);
    EXPECT_EQ(read_file(copy.path + ".bak"), draft) << "the .bak is the file before each save";
}

// What makes a page's version stale after it read the file, and so its save.
struct stale_case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing. The version is
    // passed in for the case that itself saves and needs a valid one.
    void (*change)(saved_copy& copy, int version);
};

TEST(EditSession, RefusesASaveFromAPageThatReadAnOlderFile) {
    const std::vector<stale_case> cases{
        {"saved from another page",
         [](saved_copy& copy, int version) {
             // An ASSERT inside the lambda returns from the lambda alone. A failed save is
             // recorded, but the loop goes on to the checks that follow.
             ASSERT_TRUE(copy.session.save(copy.moved(3, 4), version).saved);
         }},
        {"changed on disk",
         [](saved_copy& copy, int) { copy.scratch.write("rota.csv", copy.moved(3, 7)); }},
    };
    for (const stale_case& c : cases) {
        saved_copy copy;
        const int version = copy.session.state()["version"];
        c.change(copy, version);
        // Read after the change and before the stale save, so it holds what the other page or the
        // disk left. The stale draft, moved(3, 10), differs from both, so an overwrite would show.
        const std::string left = read_file(copy.path);
        const save_outcome stale = copy.session.save(copy.moved(3, 10), version);
        EXPECT_FALSE(stale.saved) << c.name;
        EXPECT_GT(stale.version, version) << c.name << ": the answer gives the file's version";
        EXPECT_NE(stale.message.find("another page"), std::string::npos) << stale.message;
        EXPECT_EQ(read_file(copy.path), left) << c.name;
        // The session must take up the file as it now stands, also when it was changed on disk
        // without going through the session.
        EXPECT_EQ(copy.session.state()["csv"], left) << c.name << ": a reload shows the file";
    }
}

// A link standing at the .bak: the save replaces the link, and writes
// nothing where it leads.
TEST(EditSession, WritesTheBakInPlaceOfALinkNotThroughIt) {
    // The first target exists, the second does not. Writing through the link would spoil
    // precious.csv in one case and create elsewhere.csv in the other, which the list of names at
    // the end would show.
    for (const char* target : {"precious.csv", "elsewhere.csv"}) {
        saved_copy copy;
        const std::string precious = copy.scratch.write("precious.csv", "not a timetable\n");
        std::filesystem::create_symlink(copy.scratch.path(target), copy.path + ".bak");
        const int version = copy.session.state()["version"];
        ASSERT_TRUE(copy.session.save(copy.moved(3, 4), version).saved) << target;
        EXPECT_EQ(read_file(precious), "not a timetable\n") << target;
        // is_symlink looks at the name itself and does not follow it, so it tells a real file from
        // a link that leads to one.
        EXPECT_FALSE(std::filesystem::is_symlink(copy.path + ".bak")) << target;
        EXPECT_EQ(read_file(copy.path + ".bak"), read_file(clean_csv)) << target;
        EXPECT_EQ(names_in(copy.scratch.path()),
                  (std::vector<std::string>{"precious.csv", "rota.csv", "rota.csv.bak"}))
            << target;
    }
}

// A timetable that is a link to its own .bak: the first save would keep the
// draft in place of the file, and so keep nothing.
TEST(EditSession, RefusesATimetableThatIsItsOwnBakByALink) {
    const scratch_dir scratch;
    const std::string bak = scratch.write("rota.csv.bak", read_file(clean_csv));
    std::filesystem::create_symlink(bak, scratch.path("rota.csv"));
    try {
        // The refusal is due when the session opens, before any save could touch the file.
        // Reaching FAIL means that the constructor accepted the pair.
        edit_session session({tool_slots, tool_colleurs, scratch.path("rota.csv")});
        FAIL() << "a timetable that is its own .bak was opened";
    } catch (const output_error& e) {
        EXPECT_EQ(std::string(e.what()), bak + ": is the timetable " + scratch.path("rota.csv") +
                                             "; the .bak of a save would replace it");
    }
    EXPECT_EQ(read_file(bak), read_file(clean_csv));
}

// Once, a save after the timetable vanished replaced a good .bak with an
// empty file: the .bak keeps the last file that read as a timetable.
TEST(EditSession, KeepsTheLastGoodFileInTheBakWhenTheTimetableIsGoneOrBroken) {
    // A null second value means that the file is removed. An empty string means that it stays but
    // holds nothing.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"vanished", nullptr}, {"emptied", ""}, {"broken", "hour,day\n1,2\n"}};
    for (const auto& [name, left] : cases) {
        saved_copy copy;
        const int version = copy.session.state()["version"];
        const std::string first = copy.moved(3, 4);
        // After this save the file holds the first draft and the .bak the clean timetable. The
        // damage below then destroys the one copy of the first draft on disk.
        ASSERT_TRUE(copy.session.save(first, version).saved) << name;
        if (left == nullptr) {
            std::filesystem::remove(copy.path);
        } else {
            copy.scratch.write("rota.csv", left);
        }
        // version + 1 is what the save above returned, so the refusal is due to the damage alone.
        // Its answer carries the version with which the same draft can be sent again, and the next
        // line uses it.
        const save_outcome stale = copy.session.save(copy.moved(3, 7), version + 1);
        ASSERT_FALSE(stale.saved) << name << ": the file changed";
        ASSERT_TRUE(copy.session.save(copy.moved(3, 7), stale.version).saved) << name;
        EXPECT_EQ(read_file(copy.path), copy.moved(3, 7)) << name;
        // The .bak must hold the first draft, not the clean timetable it held before and not the
        // damaged content. As rota.csv no longer has that text, the session must have kept it from
        // an earlier read or save.
        EXPECT_EQ(read_file(copy.path + ".bak"), first) << name;
    }
}

TEST(EditSession, AFailedSaveChangesNothingAndSaysWhy) {
    saved_copy copy;
    const int version = copy.session.state()["version"];
    // A draft that does not read is refused by an exception, not by an outcome with saved false.
    // The same version is used again below, so this failure must not use it up.
    EXPECT_THROW(copy.session.save("hour,day\n1,2\n", version), input_error);
    // A folder where the .bak goes: neither file can be written.
    std::filesystem::create_directory(copy.path + ".bak");
    try {
        copy.session.save(copy.moved(3, 4), version);
        FAIL() << "a save that cannot keep the previous file succeeded";
    } catch (const output_error& e) {
        EXPECT_NE(std::string(e.what()).find("rota.csv.bak"), std::string::npos) << e.what();
    }
    // The timetable must be untouched although the failure came from the .bak. Had it been
    // replaced first, the previous content would be lost.
    EXPECT_EQ(read_file(copy.path), read_file(clean_csv));
    std::filesystem::remove(copy.path + ".bak");
    // The version from before both failures is still accepted, so a page can repeat its save once
    // the obstacle is gone.
    EXPECT_TRUE(copy.session.save(copy.moved(3, 4), version).saved) << "the draft is still good";
}

TEST(EditServer, KnowsItsOwnHostAndOrigin) {
    struct header_case {
        const char* value;
        bool host;
        bool origin;
    };
    for (const header_case& h : std::vector<header_case>{
             {"127.0.0.1:8123", true, false},
             {"localhost:8123", true, false},
             {"http://127.0.0.1:8123", false, true},
             {"http://localhost:8123", false, true},
             {"", false, true},
             {"127.0.0.1:81234", false, false},
             {"127.0.0.1", false, false},
             {"evil.example:8123", false, false},
             {"localhost.evil.example:8123", false, false},
             {"http://evil.example:8123", false, false},
             {"https://127.0.0.1:8123", false, false},
             {"null", false, false},
         }) {
        EXPECT_EQ(is_own_host(h.value, 8123), h.host) << h.value;
        EXPECT_EQ(is_own_origin(h.value, 8123), h.origin) << h.value;
    }
    EXPECT_NE(random_token(), random_token());
    // Other tests cut the token out of the path by this length: 32 characters after the first
    // slash.
    EXPECT_EQ(random_token().size(), 32u);
}

namespace {

using std::chrono::steady_clock;
// Bounds both the wait for the address at the start and the wait for the end after a signal, so a
// program that hangs fails the test instead of blocking it.
constexpr auto patience = std::chrono::seconds(15);

// rota_tool edit started on a copy of the clean timetable, on a free port.
class running_editor {
  public:
    explicit running_editor(const std::vector<std::string>& wrapper = {}) {
        csv_ = scratch_.write("rota.csv", read_file(clean_csv));
        std::vector<std::string> args{"edit", tool_slots, tool_colleurs, csv_, "--no-open"};
        std::string program = program_path("rota_tool");
        // With a wrapper, its first word becomes the program, and its other words go in front of
        // rota_tool and the arguments. {"/bin/sh", "-c", script, "sh"} thus runs /bin/sh -c script
        // sh rota_tool edit and so on. The program is inserted first and the words before it
        // second, which gives that order.
        if (!wrapper.empty()) {
            args.insert(args.begin(), program);
            args.insert(args.begin(), wrapper.begin() + 1, wrapper.end());
            program = wrapper.front();
        }
        pid_ = start_program(program, args, scratch_.path("out"), scratch_.path("err"));
        const auto deadline = steady_clock::now() + patience;
        // Waits for the first line of the output and gives up early when the program has ended,
        // for instance on a refused timetable.
        while (address_.empty() && steady_clock::now() < deadline && !ended()) {
            const std::string out = read_file(scratch_.path("out"));
            // The address counts only once its line feed is there. The file may be read while the
            // program is still writing, and half an address would give a wrong port or token.
            if (out.find('\n') != std::string::npos) address_ = out.substr(0, out.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (address_.empty())
            throw std::runtime_error("no address: " + read_file(scratch_.path("err")));
        const size_t port_at = address_.find(':', 7) + 1;
        const size_t path_at = address_.find('/', port_at);
        port_ = std::stoi(address_.substr(port_at, path_at - port_at));
        path_ = address_.substr(path_at);
    }

    ~running_editor() {
        // The signal goes only to a child not yet waited for, since the system may give a reaped
        // pid to another process. Waiting after the kill also makes sure that the program is gone
        // before the scratch folder is removed.
        if (!ended()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // A copy would kill and wait for the same child a second time.
    running_editor(const running_editor&) = delete;
    running_editor& operator=(const running_editor&) = delete;

    const std::string& address() const { return address_; }
    int port() const { return port_; }
    const std::string& path() const { return path_; }  // "/TOKEN/"
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    const std::string& csv() const { return csv_; }
    std::string out() const { return read_file(scratch_.path("out")); }

    // Sends the signal and waits, for a bounded time, for the end; the exit
    // status, or -1 when it is still running.
    int stop_with(int sig) {
        kill(pid_, sig);
        const auto deadline = steady_clock::now() + patience;
        while (!ended() && steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A program that the signal itself ended did not exit, so it also gives -1. A 0 therefore
        // proves that the editor caught the signal and finished in order.
        return ended() && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }

  private:
    bool ended() {
        // waitpid reports the end of a child once and fails on later calls, so the result is
        // remembered. Until done_ is set, status_ says nothing about the end.
        if (!done_ && waitpid(pid_, &status_, WNOHANG) == pid_) done_ = true;
        return done_;
    }

    scratch_dir scratch_;
    std::string csv_;
    pid_t pid_ = 0;
    int status_ = 0;
    bool done_ = false;
    std::string address_;
    int port_ = 0;
    std::string path_;
};

// A raw connection to the editor on 127.0.0.1, closed with the object.
class client_socket {
  public:
    // A failed connect does not throw. It leaves connected_ false, after which send_text returns
    // false and answer returns an empty string.
    explicit client_socket(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~client_socket() { close(fd_); }
    client_socket(const client_socket&) = delete;
    client_socket& operator=(const client_socket&) = delete;

    bool connected() const { return connected_; }
    int fd() const { return fd_; }

    bool send_text(std::string_view text) {
        // MSG_NOSIGNAL matters because the server may close the connection while a test still
        // sends. Without it the write would raise SIGPIPE and end the whole test program. A send
        // that took only part of the text counts as failed.
        return connected_ && send(fd_, text.data(), text.size(), MSG_NOSIGNAL) ==
                                 static_cast<ssize_t>(text.size());
    }

    // What the server answers until it closes the connection, as much of it
    // as comes within `wait`.
    std::string answer(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        std::string answer;
        const auto deadline = steady_clock::now() + wait;
        char buffer[4096];
        while (connected_ && steady_clock::now() < deadline) {
            pollfd readable{fd_, POLLIN, 0};
            // Polls in steps of 50 ms so that the deadline is looked at even when nothing comes.
            // recv is called only when something can be read or the connection has ended, so it
            // does not block past the deadline.
            if (poll(&readable, 1, 50) <= 0) continue;
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            // 0 means that the server closed the connection, a negative value that it broke. What
            // came before is still returned.
            if (n <= 0) break;
            answer.append(buffer, static_cast<size_t>(n));
        }
        return answer;
    }

  private:
    int fd_;
    bool connected_ = false;
};

// Sends one raw HTTP request to 127.0.0.1 and returns the whole answer, as
// much of it as came in time.
std::string answer_to(int port, const std::string& request) {
    client_socket client(port);
    client.send_text(request);
    return client.answer();
}

// The status code at the start of an answer, 0 when there is none.
int status_in(const std::string& answer) {
    // "HTTP/1.1 " has 9 characters and the code 3 more, hence at least 12. "HTTP/1.1 408 Request
    // Timeout" gives 408.
    if (!answer.starts_with("HTTP/1.1 ") || answer.size() < 12) return 0;
    return std::stoi(answer.substr(9, 3));
}

// The answer's status code, 0 when none came in time.
int status_of(int port, const std::string& request) { return status_in(answer_to(port, request)); }

// The answer's body, after its headers.
std::string body_of(const std::string& answer) {
    // An empty line ends the headers. Its four characters \r\n\r\n are skipped, so the body starts
    // at start + 4.
    const size_t start = answer.find("\r\n\r\n");
    return start == std::string::npos ? "" : answer.substr(start + 4);
}

// Adds no Host or Origin of its own, so a test can leave them out or forge them. The length is
// taken from the body. "Connection: close" makes the server end the connection after its answer,
// without which answer() would wait out its 5 s.
std::string request(const std::string& method, const std::string& path,
                    const std::vector<std::string>& headers, const std::string& body = "") {
    std::string text = method + " " + path + " HTTP/1.1\r\n";
    for (const std::string& header : headers) text += header + "\r\n";
    if (method == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "Connection: close\r\n\r\n" + body;
}

std::string view_body() { return nlohmann::json{{"csv", read_file(clean_csv)}}.dump(); }

}  // namespace

TEST(EditServer, AnswersThePageAndItsRequestsWithTheToken) {
    running_editor editor;
    EXPECT_EQ(editor.out(), editor.address() + "\n") << "the address alone on its line";
    const std::string host = "Host: " + editor.host();
    EXPECT_EQ(status_of(editor.port(), request("GET", editor.path(), {host})), 200);
    EXPECT_EQ(status_of(editor.port(), request("GET", editor.path() + "edit.js", {host})), 200);
    // The path is a slash, 32 characters of token and a slash. Its first 33 characters leave out
    // the last slash.
    EXPECT_EQ(status_of(editor.port(), request("GET", editor.path().substr(0, 33), {host})), 302)
        << "the address without its last slash leads to the page";
    EXPECT_EQ(status_of(editor.port(), request("GET", editor.path() + "api/state", {host})), 200);
    EXPECT_EQ(
        status_of(editor.port(), request("POST", editor.path() + "api/view",
                                         {host, "Origin: http://" + editor.host()}, view_body())),
        200);
    EXPECT_EQ(
        status_of(editor.port(), request("GET", editor.path(),
                                         {"Host: localhost:" + std::to_string(editor.port())})),
        200);
}

// A request that the server must refuse, and the status it refuses it with.
struct refusal {
    const char* name;
    int status;
};

TEST(EditServer, RefusesWhatDoesNotComeFromItsOwnPage) {
    running_editor editor;
    const std::string host = "Host: " + editor.host();
    const std::string token = editor.path().substr(1, 32);
    std::string wrong = token;
    // Changes one character to another that surely differs: an 'a' becomes 'b', and any other
    // becomes 'a'. The length stays right, so the refusal rests on the value.
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    const std::string api = editor.path() + "api/view";
    // One byte over the limit. The body is spaces and so not JSON either; the expected 413 instead
    // of 400 shows that the size is judged first.
    const std::string big(edit_body_limit + 1, ' ');
    // A wrong or absent token gives 403 even for a file that exists, and 404 is kept for requests
    // that carry the token. Writes without an Origin get as far as their body, hence the 400s. The
    // path with ".." arrives as written, because no HTTP library tidies it on the way.
    const std::vector<std::pair<refusal, std::string>> cases{
        {{"no token", 403}, request("GET", "/", {host})},
        {{"no token on a file", 403}, request("GET", "/edit.js", {host})},
        {{"a wrong token", 403}, request("GET", "/" + wrong + "/", {host})},
        {{"a foreign Host", 403}, request("GET", editor.path(), {"Host: evil.example"})},
        {{"a foreign Host with the port", 403},
         request("GET", editor.path(), {"Host: evil.example:" + std::to_string(editor.port())})},
        {{"no Host", 403}, request("GET", editor.path(), {})},
        {{"a foreign Origin on a write", 403},
         request("POST", api, {host, "Origin: http://evil.example"}, view_body())},
        {{"a cross-site write", 403},
         request("POST", api, {host, "Sec-Fetch-Site: cross-site"}, view_body())},
        {{"an oversized body", 413}, request("POST", api, {host}, big)},
        {{"a body that is not JSON", 400}, request("POST", api, {host}, "{\"csv\": ")},
        {{"a body without the draft", 400}, request("POST", api, {host}, "{\"from\": 3}")},
        {{"a draft that does not read", 400},
         request("POST", api, {host}, R"({"csv": "hour,day\n1,2\n"})")},
        {{"a drop of a free slot", 400},
         request("POST", editor.path() + "api/drop", {host},
                 nlohmann::json{{"csv", read_file(clean_csv)}, {"from", 2}, {"to", 3}}.dump())},
        {{"a path outside its files", 404}, request("GET", editor.path() + "rota.csv", {host})},
        {{"a path up and out", 404}, request("GET", editor.path() + "../../etc/passwd", {host})},
        {{"an unknown request", 404}, request("POST", editor.path() + "api/delete", {host}, "{}")},
    };
    for (const auto& [expected, text] : cases) {
        EXPECT_EQ(status_of(editor.port(), text), expected.status) << expected.name;
    }
    // After all the refusals the file on disk must still be the clean timetable.
    EXPECT_EQ(read_file(editor.csv()), read_file(clean_csv));
}

// A number of a request that its field cannot hold, and the bounds that the
// refusal names.
struct number_case {
    const char* name;
    const char* route;
    nlohmann::json fields;
    const char* refusal;
};

TEST(EditServer, RefusesANumberOutOfItsFieldsRange) {
    running_editor editor;
    const std::string host = "Host: " + editor.host();
    // The numbers lie just past a bound, or would look valid if cut to 32 bits: 4294967297 is 2^32
    // + 1 and would become version 1, and 1099511627776 is 2^40 and would become seed 0. With both
    // lines out of range the refusal names "from". A value that is not a number is named by its
    // JSON type.
    const std::vector<number_case> cases{
        // 4294967299 and 4294967300 once wrapped to lines 3 and 4, and moved the colle.
        {"lines past an int",
         "api/drop",
         {{"from", 4294967299}, {"to", 4294967300}},
         R"("from" must be a whole number from 1 to 2147483647, not 4294967299)"},
        {"a target line past an int",
         "api/drop",
         {{"from", 3}, {"to", 4294967300}},
         R"("to" must be a whole number from 1 to 2147483647, not 4294967300)"},
        {"a line before the first",
         "api/drop",
         {{"from", 0}, {"to", 4}},
         R"("from" must be a whole number from 1 to 2147483647, not 0)"},
        {"a negative line",
         "api/verdicts",
         {{"from", -3}},
         R"("from" must be a whole number from 1 to 2147483647, not -3)"},
        {"a line with a fraction",
         "api/drop",
         {{"from", 3.5}, {"to", 4}},
         R"("from" must be a whole number from 1 to 2147483647, not 3.5)"},
        {"a line as text",
         "api/verdicts",
         {{"from", "3"}},
         R"("from" must be a whole number from 1 to 2147483647, not a JSON string)"},
        {"a line beyond every integer",
         "api/verdicts",
         {{"from", 1e30}},
         R"("from" must be a whole number from 1 to 2147483647, not 1e+30)"},
        {"a week past an int",
         "api/replan",
         {{"from_week", 2147483648U}},
         R"("from_week" must be a whole number from 1 to 2147483647, not 2147483648)"},
        {"a seed past 32 bits",
         "api/replan",
         {{"from_week", 2}, {"seed", 1099511627776}},
         R"("seed" must be a whole number from 0 to 4294967295, not 1099511627776)"},
        {"a negative seed",
         "api/replan",
         {{"from_week", 2}, {"seed", -1}},
         R"("seed" must be a whole number from 0 to 4294967295, not -1)"},
        {"a version past an int",
         "api/save",
         {{"version", 4294967297}},
         R"("version" must be a whole number from 1 to 2147483647, not 4294967297)"},
        {"a version as a boolean",
         "api/save",
         {{"version", true}},
         R"("version" must be a whole number from 1 to 2147483647, not a JSON boolean)"},
    };
    for (const number_case& c : cases) {
        nlohmann::json body = c.fields;
        // The clean timetable goes along in each body, so the number is the one thing wrong with
        // it.
        body["csv"] = read_file(clean_csv);
        const std::string answer =
            answer_to(editor.port(), request("POST", editor.path() + c.route, {host}, body.dump()));
        EXPECT_EQ(answer.substr(0, answer.find('\r')), "HTTP/1.1 400 Bad Request") << c.name;
        // The last argument turns off the exception for a body that is not JSON. An object without
        // "error" gives an empty string, which matches none of the refusals.
        EXPECT_EQ(nlohmann::json::parse(body_of(answer), nullptr, false).value("error", ""),
                  c.refusal)
            << c.name;
    }
    // The ends of the ranges get through to the session, which judges them.
    const nlohmann::json top{
        {"csv", read_file(clean_csv)}, {"from_week", 2147483647}, {"seed", 4294967295U}};
    const std::string answer =
        answer_to(editor.port(), request("POST", editor.path() + "api/replan", {host}, top.dump()));
    // The editor was started from a slot file and an examiner file, not a class file, so planning
    // again is refused for that reason. This message proves that the largest week and seed passed
    // the range check.
    EXPECT_NE(body_of(answer).find("planning again needs the class file"), std::string::npos)
        << answer.substr(0, answer.find('\r'));
    EXPECT_EQ(read_file(editor.csv()), read_file(clean_csv));
}

TEST(EditServer, StopsOnTerm) {
    running_editor editor;
    EXPECT_EQ(editor.stop_with(SIGTERM), 0);
}

// A shell's background job ignores SIGINT: the server takes it back.
TEST(EditServer, StopsOnCtrlCAlsoInTheBackground) {
    // An ignored signal stays ignored across exec, so the editor starts with SIGINT ignored. exec
    // also keeps the pid of the shell, so the signal sent to pid_ reaches the editor itself. The
    // last "sh" only fills $0, and "$@" is the program with its arguments.
    running_editor editor({"/bin/sh", "-c", "trap '' INT; exec \"$@\"", "sh"});
    EXPECT_EQ(editor.stop_with(SIGINT), 0);
}

namespace {

// Connections held as a careless or hostile client holds them: the idle ones
// never send, the slow ones send `opening` at once, then `request` a byte a
// second, from a thread, until the object goes or the request is all sent.
class holding_clients {
  public:
    // The sockets are held by pointer because client_socket can be neither copied nor moved. They
    // are all created before the thread starts, so the vectors do not change while it runs.
    holding_clients(int port, int idle, int slow, const std::string& request,
                    const std::string& opening = "") {
        for (int i = 0; i < idle; ++i) idle_.push_back(std::make_unique<client_socket>(port));
        for (int i = 0; i < slow; ++i) {
            slow_.push_back(std::make_unique<client_socket>(port));
            slow_.back()->send_text(opening);
        }
        // The request is captured by value: callers pass a temporary that is gone once the
        // constructor returns, while the thread still reads from it.
        feeder_ = std::jthread([this, request](std::stop_token stop) {
            for (size_t at = 0; at < request.size() && !stop.stop_requested(); ++at) {
                for (auto& client : slow_) client->send_text(request.substr(at, 1));
                // Twenty waits of 50 ms make up the second between two bytes. The stop is checked
                // after each of them, so destroying the object takes about 50 ms and not a full
                // second.
                for (int slice = 0; slice < 20 && !stop.stop_requested(); ++slice) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            }
        });
    }

    // Lets a test read the answer on a connection while the thread is still sending on it. Sending
    // and receiving at once on one socket is allowed.
    client_socket& slow(size_t i) { return *slow_.at(i); }

  private:
    std::vector<std::unique_ptr<client_socket>> idle_;
    std::vector<std::unique_ptr<client_socket>> slow_;
    std::jthread feeder_;  // last, so that it stops before the sockets close
};

std::string state_request(const running_editor& editor) {
    return request("GET", editor.path() + "api/state", {"Host: " + editor.host()});
}

}  // namespace

// Once, 16 clients sending a byte a second held off every request for as
// long as they went on, and 200 idle ones for 12 s.
TEST(EditServer, AnswersThePageAtOnceWhileSlowAndIdleClientsHoldConnections) {
    running_editor editor;
    const holding_clients holders(editor.port(), 200, 50, state_request(editor));
    // Six requests with pauses of half a second cover about 3 s. That is less than the 5 s after
    // which a slow request is cut, so the slow clients still hold their connections during the
    // measurements.
    for (int i = 0; i < 6; ++i) {
        const auto start = steady_clock::now();
        EXPECT_EQ(status_of(editor.port(), state_request(editor)), 200) << "request " << i;
        EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(2)) << "request " << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

// A request that comes a byte a second is cut 5 s after its first byte:
// answered 408 once its first line is known, else closed without a word.
TEST(EditServer, CutsARequestThatComesAByteASecond) {
    running_editor editor;
    const std::string whole = state_request(editor);
    // Keeps the line feed, so the opening is a complete request line. The rest of the request then
    // starts with the first header.
    const std::string first_line = whole.substr(0, whole.find('\n') + 1);
    struct slow_case {
        const char* name;
        std::string opening;
        int status;
    };
    for (const slow_case& c : {slow_case{"the first line slow", "", 0},
                               slow_case{"the headers slow", first_line, 408}}) {
        // What the opening has already sent is taken off the front of the slow part. At a byte a
        // second neither part would be complete within the 12 s that the test waits.
        holding_clients holder(editor.port(), 0, 1, whole.substr(c.opening.size()), c.opening);
        const auto start = steady_clock::now();
        const std::string answer = holder.slow(0).answer(std::chrono::seconds(12));
        // The 8 s leave 3 s of room over the cut at 5 s. The answer is awaited for up to 12 s, so
        // a cut that comes too late shows here as a time and not as a missing answer.
        EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(8)) << c.name;
        EXPECT_EQ(status_in(answer), c.status) << c.name << ": " << answer;
        // The connection closed without a word has no body to look at.
        if (c.status == 0) continue;
        EXPECT_NE(body_of(answer).find("did not come whole within 5 s"), std::string::npos)
            << c.name << ": " << body_of(answer);
    }
}

// A request without end where no length refuses it: it is cut at the limit,
// long before the client has sent it all, and answered 413 where the server
// knows what was asked.
TEST(EditServer, CutsARequestOverTheLimitBeforeReadingItWhole) {
    running_editor editor;
    // The most that the client would send, so that the test ends even against a server that reads
    // everything.
    constexpr size_t most_sent = 64 * 1024 * 1024;
    struct endless_case {
        const char* name;
        std::string head;
        std::string filler;  // sent again and again
        int status;
    };
    const std::string host = "Host: " + editor.host() + "\r\n";
    // Chunk sizes are hexadecimal: 10000 announces 65536 bytes, the length of the spaces that
    // follow. No last chunk is sent, the header gets no line feed, and neither does the first
    // line, so none of the three requests can become complete. With its first line unfinished a
    // request is not known, hence no status.
    const std::vector<endless_case> cases{
        {"a chunked body",
         "POST " + editor.path() + "api/view HTTP/1.1\r\n" + host +
             "Transfer-Encoding: chunked\r\n\r\n",
         "10000\r\n" + std::string(0x10000, ' ') + "\r\n", 413},
        {"a header without end", "GET " + editor.path() + " HTTP/1.1\r\n" + host + "X-Pad: ",
         std::string(0x10000, 'a'), 413},
        {"a first line without end", "GET /", std::string(0x10000, 'a'), 0},
    };
    for (const endless_case& c : cases) {
        client_socket client(editor.port());
        ASSERT_TRUE(client.send_text(c.head)) << c.name;
        size_t sent = 0;
        while (sent < most_sent) {
            pollfd ready{client.fd(), POLLIN | POLLOUT, 0};
            ASSERT_GT(poll(&ready, 1, 5000), 0) << c.name << ": neither reads nor answers";
            // An answer or a closed connection ends the sending. The check comes before the next
            // send, as the server may answer while it could still take more.
            if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) != 0) break;
            // Continues where the last send stopped, since a send may take only part. The chunk
            // filler has 65545 bytes, so after 70000 bytes the next one is at 4455. Starting over
            // at 0 would break the framing of the chunks.
            const size_t at = sent % c.filler.size();
            // poll promises room for some bytes, not for the whole filler. MSG_DONTWAIT takes what
            // fits and returns, where a blocking send could hang once the server stops reading.
            const ssize_t n = send(client.fd(), c.filler.data() + at, c.filler.size() - at,
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) sent += static_cast<size_t>(n);
        }
        // Ends only the sending side. The server sees the end of the request, and the answer can
        // still be read.
        shutdown(client.fd(), SHUT_WR);
        const std::string answer = client.answer();
        EXPECT_EQ(status_in(answer), c.status) << c.name << ": " << answer.substr(0, 200);
        // The count is of bytes handed to the system, which also holds some in its buffers, so it
        // runs ahead of what the server has read. That is why the bound is 32 MiB and not the
        // limit of 2 MiB.
        EXPECT_LT(sent, most_sent / 2) << c.name << ": the server read on past the limit";
        if (c.status == 0) continue;
        EXPECT_EQ(nlohmann::json::parse(body_of(answer), nullptr, false).value("error", ""),
                  "the request is over 2 MiB, the most that this server reads")
            << c.name;
    }
    // An ordinary request must still be served after the three cut ones.
    EXPECT_EQ(status_of(editor.port(), state_request(editor)), 200);
}

// Once, a stop waited for every slow client: 23 s for 20 of them.
TEST(EditServer, StopsWithinASecondWhateverTheConnections) {
    running_editor editor;
    const holding_clients holders(editor.port(), 10, 20, state_request(editor));
    // Long enough for the slow clients to have sent their first bytes, and well short of 5 s, so
    // their requests are still open when the signal comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto start = steady_clock::now();
    EXPECT_EQ(editor.stop_with(SIGINT), 0);
    EXPECT_LT(steady_clock::now() - start, std::chrono::milliseconds(1500));
}

TEST(EditServer, ExplainsAPortThatIsTaken) {
    running_editor first;
    // The second editor gets the port that the first one holds. It must end by itself with status
    // 2 and name the address, so that the reader knows which port to change.
    const program_result second = run_program(
        program_path("rota_tool"), {"edit", tool_slots, tool_colleurs, first.csv(), "--no-open",
                                    "--port", std::to_string(first.port())});
    EXPECT_EQ(second.status, 2);
    EXPECT_NE(second.err.find("127.0.0.1:" + std::to_string(first.port())), std::string::npos)
        << second.err;
}

TEST(EditSession, RefusesToSaveOverItsSlotOrExaminerFile) {
    const scratch_dir scratch;
    // Copies in a scratch folder, so that a session that did accept one of them could not write
    // over the shared fixtures.
    const std::string slots = scratch.write("creneaux.txt", read_file(tool_slots));
    const std::string colleurs = scratch.write("colleurs.txt", read_file(tool_colleurs));
    for (const std::string& input : {slots, colleurs}) {
        try {
            edit_session session({slots, colleurs, input});
            FAIL() << "an input opened as the timetable";
        } catch (const output_error& e) {
            // The message must say which role the file plays, because the same path was given
            // twice.
            EXPECT_NE(std::string(e.what()).find(input == slots ? "slot file" : "examiner file"),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(read_file(slots), read_file(tool_slots));
}

// The .bak of the timetable named as one of the files read: refused before
// anything is written, as the timetable itself is.
TEST(EditServer, RefusesABakThatIsOneOfItsInputs) {
    const std::string small_class =
        std::string(ROTA_SOURCE_DIR) + "/tests/fixtures/class/small.toml";
    struct bak_case {
        const char* name;
        std::string input;      // the content of rota.csv.bak, read as this input
        std::string timetable;  // the content of rota.csv
        std::vector<std::string> args;
        const char* role;
    };
    // "rota.csv.bak" and "rota.csv" among the arguments are placeholders, replaced further down by
    // the full paths in the scratch folder of the case. The class file case needs the timetable
    // that belongs to its class.
    const std::vector<bak_case> cases{
        {"the slot file",
         read_file(tool_slots),
         read_file(clean_csv),
         {"edit", "rota.csv.bak", tool_colleurs, "rota.csv", "--no-open"},
         "the slot file"},
        {"the examiner file",
         read_file(tool_colleurs),
         read_file(clean_csv),
         {"edit", tool_slots, "rota.csv.bak", "rota.csv", "--no-open"},
         "the examiner file"},
        {"the class file",
         read_file(small_class),
         small_class_csv,
         {"edit", "--class", "rota.csv.bak", "rota.csv", "--no-open"},
         "the class file"},
    };
    for (const bak_case& c : cases) {
        const scratch_dir scratch;
        const std::string bak = scratch.write("rota.csv.bak", c.input);
        const std::string csv = scratch.write("rota.csv", c.timetable);
        // Killed, and so failed, should the editor start and serve.
        std::vector<std::string> args{"-s", "KILL", "20", program_path("rota_tool")};
        for (const std::string& arg : c.args) {
            args.push_back(arg == "rota.csv.bak" ? bak : arg == "rota.csv" ? csv : arg);
        }
        // timeout passes on the exit status of the program it runs, so the 2 below is the editor's
        // own.
        const program_result run = run_program("/usr/bin/timeout", args);
        EXPECT_EQ(run.status, 2) << c.name;
        // The path appears twice because the .bak and the input are the same file. The whole text
        // is compared, so nothing else may be printed to the error output.
        EXPECT_EQ(run.err,
                  bak + ": is " + c.role + " " + bak + "; the .bak of a save would replace it\n")
            << c.name;
        EXPECT_EQ(read_file(bak), c.input) << c.name;
        EXPECT_EQ(read_file(csv), c.timetable) << c.name;
        EXPECT_EQ(names_in(scratch.path()), (std::vector<std::string>{"rota.csv", "rota.csv.bak"}))
            << c.name;
    }
}

TEST(EditServer, RefusesATimetableThatDoesNotRead) {
    const scratch_dir scratch;
    const std::string csv = scratch.write("broken.csv", edited_clean_csv(5, "10,4,9,2024"));
    const program_result run = run_program(program_path("rota_tool"),
                                           {"edit", tool_slots, tool_colleurs, csv, "--no-open"});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(names_place(run.err, csv, ":5: ")) << run.err;
    // No address is printed for an editor that does not serve, since whoever started it may take
    // that line as the sign that it is ready.
    EXPECT_EQ(run.out, "");
}
