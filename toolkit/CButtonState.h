#pragma once

#include <cstdint>

// Mouse buttons and keyboard modifiers of one event.
enum CButton : std::int32_t {
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kDoubleClick = 1 << 7,
};

class CButtonState {
public:
    constexpr CButtonState() = default;
    constexpr CButtonState(std::int32_t flags) : state(flags) {}

    constexpr std::int32_t getButtonState() const { return state & (kLButton | kMButton | kRButton); }
    constexpr std::int32_t getModifierState() const { return state & (kShift | kControl | kAlt); }
    constexpr bool isLeftButton() const { return (state & kLButton) != 0; }
    constexpr bool isRightButton() const { return (state & kRButton) != 0; }
    constexpr bool isDoubleClick() const { return (state & kDoubleClick) != 0; }
    constexpr bool has(std::int32_t flags) const { return (state & flags) == flags; }
    constexpr std::int32_t operator()() const { return state; }
    constexpr bool operator==(const CButtonState&) const = default;

private:
    std::int32_t state = 0;
};
