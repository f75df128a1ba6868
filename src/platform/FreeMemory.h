#pragma once

#include <cstdint>

namespace tessaly {

// The bytes this process can still take for a large buffer: the memory that
// the system says is available without swapping, less what a limit set on
// the process (ulimit -d, -v) leaves it.
uint64_t freeMemoryBytes();

} // namespace tessaly
