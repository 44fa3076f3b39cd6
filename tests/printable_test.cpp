// Tests of the escaping of control characters for the terminal.
#include "util/printable.h"

#include <gtest/gtest.h>

// Passes texts with control characters, UTF-8 letters and malformed bytes through printable and
// compares each result with the expected text, where the escapes appear as visible characters.
TEST(Printable, ShowsControlCharactersAndKeepsTheRest) {
    const struct {
        // A std::string rather than a C string, so that the case built with length 8 keeps its NUL
        // and the bytes after it.
        std::string text;
        std::string shown;
    } cases[] = {
        {"M. Bernard, \"Ann\" \\ ok", "M. Bernard, \"Ann\" \\ ok"},
        {"two\nlines\r\n", "two\\nlines\\r\\n"},
        {"tab\there", "tab\\there"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"bell\a del\x7f", "bell\\x07 del\\x7f"},
        {"Fran\xC3\xA7ois \xE2\x82\xAC \xF0\x9F\x98\x80",
         "Fran\xC3\xA7ois \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"csi \xC2\x9b"
         "2J and nbsp \xC2\xA0",
         "csi \\u009b2J and nbsp \xC2\xA0"},
        {"lone \x9b and cut \xE2\x82", "lone \\x9b and cut \\xe2\\x82"},
        {"overlong \xC0\x9b \xE0\x80\x9b", "overlong \\xc0\\x9b \\xe0\\x80\\x9b"},
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}
