// Writing the timetable file: the check before the search, the atomic
// replacement of a regular file and the plain writing of anything else.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Replaces a path's content either through a temporary file renamed over it or, for pipes, devices
// and dangling links, by writing straight into it. find_target makes that choice for both
// check_output_path and replace_file_content, so the check and the later write agree on the route.
// replace_directory_entry skips find_target and renames over the entry itself. A write that fails
// surfaces as output_error, with the system's own text for the cause.
output_error::output_error(const std::string& path, const std::string& what)
    : std::runtime_error(path + ": " + what) {}

namespace {

std::string system_error_text() { return std::strerror(errno); }

// Where and how the content of an output path is written.
struct output_target {
    std::string path;  // the file itself, symbolic links resolved
    bool in_place;     // not a regular file: written where it is
    bool exists;
    mode_t mode;  // permissions to keep when an existing file is replaced
};

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "out.csv" gives ".", "/out.csv" gives "/" and "a/b.csv" gives "a".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Without a slash rfind returns npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string base_name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

output_target find_target(const char* path) {
    if (*path == '\0') throw output_error(path, "the output path is empty");
    struct stat file;
    if (stat(path, &file) == 0) {
        if (S_ISDIR(file.st_mode)) throw output_error(path, "is a folder, not a file");
        if (!S_ISREG(file.st_mode)) return output_target{path, true, true, 0};
        // Replace the file that a symbolic link names, not the link.
        char resolved[PATH_MAX];
        if (realpath(path, resolved) == nullptr) throw output_error(path, system_error_text());
        // The mask keeps the permission bits together with set-user-ID, set-group-ID and sticky,
        // and drops the file type.
        return output_target{resolved, false, true, file.st_mode & 07777};
    }
    if (errno != ENOENT) throw output_error(path, system_error_text());
    struct stat link;
    // A link to a missing file: writing through it creates that file.
    if (lstat(path, &link) == 0) return output_target{path, true, false, 0};
    return output_target{path, false, false, 0};
}

// A file descriptor closed when it goes out of scope.
class descriptor {
  public:
    explicit descriptor(int fd) : fd_(fd) {}
    descriptor(descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    descriptor& operator=(descriptor&&) = delete;
    ~descriptor() {
        // Skipping -1 also leaves errno from a failed open untouched for the caller's message.
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, reporting what close reports (a delayed write error).
    int close() {
        const int result = ::close(fd_);
        // Forgotten even when close fails, so that the destructor does not close the same number a
        // second time.
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// The temporary file being written, for a signal handler to remove. The
// handler may not allocate nor lock: the path is in a fixed buffer, and the
// flag says when the buffer holds it whole.
char pending_temporary[PATH_MAX];
std::atomic<bool> temporary_pending{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The name holds this process's id: a file of that name that another run
// left is a leftover of a process long gone, and removing it is no loss.
void remember_temporary(const std::string& name) {
    temporary_pending = false;
    if (name.size() >= sizeof pending_temporary) return;
    name.copy(pending_temporary, name.size());
    pending_temporary[name.size()] = '\0';
    temporary_pending = true;
}

extern "C" void remove_temporary_and_stop(int sig) {
    if (temporary_pending) unlink(pending_temporary);
    // The action is the default again (SA_RESETHAND): the signal ends the process.
    raise(sig);
}

// Creates a new temporary file beside `target`, hidden, named after it and the process.
descriptor create_temporary(const output_target& target, std::string& name) {
    static unsigned counter = 0;
    const std::string stem = folder_of(target.path) + "/." + base_name_of(target.path) + "." +
                             std::to_string(getpid()) + "-";
    for (int tries = 0; tries < 100; ++tries) {
        name = stem + std::to_string(counter++) + ".tmp";
        remember_temporary(name);
        descriptor fd(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.get() >= 0) return fd;
        temporary_pending = false;
        if (errno != EEXIST) break;
    }
    throw output_error(target.path, "cannot write in folder " + folder_of(target.path) + ": " +
                                        system_error_text());
}

void write_all(int fd, const std::string& content, const std::string& path) {
    // write may take fewer bytes than asked: of 10 bytes, a first result of 4 leaves 6 to send
    // from offset 4. An interrupted call is retried, and empty content sends nothing.
    for (size_t done = 0; done < content.size();) {
        const ssize_t wrote = write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) throw output_error(path, "cannot write: " + system_error_text());
        done += static_cast<size_t>(wrote);
    }
}

void write_in_place(const output_target& target, const std::string& content) {
    descriptor fd(open(target.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) throw output_error(target.path, "cannot open: " + system_error_text());
    write_all(fd.get(), content, target.path);
    if (fd.close() != 0) throw output_error(target.path, "cannot write: " + system_error_text());
}

// The temporary file being written, removed when it goes out of scope
// unless it has been renamed into place.
class pending_file {
  public:
    explicit pending_file(std::string name) : name_(std::move(name)) {}
    pending_file(const pending_file&) = delete;
    pending_file& operator=(const pending_file&) = delete;
    ~pending_file() {
        if (!renamed_) unlink(name_.c_str());
        temporary_pending = false;
    }
    void rename_over(const std::string& path) {
        if (std::rename(name_.c_str(), path.c_str()) != 0) {
            throw output_error(path, "cannot replace the file: " + system_error_text());
        }
        renamed_ = true;
    }

  private:
    std::string name_;
    bool renamed_ = false;
};

void close_written(descriptor& fd, const std::string& path) {
    if (fd.close() != 0) throw output_error(path, "cannot write: " + system_error_text());
}

// Renames over the target a temporary file of its folder, with its
// permissions, once `fill` has written it whole by its descriptor or its name.
template <class Fill>
void replace_by_rename(const output_target& target, Fill fill) {
    std::string temporary;
    descriptor fd = create_temporary(target, temporary);
    pending_file pending(temporary);
    if (target.exists && fchmod(fd.get(), target.mode) != 0) {
        throw output_error(target.path,
                           "cannot keep the file's permissions: " + system_error_text());
    }
    fill(fd, temporary);
    pending.rename_over(target.path);
}

void write_by_rename(const output_target& target, const std::string& content) {
    replace_by_rename(target, [&](descriptor& fd, const std::string&) {
        write_all(fd.get(), content, target.path);
        close_written(fd, target.path);
    });
}

std::string read_back(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file) throw output_error(path, "cannot read back: " + system_error_text());
    return content;
}

// A pipe or a device: the writer, which opens its file by name, writes a
// temporary file of the system's temporary folder, whose content is then
// written in place.
void write_in_place(const output_target& target, const file_writer& write) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    const output_target scratch{(error ? std::string("/tmp") : folder.string()) + "/rota-output",
                                false, false, 0};
    std::string temporary;
    descriptor fd = create_temporary(scratch, temporary);
    std::string content;
    {
        const pending_file pending(temporary);
        close_written(fd, temporary);
        write(temporary);
        content = read_back(temporary);
    }
    write_in_place(target, content);
}

}  // namespace

void check_output_path(const char* path) {
    const output_target target = find_target(path);
    if (target.exists && access(target.path.c_str(), W_OK) != 0) {
        throw output_error(path, "cannot write: " + system_error_text());
    }
    if (target.in_place) return;
    std::string temporary;
    descriptor fd = create_temporary(target, temporary);
    unlink(temporary.c_str());
    temporary_pending = false;
}

void check_output_is_not_input(const char* path, const char* input, const char* role,
                               const char* output) {
    struct stat written;
    struct stat read_from;
    if (stat(path, &written) != 0 || stat(input, &read_from) != 0) return;
    // Device and inode together identify a file, which catches hard links and other spellings of
    // the path.
    if (written.st_dev == read_from.st_dev && written.st_ino == read_from.st_ino) {
        throw output_error(
            path, std::string("is ") + role + " " + input + "; " + output + " would replace it");
    }
}

void replace_file_content(const char* path, const std::string& content) {
    const output_target target = find_target(path);
    if (target.in_place) {
        write_in_place(target, content);
    } else {
        write_by_rename(target, content);
    }
}

void replace_file_by(const char* path, const file_writer& write) {
    const output_target target = find_target(path);
    if (target.in_place) {
        write_in_place(target, write);
    } else {
        replace_by_rename(target, [&](descriptor& fd, const std::string& temporary) {
            close_written(fd, target.path);
            write(temporary);
        });
    }
}

void replace_directory_entry(const char* path, const std::string& content) {
    if (*path == '\0') throw output_error(path, "the output path is empty");
    struct stat entry;
    // lstat looks at the entry itself, so a symbolic link counts as not regular and its
    // replacement gets the permissions of a new file.
    const bool regular = lstat(path, &entry) == 0 && S_ISREG(entry.st_mode);
    write_by_rename(output_target{path, false, regular, regular ? entry.st_mode & 07777 : 0},
                    content);
}

void remove_temporary_file_on_signals() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        if (sigaction(sig, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) continue;
        action.sa_handler = remove_temporary_and_stop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(sig, &action, nullptr);
    }
}
