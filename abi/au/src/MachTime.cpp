// Stand-in absolute time: the monotonic clock in nanoseconds.

#include <mach/mach_time.h>

#include <time.h>

extern "C" std::uint64_t mach_absolute_time(void) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}
