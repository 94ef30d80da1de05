#pragma once

#include "CBitmap.h"
#include "CDrawContext.h"
#include "SharedPointer.h"

class CFrame;

// A draw context whose surface is a new bitmap of the given size (one pixel per unit, scale factor 1).
// Drawing between beginDraw and endDraw lands in getBitmap(); the bitmap outlives the context when someone
// else holds it (for instance as a frame background). [ui-thread]
class COffscreenContext : public CDrawContext {
public:
    // frame may be null: offscreen drawing does not need an open window.
    static SharedPointer<COffscreenContext> create(CFrame* frame, double width, double height);

    void beginDraw();
    void endDraw();
    CBitmap* getBitmap() const { return bitmap.get(); }

private:
    explicit COffscreenContext(SharedPointer<CBitmap> target);

    SharedPointer<CBitmap> bitmap;
};
