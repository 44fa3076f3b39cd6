// The generator of real classes' files.
#include "real_class.h"

#include <algorithm>
#include <array>
#include <random>

namespace {

// Builds the text of one class file by appending its tables in turn: header and calendar, a
// subject table per shape, the examiners of each subject, then the optional busy times and rules.
// One random generator, seeded from the parameters, is passed through the calendar and then every
// subject's examiners, so adding, removing or reordering a draw changes everything drawn after it.
// Draws take the remainder of the raw mt19937 output, whose sequence the C++ standard fixes, so a
// seed gives the same text with any standard library.
struct subject_shape {
    const char* name;
    int every;
    int offset = 0;
    const char* phase = "staggered";
    int hours = 1;
    int from_week = 1;
};

// Each track's subjects, as their colloscopes have them.
std::vector<subject_shape> subjects_of(track kind) {
    // The order of the rows matters: a subject's index picks its room letter, the first subject
    // holds the absent examiner, and the weekly limits go to the earliest subjects that have spare
    // slots.
    switch (kind) {
        case track::mpsi:
            return {{"Maths", 1},
                    {"Physique", 2},
                    {"Anglais", 2, 1},
                    {"Informatique", 4, 0, "free"},
                    {"Français", 8, 0, "staggered", 2, 5}};
        case track::pcsi:
            return {{"Maths", 2},
                    {"Physique", 2, 1},
                    {"Chimie", 4},
                    {"Anglais", 2},
                    {"S2I", 4, 2, "free"},
                    {"TP", 8, 0, "staggered", 2, 5}};
        case track::psi:
            return {{"Maths", 1},
                    {"Physique", 2},
                    {"Anglais", 2, 1},
                    {"Chimie", 4, 1},
                    {"SI", 4, 3, "free"},
                    {"Informatique", 8, 0, "staggered", 2, 5},
                    {"Français", 8, 4, "together"}};
        case track::ecg:
            return {{"Maths", 1},
                    {"Anglais", 2},
                    {"ESH", 2, 1},
                    {"Espagnol", 2},
                    {"Philosophie", 2, 1},
                    {"Culture générale", 4},
                    {"Informatique", 8, 0, "staggered", 2, 5}};
        case track::bcpst:
            return {{"Maths", 2},
                    {"Physique", 2, 1},
                    {"SVT", 2},
                    {"Chimie", 4, 1},
                    {"Anglais", 2, 1},
                    {"Géographie", 8, 0, "staggered", 2, 3},
                    {"Français", 4, 2, "free"},
                    {"Informatique", 8, 4, "together"}};
    }
    // Reached only by a value outside the enumerators; the class then has no subjects.
    return {};
}

constexpr std::array<const char*, 5> days{"Mon", "Tue", "Wed", "Thu", "Fri"};

// Colles of the subject due in its fullest week: a `together` subject has
// every group at once.
int fullest_week(const subject_shape& s, int groups) {
    // The conversion to std::string compares the characters; == on two const char* would compare
    // addresses.
    if (std::string(s.phase) == "together") return groups;
    // Rounds up: 18 groups every 4 weeks give (18 + 3) / 4 = 5 colles in the fullest week.
    return (groups + s.every - 1) / s.every;
}

// The examiners of one subject, each with a few blocks of their own slots
// at hours drawn among those of colles, up to `slots` colles a week.
std::string examiners_of(const subject_shape& s, int index, int slots, bool absent,
                         std::mt19937& rng) {
    std::string text;
    const int per_examiner = s.hours == 2 ? 2 : 3;
    // Rounds up, so 11 one-hour slots make 4 examiners holding 3, 3, 3 and 2. With no slots there
    // is still one examiner, with an empty list.
    const int examiners = std::max(1, (slots + per_examiner - 1) / per_examiner);
    int left = slots;
    for (int e = 0; e < examiners; ++e) {
        // Subject 0 has rooms A1, A2 and so on, subject 1 has B1, so no two examiners of a class
        // share a room.
        const std::string room = std::string(1, static_cast<char>('A' + index)) + std::to_string(e + 1);
        text += "\n[[examiner]]\nname = \"" + std::string(s.name) + " " + std::to_string(e + 1) +
                "\"\nsubject = \"" + s.name + "\"\nslots = [";
        const int mine = std::min(left, per_examiner);
        left -= mine;
        // An examiner has at most 3 slots, placed on consecutive days that wrap from Friday to
        // Monday. They fall on different days and cannot overlap, whatever hours are drawn.
        const int first_day = static_cast<int>(rng() % days.size());
        for (int k = 0; k < mine; ++k) {
            const char* day = days[static_cast<size_t>(first_day + k) % days.size()];
            // One-hour slots start from 13h to 19h and two-hour slots from 13h to 17h, so none
            // ends after 20h.
            const int hour = 13 + static_cast<int>(rng() % (s.hours == 2 ? 5 : 7));
            text += std::string(k > 0 ? ", " : "") + "\"" + day + " " + std::to_string(hour) +
                    "-" + std::to_string(hour + s.hours) + " " + room + "\"";
        }
        text += "]\n";
        // Must come before the next examiner header, since a TOML key belongs to the table opened
        // last.
        if (absent && e == 0) text += "absent = [[2027-01-11, 2027-01-30]]\n";
    }
    return text;
}

std::string calendar_text(int weeks, std::mt19937& rng) {
    // Two of the year's bank holidays that fall on a day of colles.
    constexpr std::array<const char*, 4> bank{"2026-11-11", "2027-03-29", "2027-05-06",
                                              "2027-05-17"};
    const size_t first = rng() % bank.size();
    // Adds 1 to 3 modulo 4, so the second day always differs from the first: first = 3 and a
    // remainder of 2 give (3 + 1 + 2) % 4 = 2.
    const size_t second = (first + 1 + rng() % (bank.size() - 1)) % bank.size();
    // The bank holidays are listed by date, so the smaller index writes the earlier closed day
    // first.
    return "\n[calendar]\nfirst_monday = 2026-09-14\nweeks = " + std::to_string(weeks) +
           "\nholidays = [\n"
           "  [2026-10-17, 2026-11-01],\n  [2026-12-19, 2027-01-03],\n"
           "  [2027-02-06, 2027-02-21],\n  [2027-04-03, 2027-04-18],\n]\nclosed = [" +
           std::string(bank[std::min(first, second)]) + ", " + bank[std::max(first, second)] +
           "]\n";
}

std::string busy_text(int groups) {
    std::string half;
    // The lower half, rounded down: 13 groups give 1 to 6.
    for (int g = 1; g <= groups / 2; ++g) half += (g > 1 ? ", " : "") + std::to_string(g);
    return "\n[[busy]]\ngroups = [" + half +
           "]\nday = \"Wed\"\nfrom = 13\nto = 15\nwhy = \"sport\"\n"
           "\n[[busy]]\ngroups = \"all\"\nday = \"Tue\"\nfrom = 18\nto = 20\nweeks = [6, 7]\n"
           "why = \"devoir\"\n";
}

}  // namespace

const char* track_name(track kind) {
    constexpr std::array<const char*, 5> names{"mpsi", "pcsi", "psi", "ecg", "bcpst"};
    // Indexed by the enumerator's value, so the names must stay in the order of the enum.
    return names[static_cast<size_t>(kind)];
}

bool track_named(const std::string& name, track& kind) {
    for (track t : {track::mpsi, track::pcsi, track::psi, track::ecg, track::bcpst}) {
        if (name == track_name(t)) {
            // Written only on a match; an unknown name leaves the caller's value as it was.
            kind = t;
            return true;
        }
    }
    return false;
}

std::string real_class_text(const real_class_params& params) {
    std::mt19937 rng(params.seed);
    std::string text = "name = \"" + std::string(track_name(params.kind)) + " " +
                       std::to_string(params.groups) + "\"\ngroups = " +
                       std::to_string(params.groups) + "\nlanguage = \"fr\"\n" +
                       calendar_text(params.weeks, rng);
    const std::vector<subject_shape> subjects = subjects_of(params.kind);
    for (const subject_shape& s : subjects) {
        text += "\n[[subject]]\nname = \"" + std::string(s.name) + "\"\nevery = " +
                std::to_string(s.every) + "\nphase = \"" + s.phase + "\"\n";
        // Offset, hours and from_week are written only when they differ from the defaults of
        // subject_shape.
        if (s.offset > 0) text += "offset = " + std::to_string(s.offset) + "\n";
        if (s.hours > 1) text += "hours = " + std::to_string(s.hours) + "\n";
        if (s.from_week > 1) text += "from_week = " + std::to_string(s.from_week) + "\n";
    }
    int limited = params.limits ? 2 : 0;
    for (size_t i = 0; i < subjects.size(); ++i) {
        const subject_shape& s = subjects[i];
        const int due = fullest_week(s, params.groups);
        // The slack is rounded up: 5 due with 20 percent give 5 + 199 / 100 = 6, while a slack of
        // 0 adds nothing.
        const int slots = due + (due * params.slack + 99) / 100;
        text += examiners_of(s, static_cast<int>(i), slots, params.absence && i == 0, rng);
        // A weekly limit one below the examiner's slots, on the last examiners
        // of the first subjects.
        if (limited > 0 && slots > due) {
            // Falls in the table of the subject's last examiner, which examiners_of leaves open at
            // the end of its text. The limit withholds at most one slot a week, and slots > due
            // guarantees one to spare, so the subject keeps room for its fullest week.
            text += "most_per_week = " + std::to_string(s.hours == 2 ? 1 : 2) + "\n";
            --limited;
        }
    }
    if (params.busy) text += busy_text(params.groups);
    if (params.rules) text += "\n[rules]\nsame_examiner_within = 2\nspread_examiners = true\n";
    return text;
}

std::vector<real_class_params> benchmark_classes() {
    std::vector<real_class_params> classes;
    constexpr std::array<int, 4> sizes{12, 18, 32, 48};
    unsigned seed = 1;
    for (track t : {track::mpsi, track::pcsi, track::psi, track::ecg, track::bcpst}) {
        for (size_t k = 0; k < sizes.size(); ++k) {
            real_class_params p;
            p.kind = t;
            p.groups = sizes[k];
            // Seeds run from 1 to 20 across the tracks, so a size or track inserted before the end
            // changes the seeds of the classes after it.
            p.seed = seed++;
            // Sizes 12 and 32 have busy times and rules, 18 has rules only, and 48 has neither.
            p.busy = k % 2 == 0;
            p.rules = k != 3;
            classes.push_back(p);
        }
    }
    return classes;
}
