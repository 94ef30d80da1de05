#include "FrameBackbuffer.h"

#include "../CDrawContext.h"
#include "IPlatformFrameCallback.h"
#include "IPlatformGraphics.h"

#include <algorithm>

namespace Toolkit {

namespace {
// Beyond this many separate areas one enclosing area is cheaper to paint than the bookkeeping.
constexpr std::size_t kMaximumDirtyAreas = 16;
} // namespace

FrameBackbuffer::FrameBackbuffer(IPlatformFrameCallback& callback, int width, int height) : frame(callback) {
    resize(width, height);
}

void FrameBackbuffer::resize(int width, int height) {
    bitmap = owned(new CBitmap(width, height));
    dirtyAreas.clear();
    invalidateAll();
}

void FrameBackbuffer::invalidateAll() {
    invalidate(CRect(0, 0, getWidth(), getHeight()));
}

void FrameBackbuffer::invalidate(const CRect& rect) {
    CRect area = rect;
    area.makeIntegral().bound(CRect(0, 0, getWidth(), getHeight()));
    if (area.isEmpty()) return;
    // Merge until the new area overlaps none of the listed ones.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = dirtyAreas.begin(); it != dirtyAreas.end(); ++it) {
            if (it->rectOverlap(area)) {
                area.unite(*it);
                dirtyAreas.erase(it);
                merged = true;
                break;
            }
        }
    }
    dirtyAreas.push_back(area);
    if (dirtyAreas.size() > kMaximumDirtyAreas) {
        CRect all;
        for (const CRect& each : dirtyAreas)
            all.unite(each);
        dirtyAreas.assign(1, all);
    }
}

std::vector<CRect> FrameBackbuffer::paintDirty() {
    std::vector<CRect> painted;
    painted.swap(dirtyAreas);
    if (painted.empty()) return painted;
    CDrawContext context(IPlatformGraphics::create(bitmap->getPlatformBitmap()),
                         CRect(0, 0, getWidth(), getHeight()));
    for (const CRect& area : painted) {
        context.saveGlobalState();
        context.setClipRect(area);
        // Everything in the area is drawn again from the bottom up, so start from opaque black.
        context.setFillColor(kBlackCColor);
        context.drawRect(area, kDrawFilled);
        frame.platformDrawRect(&context, area);
        context.restoreGlobalState();
    }
    context.flush();
    return painted;
}

} // namespace Toolkit
