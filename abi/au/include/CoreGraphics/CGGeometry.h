#pragma once

// Stand-in for the platform's geometry records (also Cocoa's NSPoint, NSSize and NSRect on 64-bit
// systems), with their 64-bit layouts. Linux builds only; on macOS the system header takes this one's
// place.

extern "C" {

using CGFloat = double;

struct CGPoint {
    CGFloat x;
    CGFloat y;
};

struct CGSize {
    CGFloat width;
    CGFloat height;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) {
    return CGPoint{x, y};
}

inline CGSize CGSizeMake(CGFloat width, CGFloat height) {
    return CGSize{width, height};
}

inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
    return CGRect{CGPoint{x, y}, CGSize{width, height}};
}

} // extern "C"

#if defined(__x86_64__)
#include <cstddef>
static_assert(sizeof(CGPoint) == 16 && sizeof(CGSize) == 16);
static_assert(sizeof(CGRect) == 32);
static_assert(offsetof(CGRect, size) == 16);
#endif
