#pragma once

// Counts calls to the allocator and to blocking primitives made by the calling thread while it is armed.
// Linked into a test binary, the hooks see the binary's own calls and those of every module it loads:
//   - allocation and deallocation: malloc, calloc, realloc, free and the aligned allocators are replaced
//     (operator new and delete end in them); under AddressSanitizer and ThreadSanitizer, whose run times
//     own the allocator, their malloc and free hooks count instead;
//   - locking: pthread mutex, read-write lock, spin lock, condition-variable and semaphore waits are
//     replaced and forwarded to the C library.
// Counting is per thread, so other threads (a UI thread, the test framework) never disturb a figure.

#include <cstddef>

namespace realtimehooks {

struct Counts {
    long allocations = 0;
    long deallocations = 0;
    long locks = 0;

    long total() const { return allocations + deallocations + locks; }
};

// [any-thread] counts this thread's calls until disarmed; arming again continues the same counts.
void arm();
void disarm();
// This thread's counts since the last reset.
Counts counts();
void reset();

// Counts the calling thread's calls for the lifetime of the object.
class ArmedScope {
public:
    ArmedScope() { arm(); }
    ~ArmedScope() { disarm(); }
    ArmedScope(const ArmedScope&) = delete;
    ArmedScope& operator=(const ArmedScope&) = delete;
};

} // namespace realtimehooks
