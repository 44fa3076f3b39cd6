// Tests of the encodings of a timetable CSV: UTF-8 kept as it is, the
// Windows-1252 of a French spreadsheet converted.
#include "util/text_encoding.h"

#include <gtest/gtest.h>

// Passes byte strings to `is_utf8` and `as_utf8` and compares both answers with the expected ones.
// Valid UTF-8 must come back unchanged; anything else is read as Windows-1252, one character per
// byte. So the lone byte C3 after "caf" becomes U+00C3, C0 AF becomes two characters, and the
// undefined byte 81 becomes U+FFFD.
TEST(TextEncoding, Windows1252BecomesUtf8AndUtf8StaysAsItIs) {
    const struct {
        const char* what;
        std::string bytes;
        bool utf8;
        std::string expected;
    } cases[] = {
        {"ASCII", "Mme Petit", true, "Mme Petit"},
        {"UTF-8 accents", "Lef\u00e8vre H\u00e9l\u00e8ne", true, "Lef\u00e8vre H\u00e9l\u00e8ne"},
        {"four-byte UTF-8", "\U0001F600", true, "\U0001F600"},
        {"Windows-1252 accents", "Lef\xE8vre H\xE9l\xE8ne", false, "Lef\u00e8vre H\u00e9l\u00e8ne"},
        {"Windows-1252 signs", "\x80 \x9C", false, "\u20ac \u0153"},
        {"a byte Windows-1252 leaves undefined", "a\x81z", false, "a\ufffdz"},
        {"UTF-8 cut short at the end", "caf\xC3", false, "caf\u00c3"},
        {"an overlong lead", "\xC0\xAF", false, "\u00c0\u00af"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(is_utf8(one.bytes), one.utf8) << one.what;
        EXPECT_EQ(as_utf8(one.bytes), one.expected) << one.what;
    }
}
