// Escaping of control characters for the terminal, byte by byte along UTF-8.
#include "util/printable.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string hex_escape(const char* form, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, form, value);
    return text;
}

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence that starts text[at], 0 when
// none does (a stray continuation, a truncated or overlong sequence).
size_t sequence_length(std::string_view text, size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    // This bound must be tested before the loop below reads the bytes after the lead.
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if (!is_continuation(static_cast<unsigned char>(text[at + k]))) return 0;
    }
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    // With these second bytes the character would fit a shorter sequence: E0 80 80 is an overlong
    // form of U+0000.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xF0 && second < 0x90)) return 0;
    return length;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++at;
        } else if (c == '\n') {
            out += "\\n";
            ++at;
        } else if (c == '\r') {
            out += "\\r";
            ++at;
        } else if (c == '\t') {
            out += "\\t";
            ++at;
        } else if (const size_t length = c >= 0x80 ? sequence_length(text, at) : 0; length == 0) {
            // DEL and malformed bytes end up here. Only one byte is consumed, so what follows a
            // broken lead is examined afresh: E2 41 becomes \xe2A.
            out += hex_escape("\\x%02x", c);
            ++at;
        } else if (c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            out += hex_escape("\\u%04x", static_cast<unsigned char>(text[at + 1]));
            at += 2;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::string printable_lines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t start = 0; start < text.size();) {
        // Without a further line feed, find returns npos, which min turns into the end of the
        // text.
        const size_t end = std::min(text.find('\n', start), text.size());
        out += printable(text.substr(start, end - start));
        // A line feed is written only where the input had one, so an unfinished last line stays
        // unfinished.
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

std::string plural(int n, const char* one, const char* many) {
    // Only 1 takes the singular; zero gives "0 slots".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
