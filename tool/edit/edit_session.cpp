// The editor's session over one timetable file.
#include "edit/edit_session.h"

#include <filesystem>

#include "edit/draft.h"
#include "output_file.h"

namespace {

// The timetable's bytes, once it is known that no save can replace an input.
std::string read_timetable(const edit_files& files) {
    const char* path = files.timetable.c_str();
    check_output_is_not_input(path, files.slots.c_str(), "the slot file", "a save");
    check_output_is_not_input(path, files.colleurs.c_str(), "the examiner file", "a save");
    return read_whole_file(path, "a timetable CSV", max_csv_bytes);
}

}  // namespace

edit_session::edit_session(const edit_files& files)
    : path_(files.timetable), content_(read_timetable(files)) {
    const timetable_csv draft = read_draft(content_, path_);
    cls_ = read_check_class(files.slots, files.colleurs, draft);
    n_groups_ = class_size(draft);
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
    nlohmann::ordered_json state = draft_view(read_draft(content_, path_), cls_, n_groups_);
    state["version"] = version_;
    state["name"] = std::filesystem::path(path_).filename().string();
    return state;
}

nlohmann::ordered_json edit_session::view(std::string_view draft) {
    const std::lock_guard lock(mutex_);
    return draft_view(read_draft(draft, path_), cls_, n_groups_);
}

nlohmann::ordered_json edit_session::drop(std::string_view draft, int from, int to) {
    const std::lock_guard lock(mutex_);
    return draft_view(dropped(read_draft(draft, path_), cls_, from, to), cls_, n_groups_);
}

nlohmann::ordered_json edit_session::verdicts(std::string_view draft, int from) {
    const std::lock_guard lock(mutex_);
    return verdicts_json(drop_verdicts(read_draft(draft, path_), cls_, from));
}

save_outcome edit_session::save(std::string_view draft, int version) {
    const std::lock_guard lock(mutex_);
    const std::string text = draft_text(read_draft(draft, path_));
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
