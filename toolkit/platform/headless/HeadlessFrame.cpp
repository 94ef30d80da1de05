#include "HeadlessFrame.h"

#include "../../CFrame.h"
#include "../IPlatformFrameCallback.h"
#include "PixelSize.h"

#include <cmath>

namespace Toolkit {

namespace {
constexpr std::int32_t kButtons = kLButton | kMButton | kRButton;
} // namespace

HeadlessFrame::HeadlessFrame(IPlatformFrameCallback& callback, const CRect& size)
    : frame(callback), backbuffer(callback, wholePixels(size.getWidth()), wholePixels(size.getHeight())) {}

HeadlessFrame* HeadlessFrame::of(const CFrame& frame) {
    return dynamic_cast<HeadlessFrame*>(frame.getPlatformFrame());
}

bool HeadlessFrame::setSize(const CRect& size) {
    backbuffer.resize(wholePixels(size.getWidth()), wholePixels(size.getHeight()));
    return true;
}

void HeadlessFrame::invalidRect(const CRect& rect) {
    backbuffer.invalidate(rect);
}

bool HeadlessFrame::getCurrentMousePosition(CPoint& where) const {
    if (!pointerInside) return false;
    where = pointer;
    return true;
}

CBitmap& HeadlessFrame::render() {
    backbuffer.paintDirty();
    return backbuffer.getBitmap();
}

CBitmap& HeadlessFrame::renderAll() {
    backbuffer.invalidateAll();
    return render();
}

bool HeadlessFrame::savePng(const std::string& path) {
    return renderAll().savePng(path);
}

CMouseEventResult HeadlessFrame::mouseDown(const CPoint& where, CButtonState buttons) {
    pointer = where;
    pointerInside = true;
    pointerButtons = (pointerButtons() & kButtons) | (buttons() & ~kDoubleClick);
    CPoint point = where;
    return frame.platformOnMouseDown(point, buttons);
}

CMouseEventResult HeadlessFrame::mouseMoved(const CPoint& where, CButtonState buttons) {
    pointer = where;
    pointerInside = true;
    pointerButtons = buttons;
    CPoint point = where;
    return frame.platformOnMouseMoved(point, buttons);
}

CMouseEventResult HeadlessFrame::mouseUp(const CPoint& where, CButtonState buttons) {
    pointer = where;
    pointerInside = true;
    pointerButtons = pointerButtons() & ~(buttons() & kButtons) & kButtons;
    CPoint point = where;
    return frame.platformOnMouseUp(point, buttons);
}

void HeadlessFrame::click(const CPoint& where, CButtonState buttons) {
    mouseDown(where, buttons);
    mouseUp(where, buttons() & ~kDoubleClick);
}

void HeadlessFrame::drag(const CPoint& from, const CPoint& to, CButtonState buttons, int steps) {
    mouseDown(from, buttons);
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        mouseMoved(CPoint(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t),
                   buttons() & ~kDoubleClick);
    }
    mouseUp(to, buttons() & ~kDoubleClick);
}

bool HeadlessFrame::wheel(const CPoint& where, float distance, CButtonState modifiers, CMouseWheelAxis axis) {
    pointer = where;
    pointerInside = true;
    return frame.platformOnMouseWheel(where, axis, distance, modifiers);
}

bool HeadlessFrame::keyDown(CKeyCode key) {
    return frame.platformOnKeyDown(key);
}

void HeadlessFrame::typeText(const char* utf8) {
    const auto* text = reinterpret_cast<const unsigned char*>(utf8);
    while (*text != 0) {
        char32_t character = *text++;
        int continuation = character >= 0xf0 ? 3 : character >= 0xe0 ? 2 : character >= 0xc0 ? 1 : 0;
        if (continuation > 0) character &= 0x3f >> continuation;
        for (; continuation > 0 && (*text & 0xc0) == 0x80; --continuation)
            character = (character << 6) | (*text++ & 0x3f);
        keyDown(CKeyCode{character, VirtualKey::kNone, {}});
    }
}

void HeadlessFrame::mouseLeave() {
    pointerInside = false;
    CPoint point = pointer;
    frame.platformOnMouseExited(point, pointerButtons);
}

} // namespace Toolkit
