// Records, text helpers, calendar arithmetic and the two input readers.
#include "structure.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

input_error::input_error(const std::string& file, int line, const std::string& what)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + what) {}

input_error::input_error(const std::string& file, const std::string& what)
    : std::runtime_error(file + ": " + what) {}

bool str_equal(const char* s1, const char* s2) {
    for (; *s1 != '\0' && *s2 != '\0'; ++s1, ++s2) {
        if (*s1 != *s2) return false;
    }
    return *s1 == '\0' && *s2 == '\0';
}

void str_copy(const char* src, int l1, char* dest) {
    for (int i = 0; i < l1; ++i) dest[i] = src[i];
    dest[l1] = '\0';
}

namespace {

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days of a month counted as 30 plus a correction; months outside 1..12 count 30.
int month_length(int month, int year) {
    switch (month) {
        case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
        case 4: case 6: case 9: case 11: return 30;
        case 2: return is_leap(year) ? 29 : 28;
        default: return 30;
    }
}

bool is_earlier_day(date d1, date d2) {
    if (d2.year != d1.year) return d2.year < d1.year;
    if (d2.month != d1.month) return d2.month < d1.month;
    return d2.day < d1.day;
}

long long floor_div(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since a fixed origin, so that differences are the month-by-month count
// of the calendar. Months outside 1..12 count 30 days each from January on,
// which keeps the answer defined (and cheap) for any date.
long long day_number(date d) {
    long long y = static_cast<long long>(d.year) - 1;
    long long days = 365 * y + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400);
    if (d.month >= 1 && d.month <= 12) {
        for (int m = 1; m < d.month; ++m) days += month_length(m, d.year);
    } else {
        days += 30LL * (static_cast<long long>(d.month) - 1);
    }
    return days + d.day;
}

}  // namespace

int date_dist(date d1, date d2) {
    if (is_earlier_day(d1, d2)) return -1;
    long long days = day_number(d2) - day_number(d1);
    if (days > INT_MAX) return INT_MAX;
    return days < 0 ? -1 : static_cast<int>(days);
}

date increment_date(date d, int inc) {
    for (int step = 0; step < inc; ++step) {
        ++d.day;
        if (d.day > month_length(d.month, d.year)) {
            d.day = 1;
            if (d.month == 12) {
                d.month = 1;
                ++d.year;
            } else {
                ++d.month;
            }
        }
    }
    return d;
}

int str_to_int(const char* s) {
    int buffer = 0;
    for (const char* p = s;; ++p) {
        buffer *= 10;
        if (*p >= '0' && *p <= '9') buffer += *p - '0';
        if (*p == '\0') break;
    }
    return buffer / 10;
}

std::string read_whole_file(const char* filename) {
    std::ifstream in(filename, std::ios::binary);
    if (!in) throw input_error(filename, std::string("cannot open: ") + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw input_error(filename, std::string("cannot read: ") + std::strerror(errno));
    return bytes;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Appends one digit to a number being read, refusing what a 32-bit int cannot hold.
void push_digit(int& number, char digit, const char* filename, int line) {
    int value = digit - '0';
    if (number > (INT_MAX - value) / 10) {
        throw input_error(filename, line, "number too large; at most " + std::to_string(INT_MAX));
    }
    number = number * 10 + value;
}

const char* plural(int n, const char* one, const char* many) { return n == 1 ? one : many; }

std::string count_text(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + plural(n, one, many);
}

// One line of the slot file being read; `to_fill` counts its separators.
struct slot_line {
    creneau slot;
    int to_fill;
    int number;
};

void close_slot_field(slot_line& line) {
    switch (line.to_fill) {
        case 0:
            line.slot = free_creneau();
            line.slot.date.hour = line.number;
            break;
        case 1: line.slot.date.day = line.number; break;
        case 2: line.slot.date.month = line.number; break;
        case 3: line.slot.date.year = line.number; break;
        default: ++line.slot.length; break;
    }
    ++line.to_fill;
    line.number = 0;
}

// Reads every slot line of the file up to "$" or its end, with the line of the
// file each one came from.
std::vector<creneau> read_slot_lines(const char* filename, std::vector<int>& file_lines) {
    const std::string bytes = read_whole_file(filename);
    std::vector<creneau> slots;
    slot_line line{free_creneau(), 0, 0};
    int line_number = 1;
    int blank_lines = 0;  // empty lines not yet followed by a slot line
    bool digits_pending = false;
    for (char c : bytes) {
        if (c == '$') break;
        if (is_digit(c)) {
            push_digit(line.number, c, filename, line_number);
            digits_pending = true;
            continue;
        }
        if (c == '\n' && line.to_fill == 0 && !digits_pending) {
            ++blank_lines;
            ++line_number;
            continue;
        }
        if (blank_lines > 0) {
            throw input_error(filename, line_number - blank_lines,
                              "empty line; expected a slot: hour day month year");
        }
        close_slot_field(line);
        digits_pending = false;
        if (c != '\n') continue;
        if (line.to_fill < 4) {
            throw input_error(filename, line_number,
                              "slot line has " + count_text(line.to_fill, "field", "fields") +
                                  "; expected hour, day, month and year");
        }
        slots.push_back(line.slot);
        file_lines.push_back(line_number);
        line = slot_line{free_creneau(), 0, 0};
        ++line_number;
    }
    if (line.to_fill > 0 || digits_pending) {
        throw input_error(filename, line_number,
                          "slot line is cut short (no line feed at its end, or a \"$\" inside it)");
    }
    return slots;
}

void print_date_fields(date d) { std::printf("%d %d %d %d\n", d.hour, d.day, d.month, d.year); }

}  // namespace

creneau free_creneau() {
    creneau slot{};
    slot.length = 1;
    slot.group = 0;
    str_copy("none", 4, slot.name);
    slot.namelen = 4;
    slot.mat = NOTHING;
    slot.salle = room{'N', 0};
    return slot;
}

bool is_sorted(const creneau* edt, int len) {
    for (int i = 1; i < len; ++i) {
        if (date_dist(edt[i - 1].date, edt[i].date) != -1) continue;
        std::printf("Anomaly detected at lane %d (dates are not sorted in ascending order) : \n", i);
        print_date_fields(edt[i - 1].date);
        print_date_fields(edt[i].date);
        // The pair may be the last one: there is then no following slot to show.
        if (i + 1 < len) print_date_fields(edt[i + 1].date);
        return false;
    }
    std::printf("No problem detected\n");
    return true;
}

namespace {

// Reads the slot file and checks that it holds exactly `len_file` slots.
std::vector<creneau> read_slot_file(const char* filename, int len_file, std::vector<int>& lines) {
    std::vector<creneau> slots = read_slot_lines(filename, lines);
    if (static_cast<int>(slots.size()) != len_file) {
        throw input_error(filename, "the file holds " +
                                        count_text(static_cast<int>(slots.size()), "slot line",
                                                   "slot lines") +
                                        " but " + std::to_string(len_file) + " were announced");
    }
    return slots;
}

// The first slot on an earlier day than the slot before it, or -1.
int first_unsorted_lane(const std::vector<creneau>& edt) {
    for (size_t i = 1; i < edt.size(); ++i) {
        if (date_dist(edt[i - 1].date, edt[i].date) == -1) return static_cast<int>(i);
    }
    return -1;
}

// Stops the run on slots out of order, after the order check has reported
// them on standard output when `print` is set.
void check_order(const char* filename, const std::vector<creneau>& edt,
                 const std::vector<int>& lines, bool print) {
    if (print) is_sorted(edt.data(), static_cast<int>(edt.size()));
    const int lane = first_unsorted_lane(edt);
    if (lane < 0) return;
    const int n = static_cast<int>(lines.size());
    const int earlier = lines[(lane - 1) % n];
    const int later = lines[lane % n];
    std::string what = "slot is on an earlier day than the slot of line " + std::to_string(earlier);
    if (lane >= n) what += " repeated from the week before (the file spans more than 7 days)";
    throw input_error(filename, later, what);
}

// Repeats the week read from the file over `n_weeks` weeks, seven days apart.
void repeat_weeks(std::vector<creneau>& edt, int n_weeks) {
    const int len_file = static_cast<int>(edt.size());
    edt.reserve(static_cast<size_t>(len_file) * static_cast<size_t>(n_weeks));
    for (int k = 1; k < n_weeks; ++k) {
        for (int j = 0; j < len_file; ++j) {
            creneau copy = free_creneau();
            copy.date = increment_date(edt[j].date, 7 * k);
            copy.length = edt[j].length;
            edt.push_back(copy);
        }
    }
}

}  // namespace

std::vector<creneau> import_creneaux_oneweek(const char* filename, int len_file, int n_weeks) {
    std::vector<int> lines;
    std::vector<creneau> edt = read_slot_file(filename, len_file, lines);
    repeat_weeks(edt, n_weeks);
    check_order(filename, edt, lines, true);
    std::printf("Imported creneaux successfully\n");
    return edt;
}

std::vector<creneau> import_creneaux_quietly(const char* filename, int n_weeks) {
    std::vector<int> lines;
    std::vector<creneau> edt = read_slot_lines(filename, lines);
    if (edt.empty()) throw input_error(filename, "the file holds no slot line");
    repeat_weeks(edt, n_weeks);
    check_order(filename, edt, lines, false);
    return edt;
}

std::vector<creneau> import_creneaux(const char* filename, int size) {
    std::vector<int> lines;
    std::vector<creneau> edt = read_slot_file(filename, size, lines);
    check_order(filename, edt, lines, true);
    return edt;
}

namespace {

constexpr int max_text_line = colleur_name_room - 1;

const char* const availability_form =
    "an availability line is hour, day, month and year with one separator between each and "
    "nothing after the year, for example \"8 11 9 2023\"";

// The state of the examiner reader: the block being read and the line within it.
class colleur_reader {
public:
    colleur_reader(const char* filename, int len_oneweek, bool print)
        : filename_(filename), len_oneweek_(len_oneweek), print_(print) {}

    std::vector<colleur> read(const std::string& bytes) {
        for (size_t pos = 0; pos < bytes.size(); ++pos) {
            const char c = bytes[pos];
            if (c == '$') break;
            if (c == '+') {
                end_block();
                // The byte after "+" (normally its line feed) is dropped whatever it is.
                if (++pos < bytes.size() && bytes[pos] == '\n') ++line_number_;
            } else if (c == '\n') {
                end_line();
                ++line_number_;
            } else if (current_ <= 1) {
                word_.push_back(c);
            } else if (is_digit(c)) {
                push_digit(buffer_, c, filename_, line_number_);
                ++line_bytes_;
            } else {
                close_date_field();
                ++line_bytes_;
            }
        }
        if (current_ != 0 || !word_.empty()) {
            throw input_error(filename_, line_number_,
                              "the last examiner block does not end with a \"+\" line");
        }
        return std::move(guys_);
    }

private:
    void end_block() {
        if (line_bytes_ > 0 || !word_.empty()) {
            throw input_error(filename_, line_number_,
                              "\"+\" inside a line; it must stand alone on the line that ends a "
                              "block");
        }
        if (current_ < 2) {
            throw input_error(filename_, line_number_,
                              "\"+\" before the examiner's name and subject lines");
        }
        guys_.back().n_disp = static_cast<int>(guys_.back().disp.size());
        current_ = 0;
        blank_lines_ = 0;
    }

    void end_line() {
        if (current_ == 0) {
            read_name_line();
        } else if (current_ == 1) {
            read_subject_line();
        } else {
            read_availability_line();
        }
        word_.clear();
        buffer_ = 0;
        date_ptr_ = 0;
        line_bytes_ = 0;
    }

    void read_name_line() {
        if (word_.empty()) {
            ++blank_lines_;  // allowed only after the last block
            return;
        }
        if (blank_lines_ > 0) {
            throw input_error(filename_, line_number_ - blank_lines_,
                              "empty line where an examiner's name was expected");
        }
        check_text_length("examiner name");
        colleur guy{};
        str_copy(word_.data(), static_cast<int>(word_.size()), guy.name);
        guy.namelen = static_cast<int>(word_.size());
        guys_.push_back(std::move(guy));
        current_ = 1;
    }

    void read_subject_line() {
        const topic mat = word_.empty() ? NOTHING : subject_of(word_[0]);
        if (mat == NOTHING) {
            if (print_) {
                std::printf("Wait that's illegal (%s)\n", word_.c_str());
                std::fflush(stdout);
            }
            throw input_error(filename_, line_number_,
                              "subject line \"" + word_ +
                                  "\" must start with M, P, E or I in capitals (maths, physics, "
                                  "English, info)");
        }
        check_text_length("subject line");
        guys_.back().mat = mat;
        guys_.back().disp.reserve(static_cast<size_t>(len_oneweek_ > 0 ? len_oneweek_ : 0));
        current_ = 2;
    }

    void read_availability_line() {
        if (date_ptr_ < 3) {
            throw input_error(filename_, line_number_,
                              line_bytes_ == 0 ? std::string("empty availability line; ") +
                                                     availability_form
                                               : std::string("availability line has ") +
                                                     count_text(date_ptr_ + 1, "field", "fields") +
                                                     "; " + availability_form);
        }
        colleur& guy = guys_.back();
        if (static_cast<int>(guy.disp.size()) >= len_oneweek_) {
            throw input_error(filename_, line_number_,
                              "examiner " + std::string(guy.name) + " has more than " +
                                  count_text(len_oneweek_, "availability", "availabilities") +
                                  ", the number of slots in a week");
        }
        pending_.year = buffer_;
        guy.disp.push_back(pending_);
        ++current_;
    }

    void close_date_field() {
        switch (date_ptr_) {
            case 0: pending_.hour = buffer_; break;
            case 1: pending_.day = buffer_; break;
            case 2: pending_.month = buffer_; break;
            default:
                if (print_) {
                    std::printf("Oh no (%d)\n", date_ptr_);
                    std::fflush(stdout);
                }
                throw input_error(filename_, line_number_,
                                  std::string("a fourth separator on the line; ") +
                                      availability_form);
        }
        buffer_ = 0;
        ++date_ptr_;
    }

    static topic subject_of(char letter) {
        switch (letter) {
            case 'M': return MATH;
            case 'P': return PHYSICS;
            case 'E': return ENGLISH;
            case 'I': return INFO;
            default: return NOTHING;
        }
    }

    void check_text_length(const char* what) const {
        if (static_cast<int>(word_.size()) > max_text_line) {
            throw input_error(filename_, line_number_,
                              std::string(what) + " is " + std::to_string(word_.size()) +
                                  " bytes long; at most " + std::to_string(max_text_line) +
                                  " fit");
        }
    }

    const char* filename_;
    int len_oneweek_;
    bool print_;  // the classic messages on standard output before a failure
    std::vector<colleur> guys_;
    int current_ = 0;     // line within the block: 0 name, 1 subject, 2 and on availabilities
    std::string word_;    // text of a name or subject line
    int buffer_ = 0;      // number being read
    int date_ptr_ = 0;    // separators seen on the availability line
    int line_bytes_ = 0;  // bytes seen on the availability line
    date pending_{};
    int line_number_ = 1;
    int blank_lines_ = 0;  // empty name lines not yet followed by a name
};

// Reads the examiner file and checks that it holds exactly `n_colleurs` blocks.
std::vector<colleur> read_colleur_file(const char* filename, int n_colleurs, int room_per_guy) {
    std::vector<colleur> guys =
        colleur_reader(filename, room_per_guy, true).read(read_whole_file(filename));
    if (static_cast<int>(guys.size()) != n_colleurs) {
        throw input_error(filename, "the file holds " +
                                        count_text(static_cast<int>(guys.size()),
                                                   "examiner block", "examiner blocks") +
                                        " but " + std::to_string(n_colleurs) + " were announced");
    }
    return guys;
}

}  // namespace

void expand(colleur* guy, int id, int n_weeks) {
    colleur& one = guy[id];
    const int len_1st = one.n_disp;
    std::vector<date> repeated;
    repeated.reserve(static_cast<size_t>(len_1st) * static_cast<size_t>(n_weeks > 0 ? n_weeks : 1));
    repeated.assign(one.disp.begin(), one.disp.begin() + len_1st);
    for (int w = 1; w < n_weeks; ++w) {
        for (int i = 0; i < len_1st; ++i) repeated.push_back(increment_date(one.disp[i], 7 * w));
    }
    one.disp = std::move(repeated);
    one.n_disp = static_cast<int>(one.disp.size());
}

std::vector<colleur> import_colleurs_oneweek(const char* filename, int n_colleurs, int n_weeks,
                                             int len_oneweek) {
    std::vector<colleur> guys = read_colleur_file(filename, n_colleurs, len_oneweek);
    for (int id = 0; id < n_colleurs; ++id) expand(guys.data(), id, n_weeks);
    std::printf("Imported colleurs with no problems\n");
    return guys;
}

std::vector<colleur> import_colleurs_quietly(const char* filename, int n_weeks, int len_oneweek) {
    std::vector<colleur> guys =
        colleur_reader(filename, len_oneweek, false).read(read_whole_file(filename));
    for (int id = 0; id < static_cast<int>(guys.size()); ++id) expand(guys.data(), id, n_weeks);
    return guys;
}

std::vector<colleur> import_colleurs(const char* filename, int n_colleurs, int max_available) {
    std::vector<colleur> guys = read_colleur_file(filename, n_colleurs, max_available);
    std::printf("Successfully imported colleurs\n");
    return guys;
}
