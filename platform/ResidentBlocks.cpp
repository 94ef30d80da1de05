#include "ResidentBlocks.h"

#include <array>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace Platform {
namespace {

// Page-granular sizes, so that a block is reused only by an object that fits it exactly.
std::size_t mappedSize(std::size_t bytes) {
    constexpr std::size_t kPage = 4096;
    return (bytes + kPage - 1) / kPage * kPage;
}

class KeptBlocks {
public:
    ~KeptBlocks() {
        for (Kept& kept : blocks)
            if (kept.block != nullptr) munmap(kept.block, kept.size);
    }

    void* take(std::size_t size) {
        std::lock_guard lock(mutex);
        for (Kept& kept : blocks)
            if (kept.block != nullptr && kept.size == size) {
                void* block = kept.block;
                kept = {};
                return block;
            }
        return nullptr;
    }

    bool keep(void* block, std::size_t size) {
        std::lock_guard lock(mutex);
        for (Kept& kept : blocks)
            if (kept.block == nullptr) {
                kept = {block, size};
                return true;
            }
        return false;
    }

private:
    struct Kept {
        void* block = nullptr;
        std::size_t size = 0;
    };
    // Two serve a host that replaces one instance by another; more would only hold memory.
    std::array<Kept, 2> blocks{};
    std::mutex mutex;
};

KeptBlocks& keptBlocks() {
    static KeptBlocks kept;
    return kept;
}

} // namespace

void* acquireResidentBlock(std::size_t bytes) {
    const std::size_t size = mappedSize(bytes);
    if (void* block = keptBlocks().take(size)) return block;
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE;
#endif
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    return block;
}

void releaseResidentBlock(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    const std::size_t size = mappedSize(bytes);
    if (!keptBlocks().keep(block, size)) munmap(block, size);
}

} // namespace Platform
