#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* allocateOrNull(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
} // namespace

namespace testalloc {

void setCounting(bool on) {
    counting.store(on, std::memory_order_relaxed);
}
long counted() {
    return allocations.load(std::memory_order_relaxed);
}
void resetCount() {
    allocations.store(0, std::memory_order_relaxed);
}

} // namespace testalloc

// Every form is replaced and exported, so shared libraries allocate here too and a sanitizer sees one
// allocator.
#define CALVANE_EXPORTED __attribute__((visibility("default")))

CALVANE_EXPORTED void* operator new(std::size_t size) {
    return allocate(size);
}
CALVANE_EXPORTED void* operator new[](std::size_t size) {
    return allocate(size);
}
CALVANE_EXPORTED void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
CALVANE_EXPORTED void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size);
}
CALVANE_EXPORTED void operator delete(void* p) noexcept {
    std::free(p);
}
CALVANE_EXPORTED void operator delete[](void* p) noexcept {
    std::free(p);
}
CALVANE_EXPORTED void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
CALVANE_EXPORTED void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
