// The two languages of a class's words.
#include "model/wording.h"

#include "util/dates.h"

namespace {

// Monday first, since weekday() uses the day number directly as the index; french_short_days keeps
// the same order.
const char* const french_days[] = {"lundi",    "mardi",  "mercredi", "jeudi",
                                   "vendredi", "samedi", "dimanche"};
const char* const french_short_days[] = {"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."};

}  // namespace

std::string wording::count(int n, const char* en_one, const char* en_many, const char* fr_one,
                           const char* fr_many) const {
    // French takes the singular for 0 and 1, English for 1 only.
    const bool one = french_ ? n <= 1 : n == 1;
    return std::to_string(n) + " " +
           (french_ ? (one ? fr_one : fr_many) : (one ? en_one : en_many));
}

// With `most` 3, four names are all written, while five give three names and "and 2 more". The
// number left out is thus at least 2, so the plural "autres" always fits.
std::string wording::first_named(const std::vector<std::string>& names, size_t most) const {
    // "and 1 more" would take the room of the name it hides.
    const size_t named = names.size() <= most + 1 ? names.size() : most;
    std::string text;
    for (size_t i = 0; i < named; ++i) text += (i == 0 ? "" : ", ") + names[i];
    if (named < names.size()) {
        text += (*this)(" and ", " et ") + std::to_string(names.size() - named) +
                (*this)(" more", " autres");
    }
    return text;
}

// The day is not checked: outside 0 to 6 the French table would be read out of bounds.
const char* wording::weekday(int day_of_week) const {
    return french_ ? french_days[day_of_week] : weekday_name(day_of_week);
}

const char* wording::weekday_short(int day_of_week) const {
    return french_ ? french_short_days[day_of_week] : weekday_short_name(day_of_week);
}

std::string wording::start(date d) const {
    if (!french_) return start_text(d);
    // The :: is needed because inside the class, weekday names the member that takes a day number,
    // which hides the function that takes a date.
    return std::string(weekday_short(::weekday(d))) + " " + day_text(d) + " " + hour_text(d);
}
