// Fuzzes the class file reader. An input is the class file itself; one that
// names a slot or examiner file is skipped, since those paths would open
// whatever the input names. A file is either refused with an input_error or
// read into a class that keeps the reader's promises, whose year and
// warnings can be worked out; anything else, or a sanitizer report, is a
// finding.
#include <toml++/toml.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "memory_file.h"
#include "model/class_file.h"
#include "model/class_warnings.h"
#include "model/toml_nesting.h"
#include "model/year.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

void check_class(const class_model& c) {
    require(c.groups >= 1);
    require(c.language == "fr" || c.language == "en");
    require(!c.subjects.empty() && !c.slots.empty() && !c.examiners.empty());
    for (const class_subject& s : c.subjects) {
        require(s.when.every >= 1 && s.when.weeks >= 1 && s.when.weeks <= s.when.every);
        require(s.when.from_week >= 1 && s.hours >= 1);
    }
    for (const class_slot& s : c.slots) {
        require(s.weekday >= 0 && s.weekday < 7 && s.hour >= 0 && s.hours >= 1);
        require(s.hour + s.hours <= 24);
    }
    for (const class_examiner& e : c.examiners) {
        require(e.subject >= 0 && e.subject < static_cast<int>(c.subjects.size()));
        for (const weekly_start& f : e.free) require(f.weekday >= 0 && f.weekday < 7);
    }
    for (const busy_time& b : c.busy) {
        require(b.from < b.to && b.first_week <= b.last_week);
        for (int g : b.groups) require(g >= 1 && g <= c.groups);
    }
    require(static_cast<int>(weeks_of_colles(c).size()) == c.calendar.weeks);
    class_warnings(c, year_of(c), true);
}

bool names_files(std::string_view text) {
    // The reader refuses such a text before parsing it; parsing it here would overflow the stack.
    if (too_deep_nesting(text)) return false;
    try {
        const toml::table root = toml::parse(text);
        return root.contains("slots") || root.contains("examiners");
    } catch (const toml::parse_error&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (names_files(text)) return 0;
    static memory_file file;
    if (!file.hold(data, size)) return 0;
    try {
        check_class(read_class_file(file.path()));
    } catch (const input_error&) {
    }
    return 0;
}
