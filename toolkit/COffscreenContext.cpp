#include "COffscreenContext.h"

COffscreenContext::COffscreenContext(SharedPointer<CBitmap> target)
    : CDrawContext(Toolkit::IPlatformGraphics::create(target->getPlatformBitmap()),
                   CRect(0, 0, target->getWidth(), target->getHeight())),
      bitmap(std::move(target)) {}

SharedPointer<COffscreenContext> COffscreenContext::create(CFrame* /*frame*/, double width, double height) {
    return owned(new COffscreenContext(owned(new CBitmap(width, height))));
}

void COffscreenContext::beginDraw() {
    saveGlobalState();
}

void COffscreenContext::endDraw() {
    restoreGlobalState();
    flush();
}
