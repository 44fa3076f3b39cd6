// The nesting of a TOML text counted before the parser builds it: deep keys,
// headers, inline tables and lists are found at their line and column, and
// nothing that only looks deep (dots in strings, comments, values, or spread
// over many statements) is.
#include "model/toml_nesting.h"

#include <gtest/gtest.h>

namespace {

// A count of zero or less gives an empty text, since the loop then never runs.
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// A dotted key of `parts` parts: a.a.a…
std::string dotted(int parts) {
    // One 'a', then parts - 1 times ".a", so dotted(3) is "a.a.a". The key is 2 * parts - 1
    // characters long and its dot number k stands at its column 2k, from which the expected
    // columns below are worked out.
    std::string key(1, 'a');
    return key.append(repeated(".a", parts - 1));
}

// The text is an owned string because most rows build theirs at run time. Lines and columns count
// from 1, which leaves 0 free to mean no fault.
struct nesting_case {
    const char* what;
    std::string text;
    int line;    // of the fault, 0 for none
    int column;  // of the fault
};

class TomlNesting : public testing::TestWithParam<nesting_case> {};

TEST_P(TomlNesting, IsFoundWhereItGoesTooDeepAndOnlyThere) {
    const std::optional<nesting_fault> fault = too_deep_nesting(GetParam().text);
    if (GetParam().line == 0) {
        // The streamed message is evaluated only when the expectation fails, so an empty fault is
        // not dereferenced here.
        EXPECT_FALSE(fault) << fault->line << ":" << fault->column;
        return;
    }
    // Ends the test when there is no fault, before the lines below dereference it.
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->line, GetParam().line);
    EXPECT_EQ(fault->column, GetParam().column);
    EXPECT_NE(fault->what.find("nested more than 256 levels deep"), std::string::npos);
}

// In these rows the fault lies on the 256th level opened, counting dots, inline braces and list
// brackets, but not a header's own brackets. A plain key gets there at column 2 * 256 = 512, and
// one or two header brackets push that to 513 or 514. A header of 200 parts brings 199 dots, so
// the key below it fails at its 57th dot, column 114. With inline tables, 99 + 99 + 55 dots and 3
// braces make 256.
INSTANTIATE_TEST_SUITE_P(
    Cases, TomlNesting,
    testing::Values(
        nesting_case{"a key of 35 000 parts", dotted(35000) + " = 1\n", 1, 512},
        nesting_case{"a table header as long", "groups = 1\n[" + dotted(35000) + "]\n", 2, 513},
        nesting_case{"a header of a list of tables", "[[" + dotted(35000) + "]]\n", 1, 514},
        nesting_case{"a key under a deep header",
                     "[" + dotted(200) + "]\n" + dotted(100) + " = 1\n", 2, 114},
        nesting_case{"inline tables of dotted keys",
                     "x = " + repeated("{" + dotted(100) + " = ", 3) + "1}}}\n", 1, 521},
        nesting_case{"lists in lists", "x = " + repeated("[", 300) + repeated("]", 300) + "\n", 1,
                     260},
        nesting_case{"a deep key after a multi-line string",
                     "s = \"\"\"\n.\n.\n\"\"\"\n" + dotted(300) + " = 1\n", 5, 512},
        nesting_case{"the deepest key taken", dotted(255) + " = 1\n", 0, 0},
        nesting_case{"dots in a string", "name = \"" + dotted(10000) + "\"\n", 0, 0},
        nesting_case{"dots in a literal string", "name = '" + dotted(10000) + "'\n", 0, 0},
        nesting_case{"an escaped quote in a string", "name = \"\\\"" + dotted(10000) + "\"\n", 0,
                     0},
        nesting_case{"dots in a comment", "# " + dotted(10000) + "\ngroups = 1\n", 0, 0},
        nesting_case{"dots in a multi-line string",
                     "s = '''\n" + repeated(dotted(200) + "\n", 3) + "'''\n", 0, 0},
        nesting_case{"decimal numbers in a list", "x = [" + repeated("1.5, ", 10000) + "1.5]\n", 0,
                     0},
        nesting_case{"many dotted keys, one a line", repeated(dotted(200) + " = 1\n", 100), 0, 0},
        nesting_case{"many inline tables in a list",
                     "x = [" + repeated("{" + dotted(200) + " = 1}, ", 100) + "]\n", 0, 0},
        nesting_case{"many headers", repeated("[[" + dotted(200) + "]]\n", 100), 0, 0}),
    [](const testing::TestParamInfo<nesting_case>& info) {
        // GoogleTest wants names of letters, digits and underscores, so other characters become
        // '_'. Two rows whose descriptions differ only in punctuation would clash.
        std::string name;
        for (const char* c = info.param.what; *c != 0; ++c) name += std::isalnum(*c) ? *c : '_';
        return name;
    });

}  // namespace
