#pragma once

class CControl;

// Told when the user changed a control's value. [ui-thread]
class IControlListener {
public:
    virtual ~IControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
};
