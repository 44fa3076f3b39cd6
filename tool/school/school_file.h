// The school file: one TOML document naming the class files of a school,
// whose classes are planned, checked and exported together because they
// share examiners (the same name, in any case and spacing) and rooms.
#pragma once

#include <string>
#include <vector>

#include "model/class_model.h"
#include "model/year.h"

// One class of the school, as its class file says it.
struct school_class {
    std::string path;     // the class file, as a path that opens from here
    std::string written;  // as the school file writes it
    int line = 0;         // of the school file
    std::string stem;     // the class file's name without extension: its CSV's name
    class_model model;
    class_year year;
};

struct school_model {
    std::string name;
    std::string language = "en";  // "fr" or "en"
    std::string path;             // the school file
    std::vector<school_class> classes;
};

// Reads the school file at `path` and every class file it lists, relative
// to its folder. Throws input_error "path:line: what", in the school's
// language, at the first fault: a TOML syntax error, an unknown key, a value
// of the wrong type, no class, a class path that is absolute or leads out of
// the school file's folder (by `..` or by a symbolic link), a class file that
// is missing, a class listed twice, two class files of one name (their CSVs
// would be one file); a class file's own faults as its reader says them.
school_model read_school_file(const std::string& path);

// The name by which an examiner or a room is the same across classes:
// trimmed, its runs of spaces made one, in lower case.
std::string person_key(const std::string& name);

// An examiner who colles in more than one class of the school.
struct shared_examiner {
    std::string name;  // as the first class writes it
    std::string key;   // person_key
    std::vector<int> classes;
};
std::vector<shared_examiner> shared_examiners(const school_model& school);

// "DIR/stem.csv": where a class's timetable lies in a school's folder.
std::string class_csv_path(const std::string& dir, const school_class& c);
