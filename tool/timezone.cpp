// The VTIMEZONE of a zone, built from the rule that ends every zone file of
// the zone database (the POSIX TZ string of TZif version 2 and later, such as
// "CET-1CEST,M3.5.0,M10.5.0/3"): standard time, and daylight time with the
// yearly rules of its start and end.
#include "timezone.h"

#include <cstdio>

#include "dates.h"
#include "structure.h"

namespace {

// Turns a zone name into the lines of an iCalendar VTIMEZONE. vtimezone_lines asks rule_of for the
// zone's rule; rule_of reads the file under this folder, footer_of cuts out its last line and
// tz_string_reader parses that into a zone_rule. change_start and yearly_rule then turn each
// change into a first date and a yearly recurrence. From the reader on, offsets are seconds east
// of UTC, the opposite sign to the string's.
const char* const zone_folder = "/usr/share/zoneinfo/";

// A yearly change of offset: month, week of the month (5 for the last),
// weekday (0 for Sunday) and the local time of day in seconds.
struct change_rule {
    int month;
    int week;
    int weekday;
    int seconds;
};

// Without has_daylight, the daylight fields stay zero or empty and must not be used.
struct zone_rule {
    std::string standard_name;
    int standard_offset;  // seconds east of UTC
    bool has_daylight;
    std::string daylight_name;
    int daylight_offset;
    change_rule daylight_start;
    change_rule daylight_end;
};

// Reads a POSIX TZ string, throwing a plain message on a form it cannot read.
class tz_string_reader {
  public:
    explicit tz_string_reader(std::string_view text) : text_(text) {}

    zone_rule read() {
        zone_rule rule{};
        rule.standard_name = name();
        // POSIX counts offsets positive to the west, hence the minus: "CET-1" gives 3600.
        rule.standard_offset = -signed_time();
        if (at_end()) return rule;
        rule.has_daylight = true;
        rule.daylight_name = name();
        // A comma right after the name means no offset is given, and daylight time is then an hour
        // ahead of standard: 7200 for "CET-1CEST,".
        rule.daylight_offset = peek() == ',' ? rule.standard_offset + 3600 : -signed_time();
        expect(',');
        rule.daylight_start = change();
        expect(',');
        rule.daylight_end = change();
        if (!at_end()) fail();
        return rule;
    }

  private:
    bool at_end() const { return pos_ >= text_.size(); }
    // The '\0' at the end matches no expected character, so callers need no bounds check of their
    // own.
    char peek() const { return at_end() ? '\0' : text_[pos_]; }
    bool is_digit() const { return peek() >= '0' && peek() <= '9'; }
    [[noreturn]] void fail() const {
        throw std::runtime_error("rule \"" + std::string(text_) + "\"");
    }

    void expect(char c) {
        if (peek() != c) fail();
        ++pos_;
    }

    std::string name() {
        std::string text;
        // Names in angle brackets may hold digits and signs, as in "<+03>-3"; the brackets are
        // dropped.
        if (peek() == '<') {
            for (++pos_; !at_end() && peek() != '>'; ++pos_) text += peek();
            expect('>');
        } else {
            for (; (peek() >= 'A' && peek() <= 'Z') || (peek() >= 'a' && peek() <= 'z'); ++pos_) {
                text += peek();
            }
        }
        if (text.empty()) fail();
        return text;
    }

    int number() {
        if (!is_digit()) fail();
        int value = 0;
        // Stopping once the value reaches 10000 keeps it at 99999 at most, so that even times 3600
        // it fits an int.
        for (; is_digit() && value < 10000; ++pos_) value = value * 10 + (peek() - '0');
        return value;
    }

    // [+-]hh[:mm[:ss]] in seconds.
    int signed_time() {
        int sign = 1;
        if (peek() == '+' || peek() == '-') sign = text_[pos_++] == '-' ? -1 : 1;
        int seconds = number() * 3600;
        // The unit goes 60, 1, then 0 by integer division, so at most minutes and seconds follow
        // the hours. The sign covers the whole sum: "-2:30" is -9000.
        for (int unit = 60; unit >= 1 && peek() == ':'; unit /= 60) {
            ++pos_;
            seconds += number() * unit;
        }
        return sign * seconds;
    }

    // Mm.w.d[/time]; the day-of-year forms Jn and n have no yearly rule to say.
    change_rule change() {
        expect('M');
        change_rule rule{};
        rule.month = number();
        expect('.');
        rule.week = number();
        expect('.');
        rule.weekday = number();
        // POSIX sets the change at 02:00 when no time is given.
        rule.seconds = 2 * 3600;
        if (peek() == '/') {
            ++pos_;
            rule.seconds = signed_time();
        }
        // Later code relies on these ranges: yearly_rule indexes its day names by weekday, and
        // change_start prints the seconds as a time of day. number() never returns a negative, so
        // weekday needs only an upper bound.
        if (rule.month < 1 || rule.month > 12 || rule.week < 1 || rule.week > 5 ||
            rule.weekday > 6 || rule.seconds < 0 || rule.seconds >= 24 * 3600) {
            fail();
        }
        return rule;
    }

    // A view only: the string passed in must outlive the reader, as the footer in rule_of does.
    std::string_view text_;
    size_t pos_ = 0;
};

// The name is appended to zone_folder as it stands, so a leading slash or ".." is refused, while
// an inner slash, as in Europe/Paris, passes.
bool is_safe_zone_name(const std::string& zone) {
    return !zone.empty() && zone[0] != '/' && zone.find("..") == std::string::npos;
}

// The rule string at the end of a TZif file of version 2 or later.
std::string footer_of(const std::string& bytes) {
    // The fifth byte is the format version, zero in version 1, which has no footer. An empty
    // result means no rule.
    if (bytes.size() < 6 || bytes.compare(0, 4, "TZif") != 0 || bytes[4] < '2') return "";
    if (bytes.back() != '\n') return "";
    // The search starts before the final newline, to find the one that opens the footer. With
    // "\nUTC0\n" ending a 100-byte file, start is 94 and the 4 bytes from 95 are taken.
    const size_t start = bytes.rfind('\n', bytes.size() - 2);
    return start == std::string::npos ? "" : bytes.substr(start + 1, bytes.size() - start - 2);
}

zone_rule rule_of(const std::string& zone) {
    const std::string unknown =
        "unknown time zone; give a name of the zone database such as Europe/Paris";
    if (!is_safe_zone_name(zone)) throw input_error(zone, unknown);
    std::string bytes;
    try {
        bytes = read_whole_file((zone_folder + zone).c_str(), "a zone file");
    } catch (const input_error&) {
        // Any failure to read is reported as an unknown zone, under the name the user gave.
        throw input_error(zone, unknown);
    }
    const std::string footer = footer_of(bytes);
    if (footer.empty()) throw input_error(zone, "the zone file has no current rule");
    try {
        return tz_string_reader(footer).read();
    } catch (const std::runtime_error& e) {
        throw input_error(zone, std::string("cannot write the ") + e.what() + " of this zone");
    }
}

std::string offset_text(int seconds) {
    const char sign = seconds < 0 ? '-' : '+';
    // The sign is kept apart, or -1800 would lose it in the division to zero hours; it gives
    // "-0030".
    const int magnitude = seconds < 0 ? -seconds : seconds;
    char text[32];
    std::snprintf(text, sizeof text, "%c%02d%02d", sign, magnitude / 3600, magnitude / 60 % 60);
    std::string result = text;
    if (magnitude % 60 != 0) {
        std::snprintf(text, sizeof text, "%02d", magnitude % 60);
        result += text;
    }
    return result;
}

// The first day in 1970 on which the rule applies.
date first_change_day(const change_rule& rule) {
    date first{0, 1, rule.month, 1970};
    const int sunday_based = (weekday(first) + 1) % 7;
    date d = first;
    // Week 5 can run past the month's end, and the loop below steps back to the last such weekday.
    // For M10.5.0, 1 October 1970 is a Thursday, so the day is 1 + 3 + 28 = 32, then 25.
    d.day = 1 + (rule.weekday - sunday_based + 7) % 7 + 7 * (rule.week - 1);
    while (!is_real_day(d)) d.day -= 7;
    return d;
}

std::string change_start(const change_rule& rule) {
    const date d = first_change_day(rule);
    char text[48];
    std::snprintf(text, sizeof text, "DTSTART:%04d%02d%02dT%02d%02d%02d", d.year, d.month, d.day,
                  rule.seconds / 3600, rule.seconds / 60 % 60, rule.seconds % 60);
    return text;
}

std::string yearly_rule(const change_rule& rule) {
    const char* const days[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    // BYDAY=5SU would skip the years whose month has only four Sundays; -1SU is the last one in
    // every year.
    const std::string week = rule.week == 5 ? "-1" : std::to_string(rule.week);
    return "RRULE:FREQ=YEARLY;BYMONTH=" + std::to_string(rule.month) + ";BYDAY=" + week +
           days[rule.weekday];
}

void add_observance(std::vector<std::string>& lines, const char* kind, const std::string& start,
                    int from, int to, const std::string& name, const std::string& rrule) {
    lines.push_back(std::string("BEGIN:") + kind);
    lines.push_back(start);
    lines.push_back("TZOFFSETFROM:" + offset_text(from));
    lines.push_back("TZOFFSETTO:" + offset_text(to));
    lines.push_back("TZNAME:" + name);
    if (!rrule.empty()) lines.push_back(rrule);
    lines.push_back(std::string("END:") + kind);
}

}  // namespace

std::vector<std::string> vtimezone_lines(const std::string& zone) {
    const zone_rule rule = rule_of(zone);
    std::vector<std::string> lines{"BEGIN:VTIMEZONE", "TZID:" + zone};
    if (!rule.has_daylight) {
        // A zone without daylight time still needs one observance: the same offset on both sides
        // and no recurrence.
        add_observance(lines, "STANDARD", "DTSTART:19700101T000000", rule.standard_offset,
                       rule.standard_offset, rule.standard_name, "");
    } else {
        // Each start is read on the clock in force before the change, so `from` must be the offset
        // being left: standard here, daylight for the return below.
        add_observance(lines, "DAYLIGHT", change_start(rule.daylight_start), rule.standard_offset,
                       rule.daylight_offset, rule.daylight_name, yearly_rule(rule.daylight_start));
        add_observance(lines, "STANDARD", change_start(rule.daylight_end), rule.daylight_offset,
                       rule.standard_offset, rule.standard_name, yearly_rule(rule.daylight_end));
    }
    lines.push_back("END:VTIMEZONE");
    return lines;
}
