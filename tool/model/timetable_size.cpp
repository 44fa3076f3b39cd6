// The timetable's size worked out from the class without writing it: one
// line a dated slot, each line its numbers, its colle and its room.
#include "model/timetable_size.h"

#include <map>

#include "algorithm.h"
#include "model/timetable_csv.h"
#include "model/wording.h"
#include "model/year.h"
#include "util/printable.h"

namespace {

// The numbers and the commas and line end of the longest line: "23,31,12,9999,24,999,…,\n".
constexpr double line_frame_bytes = 24;

// How many weeks of colles have each day of the week (0 Monday) as a day of colles.
std::vector<double> weeks_on_each_day(const class_model& c) {
    std::vector<double> weeks(7, 0);
    const days_off off(c.calendar);
    for (const civil_day& monday : weeks_of_colles(c)) {
        date day = date_of(monday, 0);
        for (int weekday = 0; weekday < 7; ++weekday, day = increment_date(day, 1)) {
            if (!off.contains(civil_day_of(day))) ++weeks[static_cast<size_t>(weekday)];
        }
    }
    return weeks;
}

// The name the fault is about, shown short: the message must not be as long as it.
std::string shown(const std::string& name) {
    constexpr size_t most_shown = 24;
    return printable(name.size() > most_shown ? name.substr(0, most_shown) + "…" : name);
}

struct longest_colle {
    double bytes = 6;  // "none,_", a free slot
    const class_examiner* examiner = nullptr;
};

longest_colle longest_colle_of(const class_model& c) {
    longest_colle longest;
    for (const class_examiner& e : c.examiners) {
        const double bytes =
            static_cast<double>(csv_field(e.name).size() + 1 +
                                csv_field(c.subjects[static_cast<size_t>(e.subject)].name).size());
        if (bytes > longest.bytes) longest = {bytes, &e};
    }
    return longest;
}

std::string fault_text(const class_model& c, const char* what_en, const char* what_fr,
                       const std::string& name, double total) {
    const wording w(c);
    return w(what_en, what_fr) + (" \"" + shown(name) + "\" ") + w("of ", "de ") +
           std::to_string(name.size()) +
           w(" bytes makes the timetable CSV about ",
             " octets fait un CSV du colloscope d'environ ") +
           std::to_string(static_cast<long long>(total / (1 << 20))) +
           w(" MiB, more than the ", " Mio, plus que les ") + std::to_string(max_csv_bytes >> 20) +
           w(" MiB that check and export read back; shorten it",
             " Mio que check et export relisent ; raccourcissez ce nom");
}

}  // namespace

std::optional<name_fault> too_long_name(const class_model& c) {
    const std::vector<double> weeks = weeks_on_each_day(c);
    const longest_colle colle = longest_colle_of(c);
    double lines = 0;
    double room_bytes = 0;
    // The room's bytes by the line of its [[slot]], whose count repeats it.
    std::map<int, double> rooms_of_table;
    const class_slot* longest_room = nullptr;
    for (const class_slot& s : c.slots) {
        const double on = weeks[static_cast<size_t>(s.weekday)];
        const double bytes = on * static_cast<double>(csv_field(s.room).size());
        lines += on;
        room_bytes += bytes;
        double& of_table = rooms_of_table[s.place.line];
        of_table += bytes;
        if (longest_room == nullptr || of_table > rooms_of_table[longest_room->place.line]) {
            longest_room = &s;
        }
    }
    const double colle_bytes = lines * colle.bytes;
    const double total = lines * line_frame_bytes + colle_bytes + room_bytes;
    if (total <= static_cast<double>(max_csv_bytes)) return std::nullopt;
    if (longest_room != nullptr && rooms_of_table[longest_room->place.line] > total / 2) {
        return name_fault{longest_room->place,
                          fault_text(c, "room", "salle", longest_room->room, total)};
    }
    if (colle.examiner == nullptr || colle_bytes <= total / 2) return std::nullopt;
    const class_examiner& e = *colle.examiner;
    const class_subject& s = c.subjects[static_cast<size_t>(e.subject)];
    if (s.name.size() > e.name.size()) {
        return name_fault{s.place, fault_text(c, "subject", "matière", s.name, total)};
    }
    return name_fault{e.place, fault_text(c, "examiner", "colleur", e.name, total)};
}
