#pragma once

#include <cstdint>

// Small shared enumerations of the toolkit. Numeric values that the editor passes as plain numbers
// (knob mode 2, font style 2 = bold) are fixed here and must not change.

// A message identifier: a unique constant string compared by address, never by content.
using IdStringPtr = const char*;

enum CMouseEventResult {
    kMouseEventNotImplemented = 0,
    kMouseEventHandled,
    kMouseEventNotHandled,
    // The view took the press but wants neither moves nor the release (it did its work already).
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
};

enum class CMouseWheelAxis { kMouseWheelAxisX, kMouseWheelAxisY };

enum class CCursorType { kCursorDefault, kCursorSizeAll };

enum CMessageResult { kMessageUnknown = 0, kMessageNotified };

enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

enum CDrawStyle { kDrawStroked = 0, kDrawFilled, kDrawFilledAndStroked };

// Draw mode: the low bits choose aliasing, kNonIntegralMode keeps coordinates as given instead of
// snapping them to the pixel grid.
enum CDrawModeFlags : std::uint32_t {
    kAliasing = 0,
    kAntiAliasing = 1,
    kNonIntegralMode = 0x10000,
};

enum CKnobMode : std::int32_t { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

// Font style bits.
enum CTxtFace : std::int32_t {
    kNormalFace = 0,
    kBoldFace = 1 << 1,
    kItalicFace = 1 << 2,
    kUnderlineFace = 1 << 3
};

// Where CFrame::open puts the frame: the default native window (an X11 child window) or an image in memory.
enum class PlatformType { kDefaultNative, kX11Window, kHeadless };
