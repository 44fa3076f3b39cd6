// Text from files as it can be shown on a terminal: names and messages that
// hold control characters would forge report lines or drive the terminal.
#pragma once

#include <string>
#include <string_view>

// `text` with every control character shown visibly: \n, \r and \t by those
// names, the other C0 controls, DEL and any byte that is not part of
// well-formed UTF-8 as \xHH, and the C1 controls U+0080 to U+009F as \u0080
// to \u009f. Everything else, other UTF-8 characters included, is kept.
std::string printable(std::string_view text);

// The same line by line: the line feeds that end the lines of a report are
// kept, everything else is escaped as by printable. It cannot tell a line
// feed of the report from one in a name, so the reports escape each name
// with printable as they put it in a line.
std::string printable_lines(std::string_view text);

// `n` and the noun for it: "1 slot", "2 slots".
std::string plural(int n, const char* one, const char* many);
