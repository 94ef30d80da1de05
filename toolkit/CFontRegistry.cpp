/*
 * Keeps the font files in a process-wide linked list that registerFont grows at the head and find
 * walks from there. A newer entry stands in front and so hides an older one with the same name and
 * style, with no removal needed. Both methods first reduce the style to its bold and italic bits.
 */
#include "CFontRegistry.h"

#include "platform/IPlatformFont.h"

#include <atomic>
#include <utility>

namespace {

constexpr std::int32_t kFaceBits = kBoldFace | kItalicFace;

struct Registration {
    std::string name;
    std::string filePath;
    std::int32_t style;
    const Registration* next;
};

// Newest first; entries are never changed once published, so readers need no lock.
struct RegistrationList {
    std::atomic<const Registration*> head{nullptr};
    ~RegistrationList() {
        const Registration* entry = head.load();
        while (entry != nullptr)
            delete std::exchange(entry, entry->next);
    }
};

RegistrationList registrations;

} // namespace

bool CFontRegistry::registerFont(const std::string& name, const std::string& filePath, std::int32_t style) {
    style &= kFaceBits;
    const Registration* first = registrations.head.load(std::memory_order_acquire);
    // Only the newest entry for this name and style counts: after files A and then B, registering
    // A again adds a third entry.
    for (const Registration* entry = first; entry != nullptr; entry = entry->next) {
        if (entry->name == name && entry->style == style) {
            if (entry->filePath == filePath) return true;
            break; // a newer file for this name and style: register it in front
        }
    }
    if (!Toolkit::IPlatformFont::isLoadableFontFile(filePath)) return false;
    auto* entry = new Registration{name, filePath, style, first};
    // On failure first holds the current head, so the entry is relinked before each retry; release
    // order makes its fields visible to acquiring readers.
    while (!registrations.head.compare_exchange_weak(first, entry, std::memory_order_release,
                                                     std::memory_order_acquire))
        entry->next = first;
    return true;
}

std::optional<CFontRegistry::Match> CFontRegistry::find(const std::string& name, std::int32_t style) {
    style &= kFaceBits;
    const Registration* normal = nullptr;
    const Registration* any = nullptr;
    for (const Registration* entry = registrations.head.load(std::memory_order_acquire); entry != nullptr;
         entry = entry->next) {
        if (entry->name != name) continue;
        if (entry->style == style) return Match{entry->filePath, entry->style};
        if (entry->style == kNormalFace && normal == nullptr) normal = entry;
        // The first one met is the newest: with bold and then italic registered, a request for the
        // normal face gets the italic file.
        if (any == nullptr) any = entry;
    }
    if (const Registration* best = normal != nullptr ? normal : any)
        return Match{best->filePath, best->style};
    return std::nullopt;
}
