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

#include "export.h"
#include "output_file.h"
#include "timezone.h"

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
date end_of(const creneau& slot) {
    date end = slot.date;
    end.hour += slot.length;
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

// A name as it can stand in a file name or a UID: lower-case letters and
// digits, everything else one hyphen.
std::string slug(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (keep) {
            out += c;
        } else if (!out.empty() && out.back() != '-') {
            out += '-';
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "x" : out;
}

// A name not yet in `taken`, from `wanted` with -2, -3 ... when it is.
std::string unique_name(std::set<std::string>& taken, const std::string& wanted) {
    std::string name = wanted;
    for (int k = 2; !taken.insert(name).second; ++k) name = wanted + "-" + std::to_string(k);
    return name;
}

// One UID per colle, the same in the group's calendar and the examiner's, so
// that importing both or importing again updates instead of doubling.
std::map<int, std::string> colle_uids(const std::vector<csv_slot>& colles) {
    std::set<std::string> taken;
    std::map<int, std::string> uids;
    for (const csv_slot& row : colles) {
        const std::string wanted = local_time(row.slot.date) + "-group" +
                                   std::to_string(row.slot.group) + "-" + slug(row.slot.name);
        uids[row.line] = unique_name(taken, wanted) + "@rota";
    }
    return uids;
}

struct calendar {
    std::string file;
    std::string title;
    std::vector<const csv_slot*> colles;
};

std::string summary_of(const creneau& slot) {
    return std::string(subject_word(slot.mat)) + " with " + slot.name + " (group " +
           std::to_string(slot.group) + ")";
}

void add_event(std::string& out, const csv_slot& row, const std::string& uid,
               const std::string& zone, const std::string& stamp) {
    add_line(out, "BEGIN:VEVENT");
    add_line(out, "UID:" + uid);
    add_line(out, "DTSTAMP:" + stamp);
    add_line(out, "DTSTART;TZID=" + zone + ":" + local_time(row.slot.date));
    add_line(out, "DTEND;TZID=" + zone + ":" + local_time(end_of(row.slot)));
    add_line(out, "SUMMARY:" + ics_text(summary_of(row.slot)));
    add_line(out, "END:VEVENT");
}

std::string calendar_text(const calendar& cal, const std::map<int, std::string>& uids,
                          const std::string& zone, const std::vector<std::string>& timezone,
                          const std::string& stamp) {
    std::string out;
    add_line(out, "BEGIN:VCALENDAR");
    add_line(out, "VERSION:2.0");
    add_line(out, export_prodid);
    add_line(out, "CALSCALE:GREGORIAN");
    add_line(out, "METHOD:PUBLISH");
    add_line(out, "X-WR-CALNAME:" + ics_text(cal.title));
    add_line(out, "X-WR-TIMEZONE:" + zone);
    for (const std::string& line : timezone) add_line(out, line);
    for (const csv_slot* row : cal.colles) add_event(out, *row, uids.at(row->line), zone, stamp);
    add_line(out, "END:VCALENDAR");
    return out;
}

std::vector<calendar> group_calendars(const timetable_csv& csv,
                                      const std::vector<csv_slot>& colles) {
    const int width = std::max<int>(2, static_cast<int>(std::to_string(class_size(csv)).size()));
    std::vector<calendar> calendars;
    std::map<int, size_t> calendar_of;
    for (int g : listed_groups(csv)) {
        std::string number = std::to_string(g);
        if (number.size() < static_cast<size_t>(width)) {
            number.insert(0, static_cast<size_t>(width) - number.size(), '0');
        }
        calendar_of[g] = calendars.size();
        calendars.push_back(
            {"group-" + number + ".ics", "Colles of group " + std::to_string(g), {}});
    }
    for (const csv_slot& row : colles) {
        if (row.slot.group > 0) calendars[calendar_of.at(row.slot.group)].colles.push_back(&row);
    }
    return calendars;
}

std::vector<calendar> examiner_calendars(const std::vector<csv_slot>& colles) {
    std::map<std::string, calendar> by_name;
    std::set<std::string> files;
    for (const csv_slot& row : colles) {
        if (!has_examiner(row.slot)) continue;
        auto [it, added] = by_name.try_emplace(row.slot.name);
        if (added) {
            it->second.file = unique_name(files, "examiner-" + slug(row.slot.name)) + ".ics";
            it->second.title = std::string("Colles of ") + row.slot.name;
        }
        it->second.colles.push_back(&row);
    }
    std::vector<calendar> calendars;
    for (auto& [name, cal] : by_name) calendars.push_back(std::move(cal));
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

}  // namespace

bool is_calendar_name(const std::string& file) {
    return file.ends_with(".ics") && (file.starts_with("group-") || file.starts_with("examiner-"));
}

ics_outcome write_ics(const timetable_csv& csv, const std::string& dir, const std::string& zone) {
    const std::vector<std::string> timezone = vtimezone_lines(zone);
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) throw output_error(dir, "cannot create the folder: " + error.message());
    const std::vector<csv_slot> colles = colles_by_start(csv);
    const std::map<int, std::string> uids = colle_uids(colles);
    const std::string stamp = utc_stamp();
    std::vector<calendar> calendars = group_calendars(csv, colles);
    for (calendar& cal : examiner_calendars(colles)) calendars.push_back(std::move(cal));
    ics_outcome outcome;
    std::set<std::string> written;
    for (const calendar& cal : calendars) {
        const std::string path = (std::filesystem::path(dir) / cal.file).string();
        replace_directory_entry(path.c_str(), calendar_text(cal, uids, zone, timezone, stamp));
        outcome.written.push_back(path);
        written.insert(cal.file);
    }
    sweep_earlier_calendars(dir, written, outcome);
    return outcome;
}
