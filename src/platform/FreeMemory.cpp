/*
 * Takes the smallest of the kernel's MemAvailable figure and the soft data and address-space
 * limits; a source that cannot be read, or a limit that is unlimited, counts as no bound.
 */
#include "platform/FreeMemory.h"

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace tessaly {

namespace {

// MemAvailable of /proc/meminfo; none where it cannot be read.
uint64_t availableMemory() {
    // UINT64_MAX / 1024 keeps the multiplication by 1024 at the end from overflowing when
    // MemAvailable is not found.
    uint64_t kib = UINT64_MAX / 1024;
    if (FILE* f = std::fopen("/proc/meminfo", "re")) {
        char line[128];
        unsigned long long value = 0;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "MemAvailable: %llu kB", &value) == 1) {
                kib = value;
                break;
            }
        }
        std::fclose(f);
    }
    return kib * 1024;
}

uint64_t limitLeft(int resource) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    return uint64_t(limit.rlim_cur);
}

} // namespace

uint64_t freeMemoryBytes() {
    return std::min({availableMemory(), limitLeft(RLIMIT_DATA), limitLeft(RLIMIT_AS)});
}

} // namespace tessaly
