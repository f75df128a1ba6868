#include "platform/IdleCores.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace tessaly {

namespace {

// The running count of /proc/loadavg ("0.52 0.58 0.59 2/467 12345"), which
// counts the reader too; 1 where it cannot be read.
int runnableThreads() {
    int running = 1;
    if (FILE* f = std::fopen("/proc/loadavg", "re")) {
        if (std::fscanf(f, "%*f %*f %*f %d/", &running) != 1)
            running = 1;
        std::fclose(f);
    }
    return std::max(running, 1);
}

} // namespace

int idleCores() {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::max(0, cores - runnableThreads());
}

} // namespace tessaly
