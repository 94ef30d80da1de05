#include "GlyBackgroundBitmap.h"

#include "AppearanceController.h"
#include "CBitmapPixelAccess.h"
#include "CDrawContext.h"
#include "ScaledBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Index: construction · painting steps · title texture · toolbar strip · layout

namespace {

using Id = AppearanceController::ColourItemId;

constexpr double kStripLineWidth = 1.6;
constexpr CColor kWoodFill{120, 86, 45, 246};
constexpr CColor kWoodLightEdge{141, 118, 77, 246};
constexpr CColor kWoodDarkEdge{77, 54, 13, 246};
constexpr CColor kFixedGreyColour{203, 203, 203, 255};
constexpr double kTitleStripLeft = 9.9;
constexpr double kTitleStripTop = 417.0;
constexpr double kTitleStripHeight = 54.0;
constexpr const char* kSpacedTitle = "C a l v a n e";
constexpr double kGrooveCornerRadius = 16.0; // unscaled
constexpr float kIconAlpha = 0.986f;

CColor lightened(const CColor& colour, int amount) {
    auto up = [amount](std::uint8_t channel) {
        return static_cast<std::uint8_t>(std::min(255, channel + amount));
    };
    return {up(colour.red), up(colour.green), up(colour.blue), colour.alpha};
}

} // namespace

GlyBackgroundBitmap::GlyBackgroundBitmap(const AppearanceController& appearance, const std::string& fontName,
                                         double width, double height, const std::string& version)
    : CBitmap(width, std::ceil(kTitleStripHeight * height / PanelLayout::kReferenceHeight)),
      colours{appearance.getColourById(Id::mainBackgroundRGB),
              appearance.getColourById(Id::highlightLineRGB),
              appearance.getColourById(Id::plainLineRGB),
              appearance.getColourById(Id::knobRimRGB),
              kFixedGreyColour,
              appearance.getColourById(Id::labelFontRGB),
              appearance.getColourById(Id::controlActiveRGB),
              appearance.getColourById(Id::tooltipFontRGB)},
      decoration(appearance.getDecorationType()), font(fontName, 12.0, kNormalFace),
      versionLabel("v. " + version), panelWidth(width), panelHeight(height),
      sx(static_cast<float>(width * (1.0 / PanelLayout::kReferenceWidth))),
      sy(static_cast<float>(height * (1.0 / PanelLayout::kReferenceHeight))),
      invertIcons(lightness(colours[kBackground]) < kDarkPanelLightness) {
    logo = createScaledBitmap("Docs+PNGs/quillmark_logo.png", 3290.0 / width, false);
    if (decoration == 1) base = createScaledBitmap("Docs+PNGs/base_calvane.png", 1400.0 / width, false);
    const double iconFactor = 4400.0 / width;
    bends = createScaledBitmap("Docs+PNGs/bends.png", iconFactor, invertIcons);
    depths = createScaledBitmap("Docs+PNGs/depths.png", iconFactor, invertIcons);
    flat = createScaledBitmap("Docs+PNGs/flat.png", iconFactor, invertIcons);
    sharp = createScaledBitmap("Docs+PNGs/sharp.png", iconFactor, invertIcons);
}

GlyBackgroundBitmap::~GlyBackgroundBitmap() = default;

int GlyBackgroundBitmap::lightness(const CColor& colour) {
    const int high = std::max({colour.red, colour.green, colour.blue});
    const int low = std::min({colour.red, colour.green, colour.blue});
    return (high + low) / 2;
}

CRect GlyBackgroundBitmap::scaled(const CRect& r) const {
    return {r.left * sx, r.top * sy, r.right * sx, r.bottom * sy};
}

CPoint GlyBackgroundBitmap::scaled(double x, double y) const {
    return {x * sx, y * sy};
}

void GlyBackgroundBitmap::fill(CDrawContext& context, const CRect& reference, const CColor& colour) {
    context.setFillColor(colour);
    context.drawRect(scaled(reference), kDrawFilled);
}

void GlyBackgroundBitmap::line(CDrawContext& context, double x1, double y1, double x2, double y2) {
    context.drawLine(scaled(x1, y1), scaled(x2, y2));
}

void GlyBackgroundBitmap::text(CDrawContext& context, const char* utf8, const CRect& reference, double size,
                               std::int32_t style, CHoriTxtAlign align) {
    CFontDesc scaledFont = font;
    scaledFont.setSize(size * sy);
    scaledFont.setStyle(style);
    context.setFont(scaledFont);
    context.drawString(utf8, scaled(reference), align);
}

// ---------------------------------------------------------------------------------------------------
// Painting steps
// ---------------------------------------------------------------------------------------------------

void GlyBackgroundBitmap::draw(CDrawContext* context, const CRect& /*rect*/, const CPoint& /*offset*/,
                               float /*alpha*/) {
    if (context == nullptr) return;
    computeLayout();
    CDrawContext& c = *context;
    c.saveGlobalState();
    c.setDrawMode(kAliasing);

    c.setFillColor(colours[kBackground]);
    c.drawRect(CRect(0, 0, panelWidth, panelHeight), kDrawFilled);

    if (decoration == 1 && base) {
        base->draw(&c, CRect(0, 0, panelWidth, panelHeight));
        woodenStrips = false;
    }
    paintWoodenStrips(c);
    paintTitleStrip(c);

    c.setFontColor(colours[kLabelFont]);
    text(c, kSpacedTitle, CRect(18.9, 426, 733.1, 462), kTitleStripHeight / 2.5, kBoldFace, kLeftText);

    if (logo) {
        const double right = panelWidth - 26.0 * sx;
        const double bottom = panelHeight - 10.0 * sy;
        logo->draw(&c, CRect(right - logo->getWidth(), bottom - logo->getHeight(), right, bottom));
    }

    paintToolBarStrip(c);

    c.setDrawMode(kAntiAliasing);
    c.setFrameColor(colours[kKnobRim]);
    c.setLineWidth(5.0 * sy);
    line(c, 199, 107, 520, 107);
    line(c, 199, 288, 520, 288);

    paintGrooves(c);

    c.setFrameColor(colours[kKnobRim]);
    c.setLineWidth(4.0 * sy);
    line(c, 288, 81, 288, 181);
    line(c, 288, 262, 288, 362);
    line(c, 362, 107, 362, 172);
    line(c, 362, 288, 362, 353);
    line(c, 436, 288, 436, 353);
    line(c, 436, 107, 436, 172);

    paintIcons(c);

    c.setFrameColor(colours[kHighlightLine]);
    c.setLineWidth(1.6 * sy);
    line(c, 128.2, 73, 174.2, 73);
    line(c, 128.2, 254, 174.2, 254);

    c.setFontColor(colours[kLabelFont]);
    for (const PanelLayout::Label& label : PanelLayout::kControlLabels)
        text(c, label.text, label.rect, 16.0, kNormalFace, kCenterText);

    c.setFrameColor(colours[kHighlightLine]);
    c.setLineWidth(1.0);
    line(c, 123, 225, 582, 225);
    line(c, 123, 48, 123, 417);
    line(c, 582, 48, 582, 417);

    c.setFontColor(colours[kTooltipFont]);
    for (const PanelLayout::Label& mark : PanelLayout::kScaleMarks)
        text(c, mark.text, mark.rect, 12.0, kNormalFace, kLeftText);

    CColor versionColour = colours[kLabelFont];
    versionColour.alpha = 144;
    c.setFontColor(versionColour);
    // Centred on the line from (30, 397) to (104.2, 397).
    text(c, versionLabel.c_str(), CRect(30, 397 - 7, 104.2, 397 + 7), 14.0, kBoldFace, kCenterText);

    c.restoreGlobalState();
}

void GlyBackgroundBitmap::paintWoodenStrips(CDrawContext& c) {
    c.setLineWidth(kStripLineWidth * sy);
    if (woodenStrips) {
        fill(c, CRect(0, 46, 9, 464), kWoodFill);
        fill(c, CRect(743, 46, 752, 464), kWoodFill);
    }
    // The panel's left edge keeps its light line even without strips.
    c.setFrameColor(kWoodLightEdge);
    line(c, 0, 46, 0, 464);
    if (!woodenStrips) return;
    c.setFrameColor(kWoodDarkEdge);
    line(c, 9, 46, 9, 464);
    c.setFrameColor(kWoodLightEdge);
    line(c, 743, 46, 743, 464);
    c.setFrameColor(kWoodDarkEdge);
    line(c, 752, 46, 752, 464);
}

void GlyBackgroundBitmap::paintGrooves(CDrawContext& c) {
    const CColor grooveFill = lightened(colours[kBackground], 5);
    c.setLineWidth(2.0 * sy);
    for (const double left : {256.0, 330.0, 404.0}) {
        for (const auto& [top, bottom] : {std::pair{53.0, 217.0}, std::pair{234.0, 398.0}}) {
            CGraphicsPath path;
            path.addRoundRect(scaled(CRect(left, top, left + 64.0, bottom)), kGrooveCornerRadius);
            c.setFillColor(grooveFill);
            c.drawGraphicsPath(path, CDrawContext::kPathFilled);
            c.setFrameColor(colours[kKnobRim]);
            c.drawGraphicsPath(path, CDrawContext::kPathStroked);
        }
    }
}

void GlyBackgroundBitmap::paintIcons(CDrawContext& c) {
    if (!hasIcons()) return;
    const double size = bends->getWidth();
    const double lineOffset = 181.0 * sy;
    auto place = [&](CBitmap& icon, double left, double top) {
        icon.draw(&c, CRect(left, top, left + size, top + size), CPoint(0, 0), kIconAlpha);
    };
    const CRect& envTime = controlRects[35];
    const CRect& depth = controlRects[6];
    for (const double down : {0.0, lineOffset}) {
        place(*bends, envTime.left - 10.0 * sx, envTime.top + down);
        place(*depths, depth.left - 10.0 * sx, depth.top + down);
    }
    for (const std::size_t pitch : {std::size_t{11}, std::size_t{24}}) {
        const CRect& r = controlRects[pitch];
        const double flatLeft = r.left - 12.0 * sx;
        place(*flat, flatLeft, r.top);
        place(*sharp, flatLeft + 6.0 * sx + r.getWidth(), r.top);
    }
}

// ---------------------------------------------------------------------------------------------------
// Title texture
// ---------------------------------------------------------------------------------------------------

// A ripple of the background colour, written into the odd rows of this bitmap's own pixels (the even
// rows stay transparent, so the panel shows through as fine stripes).
void GlyBackgroundBitmap::generateTitleTexture() {
    CBitmapPixelAccess pixels(*this);
    const int columns = pixels.getBytesPerRow() / 4;
    const int d = std::min(static_cast<int>(kTitleStripHeight * sy), pixels.getBitmapHeight());
    if (d <= 0 || columns <= 0) return;
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    const float rowStep = kTwoPi / static_cast<float>(d);
    const float columnStep = kTwoPi / static_cast<float>(columns);
    const int red = colours[kBackground].red;
    const int green = colours[kBackground].green;
    const int blue = colours[kBackground].blue;
    const auto firstByte = static_cast<std::uint8_t>(red < 33 ? 16 : red - 16);
    // The column angles are the same in every row.
    std::vector<float> cosB(static_cast<std::size_t>(columns));
    std::vector<float> sinB(static_cast<std::size_t>(columns));
    for (int x = 0; x < columns; ++x) {
        const float b = static_cast<float>(x) * columnStep;
        cosB[static_cast<std::size_t>(x)] = std::cos(b);
        sinB[static_cast<std::size_t>(x)] = std::sin(b);
    }
    auto write = [&](std::uint8_t* p, float sinA, float cosA, std::size_t x) {
        const int m = static_cast<int>(sinA * 32.0f * cosB[x] + 32.0f);
        const int n = static_cast<int>(cosA * 32.0f * sinB[x] + 32.0f);
        p[0] = firstByte;
        p[1] = static_cast<std::uint8_t>(green - m >= m ? green - m : m);
        p[2] = static_cast<std::uint8_t>(blue - n >= n ? blue - n : n);
        p[3] = 255;
    };
    for (int y = 1; y < d; y += 2) {
        std::uint8_t* row = pixels.getAddress() + static_cast<std::size_t>(y) * pixels.getBytesPerRow();
        // The row's first pixel uses the angle of the row before.
        const float first = static_cast<float>(y) * rowStep;
        write(row, std::sin(first), std::cos(first), 0);
        const float a = static_cast<float>(y + 1) * rowStep;
        const float sinA = std::sin(a);
        const float cosA = std::cos(a);
        const int lastColumn = y == d - 1 ? columns - 1 : columns;
        for (int x = 1; x < lastColumn; ++x)
            write(row + static_cast<std::size_t>(x) * 4, sinA, cosA, static_cast<std::size_t>(x));
    }
}

void GlyBackgroundBitmap::paintTitleStrip(CDrawContext& c) {
    generateTitleTexture();
    const CRect strip =
        scaled(CRect(kTitleStripLeft, kTitleStripTop, PanelLayout::kReferenceWidth - kTitleStripLeft,
                     kTitleStripTop + kTitleStripHeight));
    CBitmap::draw(&c, strip, CPoint(0, 0), 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// Toolbar strip
// ---------------------------------------------------------------------------------------------------

void GlyBackgroundBitmap::paintToolBarStrip(CDrawContext& c) {
    fill(c, CRect(0, 0, 752, 32), CColor(45, 45, 45, 255));
    fill(c, CRect(0, 32, 752, 46), CColor(29, 29, 32, 255));
    c.setLineWidth(1.0 * sy);
    c.setFontColor(colours[kFixedGrey]);

    auto bars = [&](double left) {
        for (const double top : {14.3, 18.3, 22.3})
            fill(c, CRect(left, top, left + 10.0, top + 2.0), colours[kFixedGrey]);
    };

    // Main menu button.
    c.setFrameColor(CColor(32, 32, 34, 255));
    c.drawRect(scaled(CRect(2, 9, 32.8, 27)), kDrawStroked);
    bars(18.8);
    text(c, "?", CRect(-7, 10, 23.8, 28), 12.0, kBoldFace, kCenterText);

    // Category and preset menu fields.
    fill(c, CRect(153.2, 5, 329.1, 31), CColor(12, 12, 12, 255));
    fill(c, CRect(329.1, 5, 524.6, 31), CColor(12, 12, 12, 255));
    bars(315.1);
    bars(510.6);
    c.setFrameColor(CColor(111, 111, 111, 255));
    line(c, 329.1, 5, 329.1, 31);

    // Help document icon: a page with a folded lower-left corner and six lines of text.
    c.saveGlobalState();
    c.setDrawMode(kAntiAliasing);
    c.setFrameColor(colours[kFixedGrey]);
    line(c, 639.3, 5, 656.3, 5);
    line(c, 656.3, 5, 656.3, 29);
    line(c, 656.3, 29, 642.3, 29);
    line(c, 639.3, 5, 639.3, 25);
    line(c, 642.3, 29, 642, 25);
    line(c, 639.3, 25, 642, 25);
    line(c, 642.3, 29, 639.3, 25);
    for (double y = 9.0; y <= 24.0; y += 3.0)
        line(c, 641.3, y, 654.3, y);
    c.restoreGlobalState();

    // Theme menu icon.
    fill(c, CRect(677.3, 11.5, 682.6, 24.5), CColor(255, 0, 0, 255));
    fill(c, CRect(682.6, 11.5, 687.8, 24.5), CColor(0, 255, 0, 255));
    fill(c, CRect(686.8, 11.5, 692.1, 24.5), CColor(0, 0, 255, 255));
    c.setFillColor(CColor(101, 101, 104, 111));
    c.setFrameColor(CColor(101, 101, 104, 111));
    c.drawRect(scaled(CRect(676.3, 11.5, 693.1, 24.5)), kDrawFilledAndStroked);
}

// ---------------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------------

void GlyBackgroundBitmap::computeLayout() {
    for (std::size_t i = 0; i < PanelLayout::kNumParameters; ++i)
        controlRects[i] = scaled(PanelLayout::kControls[i]);
    for (std::size_t line = 0; line < 2; ++line) {
        timeEntryRects[line] = scaled(PanelLayout::kTimeEntries[line]);
        modulationDisplayRects[line] = scaled(PanelLayout::kModulationDisplays[line]);
    }
    clearButtonRect = scaled(PanelLayout::kClearButton);
    for (std::size_t i = 0; i < PanelLayout::kNumToolBarRects; ++i)
        toolBarRects[i] = scaled(PanelLayout::kToolBar[i]);
}
