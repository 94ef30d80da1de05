#pragma once

// The one rounding rule from a size in device units (fractional at most zoom steps) to whole pixels: the
// fraction is dropped. A frame's window, its backing buffer and every size told to a host (the editor's
// width and height, a VST 2.4 editor rectangle, an LV2 resize request and size hints, a resize asked of
// the host) go through it, so the host never gets a window larger than it was told.
inline constexpr int kMaxWindowPixels = 16384;

// At least 1 and at most kMaxWindowPixels; a size that is no number counts as 1.
constexpr int wholePixels(double size) {
    if (!(size >= 1.0)) return 1;
    if (size >= static_cast<double>(kMaxWindowPixels)) return kMaxWindowPixels;
    return static_cast<int>(size);
}
