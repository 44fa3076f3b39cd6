// The school file read with toml++, each class path checked before its
// class file is read.
#include "school/school_file.h"

#include <toml++/toml.h>

#include <filesystem>
#include <map>
#include <system_error>

#include "model/class_file.h"
#include "model/timetable_csv.h"
#include "model/toml_nesting.h"
#include "model/week_files.h"
#include "model/wording.h"
#include "util/text_encoding.h"

namespace fs = std::filesystem;

namespace {

// Far larger than the school file of any school.
constexpr size_t most_school_file_bytes = size_t{1} << 20;

std::string in_quotes(std::string_view text) {
    // The parentheses matter: with braces, 1 and the quote would be read as a list of two
    // characters instead of a count and a character.
    std::string quoted(1, '"');
    quoted.append(text).push_back('"');
    return quoted;
}

// Reads one school file and stops at the first fault by throwing, so a model is returned only when
// the whole file and its classes were read. The wording starts in English and is replaced as soon
// as the file's language is known.
class school_file_reader {
  public:
    explicit school_file_reader(const std::string& path) : path_(path), say_("en") {}

    school_model read() {
        // The table must outlive the steps below, since the nodes they look at, and the array
        // class_list returns, are references into it.
        const toml::table root = parsed();
        school_model school;
        school.path = path_;
        school.language = language(root);
        // Set before the remaining checks, which word their faults through it. The syntax and
        // language faults come earlier and are told in English.
        say_ = wording(school.language);
        refuse_unknown_keys(root);
        school.name = name(root);
        read_classes(root, school);
        return school;
    }

  private:
    // Takes the line from the node itself. As it does not return, the callers can use the value
    // they tested right after the call, without another branch.
    [[noreturn]] void fail(const toml::node& n, const std::string& what) const {
        throw input_error(path_, static_cast<int>(n.source().begin.line), what);
    }

    toml::table parsed() const {
        const std::string bytes =
            read_regular_file(path_.c_str(), "a school file", most_school_file_bytes);
        // Checked on the raw bytes before toml++ sees them, so a file refused for its nesting is
        // not parsed at all.
        if (const std::optional<nesting_fault> deep = too_deep_nesting(bytes)) {
            throw input_error(path_, deep->line, deep->column, deep->what);
        }
        try {
            return toml::parse(bytes, path_);
        } catch (const toml::parse_error& e) {
            std::string what(e.description());
            // The hint is added only when parsing failed and the bytes are not UTF-8, as when an
            // accented letter was saved in a one-byte encoding. TOML is defined in UTF-8, and the
            // parser's message alone may not point to the encoding.
            if (!is_utf8(bytes)) what += ": a school file is read in UTF-8; save it as UTF-8";
            throw input_error(path_, static_cast<int>(e.source().begin.line),
                              static_cast<int>(e.source().begin.column), what);
        }
    }

    // Read first, so that every later fault is told in the school's words.
    std::string language(const toml::table& root) const {
        const toml::node* n = root.get("language");
        if (n == nullptr) return "en";
        const auto* value = n->as_string();
        // Null when the value is not a string, so a number is refused by the same test as an
        // unknown language. The match is exact: "FR" is refused.
        if (value == nullptr || (value->get() != "fr" && value->get() != "en")) {
            fail(*n, "\"language\" must be \"fr\" or \"en\"");
        }
        return value->get();
    }

    void refuse_unknown_keys(const toml::table& root) const {
        // toml++ keeps a table's keys sorted, so with several unknown keys the one reported is the
        // first in that order, not necessarily the first in the file.
        for (auto&& [key, value] : root) {
            if (key.str() == "name" || key.str() == "language" || key.str() == "classes") continue;
            throw input_error(path_, static_cast<int>(key.source().begin.line),
                              say_("unknown key ", "clé inconnue ") + in_quotes(key.str()) +
                                  say_(" in the school file; the keys are name, language and "
                                       "classes",
                                       " dans le fichier d'établissement ; les clés sont name, "
                                       "language et classes"));
        }
    }

    std::string name(const toml::table& root) const {
        const toml::node* n = root.get("name");
        // Without a name the school takes that of its file: "lycee.toml" gives "lycee".
        if (n == nullptr) return fs::path(path_).stem().string();
        if (!n->is_string()) {
            fail(*n, say_("\"name\" must be a string", "\"name\" doit être une chaîne"));
        }
        return n->as_string()->get();
    }

    const toml::array& class_list(const toml::table& root) const {
        const toml::node* n = root.get("classes");
        if (n == nullptr) {
            throw input_error(path_, 1,
                              say_("no \"classes\": the list of the school's class files, "
                                   "such as classes = [\"mpsi.toml\", \"pcsi.toml\"]",
                                   "pas de \"classes\" : la liste des fichiers de classe de "
                                   "l'établissement, comme classes = [\"mpsi.toml\", "
                                   "\"pcsi.toml\"]"));
        }
        // An empty list is refused too, so a school that was read has at least one class.
        if (!n->is_array() || n->as_array()->empty()) {
            fail(*n, say_("\"classes\" must be a list of class files, at least one",
                          "\"classes\" doit être une liste de fichiers de classe, au moins un"));
        }
        return *n->as_array();
    }

    void read_classes(const toml::table& root, school_model& school) const {
        for (const toml::node& entry : class_list(root)) {
            if (!entry.is_string()) {
                fail(entry, say_("each class must be a class file's path, as a string",
                                 "chaque classe doit être le chemin d'un fichier de classe, en "
                                 "chaîne"));
            }
            // The order of the steps counts: the path is checked first, because comparing two
            // files needs both to exist, then the duplicates, so that a class listed twice is not
            // read again, and then the class file. The class joins the school last, so it is
            // compared only with earlier ones.
            school_class c;
            c.written = entry.as_string()->get();
            c.line = static_cast<int>(entry.source().begin.line);
            c.path = class_path(entry, c.written);
            // The folder part is dropped: "first/mpsi.toml" gives "mpsi". The CSV, the calendar
            // folder and the page's anchor are all named from it.
            c.stem = fs::path(c.written).stem().string();
            refuse_listed_twice(school, c, entry);
            c.model = read_class_file(c.path);
            c.year = year_of(c.model);
            school.classes.push_back(std::move(c));
        }
    }

    fs::path folder() const {
        const fs::path parent = fs::path(path_).parent_path();
        // A bare file name has an empty parent, which canonical could not resolve; "." names the
        // same folder.
        return parent.empty() ? fs::path(".") : parent;
    }

    // The path that opens the class file, refused when it is absolute, leads
    // out of the school's folder, or names no file.
    std::string class_path(const toml::node& entry, const std::string& written) const {
        // Normalised first, so that ".." steps are judged by where they lead: "a/../mpsi.toml"
        // becomes "mpsi.toml" and passes, while "a/../../mpsi.toml" becomes "../mpsi.toml" and is
        // refused. The emptiness test below must stay first, as an empty path has no first
        // component to look at.
        const fs::path relative = fs::path(written).lexically_normal();
        if (written.empty() || relative.is_absolute() || relative.has_root_name() ||
            relative.has_root_directory() || *relative.begin() == "..") {
            fail(entry, in_quotes(written) +
                            say_(": a class file is written relative to the school file's "
                                 "folder, and stays within it",
                                 " : un fichier de classe s'écrit relativement au dossier du "
                                 "fichier d'établissement, et y reste"));
        }
        const fs::path parent = fs::path(path_).parent_path();
        const fs::path path = parent.empty() ? relative : parent / relative;
        std::error_code error;
        // Follows links and refuses a folder as well as a missing file, so "." stops here.
        if (!fs::is_regular_file(path, error)) {
            fail(entry, say_("no class file ", "pas de fichier de classe ") +
                            in_quotes(path.string()) +
                            say_(" (a path relative to the school file's folder)",
                                 " (un chemin relatif au dossier du fichier d'établissement)"));
        }
        // The test above looked only at the written text; here the links are resolved and the real
        // places compared. With the school in /s, a file really at /s/x/a.toml gives "x/a.toml"
        // and passes, and one at /t/a.toml gives "../t/a.toml" and is refused.
        const fs::path real = fs::canonical(path, error);
        const fs::path inside = fs::canonical(folder(), error);
        const fs::path rest = real.lexically_relative(inside);
        // The second call resets the error of the first, but a first failure leaves an empty path,
        // whose relative path is empty too, so it is still refused.
        if (error || rest.empty() || *rest.begin() == "..") {
            fail(entry, in_quotes(written) +
                            say_(" leads out of the school file's folder by a symbolic link",
                                 " sort du dossier du fichier d'établissement par un lien "
                                 "symbolique"));
        }
        return path.string();
    }

    void refuse_listed_twice(const school_model& school, const school_class& c,
                             const toml::node& entry) const {
        std::error_code error;
        for (const school_class& earlier : school.classes) {
            // Compares the files themselves, not their paths, so two spellings of one path or a
            // link to an earlier class are found. It comes before the name test so that one file
            // listed twice is told as such.
            if (fs::equivalent(earlier.path, c.path, error)) {
                fail(entry, in_quotes(c.written) +
                                say_(" is listed twice: also on line ",
                                     " est listé deux fois : aussi en ligne ") +
                                std::to_string(earlier.line));
            }
            // Different files in different folders can still share a name: "a/mpsi.toml" and
            // "b/mpsi.toml" would both have the timetable "mpsi.csv".
            if (earlier.stem == c.stem) {
                fail(entry, in_quotes(c.written) + say_(" and ", " et ") +
                                in_quotes(earlier.written) + say_(" (line ", " (ligne ") +
                                std::to_string(earlier.line) +
                                say_(") have one name, and their timetables would be one file, ",
                                     ") ont un même nom, et leurs colloscopes seraient un même "
                                     "fichier, ") +
                                c.stem + ".csv");
            }
        }
    }

    std::string path_;
    wording say_;
};

}  // namespace

school_model read_school_file(const std::string& path) { return school_file_reader(path).read(); }

std::string person_key(const std::string& name) {
    std::string key;
    for (char ch : trimmed(name)) {
        const bool space = ch == ' ' || ch == '\t';
        // A space is skipped when the key already ends with one, so "Mme \t A" becomes "Mme A" and
        // then "mme a". The emptiness test guards the look at the last character.
        if (space && !key.empty() && key.back() == ' ') continue;
        key.push_back(space ? ' ' : ch);
    }
    return folded(key);
}

std::string class_csv_path(const std::string& dir, const school_class& c) {
    // The extension is appended, not replaced, so a stem holding a dot keeps it: "mpsi.1" gives
    // "mpsi.1.csv".
    return (fs::path(dir) / (c.stem + ".csv")).string();
}

std::vector<shared_examiner> shared_examiners(const school_model& school) {
    std::vector<shared_examiner> all;
    // Holds places in the list rather than pointers, because the list may move its entries as it
    // grows.
    std::map<std::string, size_t> by_key;
    for (size_t k = 0; k < school.classes.size(); ++k) {
        for (const class_examiner& e : school.classes[k].model.examiners) {
            const std::string key = person_key(e.name);
            auto [at, added] = by_key.try_emplace(key, all.size());
            if (added) all.push_back({e.name, key, {}});
            std::vector<int>& classes = all[at->second].classes;
            // Classes are visited in rising order, so looking at the last one entered is enough to
            // avoid a repeat: an examiner listed twice in class 0 and once in class 2 gets 0 and
            // 2.
            if (classes.empty() || classes.back() != static_cast<int>(k)) {
                classes.push_back(static_cast<int>(k));
            }
        }
    }
    std::vector<shared_examiner> shared;
    for (shared_examiner& e : all) {
        // Counts classes, not entries, so a name written twice in a single class is not shared.
        // The order of first appearance is kept.
        if (e.classes.size() > 1) shared.push_back(std::move(e));
    }
    return shared;
}
