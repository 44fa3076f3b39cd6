// rota_tool init: today's track as a commented class file.
#include "model/init.h"

#include <algorithm>
#include <filesystem>

#include "model/builtin_class.h"
#include "model/class_file.h"
#include "model/class_file_writer.h"
#include "model/class_warnings.h"
#include "model/wording.h"
#include "model/year.h"
#include "output_file.h"
#include "run.h"
#include "util/dates.h"
#include "util/printable.h"
#include "util/text_encoding.h"

namespace {

civil_day first_monday_of(const std::string& text) {
    const std::optional<civil_day> day = civil_day_from_iso(text);
    if (!day) throw argument_error("--first-monday: " + text + " is no day such as 2025-09-15");
    const date d = date_of(*day, 0);
    if (weekday(d) != 0) {
        throw argument_error("--first-monday: " + text + " is a " + weekday_name(d) +
                             "; the Monday of that week is " + iso_day(monday_of(d)));
    }
    return *day;
}

// The files as the class file will name them: from the class file's folder,
// unless the two have nothing but the root in common.
std::string seen_from(const std::string& output, const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::absolute(fs::path(output)).lexically_normal().parent_path();
    const fs::path absolute = fs::absolute(fs::path(file)).lexically_normal();
    const auto [apart, unused] =
        std::mismatch(folder.begin(), folder.end(), absolute.begin(), absolute.end());
    const bool only_root = std::distance(folder.begin(), apart) <= 1;
    return only_root ? absolute.string() : absolute.lexically_relative(folder).string();
}

// Each examiner's free starts become their own slots: at a start, the slots
// of the subject's length go one each to the examiners free then, in the
// files' order, with their rooms; an examiner beyond them keeps the start
// without a room, and a slot that no examiner takes is left out.
void give_slots_to_examiners(class_model& c) {
    std::vector<class_slot> owned;
    std::vector<bool> taken(c.slots.size(), false);
    for (int e = 0; e < static_cast<int>(c.examiners.size()); ++e) {
        class_examiner& examiner = c.examiners[static_cast<size_t>(e)];
        const int hours = c.subjects[static_cast<size_t>(examiner.subject)].hours;
        for (const weekly_start& start : examiner.free) {
            class_slot mine{start.weekday, start.hour, hours, "", {}, e};
            for (size_t s = 0; s < c.slots.size(); ++s) {
                const class_slot& slot = c.slots[s];
                if (taken[s] || slot.weekday != start.weekday || slot.hour != start.hour ||
                    slot.hours != hours)
                    continue;
                taken[s] = true;
                mine.room = slot.room;
                mine.place = slot.place;
                break;
            }
            owned.push_back(mine);
        }
        examiner.free.clear();
    }
    c.slots = std::move(owned);
}

}  // namespace

class_model init_class(const init_options& options) {
    if (options.language != "fr" && options.language != "en") {
        throw argument_error("--language: \"fr\" or \"en\", not \"" + options.language + "\"");
    }
    std::optional<civil_day> monday;
    if (options.first_monday) monday = first_monday_of(*options.first_monday);
    class_model c =
        track_of_files(options.slots, options.examiners, options.weeks, options.groups, monday);
    // Written, the class file would be refused by every command that reads it.
    const std::string fault = calendar_end_fault(c);
    if (!fault.empty())
        throw argument_error("--weeks " + std::to_string(options.weeks) + ": " + fault);
    // A TOML string holds UTF-8 only: another encoding would make a file that no command reads.
    if (!is_utf8(options.name)) {
        throw argument_error("--name: \"" + printable(options.name) +
                             "\" is not UTF-8 text, which a class file holds");
    }
    c.name =
        options.name.empty() ? std::filesystem::path(options.output).stem().string() : options.name;
    c.language = options.language;
    if (options.examiner_slots) give_slots_to_examiners(c);
    return c;
}

std::string run_init(const init_options& options) {
    check_output_path(options.output.c_str());
    check_output_is_not_input(options.output.c_str(), options.slots.c_str(), "the slot file",
                              "the class file");
    check_output_is_not_input(options.output.c_str(), options.examiners.c_str(),
                              "the examiner file", "the class file");
    std::error_code unknown;
    if (!options.force && std::filesystem::exists(options.output, unknown)) {
        throw output_error(options.output, "the file exists; --force replaces it");
    }
    const class_model c = init_class(options);
    // In the examiners' own slots the class file holds them all, without the two files.
    const bool files = !options.examiner_slots;
    replace_file_content(
        options.output.c_str(),
        class_file_text(c, files ? seen_from(options.output, options.slots) : "",
                        files ? seen_from(options.output, options.examiners) : ""));
    const wording w(c);
    return warnings_text(c, year_of(c), options.details) + w("Wrote ", "Écrit ") +
           printable(options.output) + w(": ", " : ") +
           w.count(c.groups, "group", "groups", "groupe", "groupes") + ", " +
           w.count(c.calendar.weeks, "week", "weeks", "semaine", "semaines") +
           w(" of colles from ", " de colles à partir du ") +
           iso_day(date_of(c.calendar.first_monday, 0)) + ", " +
           w.count(static_cast<int>(c.slots.size()), "slot", "slots", "créneau", "créneaux") +
           w(" a week, ", " par semaine, ") +
           w.count(static_cast<int>(c.examiners.size()), "examiner", "examiners", "colleur",
                   "colleurs") +
           "\n";
}
