#include "CMultiSwitch.h"

#include "CDrawContext.h"
#include "ControlText.h"
#include "ControlValue.h"
#include "FixedColours.h"
#include "SwitchBehaviour.h"

#include <algorithm>
#include <cmath>

namespace {

// The unselected cells' fill: each channel 16 darker, or 3 when it is already below 20.
CColor darkened(CColor colour, std::uint8_t alpha) {
    const auto darker = [](std::uint8_t channel) {
        return static_cast<std::uint8_t>(channel < 20 ? std::max(0, channel - 3) : channel - 16);
    };
    return CColor(darker(colour.red), darker(colour.green), darker(colour.blue), alpha);
}

CFontDesc scaledFont(ScaledFontFactory* factory, bool large) {
    if (factory == nullptr)
        return CFontDesc("Arial", large ? ScaledFontFactory::kMediumSize : ScaledFontFactory::kSmallSize);
    return large ? *factory->getScaledMediumFont() : *factory->getScaledSmallFont();
}

} // namespace

CMultiSwitch::CMultiSwitch(const CRect& size, IControlListener* listener, std::int32_t tag, int positions,
                           ScaledFontFactory* factory, const ConfigSwitch& switchConfig)
    : CControl(size, listener, tag), config(switchConfig), fontFactory(factory),
      count(std::clamp(positions, 1, kMaxPositions)) {}

CMultiSwitch::CMultiSwitch(const CRect& size, IControlListener* listener, std::int32_t tag, int positions,
                           ScaledFontFactory& factory, const ConfigSwitch& switchConfig)
    : CMultiSwitch(size, listener, tag, positions, &factory, switchConfig) {}

void CMultiSwitch::setLabels(const char* const* texts) {
    if (texts == nullptr) return;
    for (int i = 0; i < count; ++i)
        labels[static_cast<std::size_t>(i)] = ControlText::limited(texts[i], kMaxLabelLength);
    invalid();
}

void CMultiSwitch::setLabels(const std::vector<std::string>& texts) {
    for (int i = 0; i < count && static_cast<std::size_t>(i) < texts.size(); ++i)
        labels[static_cast<std::size_t>(i)] =
            ControlText::limited(texts[static_cast<std::size_t>(i)].c_str(), kMaxLabelLength);
    invalid();
}

const std::string& CMultiSwitch::getLabel(int position) const {
    return labels[static_cast<std::size_t>(std::clamp(position, 0, kMaxPositions - 1))];
}

void CMultiSwitch::setHorizontal(bool state) {
    horizontal = state;
    invalid();
}

void CMultiSwitch::setMomentary(bool state) {
    momentary = state;
    invalid();
}

void CMultiSwitch::setSwitchBkground(bool state) {
    switchBackground = state;
    invalid();
}

void CMultiSwitch::setBkgdAlpha(int alpha) {
    backgroundAlpha = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    invalid();
}

void CMultiSwitch::setLabelsGapV(double gap) {
    labelsGap = std::isfinite(gap) ? gap : 0.0;
    invalid();
}

void CMultiSwitch::setValue(float newValue) {
    if (const auto accepted = ControlValue::accept(*this, newValue)) {
        CControl::setValue(*accepted);
        invalid();
    }
}

int CMultiSwitch::getSelectedPosition() const {
    const float value = getValueNormalized();
    if (count == 1) return value >= 0.5f ? 0 : -1;
    return std::clamp(static_cast<int>(std::lround(value * static_cast<float>(count - 1))), 0, count - 1);
}

CRect CMultiSwitch::cellRect(int index) const {
    const CRect& size = getViewSize();
    CRect cell = size;
    if (horizontal) {
        const double width = size.getWidth() / count;
        cell.left = size.left + index * width;
        cell.right = cell.left + width;
    } else {
        const double height = size.getHeight() / count;
        cell.top = size.top + index * height;
        cell.bottom = cell.top + height;
    }
    return cell;
}

void CMultiSwitch::drawLinkIcon(CDrawContext* context) {
    const CRect& size = getViewSize();
    const double v = 0.1 * size.getWidth();
    CRect first(size.left + 2.5 * v, size.top + v, size.left + size.getHeight() + 0.5 * v, size.bottom - v);
    CRect second = first;
    second.offset(2.0 * v, 0.0);
    context->setLineWidth(0.05 * size.getWidth());
    context->setFrameColor(getValueNormalized() >= 0.5f ? config.activeText() : config.inactiveText());
    context->drawEllipse(first, kDrawStroked);
    context->drawEllipse(second, kDrawStroked);
}

void CMultiSwitch::draw(CDrawContext* context) {
    context->setDrawMode(kAntiAliasing | kNonIntegralMode);
    const int selected = momentary ? -1 : getSelectedPosition();
    const CFontDesc normalFont = scaledFont(fontFactory, false);
    const CFontDesc largeFont = scaledFont(fontFactory, true);
    for (int i = 0; i < count; ++i) {
        const bool isSelected = i == selected;
        const CRect cell = cellRect(i);
        if (switchBackground) {
            context->setFillColor(isSelected ? config.background()
                                             : darkened(config.background(), backgroundAlpha));
            context->drawRect(cell, kDrawFilled);
        }
        const std::string& label = labels[static_cast<std::size_t>(i)];
        if (!linkIcon && !label.empty()) {
            context->setFont(isSelected ? largeFont : normalFont);
            context->setFontColor(!isActive()  ? FixedColours::kInactiveGrey
                                  : isSelected ? config.activeText()
                                               : config.inactiveText());
            CRect box = cell;
            box.offset(0.0, labelsGap);
            context->drawString(label.c_str(), box, kCenterText);
        }
        if (i > 0) {
            context->setLineWidth(1.0);
            context->setFrameColor(config.frame());
            context->drawLine(cell.getTopLeft(),
                              horizontal ? CPoint(cell.left, cell.bottom) : CPoint(cell.right, cell.top));
        }
    }
    if (linkIcon) drawLinkIcon(context);
    setDirty(false);
}

CMouseEventResult CMultiSwitch::onMouseDown(CPoint& where, const CButtonState& buttons) {
    const CRect& size = getViewSize();
    const ControlResponse response = SwitchBehaviour::select(
        where - size.getTopLeft(), size.getSize(), horizontal, count, buttons, getValueNormalized());
    if (response.isEmpty())
        return buttons.isLeftButton() ? kMouseDownEventHandledButDontNeedMovedOrUpEvents
                                      : kMouseEventNotHandled;
    apply(response);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

CMultiSwitch* CMultiSwitch::newCopy() const {
    auto* copy = new CMultiSwitch(getViewSize(), getListener(), getTag(), count, fontFactory, config);
    ControlValue::copySettings(*this, *copy);
    copy->labels = labels;
    copy->horizontal = horizontal;
    copy->momentary = momentary;
    copy->switchBackground = switchBackground;
    copy->backgroundAlpha = backgroundAlpha;
    copy->setActive(isActive());
    copy->labelsGap = labelsGap;
    copy->linkIcon = linkIcon;
    return copy;
}
