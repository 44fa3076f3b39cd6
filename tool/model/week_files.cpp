// The slot file and the examiner file read into a class.
#include "model/week_files.h"

#include "model/examiner_file.h"
#include "model/wording.h"
#include "model/year.h"
#include "util/dates.h"

namespace {

// Today's slot reader gives no lines: the n-th slot is on the n-th line that
// holds anything before the "$".
std::vector<int> slot_lines(std::string_view bytes) {
    // Without a "$", find gives npos and substr keeps the whole text.
    bytes = bytes.substr(0, bytes.find('$'));
    std::vector<int> lines;
    int line = 1;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        // An empty line still moves the count on, so the numbers stay those of the file: "a\n\nb$"
        // gives 1 and 3.
        if (end > start) lines.push_back(line);
        ++line;
        start = end + 1;
    }
    return lines;
}

// Walks from `from` one day at a time, so month and year ends need no arithmetic here. The walk
// stops at 7, which therefore stands for a week or more: Monday to Thursday gives 3, Monday to a
// day three weeks later gives 7.
int day_offset(date from, date to) {
    int offset = 0;
    for (date d = from; day_key(d) < day_key(to) && offset < 7; d = increment_date(d, 1)) ++offset;
    return offset;
}

std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    // Past this check the text holds a character to keep, so find_last_not_of below cannot give
    // npos.
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

}  // namespace

template_week read_template_week(const std::string& path, const std::string& bytes,
                                 const wording& say) {
    const std::vector<creneau> week = creneaux_of_bytes(path.c_str(), bytes, 1);
    const std::vector<int> lines = slot_lines(bytes);
    template_week t;
    t.carriage_returns = bytes.substr(0, bytes.find('$')).find('\r') != std::string::npos;
    // front() below needs at least one slot; a file without one leaves the template week with no
    // slots.
    if (week.empty()) return t;
    const date monday = monday_of(week.front().date);
    t.monday = civil_day_of(monday);
    for (size_t i = 0; i < week.size(); ++i) {
        const int line = i < lines.size() ? lines[i] : 0;
        const int offset = day_offset(monday, week[i].date);
        // Offsets 0 to 6 are Monday to Sunday and become the slot's weekday; 7 is where day_offset
        // stops counting.
        if (offset > 6) {
            throw input_error(
                path, line,
                say("the slot on ", "le créneau du ") + day_text(week[i].date) +
                    say(" lies beyond the calendar week of the first slot (from Monday ",
                        " tombe après la semaine du premier créneau (à partir du lundi ") +
                    day_text(monday) +
                    say("); the file holds one week, its dates give the weekdays",
                        ") ; le fichier tient une semaine, ses dates donnent les jours"));
        }
        t.slots.push_back({offset, week[i].date.hour, week[i].length, "", {path, line}});
    }
    return t;
}

// Works byte by byte and keeps the length. Other letters outside ASCII pass through unchanged, so
// they match only in the same case.
std::string folded(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        // Where char is signed, the byte 0xC3 would be negative and never equal 0xC3 below.
        const unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00C0 to U+00DE but U+00D7 (the sign ×): their lower case is 0x20 further.
            const unsigned char next = static_cast<unsigned char>(out[i + 1]);
            // "É" is C3 89 and becomes C3 A9.
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                out[i + 1] = static_cast<char>(next + 32);
            ++i;
        }
    }
    return out;
}

subject_names::subject_names(const std::vector<class_subject>& subjects) {
    for (size_t s = 0; s < subjects.size(); ++s) add(subjects[s], static_cast<int>(s));
}

// try_emplace keeps an entry already there, so a name or alias shared by two subjects stays with
// the one added first. This is why subjects must come in rising order of index.
void subject_names::add(const class_subject& s, int index) {
    exact_.try_emplace(folded(s.name), index);
    for (const std::string& alias : s.aliases) {
        exact_.try_emplace(folded(alias), index);
        // The test for empty comes first because back() on an empty string is undefined.
        if (alias.empty() || alias.back() != '*') continue;
        const std::string prefix = folded(std::string_view(alias).substr(0, alias.size() - 1));
        prefixes_[prefix.size()].try_emplace(prefix, index);
    }
}

// Exact names go before prefixes. Among prefixes the lowest subject index wins, not the longest
// prefix: with "E*" for subject 0 and "ENG*" for subject 1, "English" gives 0. Each prefix length
// costs one hash lookup, however many subjects share it.
int subject_names::find(std::string_view line) const {
    const std::string wanted = folded(trimmed(line));
    // A blank line must stop here, or an alias of "*" alone, whose prefix is empty, would take it.
    if (wanted.empty()) return -1;
    if (const auto named = exact_.find(wanted); named != exact_.end()) return named->second;
    int first = -1;
    for (const auto& [length, of_length] : prefixes_) {
        // The map runs by rising length, so every prefix after this one is too long as well.
        if (length > wanted.size()) break;
        const auto starts = of_length.find(wanted.substr(0, length));
        if (starts != of_length.end() && (first < 0 || starts->second < first)) {
            first = starts->second;
        }
    }
    return first;
}

// Builds the whole index for one lookup; for many lines, keep one subject_names, as
// read_examiners_file does.
int subject_named(const std::vector<class_subject>& subjects, std::string_view line) {
    return subject_names(subjects).find(line);
}

std::string subject_list(const std::vector<class_subject>& subjects, const wording& say) {
    // A class of a thousand subjects is named by its first ones, not a page of them.
    constexpr size_t most_named = 10;
    std::string list;
    for (size_t s = 0; s < subjects.size() && s < most_named; ++s) {
        list += (s == 0 ? "" : ", ") + subjects[s].name;
    }
    // Twelve subjects give ten names and "and 2 more".
    if (subjects.size() > most_named) {
        list += say(" and ", " et ") + std::to_string(subjects.size() - most_named) +
                say(" more", " autres");
    }
    return list;
}

std::vector<class_examiner> read_examiners_file(const std::string& path, const std::string& bytes,
                                                const std::vector<class_subject>& subjects,
                                                const wording& say) {
    std::vector<class_examiner> examiners;
    // Built once, ahead of the loop, for the subject lines of all blocks.
    const subject_names names(subjects);
    for (const examiner_block& block : read_examiner_blocks(path, bytes, say)) {
        const int subject = names.find(block.subject);
        if (subject < 0) {
            throw input_error(path, block.subject_line,
                              say("subject line \"", "la ligne de matière \"") + block.subject +
                                  say("\" names no subject of the class (",
                                      "\" ne nomme aucune matière de la classe (") +
                                  subject_list(subjects, say) +
                                  say("); add it to a subject's aliases",
                                      ") ; ajoutez-la aux alias d'une matière"));
        }
        class_examiner e;
        e.name = block.name;
        e.subject = subject;
        e.place = {path, block.name_line};
        // Only the weekday and hour of a date are kept. Two dates that agree in both give two
        // equal starts here; examiners_by_template_slot in year.cpp then lists the examiner once.
        for (const examiner_availability& a : block.free) {
            e.free.push_back({weekday(a.start), a.start.hour, a.line});
        }
        examiners.push_back(std::move(e));
    }
    return examiners;
}
