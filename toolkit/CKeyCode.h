#pragma once

#include "CButtonState.h"

// Keys that carry no character.
enum class VirtualKey {
    kNone,
    kBackspace,
    kDelete,
    kLeft,
    kRight,
    kUp,
    kDown,
    kHome,
    kEnd,
    kReturn,
    kEscape,
    kTab
};

// One key press: a Unicode character (0 when none) or a virtual key, with the modifiers held.
struct CKeyCode {
    char32_t character = 0;
    VirtualKey virt = VirtualKey::kNone;
    CButtonState modifiers;
};
