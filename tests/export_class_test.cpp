// Tests of the page and the calendars of a timetable over a class: the
// class's name, words and rooms, the box that hides the free slots, a
// calendar for every examiner, and UIDs that survive a re-planning.
#include <set>

#include "calendars.h"
#include "export/export.h"
#include "model/class_csv_writer.h"
#include "model/class_file.h"
#include "small_class.h"

namespace {

// Writes the page of `csv` read over the class and returns it.
std::string class_page(const class_model& c, const std::string& csv, const scratch_dir& scratch) {
    // The conflicts found while reading are handed to write_html apart from the timetable, so a
    // test that wants a conflict on the page puts it in the CSV. The name t.csv is a label for the
    // reader; no such file is written.
    const class_csv read = parse_class_csv(c, year_of(c), csv, "t.csv");
    const std::string path = scratch.path("page.html");
    write_html(shown_of(c, year_of(c), read), read.conflicts, path);
    return read_file(path);
}

// Writes the calendars of the CSV into `dir` and reads them back as JSON keyed by file name. The
// zone is fixed to Europe/Paris, and `dir` has to differ between two calls in one test, or files
// of the first would be read with the second.
nlohmann::json class_calendars(const class_model& c, const std::string& csv,
                               const std::string& dir) {
    write_ics(shown_of(c, year_of(c), parse_class_csv(c, year_of(c), csv, "t.csv")), dir,
              "Europe/Paris");
    return parsed_calendars(dir);
}

// A set drops duplicates, so comparing two calendars here ignores the order of their events, and
// comparing the set's size with the number of events tells whether a UID was used twice.
std::set<std::string> uids_of(const nlohmann::json& calendar) {
    std::set<std::string> uids;
    for (const nlohmann::json& event : calendar["events"]) uids.insert(event["uid"]);
    return uids;
}

}  // namespace

// The same class and CSV are exported once per language, and the page is searched for fragments of
// HTML. Several fragments carry their tags, as ">Tue<" does, so that the word has to fill its
// element and cannot be found inside a longer one.
TEST(ClassExport, PageIsTitledWordedAndRoomedAsTheClass) {
    const struct {
        const char* language;
        std::vector<std::string> words;
    } cases[] = {
        {"en",
         {"<html lang=\"en\"", "<title>Colles \u2014 MPSI 2</title>", "Hide the free slots",
          "<th>Room</th>", "<td class=\"label room\">B12</td>", "Group 1", "W3<br>29/9",
          "3 weeks from Monday 15/9/2025", ">Tue<", "No conflict found."}},
        {"fr",
         {"<html lang=\"fr\"", "Masquer les cr\u00e9neaux libres", "<th>Salle</th>",
          "<th>Mati\u00e8re</th>", "Groupe 2", "S3<br>29/9", "3 semaines \u00e0 partir du lundi",
          ">mar.<", "cr\u00e9neau libre", "<h2>Examinateurs</h2>", "Aucun conflit."}},
    };
    for (const auto& one : cases) {
        // A fresh model for each language, since the language is set on the model itself and both
        // the words and the forms of weeks and days follow from it: W3 in English is S3 in French,
        // Tue is mar.
        class_model c = small_class_model();
        c.language = one.language;
        const scratch_dir scratch;
        const std::string html = class_page(c, small_class_csv, scratch);
        for (const std::string& word : one.words) {
            EXPECT_NE(html.find(word), std::string::npos) << one.language << ": " << word;
        }
        // The free slots are hidden by a style rule alone: the sibling selector applies while the
        // box is checked, and works only if the box stands before the grid under the same parent.
        EXPECT_NE(html.find("input#hide-free:checked ~ .grid-scroll tbody.free-slots"),
                  std::string::npos);
    }
}

TEST(ClassExport, ConflictsOfTheClassAreListedOnThePage) {
    const scratch_dir scratch;
    const std::string html = class_page(
        small_class_model(), edited_small_csv(2, "16,15,9,2025,1,3,M. A,Maths"), scratch);
    EXPECT_NE(html.find("line 2: group 3 in a class of 2 groups"), std::string::npos);
}

// A line that matches no slot of the class still has to be shown, with its reason when it is one
// of the first two kinds. The week comes from the date: 23/9/2025 falls in W2, which starts on
// 22/9, while 6/10 is past W3 and has a dash for its week. A length of 2 from 14h is shown as
// 14h–16h.
TEST(ClassExport, LinesOutsideTheSlotsHaveTheirOwnMarkedTable) {
    // The Tuesday of the second week is closed; no slot starts on Wednesday
    // at 9h; 6 October is after the three weeks of colles.
    const struct {
        const char* language;
        const char* line;                // added as line 13
        std::vector<std::string> words;  // of the table
    } cases[] = {
        {"en",
         "14,23,9,2025,2,2,M. C,Info",
         {"<td>W2 22/9</td><td>Tue 23/9/2025</td><td>14h\u201316h</td><td>2</td><td>Info</td>"
          "<td>M. C</td>",
          "line 13: a colle on Tue 23/9/2025 14h, a closed day"}},
        {"en",
         "9,17,9,2025,1,1,M. A,Maths",
         {"<td>W1 15/9</td><td>Wed 17/9/2025</td><td>9h\u201310h</td><td>1</td><td>Maths</td>",
          "line 13: no slot of the class starts at Wed 17/9/2025 9h"}},
        {"en", "16,6,10,2025,1,1,M. A,Maths", {"<td>\u2013</td><td>Mon 6/10/2025</td>"}},
        {"en",
         "14,23,9,2025,2,0,none,_",
         {"<td>Tue 23/9/2025</td><td>14h\u201316h</td><td></td><td>_</td><td>none</td>",
          "a slot on Tue 23/9/2025 14h"}},
        {"fr",
         "14,23,9,2025,2,2,M. C,Info",
         {"<h2>Lignes hors des cr\u00e9neaux de la classe</h2>", "<th>Conflit</th>",
          "<td>S2 22/9</td><td>mar. 23/9/2025</td>", "ligne 13: une colle le"}},
    };
    for (const auto& one : cases) {
        class_model c = small_class_model();
        c.language = one.language;
        const scratch_dir scratch;
        const std::string html = class_page(c, small_class_csv + one.line + "\n", scratch);
        // The search is narrowed to this section, because the same date, group or examiner may
        // also stand in the grid or the list of conflicts and would make the checks pass for the
        // wrong reason.
        const size_t table = html.find("<section id=\"outside\">");
        // Stops here when the section is missing, since taking a substring from npos would throw
        // and hide which line failed.
        ASSERT_NE(table, std::string::npos) << one.line;
        const std::string shown = html.substr(table, html.find("</section>", table) - table);
        // The row is marked as a conflict even for the line with group 0: a free slot on a closed
        // day is as much out of place as a colle.
        EXPECT_NE(shown.find("<tr class=\"conflict\"><td>13<span class=\"mark\">!</span>"),
                  std::string::npos)
            << shown;
        for (const std::string& word : one.words) {
            EXPECT_NE(shown.find(word), std::string::npos) << one.line << ": " << word << "\n"
                                                           << shown;
        }
        EXPECT_LT(html.find("id=\"class-grid\""), table) << "under the grid";
    }
    // With no line outside the slots the section is left out altogether, rather than written with
    // an empty table.
    const scratch_dir scratch;
    EXPECT_EQ(class_page(small_class_model(), small_class_csv, scratch).find("id=\"outside\""),
              std::string::npos);
}

// Names are changed in the model and then carried into the CSV, so that the reader recognises them
// and they reach the ordinary cells of the page as well as its messages.
TEST(ClassExport, EveryNameOnThePageIsEscaped) {
    // The class, a subject, an examiner and a room named with every character
    // that means something in HTML; the examiner also where he is not free,
    // for a conflict that quotes him, and on the closed day, outside the slots.
    class_model c = small_class_model();
    c.name = "MPSI <2> & \"b\"";
    c.subjects[1].name = "<Info & \"co\">";
    c.examiners[2].name = "<M. C & \"x\">";
    c.slots[2].room = "<B12 & \"r\">";
    const class_model small = small_class_model();
    // The timetable is read with the plain class, whose names the small CSV uses, and written
    // again with the renamed one. Reading the small CSV directly with the renamed class would not
    // find its names.
    const class_csv clean = parse_class_csv(small, year_of(small), small_class_csv, "t.csv");
    std::vector<std::string> lines = lines_of(class_timetable_csv(c, clean.timetable));
    // The names hold double quotes, which a CSV field must quote and double; csv_field does this
    // for the two lines put together by hand below.
    const std::string examiner = csv_field(c.examiners[2].name);
    const std::string subject = csv_field(c.subjects[1].name);
    lines[9] = "16,29,9,2025,1,2," + examiner + "," + subject + ",";
    lines.push_back("14,23,9,2025,2,2," + examiner + "," + subject + ",");
    const scratch_dir scratch;
    const std::string html = class_page(c, joined_lines(lines), scratch);

    // Looks for the unescaped names anywhere in the page, which also covers places that the list
    // of escaped fragments below does not mention.
    for (const std::string& raw :
         {c.name, c.subjects[1].name, c.examiners[2].name, c.slots[2].room}) {
        EXPECT_EQ(html.find(raw), std::string::npos) << raw;
    }
    const std::string name = "&lt;M. C &amp; &quot;x&quot;&gt;";
    const std::string info = "&lt;Info &amp; &quot;co&quot;&gt;";
    const std::string room = "&lt;B12 &amp; &quot;r&quot;&gt;";
    const std::string title = "Colles \u2014 MPSI &lt;2&gt; &amp; &quot;b&quot;";
    // The fragments go through the places a name can reach: title and heading, labels of the grid,
    // an attribute, the tables of groups and examiners, the lines outside the slots, the list of
    // conflicts and the tooltip. In the attributes an unescaped double quote would end the value
    // early.
    for (const std::string& escaped : {
             "<title>" + title + "</title>",
             "<h1>" + title + "</h1>",
             "<td class=\"label\">" + info + "</td><th class=\"label examiner\">" + name + "</th>",
             "data-examiner=\"" + name + "\"",
             "<td class=\"label room\">" + room + "</td>",
             "<th>" + info + "</th>",
             "14h\u201316h " + name + " <span class=\"r\">" + room + "</span>",
             "<th class=\"title\">" + name + " <small>" + info + "</small></th>",
             "1 <span class=\"r\">" + room + "</span>",
             "<td>" + info + "</td><td>" + name + "</td><td class=\"why\">",
             "line 10: examiner &quot;" + name + "&quot; is not available",
             "title=\"line 10: examiner &quot;" + name,
         }) {
        EXPECT_NE(html.find(escaped), std::string::npos) << escaped;
    }
}

// A class of three weeks of colles around a holiday week, its Tuesday of
// the first week closed, in `language`, the holiday written `holiday`.
std::string holiday_class(const std::string& language, const std::string& holiday) {
    // `holiday` is pasted in as TOML, so it can be either an inline table with a name or a bare
    // pair of dates. The three weeks count weeks of colles: with 27/9 to 5/10 off they start on
    // 15/9, 22/9 and 6/10.
    return "name = \"H\"\ngroups = 1\nlanguage = \"" + language +
           "\"\n[calendar]\nfirst_monday = 2025-09-15\nweeks = 3\nholidays = [" + holiday +
           "]\nclosed = [2025-09-16]\n[[subject]]\nname = \"Maths\"\n[[examiner]]\nname = "
           "\"M. A\"\nsubject = \"Maths\"\nslots = [\"Tue 10-11 B1\", \"Thu 10-11 B1\"]\n";
}

// French needs the right link word: "de la Toussaint", "de Noël", and "d’" before the vowel sound
// of "hiver". A name that already begins with "Vacances" is kept as written, and a holiday without
// a name gets the bare word, which the surrounding > and < require to stand alone.
TEST(ClassExport, HolidaysAreNamedAndClosedDaysMarkedInTheirLanguage) {
    const struct {
        const char* language;
        const char* holiday;
        const char* title;
    } cases[] = {
        {"fr", "{ first_day = 2025-09-27, last_day = 2025-10-05, name = \"Toussaint\" }",
         "Vacances de la Toussaint"},
        {"fr", "{ first_day = 2025-09-27, last_day = 2025-10-05, name = \"No\u00ebl\" }",
         "Vacances de No\u00ebl"},
        {"fr", "{ first_day = 2025-09-27, last_day = 2025-10-05, name = \"hiver\" }",
         "Vacances d\u2019hiver"},
        {"fr",
         "{ first_day = 2025-09-27, last_day = 2025-10-05, name = \"Vacances d'\u00e9t\u00e9\" }",
         "Vacances d'\u00e9t\u00e9"},
        {"fr", "[2025-09-27, 2025-10-05]", ">Vacances<"},
        {"en", "{ first_day = 2025-09-27, last_day = 2025-10-05, name = \"Christmas\" }",
         "Christmas holidays"},
        {"en", "[2025-09-27, 2025-10-05]", ">Holidays<"},
    };
    for (const auto& one : cases) {
        const scratch_dir scratch;
        const class_model c =
            read_class_file(scratch.write("class.toml", holiday_class(one.language, one.holiday)));
        const std::string html =
            class_page(c,
                       "hour,day,month,year,length,group,colleur,matiere,salle\n"
                       "10,23,9,2025,1,1,M. A,Maths,B1\n10,7,10,2025,1,0,none,_,B1\n",
                       scratch);
        // The page is cut where the first group's table begins, so that the holiday has to be
        // named both in the grid before it and in the tables after it; one search over the whole
        // page could not tell the two apart.
        const size_t groups = html.find("id=\"group-1\"");
        ASSERT_NE(groups, std::string::npos);
        const std::string grid = html.substr(0, groups);
        const std::string group = html.substr(groups);
        const bool french = std::string(one.language) == "fr";
        EXPECT_NE(grid.find(one.title), std::string::npos) << one.holiday;
        EXPECT_NE(group.find(one.title), std::string::npos) << one.holiday;
        // The closed day is named in full in an attribute and in one word in the cell, hence the
        // quote and bracket in the middle of the fragment.
        EXPECT_NE(grid.find(french ? "jour ferm\u00e9\">ferm\u00e9</span>"
                                   : "closed day\">closed</span>"),
                  std::string::npos)
            << one.holiday;
        EXPECT_NE(group.find(french ? "ferm\u00e9 mar. 16/9" : "closed Tue 16/9"),
                  std::string::npos)
            << one.holiday;
    }
}

TEST(ClassExport, CalendarsHaveRoomsWordsAndOneFileForEveryExaminer) {
    class_model c = small_class_model();
    c.language = "fr";
    // Accents written in ASCII, other letters left out, a name too long for a file cut.
    for (const std::string& name :
         {std::string("Mme Lef\u00e8vre H\u00e9l\u00e8ne"), std::string("M. \u00c7elik \u0152uvre"),
          std::string("Ms. Ng \u738b"), std::string(300, 'z')}) {
        // These examiners are added to the model and have no line in the CSV, so their calendars
        // show that a file is written even for somebody without a colle.
        c.examiners.push_back({name, 0, {{4, 9, 0}}, {}, std::nullopt, {}});
    }
    const scratch_dir scratch;
    const nlohmann::json calendars = class_calendars(c, small_class_csv, scratch.path("calendars"));
    // Names become lower case with hyphens: Ç gives c, Œ gives oe, the last character of "Ms. Ng"
    // is dropped, and 300 letters are cut to 64, as many file systems refuse a name above 255
    // bytes.
    EXPECT_EQ(names_in(scratch.path("calendars")),
              (std::vector<std::string>{
                  "examiner-m-a.ics", "examiner-m-c.ics", "examiner-m-celik-oeuvre.ics",
                  "examiner-mme-b.ics", "examiner-mme-lefevre-helene.ics", "examiner-ms-ng.ics",
                  "examiner-" + std::string(64, 'z') + ".ics", "group-01.ics", "group-02.ics"}));
    EXPECT_TRUE(calendars["examiner-mme-lefevre-helene.ics"]["events"].empty());
    EXPECT_EQ(calendars["group-01.ics"]["name"], "MPSI 2 \u2014 Colles du groupe 1");
    // In the small class the Info slots have room B12 and the Maths slots have none, so the start
    // of the summary tells which location to expect.
    for (const nlohmann::json& event : calendars["group-01.ics"]["events"]) {
        const std::string summary = event["summary"];
        const bool info = summary.starts_with("Info");
        EXPECT_EQ(event["location"], info ? "B12" : "") << summary;
        EXPECT_NE(summary.find(" avec "), std::string::npos) << summary;
    }
    EXPECT_EQ(calendars["examiner-m-c.ics"]["events"][0]["location"], "B12");
}

// A calendar program recognises an event it already holds by its UID. Keeping the UID when a colle
// is moved or given to another examiner lets the event be updated instead of appearing twice.
TEST(ClassExport, UidsFollowGroupSubjectAndWeekNotExaminerOrSlot) {
    // Re-planned: group 1's Maths of the first week moves to Wednesday 10h,
    // and in the second week the two groups exchange their Maths examiners.
    std::vector<std::string> lines = lines_of(small_class_csv);
    lines[1] = "16,15,9,2025,1,0,none,_";
    lines[4] = "10,17,9,2025,1,1,M. A,Maths";
    lines[5] = "16,22,9,2025,1,1,M. A,Maths";
    lines[6] = "16,22,9,2025,1,2,Mme B,Maths";
    const scratch_dir scratch;
    const nlohmann::json before =
        class_calendars(small_class_model(), small_class_csv, scratch.path("before"));
    const nlohmann::json after =
        class_calendars(small_class_model(), joined_lines(lines), scratch.path("after"));
    for (const char* group : {"group-01.ics", "group-02.ics"}) {
        EXPECT_EQ(uids_of(after[group]), uids_of(before[group])) << group;
        // Equal sets alone would not show two events sharing a UID, so the count is compared as
        // well.
        EXPECT_EQ(uids_of(before[group]).size(), before[group]["events"].size()) << group;
    }
    // Proves that the new plan really changed the calendar; without it, equal UIDs could come from
    // two identical exports.
    EXPECT_NE(before["group-01.ics"]["events"][0]["start"],
              after["group-01.ics"]["events"][0]["start"]);
    // An examiner's events are told apart by group: M. A's second colle changed hands.
    EXPECT_NE(uids_of(after["examiner-m-a.ics"]), uids_of(before["examiner-m-a.ics"]));
}
