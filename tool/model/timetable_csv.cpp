// Reader of the timetable CSV: RFC 4180 records (quoted fields, doubled
// quotes, CRLF or LF line ends, an optional byte-order mark), then each record
// read as a slot with its fields checked.
#include "model/timetable_csv.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <set>
#include <unordered_map>

#include "algorithm.h"
#include "util/dates.h"
#include "util/text_encoding.h"

namespace {

// Cuts the text into records. A record with broken quoting becomes an error
// and reading resumes on the line after the one where it started, so that one
// stray quote costs one line and not the rest of the file.
class record_splitter {
  public:
    // The splitter keeps only a view, so the text must outlive it. A leading byte-order mark is
    // stepped over because it would otherwise join the first field, and the header line would not
    // match.
    record_splitter(std::string_view text, char separator, bool french)
        : text_(text), separator_(separator), french_(french) {
        if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    }

    bool at_end() const { return pos_ >= text_.size(); }

    // Must be called only while at_end() is false. Each turn of the loop reads one field, then
    // looks at the byte that stopped it: a separator starts another turn, a line end finishes the
    // record. A text ending in "a," still yields two fields, the last empty, while a final line
    // end starts no extra record.
    csv_record next() {
        // The starting line is stored now, because line_ moves on when a quoted field holds line
        // ends.
        csv_record record{line_, {}, {}};
        const size_t start = pos_;
        for (;;) {
            std::string field;
            if (peek() == '"') {
                if (!read_quoted(field)) {
                    return failed(record, start,
                                  french_ ? "un champ entre guillemets n'est pas fermé"
                                          : "a quoted field is not closed");
                }
                // Only a separator, a line end or the end of the text may follow a closing quote;
                // "ab"c is refused here and not read as abc.
                if (!at_end() && !at_field_end()) {
                    return failed(record, start,
                                  french_ ? "du texte après le guillemet fermant d'un champ"
                                          : "text after the closing quote of a field");
                }
            } else {
                while (!at_end() && !at_field_end()) field += text_[pos_++];
            }
            record.fields.push_back(std::move(field));
            if (at_end()) return record;
            if (text_[pos_] == separator_) {
                ++pos_;
                continue;
            }
            // The field stopped at a line end, since the separator is handled above. at_field_end
            // accepts a carriage return only with a line feed behind it, so skipping two bytes
            // cannot pass the end of the text.
            pos_ += text_[pos_] == '\r' ? 2 : 1;
            ++line_;
            return record;
        }
    }

  private:
    char peek() const { return at_end() ? '\0' : text_[pos_]; }

    // Reads text_[pos_] without a bounds check, so callers test at_end() first. A carriage return
    // with no line feed after it is ordinary field data.
    bool at_field_end() const {
        const char c = text_[pos_];
        return c == separator_ || c == '\n' ||
               (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n');
    }

    // Reads a quoted field from its opening quote; false when it never closes.
    bool read_quoted(std::string& field) {
        // Starts after the opening quote and leaves pos_ just after the closing one. A doubled
        // quote gives one quote: "a ""b""" reads as a "b". Separators and line ends inside are
        // kept as data, the latter counted to keep line_ right.
        for (++pos_; !at_end(); ++pos_) {
            const char c = text_[pos_];
            if (c == '"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    field += '"';
                    ++pos_;
                    continue;
                }
                ++pos_;
                return true;
            }
            if (c == '\n') ++line_;
            field += c;
        }
        return false;
    }

    csv_record failed(csv_record& record, size_t start, const char* what) {
        record.fields.clear();
        record.error = what;
        const size_t line_end = text_.find('\n', start);
        pos_ = line_end == std::string_view::npos ? text_.size() : line_end + 1;
        line_ = record.line + 1;
        return record;
    }

    std::string_view text_;
    char separator_;
    bool french_;
    size_t pos_ = 0;
    int line_ = 1;
};

constexpr int fields_per_line = 8;

bool is_blank(const csv_record& record) {
    // A failed record has had its fields cleared, so without this test it would pass for blank and
    // its error would be lost. A line of separators alone is blank; one holding a space is not.
    if (!record.error.empty()) return false;
    for (const std::string& field : record.fields) {
        if (!field.empty()) return false;
    }
    return true;
}

}  // namespace

char field_separator(std::string_view text) {
    // Without a line end, find gives npos and substr takes the whole text. A tie goes to the
    // comma, as does a line with neither mark.
    const std::string_view first_line = text.substr(0, text.find('\n'));
    const auto count = [&](char c) { return std::count(first_line.begin(), first_line.end(), c); };
    return count(';') > count(',') ? ';' : ',';
}

std::vector<csv_record> csv_records(std::string_view bytes, bool french) {
    // This converted copy must stay alive through the loop, since the splitter only views it.
    const std::string text = as_utf8(bytes);
    std::vector<csv_record> records;
    record_splitter splitter(text, field_separator(text), french);
    while (!splitter.at_end()) {
        csv_record record = splitter.next();
        if (!is_blank(record)) records.push_back(std::move(record));
    }
    return records;
}

bool is_header_line(const csv_record& record, std::string_view header) {
    if (!record.error.empty()) return false;
    std::string joined;
    for (const std::string& field : record.fields) {
        // Fields are joined with commas whatever the file's separator, so a header written with
        // semicolons matches the same constant.
        if (!joined.empty()) joined += ',';
        joined += trimmed(field);
    }
    return equal_ignoring_case(joined, header);
}

header_columns header_of(const csv_record& record) {
    if (is_header_line(record, csv_header_with_rooms)) return header_columns::with_rooms;
    if (is_header_line(record, csv_header)) return header_columns::plain;
    return header_columns::none;
}

std::string trimmed(std::string_view text) {
    // Only the two ends are cut: blanks inside the text stay, and a line feed is not counted as a
    // blank.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Bytes outside A to Z are compared as they are, so accented letters must match exactly,
        // and the locale has no influence.
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

namespace {

// Reads the fields of one slot line in order, keeping the first thing wrong.
class field_reader {
  public:
    // Holds a reference to the fields, which must outlive the reader.
    explicit field_reader(const std::vector<std::string>& fields, bool french = false)
        : fields_(fields), french_(french) {}

    int number(size_t i, const char* name, int lo, int hi) {
        // After a first error nothing more is parsed and the lower bound is returned, so the
        // caller can read all its fields in a row and check error() once at the end.
        if (!error_.empty()) return lo;
        const std::string text = trimmed(fields_[i]);
        int value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The end test refuses trailing text such as "8h", where from_chars would be content with
        // 8. A number too large for an int sets ec and gets the same message. For the hour, " 08 "
        // gives 8, while "24" parses but fails the range check below.
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
            error_ = std::string(name) + " \"" + fields_[i] +
                     (french_ ? "\" n'est pas un nombre entier" : "\" is not a whole number");
        } else if (value < lo || value > hi) {
            error_ = std::string(name) + " " + text + (french_ ? " hors de " : " is outside ") +
                     std::to_string(lo) + (french_ ? " à " : " to ") + std::to_string(hi);
        }
        return error_.empty() ? value : lo;
    }

    void fail(const std::string& what) {
        // An empty text changes nothing, so the result of another check can be passed in directly,
        // whether or not it found a fault.
        if (error_.empty()) error_ = what;
    }
    const std::string& error() const { return error_; }

  private:
    const std::vector<std::string>& fields_;
    bool french_;
    std::string error_;
};

}  // namespace

std::string read_slot_start(const std::vector<std::string>& fields, slot_start& out, bool french) {
    field_reader reader(fields, french);
    out.start.hour = reader.number(0, french ? "heure" : "hour", 0, 23);
    out.start.day = reader.number(1, french ? "jour" : "day", 1, 31);
    out.start.month = reader.number(2, french ? "mois" : "month", 1, 12);
    out.start.year = reader.number(3, french ? "année" : "year", 1900, 9999);
    out.length = reader.number(4, french ? "durée" : "length", 1, 24);
    out.group = reader.number(5, french ? "groupe" : "group", 0, INT_MAX);
    // The ranges alone let through days such as 31 February. The calendar is consulted only once
    // every number is in range, as the message needs a meaningful date.
    if (reader.error().empty() && !is_real_day(out.start)) {
        reader.fail((french ? "le jour " : "day ") + day_text(out.start) +
                    (french ? " n'existe pas" : " does not exist"));
    }
    return reader.error();
}

std::string examiner_field(const std::vector<std::string>& fields, size_t subject_field) {
    // Puts back the commas that splitting removed. With fields 6 and 7 "Dupont" and " Jean" and
    // the subject in field 8, the name is "Dupont, Jean". Blanks are kept, not trimmed.
    std::string joined = fields[6];
    for (size_t i = 7; i < subject_field; ++i) joined += "," + fields[i];
    return joined;
}

namespace {

topic subject_of(const std::string& field, field_reader& fields) {
    const std::string word = trimmed(field);
    for (topic mat : {NOTHING, MATH, PHYSICS, ENGLISH, FRENCH, INFO}) {
        // The word must match exactly, capitals included. NOTHING is in the list, so its own word
        // is accepted; the same value is returned on failure, and only the reader's error tells
        // the two apart.
        if (word == subject_word(mat)) return mat;
    }
    fields.fail("subject \"" + field +
                "\" is not a word of the matiere column (_, Maths, Physique, Anglais, Fran\xC3\xA7"
                "ais, Info)");
    return NOTHING;
}

// Reads a record as a slot, and its room from the last field when the CSV
// has the `salle` column; the text says what is wrong, empty when nothing is.
std::string read_slot(const csv_record& record, bool with_rooms, csv_slot& row) {
    if (!record.error.empty()) return record.error;
    const int n = static_cast<int>(record.fields.size());
    const int wanted = fields_per_line + (with_rooms ? 1 : 0);
    if (n < wanted) {
        return std::to_string(n) + (n == 1 ? " field" : " fields") + " where a slot line has " +
               std::to_string(wanted) + ": " +
               std::string(with_rooms ? csv_header_with_rooms : csv_header);
    }
    // The subject is counted from the end, since commas in an unquoted name add fields before it.
    // Nine fields without a room column put the subject at index 8 and the name in fields 6 and 7;
    // with the room column, the last field is the room and the subject is at index 7.
    const size_t subject_field = record.fields.size() - (with_rooms ? 2 : 1);
    if (with_rooms) row.room = trimmed(record.fields.back());
    creneau& slot = row.slot;
    slot = free_creneau();
    slot_start start;
    field_reader fields(record.fields);
    // The start's error, if there is one, is recorded first, so it wins over those of the name and
    // subject below.
    fields.fail(read_slot_start(record.fields, start));
    slot.date = start.start;
    slot.length = start.length;
    slot.group = start.group;
    const std::string name = examiner_field(record.fields, subject_field);
    if (name.find('\0') != std::string::npos) {
        // The name is copied into a fixed array, so it is stored only if it fits with one byte to
        // spare, and a NUL inside it would cut it short for later comparisons.
        fields.fail("examiner name holds a NUL byte, which ends a name in a slot");
    } else if (name.size() >= creneau_name_room) {
        fields.fail("examiner name of " + std::to_string(name.size()) +
                    " bytes; a slot holds at most " + std::to_string(creneau_name_room - 1));
    } else {
        str_copy(name.data(), static_cast<int>(name.size()), slot.name);
        slot.namelen = static_cast<int>(name.size());
    }
    slot.mat = subject_of(record.fields[subject_field], fields);
    return fields.error();
}

}  // namespace

bool is_taken(const creneau& slot) {
    // One of the three is enough: a line with group 0 and no examiner but with a subject still
    // counts as a colle.
    return slot.group != 0 || !str_equal(slot.name, "none") || slot.mat != NOTHING;
}

bool has_examiner(const creneau& slot) { return is_taken(slot) && !str_equal(slot.name, "none"); }

int class_size(const timetable_csv& csv, int n_weeks) {
    // Colles a week, rounded down; a week count below 1 is taken as 1. With 24 lines in a group
    // over 3 weeks this is 8, so groups 1 to 8 count and a group typed 80 is passed over. No such
    // lines give a size of 0.
    const int colles =
        static_cast<int>(std::count_if(csv.slots.begin(), csv.slots.end(),
                                       [](const csv_slot& row) { return row.slot.group > 0; })) /
        std::max(n_weeks, 1);
    int size = 0;
    for (const csv_slot& row : csv.slots) {
        if (row.slot.group <= colles) size = std::max(size, row.slot.group);
    }
    return size;
}

std::vector<int> listed_groups(const timetable_csv& csv) {
    const int size = class_size(csv);
    // The set puts the larger numbers in order and keeps each once, however many lines use it.
    std::set<int> beyond;
    for (const csv_slot& row : csv.slots) {
        if (row.slot.group > size) beyond.insert(row.slot.group);
    }
    std::vector<int> groups;
    for (int g = 1; g <= size; ++g) groups.push_back(g);
    groups.insert(groups.end(), beyond.begin(), beyond.end());
    return groups;
}

std::vector<csv_slot> colles_by_start(const timetable_csv& csv) {
    std::vector<csv_slot> colles;
    for (const csv_slot& row : csv.slots) {
        if (is_taken(row.slot)) colles.push_back(row);
    }
    std::stable_sort(colles.begin(), colles.end(), [](const csv_slot& a, const csv_slot& b) {
        return start_key(a.slot.date) < start_key(b.slot.date);
    });
    return colles;
}

std::string colle_key(const slot_start& start, std::string_view examiner,
                      std::string_view subject) {
    const date d = start.start;
    std::string key;
    // The examiner comes last because a name may hold commas, which then cannot be mistaken for
    // the limits of another part. A key looks like "18,15,9,2025,1,3,Maths,Dupont". The room is
    // not in it, so lines differing only by room share a key.
    for (int number : {d.hour, d.day, d.month, d.year, start.length, start.group}) {
        key += std::to_string(number) + ',';
    }
    return key.append(subject).append(",").append(examiner);
}

timetable_csv parse_timetable_csv(std::string_view text, const std::string& path) {
    timetable_csv csv{path, {}, {}, {}};
    std::unordered_map<std::string, int> first_colle_line;
    bool first = true;
    for (const csv_record& record : csv_records(text)) {
        // Only the first record that is not blank may be a header; a header line further down is
        // read as a slot and becomes a problem.
        const bool expect_header = first;
        first = false;
        const header_columns header = expect_header ? header_of(record) : header_columns::none;
        if (header != header_columns::none) {
            // Must be set before any slot line is read, since it decides which field holds the
            // subject.
            csv.has_rooms = header == header_columns::with_rooms;
            continue;
        }
        csv_slot row{record.line, {}, {}};
        const std::string error = read_slot(record, csv.has_rooms, row);
        if (!error.empty()) {
            const std::string header_hint =
                expect_header ? "neither the header line nor a slot line: " : "";
            csv.problems.push_back({record.line, header_hint + error});
            continue;
        }
        // A first line that reads as a slot is kept as one, besides the problem noted here.
        if (expect_header) {
            csv.problems.push_back(
                {record.line, "the header line \"" + std::string(csv_header) + "\" is missing"});
        }
        // Free lines repeat one another wherever parallel slots are free.
        const creneau& slot = row.slot;
        if (is_taken(slot)) {
            // try_emplace leaves an existing entry alone, so a third copy of a line also points to
            // the first one, not to the second.
            const auto [first_line, added] = first_colle_line.try_emplace(
                colle_key({slot.date, slot.length, slot.group}, slot.name, subject_word(slot.mat)),
                record.line);
            if (!added) {
                csv.repeats.push_back({record.line, first_line->second});
                continue;
            }
        }
        csv.slots.push_back(std::move(row));
    }
    return csv;
}

timetable_csv read_timetable_csv(const std::string& path) {
    return parse_timetable_csv(read_regular_file(path.c_str(), "a timetable CSV", max_csv_bytes),
                               path);
}
