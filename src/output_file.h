// The timetable file: checked before a search, replaced whole at each improvement.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

// The output file cannot be written: where and why, printed as "path: what".
class output_error : public std::runtime_error {
  public:
    output_error(const std::string& path, const std::string& what);
};

// Throws output_error unless a file can be written at `path`. Creates and
// changes nothing there; only a temporary file of the folder comes and goes.
void check_output_path(const char* path);

// Throws output_error when `path` names the file `input` (the same file, by
// whatever name): the run would replace one of its own inputs. `role` says
// which, as in "the slot file", and `output` what would replace it.
void check_output_is_not_input(const char* path, const char* input, const char* role,
                               const char* output = "the timetable");

// Makes `content` the whole content of the file at `path`, or throws
// output_error. A regular file (or a new one) is replaced at once by renaming
// a complete temporary file of the same folder over it, so that at every
// instant the path holds a whole file; anything else (a pipe, a terminal, a
// device) is written in place.
void replace_file_content(const char* path, const std::string& content);

// Writes a file at the path it is given, or throws output_error: a library
// that opens its output by name.
using file_writer = std::function<void(const std::string& path)>;

// Makes what `write` writes the whole content of the file at `path`, as
// replace_file_content does: `write` is given a new temporary file of the
// folder, renamed over a regular file once written, or of the system's
// temporary folder for anything else, whose content is then written in
// place. When `write` throws, the temporary file is removed and `path` is as
// it was.
void replace_file_by(const char* path, const file_writer& write);

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary file of a
// replacement being written, if any, then end the process as they would
// have: a run stopped by Ctrl-C, kill or a closed terminal leaves no partial
// file beside its output. A signal that the process ignores (SIGHUP under
// nohup) or handles already stays as it is. A process writes one output at
// a time.
void remove_temporary_file_on_signals();

// Makes `content` the whole content of the directory entry `path` by renaming
// a complete temporary file of its folder over it: whatever stood there, a
// symbolic link included, is replaced by a regular file, and nothing that a
// link named is touched. Throws output_error.
void replace_directory_entry(const char* path, const std::string& content);
