#pragma once

#include "CButtonState.h"
#include "CKeyCode.h"
#include "CPoint.h"
#include "CRect.h"
#include "ToolkitTypes.h"

class CDrawContext;

namespace Toolkit {

// How a platform window hands paint requests and input to its frame; points in frame coordinates.
class IPlatformFrameCallback {
public:
    virtual ~IPlatformFrameCallback() = default;

    virtual void platformDrawRect(CDrawContext* context, const CRect& rect) = 0;
    virtual CMouseEventResult platformOnMouseDown(CPoint& where, const CButtonState& buttons) = 0;
    virtual CMouseEventResult platformOnMouseMoved(CPoint& where, const CButtonState& buttons) = 0;
    virtual CMouseEventResult platformOnMouseUp(CPoint& where, const CButtonState& buttons) = 0;
    virtual CMouseEventResult platformOnMouseExited(CPoint& where, const CButtonState& buttons) = 0;
    virtual bool platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                                      const CButtonState& buttons) = 0;
    virtual bool platformOnKeyDown(CKeyCode& key) = 0;
};

} // namespace Toolkit
