#pragma once

#include "CBitmap.h"
#include "CRect.h"
#include "SharedPointer.h"

#include <vector>

namespace Toolkit {

class IPlatformFrameCallback;

// The image a platform window is painted from, with the list of areas waiting to be repainted. Both
// platforms paint into it the same way, so a window shows exactly what a headless render shows.
// [ui-thread]
class FrameBackbuffer {
public:
    FrameBackbuffer(IPlatformFrameCallback& frame, int width, int height);

    // A new, fully dirty image of the given size.
    void resize(int width, int height);
    // Rectangles are grown to whole pixels and kept inside the image.
    void invalidate(const CRect& rect);
    void invalidateAll();
    bool hasDirtyAreas() const { return !dirtyAreas.empty(); }
    // Repaints every dirty area through the frame and returns them.
    std::vector<CRect> paintDirty();

    CBitmap& getBitmap() const { return *bitmap; }
    int getWidth() const { return bitmap->getPixelWidth(); }
    int getHeight() const { return bitmap->getPixelHeight(); }

private:
    IPlatformFrameCallback& frame;
    SharedPointer<CBitmap> bitmap;
    std::vector<CRect> dirtyAreas; // disjoint
};

} // namespace Toolkit
