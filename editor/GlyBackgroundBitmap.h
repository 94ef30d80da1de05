#pragma once

#include "CBitmap.h"
#include "CColor.h"
#include "CFontDesc.h"
#include "PanelLayout.h"
#include "SharedPointer.h"

#include <array>
#include <cstddef>
#include <string>

class AppearanceController;
class CDrawContext;

// The panel painter: draws the whole static look of the editor (background, wooden strips, title strip
// with its generated texture, toolbar strip, grooves, lines, icons, every label and scale mark) at any
// size, and while painting works out where every control and extra view goes. Lives for one painting:
// made, drawn into the frame's background, its layout copied out, released. [ui-thread]
//
// It is itself a bitmap as wide as the panel and as high as the title strip: the strip's texture is
// generated into its own pixels.
class GlyBackgroundBitmap : public CBitmap {
public:
    enum ColourSlot : std::size_t {
        kBackground,
        kHighlightLine,
        kPlainLine,
        kKnobRim,
        kFixedGrey,
        kLabelFont,
        kControlActive,
        kTooltipFont,
        kNumColourSlots
    };

    // Takes the current theme's colours and loads the images (each optional).
    GlyBackgroundBitmap(const AppearanceController& appearance, const std::string& fontName, double width,
                        double height, const std::string& version);
    ~GlyBackgroundBitmap() override;

    // Paints the whole panel into the context (rect and offset are ignored: the panel always fills the
    // context from its top-left) and fills the layout tables below.
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0),
              float alpha = 1.0f) override;

    // The layout, in frame units, valid after draw.
    const std::array<CRect, PanelLayout::kNumParameters>& getControlRects() const { return controlRects; }
    const std::array<CRect, 2>& getTimeEntryRects() const { return timeEntryRects; }
    const std::array<CRect, 2>& getModulationDisplayRects() const { return modulationDisplayRects; }
    const CRect& getClearButtonRect() const { return clearButtonRect; }
    const std::array<CRect, PanelLayout::kNumToolBarRects>& getToolBarRects() const { return toolBarRects; }

    const CColor& getColour(ColourSlot slot) const { return colours[slot]; }
    // What this painting used: icons inverted for a dark panel, all four icons present, the wooden strips.
    bool iconsInverted() const { return invertIcons; }
    bool hasIcons() const { return bends && depths && flat && sharp; }
    bool paintsWoodenStrips() const { return woodenStrips; }
    float getScaleX() const { return sx; }
    float getScaleY() const { return sy; }

    // Lightness (0..255) below which the panel counts as dark.
    static constexpr int kDarkPanelLightness = 128;
    static int lightness(const CColor& colour);

private:
    CRect scaled(const CRect& reference) const;
    CPoint scaled(double x, double y) const;
    void fill(CDrawContext& context, const CRect& reference, const CColor& colour);
    void line(CDrawContext& context, double x1, double y1, double x2, double y2);
    void line(CDrawContext& context, const PanelLayout::Segment& segment);
    void text(CDrawContext& context, const char* utf8, const CRect& reference, double size,
              std::int32_t style, CHoriTxtAlign align);

    void paintWoodenStrips(CDrawContext& context);
    void paintTitleStrip(CDrawContext& context);
    void generateTitleTexture();
    void paintToolBarStrip(CDrawContext& context);
    void paintGrooves(CDrawContext& context);
    void paintIcons(CDrawContext& context);
    std::array<double, PanelLayout::kControlLabels.size()> controlLabelScales() const;
    CRect clearOfSliders(CRect mark) const;
    void computeLayout();

    std::array<CColor, kNumColourSlots> colours;
    std::size_t decoration;
    CFontDesc font;
    std::string versionLabel;
    double panelWidth;
    double panelHeight;
    float sx;
    float sy;
    bool invertIcons;
    bool woodenStrips = true;
    SharedPointer<CBitmap> logo;
    SharedPointer<CBitmap> base;
    SharedPointer<CBitmap> bends;
    SharedPointer<CBitmap> depths;
    SharedPointer<CBitmap> flat;
    SharedPointer<CBitmap> sharp;

    std::array<CRect, PanelLayout::kNumParameters> controlRects{};
    std::array<CRect, 2> timeEntryRects{};
    std::array<CRect, 2> modulationDisplayRects{};
    CRect clearButtonRect;
    std::array<CRect, PanelLayout::kNumToolBarRects> toolBarRects{};
};
