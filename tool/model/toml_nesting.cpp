// A scan of the TOML text that follows its strings, comments, keys, headers,
// inline tables and lists, just enough to count the levels of the tree that
// the parser would build.
#include "model/toml_nesting.h"

#include <vector>

namespace {

// An open inline table or list, or the statement of the top level.
struct open_level {
    bool is_table = true;
    bool in_key = true;  // before the `=` of a key-value pair
    int dots = 0;        // of the key being read
};

class nesting_scanner {
  public:
    explicit nesting_scanner(std::string_view text) : text_(text) { open_.push_back({}); }

    std::optional<nesting_fault> scan() {
        while (pos_ < text_.size()) {
            step(text_[pos_]);
            if (levels() > most_toml_levels) return fault();
            ++pos_;
        }
        return std::nullopt;
    }

  private:
    // The levels of the tree at this point, within one: the dots of the last
    // table header, then for the statement and each open inline table or
    // list, one and the dots of its key.
    int levels() const { return header_dots_ + dots_ + static_cast<int>(open_.size()); }

    void step(char c) {
        open_level& top = open_.back();
        switch (c) {
            case '\n':
                new_line();
                break;
            case '#':
                skip_to_line_end();
                break;
            case '"':
            case '\'':
                skip_string(c);
                break;
            case '.':
                if (in_header_ || top.in_key) count_dot(top);
                break;
            case '=':
                top.in_key = false;
                break;
            case ',':
                if (top.is_table && open_.size() > 1) reset_key(top);
                break;
            case '{':
                open_.push_back({true, true, 0});
                break;
            case '[':
                open_bracket(top);
                break;
            case ']':
                close(false);
                break;
            case '}':
                close(true);
                break;
            default:
                break;
        }
    }

    void count_dot(open_level& top) {
        if (in_header_) {
            ++header_dots_;
        } else {
            ++top.dots;
            ++dots_;
        }
    }

    void reset_key(open_level& top) {
        dots_ -= top.dots;
        top.dots = 0;
        top.in_key = true;
    }

    // A bracket at the start of a statement opens a table header; in a value, a list.
    void open_bracket(const open_level& top) {
        if (in_header_) return;
        if (open_.size() == 1 && top.in_key) {
            in_header_ = true;
            header_dots_ = 0;
            return;
        }
        open_.push_back({false, false, 0});
    }

    void close(bool table) {
        if (in_header_) {
            in_header_ = false;
            return;
        }
        if (open_.size() > 1 && open_.back().is_table == table) {
            dots_ -= open_.back().dots;
            open_.pop_back();
        }
    }

    void new_line() {
        ++line_;
        line_start_ = pos_ + 1;
        in_header_ = false;
        // Lists may run over lines; a statement of the top level ends with its line.
        if (open_.size() == 1) reset_key(open_.back());
    }

    void skip_to_line_end() {
        while (pos_ + 1 < text_.size() && text_[pos_ + 1] != '\n') ++pos_;
    }

    // From the opening quote to the closing one, lines counted; a basic
    // string's backslash takes the byte after it.
    void skip_string(char quote) {
        const bool multi_line = text_.substr(pos_, 3) == std::string(3, quote);
        if (multi_line) pos_ += 2;
        for (++pos_; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (c == '\\' && quote == '"' && pos_ + 1 < text_.size()) {
                if (text_[++pos_] == '\n') count_line();
            } else if (c == '\n') {
                if (!multi_line) break;
                count_line();
            } else if (c == quote &&
                       (!multi_line || text_.substr(pos_, 3) == std::string(3, quote))) {
                if (multi_line) pos_ += 2;
                return;
            }
        }
        // An unclosed string: the parser says so; the scan goes on from its line's end.
        if (pos_ < text_.size()) --pos_;
    }

    void count_line() {
        ++line_;
        line_start_ = pos_ + 1;
    }

    nesting_fault fault() const {
        return {line_, static_cast<int>(pos_ - line_start_) + 1,
                "keys, tables and lists nested more than " + std::to_string(most_toml_levels) +
                    " levels deep (each part of a dotted key or of a [table] header is a level); "
                    "a class file needs a few"};
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    size_t line_start_ = 0;
    std::vector<open_level> open_;
    bool in_header_ = false;
    int header_dots_ = 0;
    int dots_ = 0;  // of the keys of every open level
};

}  // namespace

std::optional<nesting_fault> too_deep_nesting(std::string_view text) {
    return nesting_scanner(text).scan();
}
