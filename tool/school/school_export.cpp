// The page and the calendars of a school.
#include "school/school_export.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "check/check_class.h"
#include "export/export.h"
#include "export/export_xlsx.h"
#include "export/run_outputs.h"
#include "export/timezone.h"
#include "model/class_csv.h"
#include "model/wording.h"
#include "output_file.h"
#include "school/school_check.h"
#include "school/school_plan.h"
#include "util/dates.h"
#include "util/printable.h"

namespace {

// One class as the page and the calendars show it.
struct shown_class {
    shown_timetable shown;
    // Kept beside the timetable because the page's parts and the workbook each take the two
    // together, and both come from the same entry of the report.
    std::vector<conflict> conflicts;
};

std::vector<shown_class> shown_classes(const school_model& school,
                                       const school_check_report& report, bool hide_free) {
    // The school's classes, the report's CSVs and the report's classes are read by one index, so
    // the three must share one order and length. The result keeps that order, and the later steps
    // pair shown[k] with school.classes[k] again.
    std::vector<shown_class> shown;
    for (size_t k = 0; k < school.classes.size(); ++k) {
        const school_class& c = school.classes[k];
        shown.push_back({shown_of(c.model, c.year, report.csvs[k], report.classes[k]),
                         report.classes[k].conflicts});
        // The choice is not passed to shown_of, so it is set on the entry just added; html_parts
        // and write_xlsx then receive it with the timetable.
        shown.back().shown.hide_free = hide_free;
    }
    return shown;
}

// What the class page's style names by id, for the ids a class's section
// carries: "<class>/<id>", a class's file name holding no slash. The index,
// a few lines per class, stays at the top instead of over the page.
const char* const school_page_style = R"(
input[id$="/hide-free"]:checked ~ .grid-scroll tbody.free-slots { display: none; }
@media print { input[id$="/hide-free"] { display: none; } }
[id$="/totals"] p { font-weight: bold; margin: 0 0 2mm; }
[id$="/totals"] p.faulty { color: #c00; }
[id$="/totals"] table { margin: 0 0 2mm; }
[id$="/totals"] td.groups { text-align: left; white-space: normal; }
[id$="/conflicts"] ul { margin: 0; padding-left: 5mm; }
[id$="/outside"] td.why { text-align: left; }
section.page, [id$="/grid"], [id$="/statistics"] { scroll-margin-top: 5em; }
nav#index { position: static; }
nav#index div + div { margin-left: 1em; }
@media print { section.page { page: auto; } }
)";

// Each id of a class's section, and each link and label naming one, set
// under the class: "grid" becomes "MPSI/grid", unique on the page.
std::string ids_of_class(const std::string& html, const std::string& anchor) {
    // Copies the text in one pass, adding the class and a slash after each attribute opening it
    // meets. With the anchor "MPSI", href="#grid" becomes href="#MPSI/grid"; a link to another
    // page is left alone, since its address does not start with "#".
    std::string out;
    out.reserve(html.size());
    size_t from = 0;
    for (;;) {
        size_t best = std::string::npos;
        size_t length = 0;
        // The earliest of the three openings is taken, so that the text is rewritten from left to
        // right. A pattern that is not found gives npos, the largest size_t, which cannot win the
        // comparison below.
        for (const std::string_view attribute : {"id=\"", "for=\"", "href=\"#"}) {
            const size_t at = html.find(attribute, from);
            if (at < best) {
                best = at;
                length = attribute.size();
            }
        }
        // Nothing left to rename: the rest is copied as it is, which is also how a text without
        // any id comes back unchanged.
        if (best == std::string::npos) return out + html.substr(from);
        out += html.substr(from, best + length - from) + anchor + "/";
        // The search goes on after the opening in the source text, so the anchor just inserted is
        // not searched.
        from = best + length;
    }
}

// The parts are joined first and renamed in one call, so a link in one part still meets its target
// in another. The section's own id stays outside that call because it is the bare anchor, the
// target of the class's line in the index. The anchor must already be escaped for HTML, as
// school_page does; the title is escaped here.
std::string class_section(const shown_class& c, const page_parts& parts,
                          const std::string& anchor) {
    const wording say(c.shown.language);
    return "<section class=\"page\" id=\"" + anchor + "\"><h1>" + html_escaped(c.shown.title) +
           "</h1>\n" +
           ids_of_class(parts.summary + parts.totals + parts.conflicts + parts.free_toggle +
                            parts.grid + "<h2>" + say("Groups", "Groupes") +
                            "</h2><div class=\"cards\">\n" + parts.groups + "</div>\n<h2>" +
                            say("Examiners", "Examinateurs") + "</h2><div class=\"cards\">\n" +
                            parts.examiners + "</div>\n<section id=\"statistics\"><h2>" +
                            say("Statistics", "Statistiques") + "</h2>\n" + parts.statistics +
                            "</section>\n",
                        anchor) +
           "</section>\n";
}

// The class's line of the page's index: its name, linking to its section,
// then its own index's links, set under the class.
std::string class_index(const shown_class& c, const page_parts& parts, const std::string& anchor) {
    const std::string open = "<nav id=\"index\">";
    const std::string close = "</nav>\n";
    std::string links = parts.index;
    // The class's index comes wrapped in a nav of its own, while the page has a single one around
    // all its classes, so the wrapper is cut off. Both ends must match before anything is cut;
    // otherwise the text is kept whole.
    if (links.starts_with(open) && links.ends_with(close)) {
        links = links.substr(open.size(), links.size() - open.size() - close.size());
    }
    return "<div><a href=\"#" + anchor + "\"><b>" + html_escaped(c.shown.title) + "</b></a></div>" +
           ids_of_class(links, anchor);
}

std::string colle_row(const school_model& school, const school_colle& colle, const wording& say) {
    // The colle names its class by its place in the school, so it must come from a report on this
    // same school.
    const school_class& c = school.classes[static_cast<size_t>(colle.school_class)];
    // The end hour is the start plus the length: a start at 14 with 2 hours reads 14h–16h.
    return std::string("<tr><td>") + say.weekday_short(weekday(colle.start)) + std::string(" ") +
           day_text(colle.start) + "</td><td>" + std::to_string(colle.start.hour) + "h\u2013" +
           std::to_string(colle.start.hour + colle.hours) + "h</td><td>" + html_escaped(c.model.name) +
           "</td><td>" + std::to_string(colle.group) + "</td><td>" + html_escaped(colle.subject) +
           "</td><td>" + html_escaped(colle.room) + "</td></tr>\n";
}

// Each shared examiner's colles of every class, week after week.
std::string examiners_part(const school_model& school, const school_check_report& report) {
    const wording say(school.language);
    // Pointers into the report's list, not copies: they hold as long as the report is neither
    // changed nor destroyed, which covers this call. The list is sorted once, and each examiner's
    // table then picks its rows from it already in order.
    std::vector<const school_colle*> in_time;
    for (const school_colle& colle : report.colles) in_time.push_back(&colle);
    // Stable, so colles with the same start keep the report's order and the page comes out the
    // same from one run to the next.
    std::stable_sort(in_time.begin(), in_time.end(),
                     [](const school_colle* a, const school_colle* b) {
                         return start_key(a->start) < start_key(b->start);
                     });
    std::string html = std::string("<section class=\"page\" id=\"examiners\"><h1>") +
                       say("Shared examiners", "Colleurs partagés") + "</h1>\n";
    const std::vector<shared_examiner> shared = shared_examiners(school);
    // Without a shared examiner the section still stands with its heading, so the index's link to
    // it has a target.
    if (shared.empty()) html += std::string("<p>") + say("None.", "Aucun.") + "</p>\n";
    for (const shared_examiner& e : shared) {
        html += "<section class=\"card examiner\"><h3>" +
                html_escaped(shared_examiner_text(school, e, report.colles)) + "</h3>\n";
        html += std::string("<table class=\"small\"><thead><tr><th>") + say("Day", "Jour") +
                "</th><th>" + say("Hours", "Heures") + "</th><th>" + say("Class", "Classe") +
                "</th><th>" + say("Group", "Groupe") + "</th><th>" + say("Subject", "Matière") +
                "</th><th>" + say("Room", "Salle") + "</th></tr></thead><tbody>\n";
        for (const school_colle* colle : in_time) {
            // Compared by key, not by name: the classes may write one examiner with different case
            // or spacing.
            if (colle->examiner_key == e.key) html += colle_row(school, *colle, say);
        }
        html += "</tbody></table></section>\n";
    }
    return html + "</section>\n";
}

std::string school_page(const school_model& school, const school_check_report& report,
                        const std::vector<shown_class>& shown) {
    const wording say(school.language);
    const std::string title = html_escaped(school.name);
    std::string html = "<!DOCTYPE html>\n<html lang=\"" + school.language +
                       "\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" "
                       "content=\"width=device-width, initial-scale=1\">\n<title>" +
                       title + "</title>\n<style>" + html_page_style() + html_class_page_style() +
                       school_page_style + "</style>\n</head>\n<body>\n<nav id=\"index\">";
    // The index comes before the sections in the page but needs the same parts, so the first loop
    // builds every class's parts once and writes the index, and the later loop writes the sections
    // from them.
    std::vector<std::string> anchors;
    std::vector<page_parts> parts;
    for (size_t k = 0; k < shown.size(); ++k) {
        // The file stem serves as anchor because the school file's reader refuses two classes with
        // the same one. It is escaped here once, and the index and the section get the same
        // string.
        anchors.push_back(html_escaped(school.classes[k].stem));
        parts.push_back(html_parts(shown[k].shown, shown[k].conflicts, false));
        html += class_index(shown[k], parts[k], anchors[k]);
    }
    html += std::string("<div><a href=\"#examiners\"><b>") +
            say("Shared examiners", "Colleurs partag\u00e9s") + "</b></a></div></nav>\n<h1>" +
            title + "</h1>\n";
    // Preformatted, so that the line breaks of the plain text show on the page; it is escaped like
    // any other text.
    html += "<pre class=\"meta\">" + html_escaped(clashes_text(school, report.clashes)) + "</pre>\n";
    for (size_t k = 0; k < shown.size(); ++k) html += class_section(shown[k], parts[k], anchors[k]);
    return html + examiners_part(school, report) + "</body>\n</html>\n";
}

// The calendars of one class's groups alone: its examiners' are the school's.
// Their UIDs carry the class's file name, unique in the school.
shown_timetable groups_alone(shown_timetable shown, const school_class& c) {
    // The timetable was taken by value, so these changes touch a copy and the caller's entry still
    // has its examiners for examiners_of_school.
    shown.uid_prefix = c.stem;
    shown.examiners.clear();
    // The lines are cleared of their examiner as well as the list above, so that neither of the
    // two still announces one.
    for (shown_line& line : shown.lines) line.has_examiner = false;
    return shown;
}

// Every class's colles on one timetable, each examiner under one name and
// each subject led by its class, for one calendar per examiner.
shown_timetable examiners_of_school(const school_model& school,
                                    const std::vector<shown_class>& shown) {
    shown_timetable all;
    all.title = school.name;
    all.language = school.language;
    all.calendar_prefix = school.name;
    // From an examiner's key to the first spelling met. If one class writes "Mme A" and a later
    // one "mme  a", both have one key, the list gets "Mme A" once, and the later class's lines are
    // renamed to it.
    std::map<std::string, std::string> name_of;
    for (size_t k = 0; k < shown.size(); ++k) {
        const std::string& class_name = school.classes[k].model.name;
        for (const std::string& name : shown[k].shown.examiners) {
            // The second member tells whether the key was new; a name already known under another
            // spelling is not listed again.
            if (name_of.try_emplace(person_key(name), name).second) all.examiners.push_back(name);
        }
        // Taken by value because the line is rewritten and then moved into the joined timetable;
        // the class's own lines stay as they were.
        for (shown_line line : shown[k].shown.lines) {
            if (!line.has_examiner) continue;
            // Gives back the spelling already held for the key, or enters this one when the key is
            // new.
            line.examiner =
                name_of.try_emplace(person_key(line.examiner), line.examiner).first->second;
            // One examiner's calendar mixes classes, so the subject has to say which one: "MPSI —
            // Maths".
            line.subject = class_name + " \u2014 " + line.subject;
            all.lines.push_back(std::move(line));
        }
    }
    return all;
}

std::vector<run_input> export_inputs(const school_model& school, const std::string& dir) {
    // The files this run reads, each with the words that name it in a refusal. check_run_outputs
    // sets the wanted outputs against them.
    std::vector<run_input> inputs{{school.path, "the school file"}};
    for (const school_class& c : school.classes) {
        inputs.push_back({c.path, "a class file"});
        inputs.push_back({class_csv_path(dir, c), "a timetable CSV"});
    }
    return inputs;
}

// Refuses a class's calendar folder that stands as something else, before
// the page is written: the calendars would fail after it.
void require_calendar_folders(const school_model& school, const std::string& ics) {
    for (const school_class& c : school.classes) {
        const std::filesystem::path dir = class_calendar_dir(ics, c);
        std::error_code error;
        // The overload with an error code does not throw. A folder that does not exist yet passes
        // the test below, and so does a path whose status cannot be read; a link is followed to
        // what it points to.
        const std::filesystem::file_status status = std::filesystem::status(dir, error);
        if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
            throw output_error(dir.string(), "not a folder, where the class's calendars go");
        }
    }
}

}  // namespace

std::string class_calendar_dir(const std::string& ics, const school_class& c) {
    return (std::filesystem::path(ics) / c.stem).string();
}

std::string export_school(const school_model& school, const school_export_request& request) {
    // Comes before any reading or writing, so that an output which would replace the school file,
    // a class file or a timetable is refused with all of them intact. The empty first entry is the
    // timetable that plan_school names there; an export makes none.
    check_run_outputs(export_inputs(school, request.dir),
                      {"", request.html, request.ics, request.xlsx});
    if (!request.ics.empty()) {
        check_zone_name(request.zone);
        require_calendar_folders(school, request.ics);
    }
    // Every timetable is read here, before the first write, so an unreadable one stops the export
    // with nothing written. All the outputs below are made from this one report and so agree with
    // each other.
    const school_check_report report = check_school(school, request.dir);
    const std::vector<shown_class> shown = shown_classes(school, report, request.hide_free);
    std::string written;
    if (!request.xlsx.empty()) {
        std::vector<workbook_class> workbook;
        for (const shown_class& c : shown) workbook.push_back({c.shown, c.conflicts});
        write_xlsx(workbook, request.xlsx);
        written += wrote_text(request.xlsx, school.language);
    }
    if (!request.html.empty()) {
        replace_file_content(request.html.c_str(), school_page(school, report, shown));
        written += wrote_text(request.html, school.language);
    }
    if (request.ics.empty()) return written;
    // Each class has a folder of its own under the calendars' folder, for its groups; the
    // examiners' calendars, made last, go directly into the calendars' folder.
    for (size_t k = 0; k < shown.size(); ++k) {
        const std::string dir = class_calendar_dir(request.ics, school.classes[k]);
        written += calendars_text(
            write_ics(groups_alone(shown[k].shown, school.classes[k]), dir, request.zone), dir,
            school.language);
    }
    return written +
           calendars_text(write_ics(examiners_of_school(school, shown), request.ics, request.zone),
                          request.ics, school.language);
}
