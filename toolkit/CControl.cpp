#include "CControl.h"

#include "CFrame.h"

#include <algorithm>
#include <cmath>

CControl::CControl(const CRect& size, IControlListener* controlListener, std::int32_t controlTag,
                   CBitmap* background)
    : CView(size), listener(controlListener), tag(controlTag) {
    if (background != nullptr) setBackground(background);
}

CControl::~CControl() = default;

void CControl::setValue(float newValue) {
    if (std::isfinite(newValue)) value = newValue;
}

void CControl::setValueNormalized(float normalized) {
    if (!std::isfinite(normalized)) return;
    setValue(minValue + std::clamp(normalized, 0.0f, 1.0f) * getRange());
}

float CControl::getValueNormalized() const {
    const float range = getRange();
    return range == 0.0f ? 0.0f : std::clamp((value - minValue) / range, 0.0f, 1.0f);
}

void CControl::setActive(bool state) {
    active = state;
    invalid();
}

void CControl::bounceValue() {
    value = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void CControl::valueChanged() {
    if (listener != nullptr) listener->valueChanged(this);
}

void CControl::beginEdit() {
    if (editDepth++ > 0) return;
    if (CFrame* frame = getFrame(); frame != nullptr && frame->getEditor() != nullptr)
        frame->getEditor()->beginEdit(tag);
}

void CControl::endEdit() {
    if (editDepth == 0 || --editDepth > 0) return;
    if (CFrame* frame = getFrame(); frame != nullptr && frame->getEditor() != nullptr)
        frame->getEditor()->endEdit(tag);
}

bool CControl::isDefaultValueGesture(const CButtonState& buttons) {
    return buttons.isLeftButton() && (buttons.has(kDefaultValueModifier) || buttons.isDoubleClick());
}

bool CControl::checkDefaultValue(const CButtonState& buttons) {
    if (!isDefaultValueGesture(buttons)) return false;
    apply({.beginEdit = true, .value = defaultValue, .redraw = true, .endEdit = true});
    return true;
}

void CControl::apply(const ControlResponse& response) {
    if (response.beginEdit) beginEdit();
    if (response.value) {
        setValue(*response.value);
        bounceValue();
        valueChanged();
    }
    if (response.value || response.redraw) invalid();
    if (response.endEdit) endEdit();
}

void CControl::removed(CViewContainer* parentView) {
    if (editDepth > 0) {
        editDepth = 1;
        endEdit();
    }
    CView::removed(parentView);
}
