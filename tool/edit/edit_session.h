// One timetable open in the editor: the class it is checked against (the slot
// and examiner files, or a class file), the
// file's version that pages edit from, and the save that keeps the previous
// file beside it. Every page edits a draft of its own; a save from a draft of
// an older version is refused, so that no page overwrites another's save.
#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "check/check.h"
#include "edit/class_draft.h"
#include "model/class_model.h"
#include "model/year.h"

struct edit_files {
    std::string slots;
    std::string colleurs;
    std::string timetable;
    std::string class_file{};  // in place of the slot and examiner files
};

// How a save went: saved at a new version, or refused and why.
struct save_outcome {
    bool saved;
    int version;
    std::string message;
};

// The longest that planning again may search, so that the page gets its answer.
inline constexpr double replan_seconds = 20;

// The largest draft that the page can send back at each change within the
// server's body limit, with room for JSON's escapes and the other fields.
inline constexpr size_t most_draft_bytes = 1792 * 1024;

// The most groups times dated slots of the year that planning again weighs:
// a problem that it builds in a few seconds and some hundred megabytes,
// far above a class of a school (16 groups and 1600 slots weigh 25 600).
inline constexpr long long most_replan_weight = 2'000'000;

class edit_session {
  public:
    // Reads the class and the timetable. Throws input_error when a file cannot
    // be read, or when a line of the timetable does not read as a slot, and
    // output_error when the timetable or its .bak is one of the files read.
    explicit edit_session(const edit_files& files);

    // The timetable as the file holds it now, checked, with its version.
    // Throws input_error, before the check, for a timetable whose draft the
    // page could not send back (over most_draft_bytes).
    nlohmann::ordered_json state();

    // The check and the page's pieces of a draft; throws input_error when the
    // draft does not read.
    nlohmann::ordered_json view(std::string_view draft);

    // The draft after a drop, and its view.
    nlohmann::ordered_json drop(std::string_view draft, int from, int to);

    // Where a drop of the colle of line `from` would break a rule.
    nlohmann::ordered_json verdicts(std::string_view draft, int from);

    // The draft planned again from week `from_week` (from 1) over the class
    // file, the earlier weeks kept and the later colles where the class still
    // allows them: the changes as diff words them, and the new draft's view.
    // Nothing is written. Throws input_error without a class file, when the
    // week is not one of the class's, or when the class weighs more than
    // most_replan_weight.
    nlohmann::ordered_json replan(std::string_view draft, int from_week, unsigned seed);

    // Writes the draft over the timetable, the file it replaces kept as
    // TIMETABLE.bak, unless the file has changed since `version`. A file that
    // vanished or no longer reads as a timetable is not kept: the .bak then
    // holds the last file that read. Throws output_error when a file cannot
    // be written.
    save_outcome save(std::string_view draft, int version);

    const std::string& timetable_path() const { return path_; }
    // The class's language, English without a class file.
    std::string language() const { return class_ ? class_->language : "en"; }
    std::string backup_path() const { return path_ + ".bak"; }

  private:
    // Reads the file again; a content other than the one known makes a new version.
    void refresh();
    bool reads_as_timetable(std::string_view text);
    // Remembers the colles that the last file that read leaves missing.
    void note_missing_in_file();
    // Throws input_error when a draft of `bytes` is more than the page can send back.
    void refuse_beyond_the_page(size_t bytes) const;

    // The view, the verdicts and the text of a draft, over the class file
    // when there is one, else over the slot and examiner files.
    nlohmann::ordered_json view_of(std::string_view draft);
    nlohmann::ordered_json verdicts_of(std::string_view draft, int from);
    std::string text_of(std::string_view draft);

    std::mutex mutex_;  // the check's validator counts into shared tallies
    std::string path_;
    std::optional<class_model> class_;
    std::optional<class_year> year_;  // of the class, built once for the session
    check_class cls_;                 // without a class file
    int n_groups_ = 0;
    size_t lines_ = 0;          // of a draft: the year's dated slots, or the file's slots
    std::string content_;       // the file as last read or written
    std::string good_;          // the last of those that read as a timetable
    missing_set file_missing_;  // by good_, over the class file
    int version_ = 1;
};
