#pragma once

#include <cstdint>
#include <string>

// One entry of an option menu: a title with a tag and flags, or a separator line.
class CMenuItem {
public:
    enum Flags : std::int32_t { kNoFlags = 0, kDisabled = 1 << 0, kSeparator = 1 << 1 };

    CMenuItem(std::string itemTitle, std::int32_t itemTag = -1, std::int32_t itemFlags = kNoFlags)
        : title(std::move(itemTitle)), tag(itemTag), flags(itemFlags) {}

    const std::string& getTitle() const { return title; }
    void setTitle(std::string newTitle) { title = std::move(newTitle); }
    std::int32_t getTag() const { return tag; }
    void setTag(std::int32_t newTag) { tag = newTag; }
    bool isEnabled() const { return (flags & kDisabled) == 0; }
    void setEnabled(bool state) { flags = state ? (flags & ~kDisabled) : (flags | kDisabled); }
    bool isSeparator() const { return (flags & kSeparator) != 0; }
    // Separators and disabled entries cannot be chosen.
    bool isSelectable() const { return isEnabled() && !isSeparator(); }

private:
    std::string title;
    std::int32_t tag;
    std::int32_t flags;
};
