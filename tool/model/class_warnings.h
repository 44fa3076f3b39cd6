// What makes colles of a class impossible, said before any search in the
// class's words: a subject without examiner or without a slot of its length,
// an availability when no slot starts, a week with more colles due than
// slots to hold them, a holiday that ends on the Monday classes resume, a
// slot file whose line ends or trailing spaces were changed by an editor.
// A run prints them grouped: the availabilities and the short weeks of a
// subject make one line each; `details` asks for every one of them.
#pragma once

#include <string>
#include <vector>

#include "model/class_model.h"
#include "model/year.h"

// The warnings about `c`, each a line of text without its line feed, led by
// the file and line it is about when there is one ("colleurs.txt:12: ...");
// grouped, or with `details` in full, a line per availability and per run of
// weeks with the same figures.
std::vector<std::string> class_warnings(const class_model& c, const class_year& year, bool details);

// The warnings as printed before a run: one line each, led by "warning: "
// ("attention : " in French), its control characters escaped as by
// printable; empty when there is none.
std::string warnings_text(const class_model& c, const class_year& year, bool details);
