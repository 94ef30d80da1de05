#pragma once

// Stand-in for the platform's absolute time. Linux builds only; on macOS the system header takes this
// one's place.

#include <cstdint>

extern "C" {

// [any-thread] A monotonic count that only grows (nanoseconds here; units of the time base on the
// platform). Callers use it for ordering and for unique numbers, never as a duration.
std::uint64_t mach_absolute_time(void);

} // extern "C"
