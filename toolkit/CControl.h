#pragma once

#include "CView.h"
#include "ControlResponse.h"
#include "IControlListener.h"

#include <cstdint>

// A view with a value between a minimum and a maximum, a tag, a default value and a listener told of
// user changes. Every user change sits inside a gesture: beginEdit and endEdit reach the frame's editor
// interface with the tag, so the host can group its automation. [ui-thread]
//
// The reset gesture (Ctrl + left click, or a left double click) sets the default value.
// The fine-adjust modifier is Shift.
class CControl : public CView {
public:
    static constexpr std::int32_t kZoomModifier = kShift;
    static constexpr std::int32_t kDefaultValueModifier = kControl;

    CControl(const CRect& size, IControlListener* listener = nullptr, std::int32_t tag = -1,
             CBitmap* background = nullptr);
    ~CControl() override;

    // Stores the value as given (no bounding, no notification); values that are not finite numbers
    // are ignored.
    virtual void setValue(float newValue);
    float getValue() const { return value; }
    // 0..1 across minimum..maximum (0 for an empty range).
    void setValueNormalized(float normalized);
    float getValueNormalized() const;
    virtual void setMin(float minimum) { minValue = minimum; }
    float getMin() const { return minValue; }
    virtual void setMax(float maximum) { maxValue = maximum; }
    float getMax() const { return maxValue; }
    float getRange() const { return maxValue - minValue; }
    void setDefaultValue(float defaultValueIn) { defaultValue = defaultValueIn; }
    float getDefaultValue() const { return defaultValue; }
    // Keeps the value inside minimum..maximum.
    void bounceValue();
    // An inactive control still takes input but draws greyed: its setting has no effect at the moment.
    // Repaints.
    void setActive(bool state);
    bool isActive() const { return active; }
    // Normalised change per wheel notch.
    void setWheelInc(float increment) { wheelInc = increment; }
    float getWheelInc() const { return wheelInc; }

    void setTag(std::int32_t newTag) { tag = newTag; }
    std::int32_t getTag() const { return tag; }
    void setListener(IControlListener* newListener) { listener = newListener; }
    IControlListener* getListener() const { return listener; }

    // Tells the listener.
    virtual void valueChanged();

    // Nested calls count: the editor hears the outermost pair only.
    void beginEdit();
    void endEdit();
    bool isEditing() const { return editDepth > 0; }

    static bool isDefaultValueGesture(const CButtonState& buttons);
    // When the buttons make the reset gesture: sets the default value inside a gesture, tells the
    // listener, repaints and answers true.
    bool checkDefaultValue(const CButtonState& buttons);

    // Carries out a behaviour's response: begin, new value (set, bounded, reported), repaint, end.
    void apply(const ControlResponse& response);

    // A control leaving the frame mid-gesture closes the gesture, so begin and end stay paired.
    void removed(CViewContainer* parentView) override;
    const char* getClassName() const override { return "CControl"; }

private:
    IControlListener* listener;
    std::int32_t tag;
    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float defaultValue = 0.5f;
    float wheelInc = 0.1f;
    int editDepth = 0;
    bool active = true;
};
