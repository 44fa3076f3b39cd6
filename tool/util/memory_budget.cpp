// The memory of the machine and the limits of the process.
#include "util/memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

size_t memory_available() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    size_t available = pages > 0 && page_size > 0
                           ? static_cast<size_t>(pages) * static_cast<size_t>(page_size)
                           : SIZE_MAX;
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit;
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            available = std::min(available, static_cast<size_t>(limit.rlim_cur));
        }
    }
    return available;
}

std::string mebibytes(double bytes) {
    // Room for the digits of the largest double: a class's estimate can be far beyond any machine.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", std::floor(bytes / (1 << 20)));
    return text;
}
