#pragma once

#include <cstddef>

namespace Platform {

// Memory for the few very large objects a process makes and unmakes whole, such as an effect instance
// with its delay memories. A new block comes from the system with every page already present, which
// costs about half of touching its pages one fault at a time, so nothing faults later on the audio
// thread; a released block is kept (a few at most) for the next object of the same size, as hosts make
// and unmake instances one after the other while scanning or loading a session. The blocks are zero
// when new, not when reused; the kept ones go back to the system when the module is unloaded.
//
// Threads: [main-thread] of any host (several may create instances at once).
void* acquireResidentBlock(std::size_t bytes); // throws std::bad_alloc when the system has none
void releaseResidentBlock(void* block, std::size_t bytes) noexcept;

} // namespace Platform
