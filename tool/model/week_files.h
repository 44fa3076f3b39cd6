// The slot file and the examiner file read into a class: the slot file's one
// week becomes the template week, and each examiner's subject line is matched
// against the class's subject names and aliases.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/class_model.h"

class wording;

struct template_week {
    civil_day monday;  // of the calendar week of the file's first slot
    std::vector<class_slot> slots;
    bool carriage_returns = false;  // the file has Windows line ends
};

// The week of the slot file at `path`, whose bytes are `bytes`, read by
// today's reader: its dates only give the weekdays. Throws input_error when
// the file is malformed (in today's words) or its slots leave the calendar
// week of the first one (in `say`'s language).
template_week read_template_week(const std::string& path, const std::string& bytes,
                                 const wording& say);

// The subjects of a class by what an examiner's subject line may say: a name
// or an alias in any case, else an alias ending in "*" that the line starts
// with ("E*" takes "ENG" and "English"); the first subject that matches wins.
// A lookup takes a time that does not grow with the number of subjects.
class subject_names {
  public:
    subject_names() = default;
    explicit subject_names(const std::vector<class_subject>& subjects);

    // Adds the subject of index `index`, after every subject of a lower one.
    void add(const class_subject& s, int index);

    // The index of the subject that `line` names, or -1.
    int find(std::string_view line) const;

  private:
    std::unordered_map<std::string, int> exact_;  // folded name or alias -> subject
    // Folded prefixes of the aliases ending in "*", by their length.
    std::map<size_t, std::unordered_map<std::string, int>> prefixes_;
};

// The index of the subject that an examiner's subject line names, as
// subject_names finds it, or -1.
int subject_named(const std::vector<class_subject>& subjects, std::string_view line);

// The subjects' names for a message about a name that matches none:
// "Maths, Physique, Anglais", the first ten of a longer list and how many more.
std::string subject_list(const std::vector<class_subject>& subjects, const wording& say);

// The examiners of the examiner file at `path`, whose bytes are `bytes`, with
// the lines of their availabilities. Throws input_error at the subject line
// that names no subject of the class, listing the class's subjects in `say`'s
// language.
std::vector<class_examiner> read_examiners_file(const std::string& path, const std::string& bytes,
                                                const std::vector<class_subject>& subjects,
                                                const wording& say);

// The text in lower case, for the Latin letters of ASCII and of Latin-1 in
// UTF-8 ("É" as "é"), so that names match in any case.
std::string folded(std::string_view text);
