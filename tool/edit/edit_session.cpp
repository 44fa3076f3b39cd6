// The editor's session over one timetable file.
#include "edit/edit_session.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <thread>

#include "edit/class_draft.h"
#include "edit/draft.h"
#include "export/run_outputs.h"
#include "model/class_file.h"
#include "model/class_warnings.h"
#include "model/wording.h"
#include "output_file.h"
#include "plan/plan_class.h"
#include "plan/progress_bar.h"

namespace {

// The files that the session reads, which neither the timetable nor its
// .bak may be: a save would replace them.
std::vector<run_input> inputs_of(const edit_files& files, const class_model* c) {
    // A session opened on a class file takes its inputs from that model; without one, `c` is null
    // and the slot and examiner files named on the command line are the inputs.
    if (c != nullptr) return class_inputs(*c);
    return {{files.slots, "the slot file"}, {files.colleurs, "the examiner file"}};
}

}  // namespace

// Opens in one of two modes, which the other methods tell apart by `class_`: a class file, or slot
// and examiner files. Both paths that a save writes are checked against the inputs before the
// timetable is read, and a timetable that does not parse throws here, so no session exists without
// a readable one.
edit_session::edit_session(const edit_files& files) : path_(files.timetable) {
    if (!files.class_file.empty()) {
        class_ = read_class_file(files.class_file);
        year_ = year_of(*class_);
    }
    std::vector<run_input> inputs = inputs_of(files, class_ ? &*class_ : nullptr);
    // Checked before the timetable joins the list, since it would otherwise be compared with
    // itself.
    check_not_an_input(path_, "a save", inputs);
    // A .bak that is the timetable by a link would take the saved draft in
    // place of the file it replaced.
    inputs.push_back({path_, "the timetable"});
    check_not_an_input(backup_path(), "the .bak of a save", inputs);
    // Said once, before the page, as plan, check and export say them once
    // their files are found sound.
    if (class_) std::cerr << warnings_text(*class_, *year_, false);
    content_ = read_regular_file(path_.c_str(), "a timetable CSV", max_csv_bytes);
    // Set before note_missing_in_file, which reads `good_` and not `content_`.
    good_ = content_;
    if (class_) {
        lines_ = read_class_draft(*class_, *year_, content_, path_).timetable.slots.size();
        note_missing_in_file();
        return;
    }
    const timetable_csv draft = read_draft(content_, path_);
    // Built once from the timetable as opened, then used to check each draft that a page sends.
    cls_ = read_check_class(files.slots, files.colleurs, draft);
    n_groups_ = class_size(draft);
    lines_ = draft.slots.size();
}

namespace {

// No line of a draft is shorter: "8,1,9,2025,1,1,A,M" and its line feed.
constexpr size_t shortest_line = 19;

// Bytes over 1,048,576, to two decimals: 1,572,864 bytes are 1.5 MiB.
std::string mebibytes(size_t bytes) {
    return decimal_text(static_cast<double>(bytes) / (1024 * 1024), 2);
}

}  // namespace

// A size equal to the limit passes. Without a class file there is no language to follow, so the
// message is in English.
void edit_session::refuse_beyond_the_page(size_t bytes) const {
    if (bytes <= most_draft_bytes) return;
    const wording say(class_ ? class_->language : "en");
    throw input_error(
        path_,
        std::string(say("the timetable takes ", "le colloscope occupe ")) + mebibytes(bytes) +
            say(" MiB as the page holds it, more than the ", " Mio dans la page, plus que les ") +
            mebibytes(most_draft_bytes) +
            say(" MiB that the page can send back at each change: edit it in a spreadsheet "
                "and check it with rota_tool check",
                " Mio que la page peut renvoyer à chaque changement : modifiez-le dans un "
                "tableur et vérifiez-le avec rota_tool check"));
}

nlohmann::ordered_json edit_session::view_of(std::string_view draft) {
    if (class_)
        return class_draft_view(*class_, *year_, read_class_draft(*class_, *year_, draft, path_),
                                file_missing_);
    return draft_view(read_draft(draft, path_), cls_, n_groups_);
}

nlohmann::ordered_json edit_session::verdicts_of(std::string_view draft, int from) {
    if (class_) {
        return verdicts_json(class_text_drop_verdicts(*class_, *year_, draft, path_, from));
    }
    return verdicts_json(drop_verdicts(read_draft(draft, path_), cls_, from));
}

// Parses the draft and writes it out again, so what is saved or planned from is the program's own
// form of the text, not the page's bytes. A draft that does not read throws input_error, which
// makes this the validity test too.
std::string edit_session::text_of(std::string_view draft) {
    if (class_) return class_draft_text(*class_, read_class_draft(*class_, *year_, draft, path_));
    return draft_text(read_draft(draft, path_));
}

// Brings the session up to date with the disk; state and save call it with the mutex held. It
// compares whole contents, not file times, so a file rewritten with the same bytes keeps its
// version.
void edit_session::refresh() {
    std::string content;
    try {
        content = read_regular_file(path_.c_str(), "a timetable CSV", max_csv_bytes);
    } catch (const input_error&) {
        content.clear();  // a file gone or unreadable is a change like any other
    }
    // A file that stays unreadable raises the version once: the next call finds the content
    // already cleared and stops here.
    if (content == content_) return;
    content_ = std::move(content);
    ++version_;
    // `content_` follows the disk whatever it holds, but `good_` moves only to text that parses.
    // If version 3 is overwritten with a broken file, the version becomes 4 while `good_` still
    // holds the text of version 3, which the next save puts in the .bak.
    if (reads_as_timetable(content_)) {
        good_ = content_;
        note_missing_in_file();
    }
}

void edit_session::note_missing_in_file() {
    if (!class_) return;
    file_missing_ = missing_of(*class_, *year_, read_class_draft(*class_, *year_, good_, path_));
}

// Only input_error means "not a timetable"; another exception passes through to the caller.
bool edit_session::reads_as_timetable(std::string_view text) {
    try {
        text_of(text);
        return true;
    } catch (const input_error&) {
        return false;
    }
}

nlohmann::ordered_json edit_session::state() {
    const std::lock_guard lock(mutex_);
    refresh();
    // Sized before the check, whose report and page grow with the draft.
    refuse_beyond_the_page(std::max(content_.size(), lines_ * shortest_line));
    nlohmann::ordered_json state = view_of(content_);
    // The first check used the larger of the file's size and 19 bytes a slot, so 50,000 slots
    // counted as at least 950,000 bytes. This one measures the text that the page will really hold
    // and send back.
    refuse_beyond_the_page(state["csv"].get_ref<const std::string&>().size());
    // Taken under the same lock as the content, so the page gets the version that matches its text
    // and hands it back to save.
    state["version"] = version_;
    state["name"] = std::filesystem::path(path_).filename().string();
    state["title"] = class_ ? class_->name : state["name"].get<std::string>();
    state["language"] = class_ ? class_->language : "en";
    return state;
}

// The session keeps no draft between requests: the page sends its whole text each time, and
// nothing here touches the file or the version.
nlohmann::ordered_json edit_session::view(std::string_view draft) {
    const std::lock_guard lock(mutex_);
    return view_of(draft);
}

nlohmann::ordered_json edit_session::drop(std::string_view draft, int from, int to) {
    const std::lock_guard lock(mutex_);
    if (class_) {
        return class_draft_view(
            *class_, *year_,
            class_dropped(*class_, *year_, read_class_draft(*class_, *year_, draft, path_), from,
                          to),
            file_missing_);
    }
    return draft_view(dropped(read_draft(draft, path_), cls_, from, to), cls_, n_groups_);
}

nlohmann::ordered_json edit_session::verdicts(std::string_view draft, int from) {
    const std::lock_guard lock(mutex_);
    return verdicts_of(draft, from);
}

// Plans from the page's draft and returns the result as a view, leaving the file and version
// alone. The mutex is held during the search, so other requests to the session wait for it.
nlohmann::ordered_json edit_session::replan(std::string_view draft, int from_week, unsigned seed) {
    const std::lock_guard lock(mutex_);
    if (!class_) throw input_error(path_, "planning again needs the class file (edit --class)");
    if (from_week < 1) {
        const wording say(*class_);
        throw input_error(path_,
                          say("week ", "la semaine ") + std::to_string(from_week) +
                              say(" is not a week of colles", " n'est pas une semaine de colles"));
    }
    // Widened before multiplying, so that the product cannot overflow an int. 20 groups against
    // 5,000 slots weigh 100,000; a weight equal to the limit is accepted.
    const long long weight =
        static_cast<long long>(class_->groups) * static_cast<long long>(lines_);
    if (weight > most_replan_weight) {
        const wording say(*class_);
        throw input_error(
            path_, say("planning again weighs ", "replanifier pèse ") +
                       std::to_string(class_->groups) +
                       say(" groups against ", " groupes contre ") + std::to_string(lines_) +
                       say(" slots of the year, more than the editor plans in its time; run "
                           "plan --class with --keep and --from-week instead",
                           " créneaux de l'année, plus que l'éditeur ne planifie dans son temps ; "
                           "lancez plutôt plan --class avec --keep et --from-week"));
    }
    const std::string text = text_of(draft);
    plan_options run;
    run.seed = seed;
    // hardware_concurrency may return 0 when the count is unknown, which becomes one job; 16
    // threads become 8.
    run.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
    run.time_limit = replan_seconds;
    plan_progress progress;
    const class_plan_result planned =
        repair_class_text(*class_, *year_, run, text, {path_, from_week}, progress);
    return {{"from_week", from_week},
            {"changes", changes_text(planned.changes, wording(*class_))},
            {"changed", planned.changes.size()},
            {"view", class_draft_view(*class_, *year_, planned.csv, file_missing_)}};
}

// The draft is parsed first, so one that does not read throws before any file is touched. The disk
// is then read again, so that the version compared below counts changes made outside the session.
save_outcome edit_session::save(std::string_view draft, int version) {
    const std::lock_guard lock(mutex_);
    const std::string text = text_of(draft);
    refresh();
    const wording say(class_ ? class_->language : "en");
    // Two pages open at version 3: the first saves and the file is at 4, so the second, still
    // sending 3, is refused and told 4.
    if (version != version_) {
        return {false, version_,
                say("Not saved: ", "Non enregistré : ") +
                    std::filesystem::path(path_).filename().string() +
                    say(" was saved from another page, or changed on disk, since this page read it "
                        "(this page edits version ",
                        " a été enregistré depuis une autre page, ou modifié sur le disque, depuis "
                        "que cette page l'a lu (cette page modifie la version ") +
                    std::to_string(version) +
                    say(", the file is at version ", ", le fichier en est à la version ") +
                    std::to_string(version_) +
                    say("). Your changes are still here: reload the page to edit the file as it "
                        "is now.",
                        "). Vos changements sont toujours là : rechargez la page pour modifier le "
                        "fichier tel qu'il est maintenant.")};
    }
    // Renamed over whatever stands at the .bak, a link included, so that no
    // file that a link names is written.
    replace_directory_entry(backup_path().c_str(), good_);
    // Written after the .bak, so the earlier text is already kept if this throws. The members
    // below change only once both writes have succeeded.
    replace_file_content(path_.c_str(), text);
    // Matches what is now on disk, so the next refresh does not take this save for an outside
    // change and raise the version again.
    content_ = text;
    good_ = text;
    ++version_;
    note_missing_in_file();
    return {true, version_,
            say("Saved ", "Enregistré : ") + path_ +
                say(" (the previous file is ", " (le fichier précédent est ") + backup_path() +
                ")"};
}
