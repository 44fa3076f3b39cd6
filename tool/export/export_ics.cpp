// The calendars of a timetable: one iCalendar file (RFC 5545) per group and
// per examiner, one event per colle at the class's local time, with the zone's
// rules inside so that any calendar program places the events right.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "export/export.h"
#include "export/timezone.h"
#include "model/wording.h"
#include "output_file.h"
#include "util/dates.h"
#include "util/printable.h"

namespace {

// The line that every calendar of export starts with, after BEGIN and VERSION:
// what tells a calendar of an earlier export from any other file.
constexpr std::string_view export_prodid = "PRODID:-//rota//rota_tool export//EN";

// TEXT values escape backslashes, semicolons, commas and line breaks.
std::string ics_text(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == ';' || c == ',') out += '\\';
        if (c == '\n') {
            out += "\\n";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Appends a content line, folded at 75 octets without cutting a UTF-8
// character, each piece ended by CRLF and continued after one space.
void add_line(std::string& out, std::string_view line) {
    size_t limit = 75;
    while (line.size() > limit) {
        size_t cut = limit;
        while (cut > 1 && is_utf8_continuation(line[cut])) --cut;
        out.append(line.substr(0, cut));
        out += "\r\n ";
        line.remove_prefix(cut);
        limit = 74;
    }
    out.append(line);
    out += "\r\n";
}

std::string local_time(date d) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d0000", d.year, d.month, d.day, d.hour);
    return text;
}

// The end of a colle: its start moved by its length, into the next day if need be.
date end_of(const shown_line& row) {
    date end = row.start;
    end.hour += row.length;
    for (; end.hour >= 24; end.hour -= 24) end = increment_date(end, 1);
    return end;
}

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// The ASCII letters of the accented Latin letters of U+00C0 to U+00FF,
// lower case, in order; "" for the two signs among them (multiply, divide).
const char* const latin1_letters[] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
    "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"};

// The ASCII form of the UTF-8 character at `at` and how many bytes it
// takes, for the accented Latin letters of names (é, ç, œ ...); empty for
// any other character.
std::pair<std::string, size_t> ascii_letter(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (at + 1 >= text.size()) return {"", 1};
    const unsigned code = ((byte(at) & 0x1Fu) << 6) | (byte(at + 1) & 0x3Fu);
    if ((byte(at) & 0xE0u) != 0xC0u || !is_utf8_continuation(text[at + 1])) return {"", 1};
    if (code >= 0xC0 && code <= 0xFF) return {latin1_letters[code - 0xC0], 2};
    if (code == 0x152 || code == 0x153) return {"oe", 2};
    return {"", 2};
}

// A name as it can stand in a file name or a UID: lower-case letters and
// digits, accented letters written without their accents, everything else
// one hyphen, 64 bytes at most.
std::string slug(std::string_view name) {
    std::string out;
    const auto hyphen = [&] {
        if (!out.empty() && out.back() != '-') out += '-';
    };
    for (size_t i = 0; i < name.size();) {
        char c = name[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const auto [letters, length] = ascii_letter(name, i);
            if (letters.empty()) hyphen();
            out += letters;
            i += length;
            continue;
        }
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += c;
        } else {
            hyphen();
        }
        ++i;
    }
    // A file name holds 255 bytes at most: a name that long is a mistake.
    constexpr size_t longest = 64;
    if (out.size() > longest) out.resize(longest);
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "x" : out;
}

// Names each given once: `wanted`, or when it is taken wanted-2, wanted-3 ...
// the first not taken. Each wanted name remembers the suffix it reached, so
// that a thousand colles wanting one name cost a thousand names, not a
// million tries.
class unique_names {
  public:
    std::string of(const std::string& wanted) {
        if (taken_.insert(wanted).second) return wanted;
        int& suffix = next_suffix_.try_emplace(wanted, 2).first->second;
        std::string name;
        do {
            name = wanted + "-" + std::to_string(suffix++);
        } while (!taken_.insert(name).second);
        return name;
    }

  private:
    std::set<std::string> taken_;
    std::map<std::string, int> next_suffix_;
};

struct calendar {
    std::string file;
    std::string title;
    // Before the UIDs: "examiner-<name>" for an examiner, the timetable's uid_prefix for a group.
    std::string owner;
    std::vector<const shown_line*> colles;
};

// Each event's UID follows whose calendar it is, the group, the subject and
// the week, and neither the examiner (in a group's calendar) nor the slot:
// importing a timetable re-planned after a change moves the event instead of
// adding a second one.
std::vector<std::string> event_uids(const calendar& cal) {
    unique_names taken;
    std::vector<std::string> uids;
    for (const shown_line* row : cal.colles) {
        const std::string wanted = (cal.owner.empty() ? "" : cal.owner + "-") + "group" +
                                   std::to_string(row->group) + "-" + slug(row->subject) + "-week" +
                                   std::to_string(row->week + 1);
        uids.push_back(taken.of(wanted) + "@rota");
    }
    return uids;
}

std::string summary_of(const shown_line& row, const wording& say) {
    return row.subject + say(" with ", " avec ") + row.examiner + say(" (group ", " (groupe ") +
           std::to_string(row.group) + ")";
}

void add_event(std::string& out, const shown_line& row, const std::string& uid,
               const std::string& zone, const std::string& stamp, const wording& say) {
    add_line(out, "BEGIN:VEVENT");
    add_line(out, "UID:" + uid);
    add_line(out, "DTSTAMP:" + stamp);
    add_line(out, "DTSTART;TZID=" + zone + ":" + local_time(row.start));
    add_line(out, "DTEND;TZID=" + zone + ":" + local_time(end_of(row)));
    add_line(out, "SUMMARY:" + ics_text(summary_of(row, say)));
    if (!row.room.empty()) add_line(out, "LOCATION:" + ics_text(row.room));
    add_line(out, "END:VEVENT");
}

// What every calendar of one export shares.
struct calendar_context {
    std::string zone;
    std::vector<std::string> timezone;
    std::string stamp;
    wording say;
};

std::string calendar_text(const calendar& cal, const calendar_context& context) {
    std::string out;
    add_line(out, "BEGIN:VCALENDAR");
    add_line(out, "VERSION:2.0");
    add_line(out, export_prodid);
    add_line(out, "CALSCALE:GREGORIAN");
    add_line(out, "METHOD:PUBLISH");
    add_line(out, "X-WR-CALNAME:" + ics_text(cal.title));
    add_line(out, "X-WR-TIMEZONE:" + context.zone);
    for (const std::string& line : context.timezone) add_line(out, line);
    const std::vector<std::string> uids = event_uids(cal);
    for (size_t i = 0; i < cal.colles.size(); ++i) {
        add_event(out, *cal.colles[i], uids[i], context.zone, context.stamp, context.say);
    }
    add_line(out, "END:VCALENDAR");
    return out;
}

std::string titled(const shown_timetable& shown, const std::string& title) {
    return shown.calendar_prefix.empty() ? title : shown.calendar_prefix + " \u2014 " + title;
}

std::vector<calendar> group_calendars(const shown_timetable& shown,
                                      const std::vector<const shown_line*>& colles,
                                      const wording& say) {
    const int width = std::max<int>(2, static_cast<int>(std::to_string(shown.class_size).size()));
    std::vector<calendar> calendars;
    std::map<int, size_t> calendar_of;
    for (int g : shown.groups) {
        std::string number = std::to_string(g);
        if (number.size() < static_cast<size_t>(width)) {
            number.insert(0, static_cast<size_t>(width) - number.size(), '0');
        }
        calendar_of[g] = calendars.size();
        calendars.push_back(
            {"group-" + number + ".ics",
             titled(shown, say("Colles of group ", "Colles du groupe ") + std::to_string(g)),
             shown.uid_prefix.empty() ? "" : slug(shown.uid_prefix),
             {}});
    }
    // Only the groups listed have a calendar: a school's examiners' timetable lists none.
    for (const shown_line* row : colles) {
        const auto of_group = calendar_of.find(row->group);
        if (of_group != calendar_of.end()) calendars[of_group->second].colles.push_back(row);
    }
    return calendars;
}

// A calendar for every examiner of the class, with or without colle, and for
// every other name that holds one.
std::vector<calendar> examiner_calendars(const shown_timetable& shown,
                                         const std::vector<const shown_line*>& colles,
                                         const wording& say) {
    std::map<std::string, calendar> by_name;
    for (const std::string& name : shown.examiners) by_name.try_emplace(name);
    for (const shown_line* row : colles) {
        if (row->has_examiner) by_name[row->examiner].colles.push_back(row);
    }
    unique_names files;
    std::vector<calendar> calendars;
    for (auto& [name, cal] : by_name) {
        cal.file = files.of("examiner-" + slug(name)) + ".ics";
        cal.title = titled(shown, say("Colles of ", "Colles de ") + name);
        cal.owner = cal.file.substr(0, cal.file.size() - 4);
        calendars.push_back(std::move(cal));
    }
    return calendars;
}

bool written_by_export(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string head(128, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    const std::string expected =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + std::string(export_prodid) + "\r\n";
    return head.starts_with(expected);
}

// The calendars of `dir` that this export did not write: removed when an
// earlier export wrote them, kept and named otherwise.
void sweep_earlier_calendars(const std::string& dir, const std::set<std::string>& written,
                             ics_outcome& outcome) {
    std::error_code error;
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string file = entry.path().filename().string();
        if (is_calendar_name(file) && !written.contains(file)) stale.push_back(entry.path());
    }
    std::sort(stale.begin(), stale.end());
    for (const std::filesystem::path& path : stale) {
        if (written_by_export(path) && std::filesystem::remove(path, error)) {
            outcome.removed.push_back(path.string());
        } else {
            outcome.left.push_back(path.string());
        }
    }
}

// The first and the last day of the lines shown, which the calendars'
// time zone must say; a day of 2000 for a timetable without line.
std::pair<date, date> days_shown(const shown_timetable& shown) {
    date first{0, 1, 1, 2000};
    date last = first;
    bool any = false;
    for (const std::vector<shown_line>* rows : {&shown.lines, &shown.outside}) {
        for (const shown_line& row : *rows) {
            if (!any || day_key(row.start) < day_key(first)) first = row.start;
            if (!any || day_key(row.start) > day_key(last)) last = row.start;
            any = true;
        }
    }
    return {first, last};
}

}  // namespace

bool is_calendar_name(const std::string& file) {
    return file.ends_with(".ics") && (file.starts_with("group-") || file.starts_with("examiner-"));
}

ics_outcome write_ics(const shown_timetable& shown, const std::string& dir,
                      const std::string& zone) {
    const auto [first, last] = days_shown(shown);
    const calendar_context context{zone, vtimezone_lines(zone, first, last), utc_stamp(),
                                   wording(shown.language)};
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) throw output_error(dir, "cannot create the folder: " + error.message());
    std::vector<const shown_line*> colles;
    for (const shown_line& row : shown.lines) {
        if (row.taken) colles.push_back(&row);
    }
    std::stable_sort(colles.begin(), colles.end(), [](const shown_line* a, const shown_line* b) {
        return start_key(a->start) < start_key(b->start);
    });
    std::vector<calendar> calendars = group_calendars(shown, colles, context.say);
    for (calendar& cal : examiner_calendars(shown, colles, context.say)) {
        calendars.push_back(std::move(cal));
    }
    ics_outcome outcome;
    std::set<std::string> written;
    for (const calendar& cal : calendars) {
        const std::string path = (std::filesystem::path(dir) / cal.file).string();
        replace_directory_entry(path.c_str(), calendar_text(cal, context));
        outcome.written.push_back(path);
        written.insert(cal.file);
    }
    sweep_earlier_calendars(dir, written, outcome);
    return outcome;
}

ics_outcome write_ics(const timetable_csv& csv, const std::string& dir, const std::string& zone) {
    return write_ics(shown_of(csv), dir, zone);
}

namespace {

// The names are escaped here, as the whole text is printed line by line:
// a file name holding a line feed must not start a line of its own.
std::string file_list(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + printable(path);
    return text;
}

}  // namespace

std::string calendars_text(const ics_outcome& outcome, const std::string& dir,
                           const std::string& language) {
    const wording say(language);
    const auto count = [&](size_t n, const char* en_one, const char* en_many, const char* fr_one,
                           const char* fr_many) {
        return say.count(static_cast<int>(n), en_one, en_many, fr_one, fr_many);
    };
    std::string text = say("Wrote ", "Écrit ") +
                       count(outcome.written.size(), "calendar", "calendars", "calendrier",
                             "calendriers") +
                       say(" in ", " dans ") + printable(dir) + "\n";
    if (!outcome.removed.empty()) {
        text += say("Removed ", "Supprimé ") +
                count(outcome.removed.size(), "calendar", "calendars", "calendrier",
                      "calendriers") +
                say(" of an earlier export that this one does not write: ",
                    " d'un export précédent que celui-ci n'écrit pas : ") +
                file_list(outcome.removed) + "\n";
    }
    if (!outcome.left.empty()) {
        text += say("Left ", "Laissé ") +
                count(outcome.left.size(), "file", "files", "fichier", "fichiers") +
                say(" that export did not write, named as calendars: ",
                    " qu'export n'a pas écrit, nommé comme un calendrier : ") +
                file_list(outcome.left) + "\n";
    }
    return text;
}

std::string wrote_text(const std::string& path, const std::string& language) {
    return wording(language)("Wrote ", "Écrit ") + printable(path) + "\n";
}
