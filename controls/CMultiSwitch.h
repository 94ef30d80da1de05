#pragma once

#include "CControl.h"
#include "ConfigSwitch.h"
#include "ScaledFontFactory.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CDrawContext;

// The panel's labelled switch: 1 to 12 cells side by side (or stacked), the selected one lit with the
// active text colour in the larger font. One cell is an on/off switch (selected while the value is 0.5
// or more); n cells select position i at value i / (n − 1) (SwitchBehaviour). In link-icon mode the
// switch shows two linked rings instead of its label. Colours from the ConfigSwitch record (switch
// record A), fonts from the scaled font factory so they follow the zoom. Inactive, every label
// is grey. [ui-thread]
class CMultiSwitch : public CControl {
public:
    static constexpr int kMaxPositions = 12;
    static constexpr std::size_t kMaxLabelLength = 31;

    // count is kept within 1..12.
    CMultiSwitch(const CRect& size, IControlListener* listener, std::int32_t tag, int count,
                 ScaledFontFactory* fontFactory, const ConfigSwitch& config);
    CMultiSwitch(const CRect& size, IControlListener* listener, std::int32_t tag, int count,
                 ScaledFontFactory& fontFactory, const ConfigSwitch& config);

    // Copies the first count texts (each at most 31 bytes); null entries are empty labels.
    void setLabels(const char* const* labels);
    void setLabels(const std::vector<std::string>& labels);
    const std::string& getLabel(int position) const;
    void setHorizontal(bool state);
    bool isHorizontal() const { return horizontal; }
    // A momentary switch never shows a position as selected.
    void setMomentary(bool state);
    bool isMomentary() const { return momentary; }
    // Fill the cells: the selected one with the background colour, the others darker at the alpha below.
    void setSwitchBkground(bool state);
    void setBkgdAlpha(int alpha);
    // Moves the labels down inside their cells.
    void setLabelsGapV(double gap);
    int getCount() const { return count; }
    // The selected position, −1 when none (one cell below 0.5).
    int getSelectedPosition() const;

    // Kept inside minimum..maximum; NaN ignored; repaints.
    void setValue(float newValue) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    const char* getClassName() const override { return "CMultiSwitch"; }
    // A new switch with the same settings, labels and value, not attached anywhere (one reference).
    virtual CMultiSwitch* newCopy() const;

    // Two linked rings instead of the labels (the panel's link switches).
    bool linkIcon = false;

private:
    CRect cellRect(int index) const;
    void drawLinkIcon(CDrawContext* context);

    const ConfigSwitch& config;
    ScaledFontFactory* fontFactory;
    int count;
    std::array<std::string, kMaxPositions> labels;
    bool horizontal = true;
    bool momentary = false;
    bool switchBackground = false;
    std::uint8_t backgroundAlpha = 255;
    double labelsGap = 0.0;
};
