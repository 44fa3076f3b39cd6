// How deep a TOML text nests its tables, told before the parser sees it: the
// parser builds and walks the tree of a dotted key or a table header
// recursively, one level per part, so that a key of some ten thousand parts
// exhausts the stack.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The deepest nesting a class file may have: far more than any class needs
// (three levels), far less than the parser's stack takes.
inline constexpr int most_toml_levels = 256;

struct nesting_fault {
    int line = 0;
    int column = 0;  // bytes from 1
    std::string what;
};

// Where `text` first nests deeper than most_toml_levels, counting every part
// of a dotted key and of a table header, every inline table and every list;
// nothing when it never does. Strings and comments are skipped as the parser
// skips them; dots in values (a decimal number) are not counted.
std::optional<nesting_fault> too_deep_nesting(std::string_view text);
