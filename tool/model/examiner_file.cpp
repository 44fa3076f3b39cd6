// The examiner file read line by line for a class.
#include "model/examiner_file.h"

#include <string_view>

#include "model/wording.h"
#include "util/text_encoding.h"

namespace {

// Turns the bytes of an examiner file into blocks with a small state machine. The text is cut at
// the first "$" and split into lines, and the state says whether the next line is a name, a
// subject or an availability, until "+" closes the block. The first malformed line throws with its
// number, so a caller gets the whole list or nothing.
const char* availability_form(const wording& say) {
    return say(
        "an availability is hour, day, month and year with one separator between each, for "
        "example \"16 8 9 2025\"",
        "une disponibilité est heure, jour, mois et année avec un séparateur entre chacun, par "
        "exemple \"16 8 9 2025\"");
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The four numbers of an availability line, or fewer when it is malformed.
std::vector<int> numbers_of(std::string_view text) {
    // An empty result stands for malformed text as well as for empty text; the caller only checks
    // for exactly four numbers.
    std::vector<int> numbers;
    size_t i = 0;
    while (i < text.size()) {
        // A separator is one character of whatever kind, so a leading or doubled one lands here:
        // "16  8" is refused, "16h8" gives 16 and 8.
        if (!is_digit(text[i])) return {};
        int n = 0;
        for (; i < text.size() && is_digit(text[i]); ++i) {
            // Tested before the multiplication, so n never exceeds 99999 and cannot overflow:
            // 12345 is read, a sixth digit is refused.
            if (n > 9999) return {};
            n = n * 10 + (text[i] - '0');
        }
        numbers.push_back(n);
        if (i < text.size() && ++i == text.size()) return {};  // a separator ends the line
    }
    return numbers;
}

class block_reader {
  public:
    // Path and wording are held by reference and must outlive the reader.
    block_reader(const std::string& path, const wording& say) : path_(path), say_(say) {}

    // Good for one call per reader, since the blocks are moved out at the end.
    std::vector<examiner_block> read(std::string_view bytes) {
        // With no "$", find gives npos and the whole text is kept.
        bytes = bytes.substr(0, bytes.find('$'));
        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find('\n', start);
            if (end == std::string_view::npos) end = bytes.size();
            std::string_view text = bytes.substr(start, end - start);
            if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
            // Counted before the line is read, so that errors and blocks number lines from 1.
            ++line_;
            read_line(text);
            start = end + 1;
        }
        // Any other state means a name was read, so blocks_ has a last element to cite.
        if (state_ != expecting::name) {
            throw input_error(path_, line_,
                              say_("the file ends inside the examiner block of line ",
                                   "le fichier finit dans le bloc d'examinateur de la ligne ") +
                                  std::to_string(blocks_.back().name_line) +
                                  say_("; a block ends with a \"+\" line",
                                       " ; un bloc finit par une ligne \"+\""));
        }
        return std::move(blocks_);
    }

  private:
    enum class expecting { name, subject, availability };

    void read_line(std::string_view text) {
        // Tested first, in every state, and only as the exact line: "+ " with a trailing space is
        // taken as a name, a subject or a faulty availability.
        if (text == "+") {
            end_block();
        } else if (state_ == expecting::name) {
            // Blank lines between blocks and at the end are left to the editor.
            if (is_blank(text)) return;
            blocks_.push_back({std::string(text), line_, "", 0, {}});
            state_ = expecting::subject;
        } else if (state_ == expecting::subject) {
            blocks_.back().subject = std::string(text);
            blocks_.back().subject_line = line_;
            state_ = expecting::availability;
        } else {
            blocks_.back().free.push_back({availability(text), line_});
        }
    }

    void end_block() {
        // An examiner without availabilities passes, because the state moves on right after the
        // subject line.
        if (state_ != expecting::availability) {
            throw input_error(path_, line_,
                              state_ == expecting::name
                                  ? say_("\"+\" where an examiner's name was expected",
                                         "\"+\" là où le nom d'un examinateur était attendu")
                                  : say_("\"+\" where the examiner's subject was expected",
                                         "\"+\" là où la matière de l'examinateur était attendue"));
        }
        state_ = expecting::name;
    }

    date availability(std::string_view text) const {
        const std::vector<int> n = numbers_of(text);
        if (n.size() != 4) {
            throw input_error(
                path_, line_,
                "\"" + std::string(text) +
                    say_("\" is not an availability; ", "\" n'est pas une disponibilité ; ") +
                    availability_form(say_));
        }
        // Same order as the line: "16 8 9 2025" is hour 16 on 8 September 2025.
        const date d{n[0], n[1], n[2], n[3]};
        const std::string fault = calendar_fault(d);
        if (!fault.empty()) {
            throw input_error(path_, line_,
                              "\"" + std::string(text) + say_("\": ", "\" : ") + fault +
                                  say_("; ", " ; ") + availability_form(say_));
        }
        return d;
    }

    const std::string& path_;
    const wording& say_;
    std::vector<examiner_block> blocks_;
    expecting state_ = expecting::name;
    int line_ = 0;
};

}  // namespace

// The blocks hold their own copies of names and subjects, so they do not depend on the bytes once
// the call returns.
std::vector<examiner_block> read_examiner_blocks(const std::string& path, std::string bytes,
                                                 const wording& say) {
    // A file saved by a French spreadsheet or editor may be in Windows-1252:
    // its names and subject lines are read in UTF-8, as the class's are.
    return block_reader(path, say).read(as_utf8(without_byte_order_mark(std::move(bytes))));
}
