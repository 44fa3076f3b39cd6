// The VTIMEZONE of a zone, built from the rule that ends every zone file of
// the zone database (the POSIX TZ string of TZif version 2 and later, such as
// "CET-1CEST,M3.5.0,M10.5.0/3"): standard time, and daylight time with the
// yearly rules of its start and end. Where that rule does not say the
// calendar's dates (a zone whose changes follow no yearly rule, such as
// Africa/Casablanca around Ramadan, or a rule whose changes fall at a time
// of day that a yearly rule cannot say), each change of offset over those
// dates is written as it stands in the zone file.
#include "export/timezone.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "structure.h"
#include "util/dates.h"

namespace {

const char* const zone_folder = "/usr/share/zoneinfo/";

// A yearly change of offset: month, week of the month (5 for the last),
// weekday (0 for Sunday) and the local time of day in seconds.
struct change_rule {
    int month;
    int week;
    int weekday;
    int seconds;
};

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
        rule.standard_offset = -signed_time();
        if (at_end()) return rule;
        rule.has_daylight = true;
        rule.daylight_name = name();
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
        for (; is_digit() && value < 10000; ++pos_) value = value * 10 + (peek() - '0');
        return value;
    }

    // [+-]hh[:mm[:ss]] in seconds.
    int signed_time() {
        int sign = 1;
        if (peek() == '+' || peek() == '-') sign = text_[pos_++] == '-' ? -1 : 1;
        int seconds = number() * 3600;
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
        rule.seconds = 2 * 3600;
        if (peek() == '/') {
            ++pos_;
            rule.seconds = signed_time();
        }
        if (rule.month < 1 || rule.month > 12 || rule.week < 1 || rule.week > 5 ||
            rule.weekday > 6 || rule.seconds < 0 || rule.seconds >= 24 * 3600) {
            fail();
        }
        return rule;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

bool is_safe_zone_name(const std::string& zone) {
    return !zone.empty() && zone[0] != '/' && zone.find("..") == std::string::npos;
}

// The rule string at the end of a TZif file of version 2 or later.
std::string footer_of(const std::string& bytes) {
    if (bytes.size() < 6 || bytes.compare(0, 4, "TZif") != 0 || bytes[4] < '2') return "";
    if (bytes.back() != '\n') return "";
    const size_t start = bytes.rfind('\n', bytes.size() - 2);
    return start == std::string::npos ? "" : bytes.substr(start + 1, bytes.size() - start - 2);
}

// One change of offset of a zone file, at a moment in seconds since 1970 (UTC).
struct offset_change {
    long long at;
    int offset;  // seconds east of UTC, from then on
    bool daylight;
    std::string name;
};

// Reads the changes of offset of the 64-bit part of a TZif file of version 2
// or later, and the offset before the first of them; throws a plain message
// when the file is not whole.
class tzif_reader {
  public:
    explicit tzif_reader(std::string_view bytes) : bytes_(bytes) {}

    std::vector<offset_change> read() {
        const counts first = header();
        skip(first.times * 5 + first.types * 6 + first.chars + first.leaps * 8 + first.standard +
             first.universal);
        const counts second = header();
        std::vector<long long> times(second.times);
        for (long long& at : times) at = big_endian(8, true);
        std::vector<int> kinds(second.times);
        for (int& kind : kinds) kind = static_cast<int>(big_endian(1, false));
        std::vector<offset_change> types(second.types);
        std::vector<size_t> name_at(second.types);
        for (size_t k = 0; k < types.size(); ++k) {
            types[k].offset = static_cast<int>(big_endian(4, true));
            types[k].daylight = big_endian(1, false) != 0;
            name_at[k] = big_endian(1, false);
        }
        const std::string_view names = take(second.chars);
        if (types.empty()) fail();
        for (size_t k = 0; k < types.size(); ++k) {
            if (name_at[k] >= names.size()) fail();
            const std::string_view from_name = names.substr(name_at[k]);
            types[k].name = std::string(from_name.substr(0, from_name.find('\0')));
        }
        std::vector<offset_change> changes{types.front()};
        changes.front().at = LLONG_MIN;
        for (size_t i = 0; i < times.size(); ++i) {
            if (kinds[i] >= static_cast<int>(types.size())) fail();
            changes.push_back(types[static_cast<size_t>(kinds[i])]);
            changes.back().at = times[i];
        }
        return changes;
    }

  private:
    struct counts {
        size_t universal, standard, leaps, times, types, chars;
    };

    [[noreturn]] static void fail() { throw std::runtime_error("the zone file is damaged"); }

    std::string_view take(size_t n) {
        if (n > bytes_.size() - pos_) fail();
        const std::string_view part = bytes_.substr(pos_, n);
        pos_ += n;
        return part;
    }
    void skip(size_t n) { take(n); }

    long long big_endian(size_t width, bool is_signed) {
        std::uint64_t value = 0;
        for (const char c : take(width)) value = value << 8 | static_cast<unsigned char>(c);
        if (is_signed && width < 8 && (value >> (8 * width - 1)) != 0) {
            value |= ~std::uint64_t{0} << (8 * width);
        }
        return static_cast<long long>(value);
    }

    counts header() {
        if (take(4) != "TZif") fail();
        skip(16);
        counts c{};
        for (size_t* count : {&c.universal, &c.standard, &c.leaps, &c.times, &c.types, &c.chars}) {
            *count = static_cast<size_t>(big_endian(4, false));
            // No count of a zone file comes near this: a larger one is damage.
            if (*count > bytes_.size()) fail();
        }
        return c;
    }

    std::string_view bytes_;
    size_t pos_ = 0;
};

const std::string unknown_zone =
    "unknown time zone; give a name of the zone database such as Europe/Paris";

std::string zone_bytes(const std::string& zone) {
    if (!is_safe_zone_name(zone)) throw input_error(zone, unknown_zone);
    try {
        return read_regular_file((zone_folder + zone).c_str(), "a zone file");
    } catch (const input_error&) {
        throw input_error(zone, unknown_zone);
    }
}

// The zone's yearly rule, or nothing when the rule has a form that a yearly
// rule of iCalendar cannot say (the message then says why).
std::optional<zone_rule> rule_of(const std::string& bytes, std::string& why) {
    const std::string footer = footer_of(bytes);
    if (footer.empty()) {
        why = "the zone file has no current rule";
        return std::nullopt;
    }
    try {
        return tz_string_reader(footer).read();
    } catch (const std::runtime_error& e) {
        why = std::string("cannot write the ") + e.what() + " of this zone";
        return std::nullopt;
    }
}

std::vector<offset_change> changes_of(const std::string& zone, const std::string& bytes) {
    try {
        return tzif_reader(bytes).read();
    } catch (const std::runtime_error& e) {
        throw input_error(zone, e.what());
    }
}

std::string offset_text(int seconds) {
    const char sign = seconds < 0 ? '-' : '+';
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

// The moment in seconds since 1970 of 00:00 UTC on day `d`.
long long utc_midnight(date d) {
    const std::chrono::sys_days day{std::chrono::year{d.year} / static_cast<unsigned>(d.month) /
                                    static_cast<unsigned>(d.day)};
    return std::chrono::duration_cast<std::chrono::seconds>(day.time_since_epoch()).count();
}

// "DTSTART:20250223T030000": the local time, at `offset`, of moment `at`.
std::string local_start(long long at, int offset) {
    const std::chrono::sys_seconds moment{std::chrono::seconds{at + offset}};
    const auto day = std::chrono::floor<std::chrono::days>(moment);
    const std::chrono::year_month_day ymd{day};
    const long long seconds = (moment - day).count();
    char text[64];
    std::snprintf(text, sizeof text, "DTSTART:%04d%02u%02uT%02lld%02lld%02lld",
                  static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// A week's margin on each side of the dates, for the hours of the days at their ends.
constexpr long long margin_seconds = 7 * 24 * 3600;

// Whether the zone file keeps `offset` from one moment to the other: in
// force at the first, and no change until the second.
bool keeps_offset(const std::vector<offset_change>& changes, int offset, long long from,
                  long long to) {
    const auto after =
        std::upper_bound(changes.begin() + 1, changes.end(), from,
                         [](long long at, const offset_change& c) { return at < c.at; });
    return std::prev(after)->offset == offset && (after == changes.end() || after->at > to);
}

// The zone's offsets from `from` to `to`, change by change as the zone file
// has them, from the last standard time in force at `from` or before it:
// readers of a VTIMEZONE expect a standard time in it, and in the weeks of
// Ramadan, Africa/Casablanca keeps daylight time for a month.
void add_changes(std::vector<std::string>& lines, const std::vector<offset_change>& changes,
                 long long from, long long to) {
    size_t first = 0;
    while (first + 1 < changes.size() && changes[first + 1].at <= from) ++first;
    while (first > 0 && changes[first].daylight) --first;
    const long long begin =
        first > 0 ? changes[first].at : std::min(from, changes.size() > 1 ? changes[1].at : from);
    const offset_change& start = changes[first];
    add_observance(lines, start.daylight ? "DAYLIGHT" : "STANDARD",
                   local_start(begin, start.offset), start.offset, start.offset, start.name, "");
    for (size_t k = first + 1; k < changes.size() && changes[k].at <= to; ++k) {
        const offset_change& c = changes[k];
        add_observance(lines, c.daylight ? "DAYLIGHT" : "STANDARD",
                       local_start(c.at, changes[k - 1].offset), changes[k - 1].offset, c.offset,
                       c.name, "");
    }
}

}  // namespace

void check_zone_name(const std::string& zone) {
    const std::string bytes = zone_bytes(zone);
    std::string why;
    if (!rule_of(bytes, why)) changes_of(zone, bytes);
}

std::vector<std::string> vtimezone_lines(const std::string& zone, date first, date last) {
    const std::string bytes = zone_bytes(zone);
    std::string why;
    const std::optional<zone_rule> yearly = rule_of(bytes, why);
    const long long from = utc_midnight(first) - margin_seconds;
    const long long to = utc_midnight(last) + margin_seconds;
    std::vector<std::string> lines{"BEGIN:VTIMEZONE", "TZID:" + zone};
    // A fixed offset that is not the zone's over the dates (or a rule that
    // iCalendar cannot say) is written change by change, as far as the zone
    // file lists its changes.
    const bool daylight_rule = yearly && yearly->has_daylight;
    const std::vector<offset_change> changes =
        daylight_rule ? std::vector<offset_change>{} : changes_of(zone, bytes);
    if (!daylight_rule && !(yearly && keeps_offset(changes, yearly->standard_offset, from, to))) {
        if (!yearly && changes.back().at < to) throw input_error(zone, why + " in these years");
        add_changes(lines, changes, from, to);
        lines.push_back("END:VTIMEZONE");
        return lines;
    }
    const zone_rule& rule = *yearly;
    if (!rule.has_daylight) {
        add_observance(lines, "STANDARD", "DTSTART:19700101T000000", rule.standard_offset,
                       rule.standard_offset, rule.standard_name, "");
    } else {
        add_observance(lines, "DAYLIGHT", change_start(rule.daylight_start), rule.standard_offset,
                       rule.daylight_offset, rule.daylight_name, yearly_rule(rule.daylight_start));
        add_observance(lines, "STANDARD", change_start(rule.daylight_end), rule.daylight_offset,
                       rule.standard_offset, rule.standard_name, yearly_rule(rule.daylight_end));
    }
    lines.push_back("END:VTIMEZONE");
    return lines;
}
