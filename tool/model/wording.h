// The words of a class's reports, pages and calendars in its language:
// French or English, chosen by the class file's `language`.
#pragma once

#include <string>
#include <vector>

#include "model/class_model.h"

class wording {
  public:
    explicit wording(const std::string& language) : french_(language == "fr") {}
    explicit wording(const class_model& c) : wording(c.language) {}

    bool french() const { return french_; }

    // The English text or the French one.
    const char* operator()(const char* english, const char* french) const {
        return french_ ? french : english;
    }

    // `n` and the noun for it: "1 slot", "2 slots".
    std::string count(int n, const char* en_one, const char* en_many, const char* fr_one,
                      const char* fr_many) const;

    // The first `most` names, then how many more: "1, 3, 5 and 4 more" /
    // "1, 3, 5 et 4 autres"; all of them when one more would be left.
    std::string first_named(const std::vector<std::string>& names, size_t most) const;

    // "Monday" / "lundi", for 0 Monday to 6 Sunday.
    const char* weekday(int day_of_week) const;
    // "Mon" / "lun."
    const char* weekday_short(int day_of_week) const;
    // "Mon 8/9/2025 16h" / "lun. 8/9/2025 16h"
    std::string start(date d) const;

  private:
    bool french_;
};
