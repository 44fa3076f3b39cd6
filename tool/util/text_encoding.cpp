// UTF-8 checked by its byte patterns; Windows-1252 converted by the C
// library's iconv.
#include "util/text_encoding.h"

#include <iconv.h>

#include <memory>

namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the UTF-8 sequence that starts with `lead`, 0 when no
// sequence starts so (overlong two-byte leads and those beyond U+10FFFF
// included).
size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

struct iconv_closer {
    void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};

// Byte by byte, so that an undefined byte costs only itself.
std::string from_windows_1252(std::string_view text) {
    const std::unique_ptr<void, iconv_closer> convert(iconv_open("UTF-8", "WINDOWS-1252"));
    std::string out;
    for (char byte : text) {
        if (static_cast<unsigned char>(byte) < 0x80) {
            out += byte;
            continue;
        }
        char in[1] = {byte};
        char converted[4];
        char* from = in;
        char* to = converted;
        size_t in_left = 1;
        size_t out_left = sizeof converted;
        const bool done = convert.get() != reinterpret_cast<void*>(-1) &&
                          iconv(static_cast<iconv_t>(convert.get()), &from, &in_left, &to,
                                &out_left) != static_cast<size_t>(-1);
        out += done ? std::string(converted, to) : std::string("\xEF\xBF\xBD");
    }
    return out;
}

}  // namespace

bool is_utf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = sequence_length(static_cast<unsigned char>(text[i]));
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if (!is_continuation(static_cast<unsigned char>(text[i + k]))) return false;
        }
        i += length;
    }
    return true;
}

std::string as_utf8(std::string_view text) {
    return is_utf8(text) ? std::string(text) : from_windows_1252(text);
}

std::optional<std::string> as_windows_1252(std::string_view utf8) {
    const std::unique_ptr<void, iconv_closer> convert(iconv_open("WINDOWS-1252", "UTF-8"));
    if (convert.get() == reinterpret_cast<void*>(-1)) return std::nullopt;
    std::string in(utf8);
    // Every character of Windows-1252 takes one byte, never more than its UTF-8.
    std::string out(in.size(), '\0');
    char* from = in.data();
    char* to = out.data();
    size_t in_left = in.size();
    size_t out_left = out.size();
    if (iconv(static_cast<iconv_t>(convert.get()), &from, &in_left, &to, &out_left) ==
        static_cast<size_t>(-1)) {
        return std::nullopt;
    }
    out.resize(out.size() - out_left);
    return out;
}
