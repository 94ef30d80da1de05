#pragma once

#include "CRect.h"

#include <cstdint>

// What a frame asks of the editor that owns it. [ui-thread]
class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;

    // A CKnobMode value.
    virtual std::int32_t getKnobMode() const = 0;
    // A control with this tag starts / ends a gesture (the host groups automation between the two).
    virtual void beginEdit(std::int32_t index) = 0;
    virtual void endEdit(std::int32_t index) = 0;
    // Asked before the frame changes size; false refuses the change.
    virtual bool beforeSizeChange(const CRect& newSize, const CRect& oldSize) = 0;
};
