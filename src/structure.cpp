// Records, text helpers, calendar arithmetic and the two input readers.
#include "structure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

input_error::input_error(const std::string& file, int line, int column, const std::string& what)
    : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                         what) {}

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
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        case 2:
            return is_leap(year) ? 29 : 28;
        default:
            return 30;
    }
}

bool is_earlier_day(date d1, date d2) {
    if (d2.year != d1.year) return d2.year < d1.year;
    if (d2.month != d1.month) return d2.month < d1.month;
    return d2.day < d1.day;
}

long long floor_div(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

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

namespace {

// The next day number, month or year; stays put at the largest int so that
// the strangest date in a file cannot overflow.
int next_number(int n) { return n == INT_MAX ? n : n + 1; }

}  // namespace

date increment_date(date d, int inc) {
    for (int step = 0; step < inc; ++step) {
        // A day beyond its month's length rolls to the 1st of the next month.
        if (d.day < month_length(d.month, d.year)) {
            ++d.day;
            continue;
        }
        d.day = 1;
        if (d.month == 12) {
            d.month = 1;
            d.year = next_number(d.year);
        } else {
            d.month = next_number(d.month);
        }
    }
    return d;
}

namespace {

std::string range_fault(const char* field, int value, int least, int most) {
    if (value >= least && value <= most) return "";
    return std::string(field) + " " + std::to_string(value) + " is outside " +
           std::to_string(least) + " to " + std::to_string(most);
}

}  // namespace

std::string calendar_fault(date d) {
    for (const std::string& fault :
         {range_fault("hour", d.hour, 0, 23), range_fault("month", d.month, 1, 12),
          range_fault("year", d.year, first_calendar_year, last_calendar_year)}) {
        if (!fault.empty()) return fault;
    }
    if (d.day < 1 || d.day > month_length(d.month, d.year)) {
        return "day " + std::to_string(d.day) + "/" + std::to_string(d.month) + "/" +
               std::to_string(d.year) + " does not exist";
    }
    return "";
}

int str_to_int(const char* s) {
    // Unsigned arithmetic wraps where a text too long for the conversion would
    // overflow; within the supported range the result is the same.
    unsigned buffer = 0;
    for (const char* p = s;; ++p) {
        buffer *= 10;
        if (*p >= '0' && *p <= '9') buffer += static_cast<unsigned>(*p - '0');
        if (*p == '\0') break;
    }
    return static_cast<int>(buffer / 10);
}

namespace {

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string without_byte_order_mark(std::string text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (std::string_view(text).substr(0, mark.size()) == mark) text.erase(0, mark.size());
    return text;
}

namespace {

// The bytes of a file already open, up to `max_bytes`.
std::string read_open_file(std::FILE* file, const char* filename, const char* kind,
                           size_t max_bytes) {
    const std::string too_large =
        "larger than " + std::to_string(max_bytes >> 20) + " MiB: too large for " + kind;
    // A regular file says its size at once; a device or a pipe is read up to the bound.
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<unsigned long long>(status.st_size) > max_bytes) {
        throw input_error(filename, too_large);
    }
    std::string bytes;
    char chunk[1 << 16];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        bytes.append(chunk, got);
        if (bytes.size() > max_bytes) throw input_error(filename, too_large);
    }
    if (std::ferror(file)) {
        throw input_error(filename, std::string("cannot read: ") + std::strerror(errno));
    }
    return bytes;
}

// What a file that is not a regular one is, for the message that refuses it.
const char* file_type_name(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO (a named pipe)";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

}  // namespace

std::string read_whole_file(const char* filename, const char* kind, size_t max_bytes) {
    const std::unique_ptr<std::FILE, file_closer> file(std::fopen(filename, "rb"));
    if (!file) throw input_error(filename, std::string("cannot open: ") + std::strerror(errno));
    return read_open_file(file.get(), filename, kind, max_bytes);
}

std::string read_regular_file(const char* filename, const char* kind, size_t max_bytes) {
    // Opened without waiting (a FIFO would wait for a writer), then judged by what
    // was opened, so that nothing can stand in its place between the check and the read.
    const int fd = open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw input_error(filename, std::string("cannot open: ") + std::strerror(errno));
    const std::unique_ptr<std::FILE, file_closer> file(fdopen(fd, "rb"));
    if (!file) {
        close(fd);
        throw input_error(filename, std::string("cannot open: ") + std::strerror(errno));
    }
    struct stat status;
    if (fstat(fd, &status) != 0) {
        throw input_error(filename, std::string("cannot read: ") + std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        throw input_error(filename, std::string("not a regular file but ") +
                                        file_type_name(status.st_mode) + "; " + kind +
                                        " is read from a regular file");
    }
    return read_open_file(file.get(), filename, kind, max_bytes);
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Spaces, tabs and carriage returns alone make a blank line.
bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

// Appends one digit to a number being read, refusing what a 32-bit int cannot hold.
void push_digit(int& number, char digit, const char* filename, int line, int column) {
    const int value = digit - '0';
    if (number > (INT_MAX - value) / 10) {
        throw input_error(filename, line, column,
                          "number too large for a 32-bit int; at most " + std::to_string(INT_MAX));
    }
    number = number * 10 + value;
}

std::string count_text(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

const char* const slot_form =
    "a slot line is hour, day, month and year, for example \"8 11 9 2023\"";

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
        case 1:
            line.slot.date.day = line.number;
            break;
        case 2:
            line.slot.date.month = line.number;
            break;
        case 3:
            line.slot.date.year = line.number;
            break;
        default:
            ++line.slot.length;
            break;
    }
    ++line.to_fill;
    line.number = 0;
}

// Reads the slot of line `number`, `text` being the line without its line feed.
creneau read_slot_line(const char* filename, int number, std::string_view text) {
    slot_line line{free_creneau(), 0, 0};
    bool has_digit = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (is_digit(text[i])) {
            push_digit(line.number, text[i], filename, number, static_cast<int>(i) + 1);
            has_digit = true;
        } else {
            close_slot_field(line);
        }
    }
    close_slot_field(line);  // the line feed is the last separator
    if (!has_digit) {
        throw input_error(filename, number, std::string("no number on the line; ") + slot_form);
    }
    if (line.to_fill < 4) {
        throw input_error(
            filename, number,
            "slot line has " + count_text(line.to_fill, "field", "fields") + "; " + slot_form);
    }
    return line.slot;
}

// Reads every slot line of the file up to "$" or its end, with the line of the
// file each one came from. Blank lines at the end are dropped; anywhere else
// they are refused, as is a last line without its line feed.
std::vector<creneau> read_slot_lines(const char* filename, std::string_view bytes,
                                     std::vector<int>& file_lines) {
    const std::string_view text = bytes.substr(0, bytes.find('$'));
    std::vector<creneau> slots;
    int first_blank = 0;  // first of the blank lines not yet followed by a slot line
    int number = 1;
    for (size_t start = 0; start < text.size(); ++number) {
        const size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (is_blank(line)) {
            if (first_blank == 0) first_blank = number;
            continue;
        }
        if (first_blank != 0) {
            throw input_error(filename, first_blank,
                              std::string(slots.empty() ? "empty line before the first slot; "
                                                        : "empty line between two slots; ") +
                                  slot_form);
        }
        if (end == std::string_view::npos) {
            if (text.size() < bytes.size()) {
                throw input_error(filename, number, static_cast<int>(line.size()) + 1,
                                  "\"$\" inside a slot line; it may only follow the last line "
                                  "feed");
            }
            throw input_error(filename, number, "the last slot line has no line feed at its end");
        }
        slots.push_back(read_slot_line(filename, number, line));
        file_lines.push_back(number);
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
        std::printf("Anomaly detected at lane %d (dates are not sorted in ascending order) : \n",
                    i);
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
    std::vector<creneau> slots =
        read_slot_lines(filename, read_whole_file(filename, "a slot file"), lines);
    const int found = static_cast<int>(slots.size());
    if (found != len_file) {
        throw input_error(
            filename, "the file holds " + count_text(found, "slot line", "slot lines") + ", but " +
                          count_text(len_file, "slot", "slots") + " per week were announced");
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

// Stops the run on slots out of order, naming the two lines of the file, after
// the order check has reported the anomaly on standard output when `print` is set.
void check_order(const char* filename, const std::vector<creneau>& edt,
                 const std::vector<int>& lines, bool print) {
    if (print) {
        is_sorted(edt.data(), static_cast<int>(edt.size()));
        std::fflush(stdout);
    }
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
    if (n_weeks > 1) edt.reserve(static_cast<size_t>(len_file) * static_cast<size_t>(n_weeks));
    // Week k is week k - 1 moved 7 days: the same dates as week 0 moved 7 k
    // days, in a time that grows with the weeks rather than their square.
    for (int k = 1; k < n_weeks; ++k) {
        for (int j = 0; j < len_file; ++j) {
            creneau copy = free_creneau();
            copy.date = increment_date(edt[j + len_file * (k - 1)].date, 7);
            copy.length = edt[j].length;
            edt.push_back(copy);
        }
    }
}

// Refuses the first slot that is no hour of a real day, at its line.
void check_calendar_days(const char* filename, const std::vector<creneau>& week,
                         const std::vector<int>& lines) {
    for (size_t i = 0; i < week.size(); ++i) {
        const std::string fault = calendar_fault(week[i].date);
        if (!fault.empty()) throw input_error(filename, lines[i], fault + "; " + slot_form);
    }
}

// Refuses weeks repeated past the last calendar year, at the line of the last slot.
void check_last_year(const char* filename, const std::vector<creneau>& edt,
                     const std::vector<int>& lines, int n_weeks) {
    const int year = edt.back().date.year;
    if (year <= last_calendar_year) return;
    throw input_error(filename, lines.back(),
                      "repeated over " + count_text(n_weeks, "week", "weeks") +
                          ", this slot falls in year " + std::to_string(year) + ", after " +
                          std::to_string(last_calendar_year));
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
    return creneaux_of_bytes(filename, read_regular_file(filename, "a slot file"), n_weeks);
}

std::vector<creneau> creneaux_of_bytes(const char* filename, std::string bytes, int n_weeks) {
    std::vector<int> lines;
    std::vector<creneau> edt =
        read_slot_lines(filename, without_byte_order_mark(std::move(bytes)), lines);
    if (edt.empty()) throw input_error(filename, "the file holds no slot line");
    check_calendar_days(filename, edt, lines);
    repeat_weeks(edt, n_weeks);
    check_last_year(filename, edt, lines, n_weeks);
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

const char* const date_field_names[] = {"hour", "day", "month", "year"};

topic subject_of(char letter) {
    switch (letter) {
        case 'M':
            return MATH;
        case 'P':
            return PHYSICS;
        case 'E':
            return ENGLISH;
        case 'I':
            return INFO;
        default:
            return NOTHING;
    }
}

// The state of the examiner reader: the block being read, the line within it
// and where that line stands in the file.
class colleur_reader {
  public:
    colleur_reader(const char* filename, int len_oneweek, bool print)
        : filename_(filename), len_oneweek_(len_oneweek), print_(print) {}

    // Availabilities that are no hour of a real day are refused (calendar_fault).
    colleur_reader& checking_calendar_days() {
        check_calendar_days_ = true;
        return *this;
    }

    std::vector<colleur> read(const std::string& bytes) {
        for (pos_ = 0; pos_ < bytes.size(); ++pos_) {
            const char c = bytes[pos_];
            if (c == '$') {
                stopped_by_dollar_ = true;
                break;
            }
            if (c == '+') {
                end_block();
                skip_after_plus(bytes);
            } else if (c == '\n') {
                end_line();
                next_line();
            } else if (current_ <= 1) {
                word_.push_back(c);
            } else if (is_digit(c)) {
                push_digit(buffer_, c, filename_, line_number_, column());
                field_has_digit_ = true;
                ++line_bytes_;
            } else {
                close_date_field(c);
                ++line_bytes_;
            }
        }
        if (current_ != 0 || !is_blank(word_)) unfinished_block();
        return std::move(guys_);
    }

  private:
    int column() const { return static_cast<int>(pos_ - line_start_) + 1; }

    void next_line() {
        ++line_number_;
        line_start_ = pos_ + 1;
    }

    void end_block() {
        if (line_bytes_ > 0 || !word_.empty()) {
            throw input_error(filename_, line_number_, column(),
                              "\"+\" inside a line; it must stand alone on the line that ends a "
                              "block");
        }
        if (current_ < 2) {
            throw input_error(filename_, line_number_,
                              current_ == 0 ? "\"+\" where an examiner's name was expected"
                                            : "\"+\" where the examiner's subject was expected");
        }
        guys_.back().n_disp = static_cast<int>(guys_.back().disp.size());
        current_ = 0;
        first_blank_ = 0;
    }

    // The byte after "+" is dropped: normally its line feed, or a "$" after
    // which the reading goes on. Anything else means the "+" shares its line.
    void skip_after_plus(const std::string& bytes) {
        if (pos_ + 1 >= bytes.size()) return;
        const char next = bytes[++pos_];
        if (next == '\n') {
            next_line();
        } else if (next != '$') {
            throw input_error(filename_, line_number_, column(),
                              next == '\r'
                                  ? "the \"+\" line ends with a carriage return (a Windows line "
                                    "end); lines must end with a line feed alone"
                                  : "\"+\" must stand alone on the line that ends a block");
        }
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
        field_has_digit_ = false;
        first_empty_field_ = -1;
    }

    void read_name_line() {
        if (is_blank(word_)) {
            // Editors add blank lines at the end; anywhere else one shifts every later line.
            if (first_blank_ == 0) first_blank_ = line_number_;
            return;
        }
        if (first_blank_ != 0) {
            throw input_error(filename_, first_blank_,
                              "empty line where an examiner's name was expected; each block "
                              "follows the \"+\" line of the one before");
        }
        check_text_length("examiner name");
        colleur guy{};
        str_copy(word_.data(), static_cast<int>(word_.size()), guy.name);
        guy.namelen = static_cast<int>(word_.size());
        guys_.push_back(std::move(guy));
        block_start_ = line_number_;
        current_ = 1;
    }

    void read_subject_line() {
        const topic mat = word_.empty() ? NOTHING : subject_of(word_[0]);
        if (mat == NOTHING) {
            if (print_) {
                std::printf("Wait that's illegal (%s)\n", word_.c_str());
                std::fflush(stdout);
            }
            std::string what = "subject line \"" + word_ +
                               "\" must start with M, P, E or I in capitals (maths, physics, "
                               "English, info)";
            if (!word_.empty() && is_digit(word_[0])) {
                what += "; it looks like an availability line: is the subject line missing?";
            }
            throw input_error(filename_, line_number_, what);
        }
        check_text_length("subject line");
        guys_.back().mat = mat;
        current_ = 2;
    }

    void read_availability_line() {
        if (line_bytes_ == 0) {
            throw input_error(filename_, line_number_,
                              std::string("empty availability line; ") + availability_form);
        }
        if (date_ptr_ < 3) {
            throw input_error(filename_, line_number_,
                              "availability line has " +
                                  count_text(date_ptr_ + 1, "field", "fields") + "; " +
                                  availability_form);
        }
        note_empty_field();
        if (first_empty_field_ >= 0) {
            throw input_error(filename_, line_number_,
                              std::string("the ") + date_field_names[first_empty_field_] +
                                  " of the availability line is empty; " + availability_form);
        }
        colleur& guy = guys_.back();
        if (static_cast<int>(guy.disp.size()) >= len_oneweek_) {
            throw input_error(filename_, line_number_,
                              "examiner " + std::string(guy.name) + " has more than " +
                                  count_text(len_oneweek_, "availability", "availabilities") +
                                  ", the number of slots in a week");
        }
        pending_.year = buffer_;
        if (check_calendar_days_) {
            const std::string fault = calendar_fault(pending_);
            if (!fault.empty()) {
                throw input_error(filename_, line_number_, fault + "; " + availability_form);
            }
        }
        guy.disp.push_back(pending_);
        ++current_;
    }

    void close_date_field(char separator) {
        if (date_ptr_ == 3) {
            if (print_) {
                std::printf("Oh no (%d)\n", date_ptr_);
                std::fflush(stdout);
            }
            throw input_error(
                filename_, line_number_, column(),
                std::string(separator == '\r' ? "a carriage return before the line feed (a "
                                                "Windows line end); "
                                              : "a fourth separator on the line; ") +
                    availability_form);
        }
        note_empty_field();
        switch (date_ptr_) {
            case 0:
                pending_.hour = buffer_;
                break;
            case 1:
                pending_.day = buffer_;
                break;
            default:
                pending_.month = buffer_;
                break;
        }
        buffer_ = 0;
        field_has_digit_ = false;
        ++date_ptr_;
    }

    // Empty fields are refused once the line is whole, so that a fourth
    // separator is always the one reported.
    void note_empty_field() {
        if (!field_has_digit_ && first_empty_field_ < 0) first_empty_field_ = date_ptr_;
    }

    void check_text_length(const char* what) const {
        if (static_cast<int>(word_.size()) > max_text_line) {
            throw input_error(filename_, line_number_,
                              std::string(what) + " is " + std::to_string(word_.size()) +
                                  " bytes long; at most " + std::to_string(max_text_line) + " fit");
        }
    }

    [[noreturn]] void unfinished_block() const {
        const int start = current_ == 0 ? line_number_ : block_start_;
        throw input_error(filename_, line_number_,
                          std::string(stopped_by_dollar_ ? "the \"$\" that ends the file comes"
                                                         : "the file ends") +
                              " inside the examiner block of line " + std::to_string(start) +
                              "; a block ends with a \"+\" line");
    }

    const char* filename_;
    int len_oneweek_;
    bool print_;  // the classic messages on standard output before a failure
    bool check_calendar_days_ = false;
    std::vector<colleur> guys_;
    size_t pos_ = 0;         // the byte being read
    size_t line_start_ = 0;  // the first byte of its line
    int line_number_ = 1;
    int block_start_ = 1;  // line of the name of the block being read
    int current_ = 0;      // line within the block: 0 name, 1 subject, 2 and on availabilities
    std::string word_;     // text of a name or subject line
    int buffer_ = 0;       // number being read
    int date_ptr_ = 0;     // separators seen on the availability line
    int line_bytes_ = 0;   // bytes seen on the availability line
    bool field_has_digit_ = false;
    int first_empty_field_ = -1;  // index of the first field without a digit, or -1
    date pending_{};
    int first_blank_ = 0;  // first blank name line not yet followed by a name, or 0
    bool stopped_by_dollar_ = false;
};

// Reads the examiner file and checks that it holds exactly `n_colleurs` blocks.
std::vector<colleur> read_colleur_file(const char* filename, int n_colleurs, int room_per_guy) {
    std::vector<colleur> guys = colleur_reader(filename, room_per_guy, true)
                                    .read(read_whole_file(filename, "an examiner file"));
    const int found = static_cast<int>(guys.size());
    if (found != n_colleurs) {
        throw input_error(
            filename, "the file holds " + count_text(found, "examiner block", "examiner blocks") +
                          ", but " + count_text(n_colleurs, "examiner was", "examiners were") +
                          " announced");
    }
    return guys;
}

}  // namespace

void expand(colleur* guy, int id, int n_weeks) {
    colleur& one = guy[id];
    const int len_1st = one.n_disp;
    std::vector<date> repeated(one.disp.begin(), one.disp.begin() + len_1st);
    if (n_weeks > 1) repeated.reserve(static_cast<size_t>(len_1st) * static_cast<size_t>(n_weeks));
    // Week w is week w - 1 moved 7 days, which is week 0 moved 7 w days.
    for (int w = 1; w < n_weeks; ++w) {
        for (int i = 0; i < len_1st; ++i) {
            repeated.push_back(increment_date(repeated[i + len_1st * (w - 1)], 7));
        }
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
    return colleurs_of_bytes(filename, read_regular_file(filename, "an examiner file"), n_weeks,
                             len_oneweek);
}

std::vector<colleur> colleurs_of_bytes(const char* filename, std::string bytes, int n_weeks,
                                       int len_oneweek) {
    std::vector<colleur> guys = colleur_reader(filename, len_oneweek, false)
                                    .checking_calendar_days()
                                    .read(without_byte_order_mark(std::move(bytes)));
    for (int id = 0; id < static_cast<int>(guys.size()); ++id) expand(guys.data(), id, n_weeks);
    return guys;
}

std::vector<colleur> import_colleurs(const char* filename, int n_colleurs, int max_available) {
    std::vector<colleur> guys = read_colleur_file(filename, n_colleurs, max_available);
    std::printf("Successfully imported colleurs\n");
    return guys;
}
