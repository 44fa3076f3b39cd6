// A file in memory that the readers open by path, rewritten for every input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

class memory_file {
  public:
    memory_file()
        : fd_(memfd_create("rota-fuzz", 0)), path_("/proc/self/fd/" + std::to_string(fd_)) {}
    memory_file(const memory_file&) = delete;
    memory_file& operator=(const memory_file&) = delete;
    ~memory_file() { close(fd_); }

    // Makes `size` bytes from `data` the whole file; false when it cannot.
    bool hold(const uint8_t* data, size_t size) {
        return ftruncate(fd_, 0) == 0 &&
               (size == 0 || pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size));
    }

    const char* path() const { return path_.c_str(); }

  private:
    int fd_;
    std::string path_;
};
