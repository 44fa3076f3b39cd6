// Records shared by every part of the system, text helpers, calendar
// arithmetic and the readers of the slot file and the examiner file.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

enum topic : int { NOTHING = 0, MATH = 1, PHYSICS = 2, ENGLISH = 3, FRENCH = 4, INFO = 5 };

// One moment of the calendar, to the hour.
struct date {
    int hour;
    int day;
    int month;
    int year;
};

struct room {
    char building;
    int id;
};

// Room of a slot's examiner name: 34 characters and the terminator.
inline constexpr int creneau_name_room = 35;
// Room of an examiner's name: 29 characters and the terminator.
inline constexpr int colleur_name_room = 30;

// One slot of the timetable; free when group is 0.
struct creneau {
    int length;
    ::date date;
    int group;
    char name[creneau_name_room];
    int namelen;
    topic mat;
    room salle;
};

struct colleur {
    char name[colleur_name_room];
    int namelen;
    topic mat;
    std::vector<::date> disp;  // starts of the slots the examiner can take
    int n_disp;
};

// A list of slot indices.
struct array {
    std::vector<int> a;
    int len;
    int memlen;
};

// A malformed or unreadable input file: where it is and what is wrong,
// printed as "path:line: what" or "path:line:column: what" (columns count
// bytes from 1), the form that editors and terminals make clickable.
class input_error : public std::runtime_error {
  public:
    input_error(const std::string& file, int line, int column, const std::string& what);
    input_error(const std::string& file, int line, const std::string& what);
    input_error(const std::string& file, const std::string& what);
};

bool str_equal(const char* s1, const char* s2);
void str_copy(const char* src, int l1, char* dest);

int date_dist(date d1, date d2);
date increment_date(date d, int inc);

// The years of the calendars that rota_tool reads and writes.
inline constexpr int first_calendar_year = 1900;
inline constexpr int last_calendar_year = 9999;

// What makes `d` no hour of a real day of those years, as "month 13 is
// outside 1 to 12"; empty when it is one.
std::string calendar_fault(date d);

int str_to_int(const char* s);

// Far larger than the slot or examiner file of any class: stops a device or
// a wrong file from being read into memory without end.
inline constexpr size_t max_input_file_bytes = size_t{64} << 20;

// The bytes of a whole file; throws input_error when it cannot be read or
// holds more than `max_bytes`, naming `kind` ("a slot file") in the message.
std::string read_whole_file(const char* filename, const char* kind,
                            size_t max_bytes = max_input_file_bytes);

// The same for a regular file only: a FIFO, a folder or a device is refused
// at once, without waiting for a writer or reading without end.
std::string read_regular_file(const char* filename, const char* kind,
                              size_t max_bytes = max_input_file_bytes);

// The text without the byte order mark that some editors put before UTF-8.
std::string without_byte_order_mark(std::string text);

creneau free_creneau();
std::vector<creneau> import_creneaux_oneweek(const char* filename, int len_file, int n_weeks);
std::vector<creneau> import_creneaux(const char* filename, int size);
// The slot reader for programs that make a report of their own: the number of
// slots a week is taken from the file, nothing is printed, a byte order mark
// before the first line is skipped, and a slot that is no hour of a real day
// (calendar_fault), or weeks that run past the last calendar year, are refused.
std::vector<creneau> import_creneaux_quietly(const char* filename, int n_weeks);
// The same over the file's bytes, read already: `filename` only names it.
std::vector<creneau> creneaux_of_bytes(const char* filename, std::string bytes, int n_weeks);
bool is_sorted(const creneau* edt, int len);

std::vector<colleur> import_colleurs_oneweek(const char* filename, int n_colleurs, int n_weeks,
                                             int len_oneweek);
std::vector<colleur> import_colleurs(const char* filename, int n_colleurs, int max_available);
// The examiner reader for programs that make a report of their own: every
// block of the file is read, nothing is printed, a byte order mark before the
// first name is skipped, and an availability that is no hour of a real day
// (calendar_fault) is refused.
std::vector<colleur> import_colleurs_quietly(const char* filename, int n_weeks, int len_oneweek);
// The same over the file's bytes, read already: `filename` only names it.
std::vector<colleur> colleurs_of_bytes(const char* filename, std::string bytes, int n_weeks,
                                       int len_oneweek);
void expand(colleur* guy, int id, int n_weeks);
