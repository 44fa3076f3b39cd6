// The editor's session over one timetable file.
#include "edit/edit_session.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include "edit/class_draft.h"
#include "edit/draft.h"
#include "model/class_file.h"
#include "model/wording.h"
#include "output_file.h"
#include "plan/plan_class.h"
#include "plan/progress_bar.h"

namespace {

// The timetable's bytes, once it is known that no save can replace an input.
std::string read_timetable(const edit_files& files) {
    const char* path = files.timetable.c_str();
    check_output_is_not_input(path, files.slots.c_str(), "the slot file", "a save");
    check_output_is_not_input(path, files.colleurs.c_str(), "the examiner file", "a save");
    check_output_is_not_input(path, files.class_file.c_str(), "the class file", "a save");
    return read_whole_file(path, "a timetable CSV", max_csv_bytes);
}

// The class of the class file, once it is known that no save can replace
// the slot or examiner file that it names.
class_model read_class(const edit_files& files) {
    class_model c = read_class_file(files.class_file);
    const char* path = files.timetable.c_str();
    check_output_is_not_input(path, c.slots_file.c_str(), "the slot file", "a save");
    check_output_is_not_input(path, c.examiners_file.c_str(), "the examiner file", "a save");
    return c;
}

}  // namespace

edit_session::edit_session(const edit_files& files)
    : path_(files.timetable), content_(read_timetable(files)) {
    if (!files.class_file.empty()) {
        class_ = read_class(files);
        year_ = year_of(*class_);
        read_class_draft(*class_, *year_, content_, path_);
        return;
    }
    const timetable_csv draft = read_draft(content_, path_);
    cls_ = read_check_class(files.slots, files.colleurs, draft);
    n_groups_ = class_size(draft);
}

nlohmann::ordered_json edit_session::view_of(std::string_view draft) {
    if (class_)
        return class_draft_view(*class_, *year_, read_class_draft(*class_, *year_, draft, path_));
    return draft_view(read_draft(draft, path_), cls_, n_groups_);
}

nlohmann::ordered_json edit_session::verdicts_of(std::string_view draft, int from) {
    if (class_) {
        return verdicts_json(class_drop_verdicts(
            *class_, *year_, read_class_draft(*class_, *year_, draft, path_), from));
    }
    return verdicts_json(drop_verdicts(read_draft(draft, path_), cls_, from));
}

std::string edit_session::text_of(std::string_view draft) {
    if (class_) return class_draft_text(*class_, read_class_draft(*class_, *year_, draft, path_));
    return draft_text(read_draft(draft, path_));
}

void edit_session::refresh() {
    std::string content;
    try {
        content = read_whole_file(path_.c_str(), "a timetable CSV", max_csv_bytes);
    } catch (const input_error&) {
        content.clear();  // a file gone or unreadable is a change like any other
    }
    if (content == content_) return;
    content_ = std::move(content);
    ++version_;
}

nlohmann::ordered_json edit_session::state() {
    const std::lock_guard lock(mutex_);
    refresh();
    nlohmann::ordered_json state = view_of(content_);
    state["version"] = version_;
    state["name"] = std::filesystem::path(path_).filename().string();
    return state;
}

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
                          to));
    }
    return draft_view(dropped(read_draft(draft, path_), cls_, from, to), cls_, n_groups_);
}

nlohmann::ordered_json edit_session::verdicts(std::string_view draft, int from) {
    const std::lock_guard lock(mutex_);
    return verdicts_of(draft, from);
}

nlohmann::ordered_json edit_session::replan(std::string_view draft, int from_week, unsigned seed) {
    const std::lock_guard lock(mutex_);
    if (!class_) throw input_error(path_, "planning again needs the class file (edit --class)");
    if (from_week < 1) {
        throw input_error(path_, "week " + std::to_string(from_week) + " is not a week of colles");
    }
    const std::string text = text_of(draft);
    plan_options run;
    run.seed = seed;
    run.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
    run.time_limit = replan_seconds;
    plan_progress progress;
    const class_plan_result planned =
        repair_class_text(*class_, *year_, run, text, {path_, from_week}, progress);
    return {{"from_week", from_week},
            {"changes", changes_text(planned.changes, wording(*class_))},
            {"changed", planned.changes.size()},
            {"view", class_draft_view(*class_, *year_, planned.csv)}};
}

save_outcome edit_session::save(std::string_view draft, int version) {
    const std::lock_guard lock(mutex_);
    const std::string text = text_of(draft);
    refresh();
    if (version != version_) {
        return {false, version_,
                "Not saved: " + std::filesystem::path(path_).filename().string() +
                    " was saved from another page, or changed on disk, since this page read it "
                    "(this page edits version " +
                    std::to_string(version) + ", the file is at version " +
                    std::to_string(version_) +
                    "). Your changes are still here: reload the page to edit the file as it is "
                    "now."};
    }
    replace_file_content(backup_path().c_str(), content_);
    replace_file_content(path_.c_str(), text);
    content_ = text;
    ++version_;
    return {true, version_, "Saved " + path_ + " (the previous file is " + backup_path() + ")"};
}
