// The encodings a timetable CSV comes in: UTF-8, as rota_tool writes it, or
// Windows-1252, as a French spreadsheet saves its CSV by default.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Whether the bytes are well-formed UTF-8.
bool is_utf8(std::string_view text);

// The text in UTF-8: itself when it is UTF-8 already, else read as
// Windows-1252 (a byte that encoding leaves undefined becomes U+FFFD).
std::string as_utf8(std::string_view text);

// UTF-8 text in Windows-1252, for a line added to a file saved so; nothing
// when it holds a character that encoding lacks.
std::optional<std::string> as_windows_1252(std::string_view utf8);
