// The timetable CSV of a class, written with the quoting of rota's own CSV.
#include "model/class_csv_writer.h"

#include "algorithm.h"
#include "output_file.h"

namespace {

// Builds the timetable as one string, then hands it over to be written in one go. The dated slot
// and the colle at the same index make one line, so the two lists must run in step. Numbers go
// first, a comma after each, so the next field follows directly; then examiner and subject, then
// the room if the class has rooms.
void append_numbers(std::string& csv, const dated_slot& slot, int group) {
    for (int number :
         {slot.start.hour, slot.start.day, slot.start.month, slot.start.year, slot.hours, group}) {
        csv += std::to_string(number);
        csv += ',';
    }
}

void append_colle(std::string& csv, const class_model& c, const class_colle& colle) {
    // Group 0 is tested before the lookups below, so a free slot needs no valid examiner or
    // subject index.
    if (colle.group == 0) {
        csv += "none,_";
        return;
    }
    csv += csv_field(c.examiners[static_cast<size_t>(colle.examiner)].name);
    csv += ',';
    csv += csv_field(c.subjects[static_cast<size_t>(colle.subject)].name);
}

}  // namespace

std::string class_timetable_csv(const class_model& c, const class_timetable& timetable) {
    const bool rooms = c.has_rooms();
    std::string csv = "hour,day,month,year,length,group,colleur,matiere";
    csv += rooms ? ",salle\n" : "\n";
    for (size_t i = 0; i < timetable.slots.size(); ++i) {
        const dated_slot& slot = timetable.slots[i];
        const class_colle& colle = timetable.colles[i];
        append_numbers(csv, slot, colle.group);
        append_colle(csv, c, colle);
        if (rooms) {
            csv += ',';
            csv += csv_field(c.slots[static_cast<size_t>(slot.slot)].room);
        }
        csv += '\n';
    }
    return csv;
}

void write_class_timetable(const std::string& path, const class_model& c,
                           const class_timetable& timetable) {
    replace_file_content(path.c_str(), class_timetable_csv(c, timetable));
}
