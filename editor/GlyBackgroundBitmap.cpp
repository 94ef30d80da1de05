#include "GlyBackgroundBitmap.h"

#include "AppearanceController.h"
#include "CBitmapPixelAccess.h"
#include "CDrawContext.h"
#include "PanelRects.h"
#include "ScaledBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

// Index: construction · painting steps · title texture · toolbar strip · layout

namespace {

using Id = AppearanceController::ColourItemId;
namespace Layout = PanelLayout;

constexpr CColor kWoodFill{120, 86, 45, 246};
constexpr CColor kWoodLightEdge{141, 118, 77, 246};
constexpr CColor kWoodDarkEdge{77, 54, 13, 246};
constexpr CColor kFixedGreyColour{203, 203, 203, 255};
constexpr const char* kSpacedTitle = "C a l v a n e";
constexpr float kIconAlpha = 0.986f;
constexpr CColor kToolBarBandColours[] = {CColor(45, 45, 45, 255), CColor(29, 29, 32, 255)};
constexpr CColor kMainMenuOutlineColour{32, 32, 34, 255};
constexpr CColor kMenuFieldColour{12, 12, 12, 255};
constexpr CColor kMenuDividerColour{111, 111, 111, 255};
constexpr CColor kThemeIconColours[] = {CColor(255, 0, 0, 255), CColor(0, 255, 0, 255),
                                        CColor(0, 0, 255, 255)};
constexpr CColor kThemeIconCoverColour{101, 101, 104, 111};

CColor lightened(const CColor& colour, int amount) {
    auto up = [amount](std::uint8_t channel) {
        return static_cast<std::uint8_t>(std::min(255, channel + amount));
    };
    return {up(colour.red), up(colour.green), up(colour.blue), colour.alpha};
}

} // namespace

GlyBackgroundBitmap::GlyBackgroundBitmap(const AppearanceController& appearance, const std::string& fontName,
                                         double width, double height, const std::string& version)
    : CBitmap(width, std::ceil(Layout::kTitleStripHeight * height / Layout::kReferenceHeight)),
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
      sx(static_cast<float>(width * (1.0 / Layout::kReferenceWidth))),
      sy(static_cast<float>(height * (1.0 / Layout::kReferenceHeight))),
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

void GlyBackgroundBitmap::line(CDrawContext& context, const PanelLayout::Segment& segment) {
    line(context, segment.from.x, segment.from.y, segment.to.x, segment.to.y);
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
    text(c, kSpacedTitle, toCRect(Layout::kTitle), Layout::kTitleStripHeight / Layout::kTitleSizeDivisor,
         kBoldFace, kLeftText);

    if (logo) {
        const double right = panelWidth - Layout::kLogoFromBottomRight.x * sx;
        const double bottom = panelHeight - Layout::kLogoFromBottomRight.y * sy;
        logo->draw(&c, CRect(right - logo->getWidth(), bottom - logo->getHeight(), right, bottom));
    }

    paintToolBarStrip(c);

    c.setDrawMode(kAntiAliasing);
    c.setFrameColor(colours[kKnobRim]);
    c.setLineWidth(Layout::kSignalLineWidth * sy);
    for (const Layout::Segment& signal : Layout::kSignalLines)
        line(c, signal);

    paintGrooves(c);

    c.setFrameColor(colours[kKnobRim]);
    c.setLineWidth(Layout::kConnectorLineWidth * sy);
    for (const Layout::Segment& connector : Layout::kConnectors)
        line(c, connector);

    paintIcons(c);

    c.setFrameColor(colours[kHighlightLine]);
    c.setLineWidth(Layout::kUnderlineWidth * sy);
    for (const Layout::Segment& underline : Layout::kLineSwitchUnderlines)
        line(c, underline);

    c.setFontColor(colours[kLabelFont]);
    const auto labelScales = controlLabelScales();
    for (std::size_t i = 0; i < Layout::kControlLabels.size(); ++i) {
        const Layout::Label& label = Layout::kControlLabels[i];
        text(c, label.text, toCRect(label.rect), Layout::kControlLabelSize * labelScales[i], kNormalFace,
             kCenterText);
    }

    c.setFrameColor(colours[kHighlightLine]);
    c.setLineWidth(Layout::kFrameLineWidth);
    for (const Layout::Segment& frameLine : Layout::kFrameLines)
        line(c, frameLine);

    c.setFontColor(colours[kTooltipFont]);
    for (const Layout::Label& mark : Layout::kScaleMarks)
        text(c, mark.text, clearOfSliders(toCRect(mark.rect)), Layout::kScaleMarkSize, kNormalFace,
             kLeftText);

    CColor versionColour = colours[kLabelFont];
    versionColour.alpha = 144;
    c.setFontColor(versionColour);
    const Layout::Segment& version = Layout::kVersionLine;
    text(c, versionLabel.c_str(),
         CRect(version.from.x, version.from.y - Layout::kVersionHalfHeight, version.to.x,
               version.to.y + Layout::kVersionHalfHeight),
         Layout::kVersionSize, kBoldFace, kCenterText);

    c.restoreGlobalState();
}

void GlyBackgroundBitmap::paintWoodenStrips(CDrawContext& c) {
    const Layout::Rect& left = Layout::kWoodenStrips[0];
    const Layout::Rect& right = Layout::kWoodenStrips[1];
    c.setLineWidth(Layout::kStripEdgeLineWidth * sy);
    if (woodenStrips) {
        fill(c, toCRect(left), kWoodFill);
        fill(c, toCRect(right), kWoodFill);
    }
    // The panel's left edge keeps its light line even without strips.
    c.setFrameColor(kWoodLightEdge);
    line(c, left.left, left.top, left.left, left.bottom);
    if (!woodenStrips) return;
    c.setFrameColor(kWoodDarkEdge);
    line(c, left.right, left.top, left.right, left.bottom);
    c.setFrameColor(kWoodLightEdge);
    line(c, right.left, right.top, right.left, right.bottom);
    c.setFrameColor(kWoodDarkEdge);
    line(c, right.right, right.top, right.right, right.bottom);
}

void GlyBackgroundBitmap::paintGrooves(CDrawContext& c) {
    const CColor grooveFill = lightened(colours[kBackground], 5);
    c.setLineWidth(Layout::kGrooveLineWidth * sy);
    for (const double left : Layout::kGrooveLefts) {
        for (const Layout::Span& row : Layout::kGrooveRows) {
            CGraphicsPath path;
            path.addRoundRect(scaled(CRect(left, row.start, left + Layout::kGrooveWidth, row.end)),
                              Layout::kGrooveCornerRadius);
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
    const double lineOffset = Layout::kLineIconDrop * sy;
    auto place = [&](CBitmap& icon, double left, double top) {
        icon.draw(&c, CRect(left, top, left + size, top + size), CPoint(0, 0), kIconAlpha);
    };
    const EchoParameters::LineIndexes& line1 = EchoParameters::kLines[0];
    const CRect& envTime = controlRects[line1.envTime];
    const CRect& depth = controlRects[line1.depth];
    for (const double down : {0.0, lineOffset}) {
        place(*bends, envTime.left - Layout::kBendsLeftOfEnvTime * sx, envTime.top + down);
        place(*depths, depth.left - Layout::kDepthsLeftOfDepth * sx, depth.top + down);
    }
    for (const EchoParameters::LineIndexes& line : EchoParameters::kLines) {
        const CRect& r = controlRects[line.pitch];
        const double flatLeft = r.left - Layout::kFlatLeftOfPitch * sx;
        place(*flat, flatLeft, r.top);
        place(*sharp, flatLeft + Layout::kSharpRightOfFlat * sx + r.getWidth(), r.top);
    }
}

// The share of the label size each control label is drawn at: 1, or less for two labels of one row that
// would come closer than the gap (measured at this painting's size, so it holds at every zoom).
std::array<double, PanelLayout::kControlLabels.size()> GlyBackgroundBitmap::controlLabelScales() const {
    std::array<double, Layout::kControlLabels.size()> scales;
    scales.fill(1.0);
    std::array<double, Layout::kControlLabels.size()> widths{};
    CFontDesc labelFont = font;
    labelFont.setSize(Layout::kControlLabelSize * sy);
    labelFont.setStyle(kNormalFace);
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = labelFont.getStringWidth(Layout::kControlLabels[i].text);
    const double gap = Layout::kLabelGap * sx;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        for (std::size_t j = i + 1; j < widths.size(); ++j) {
            const CRect a = scaled(toCRect(Layout::kControlLabels[i].rect));
            const CRect b = scaled(toCRect(Layout::kControlLabels[j].rect));
            if (a.bottom <= b.top || b.bottom <= a.top) continue; // not on one row
            const double apart = std::fabs(a.getCenter().x - b.getCenter().x);
            const double halfWidths = (widths[i] + widths[j]) / 2.0;
            if (halfWidths + gap <= apart) continue;
            const double scale = std::max(0.0, apart - gap) / halfWidths;
            scales[i] = std::min(scales[i], scale);
            scales[j] = std::min(scales[j], scale);
        }
    }
    return scales;
}

// A mark whose rectangle starts over a vertical slider starts right of it.
CRect GlyBackgroundBitmap::clearOfSliders(CRect mark) const {
    for (const Layout::Control& row : Layout::kControls) {
        if (row.kind != Layout::Kind::kSlider && row.kind != Layout::Kind::kMixSlider) continue;
        const Layout::Rect& slider = row.rect;
        const bool overlapsRows = mark.top < slider.bottom && slider.top < mark.bottom;
        if (overlapsRows && mark.left > slider.left && mark.left < slider.right)
            mark.offset(slider.right + Layout::kMarkGap - mark.left, 0.0);
    }
    return mark;
}

// ---------------------------------------------------------------------------------------------------
// Title texture
// ---------------------------------------------------------------------------------------------------

// A ripple of the background colour, written into the odd rows of this bitmap's own pixels (the even
// rows stay transparent, so the panel shows through as fine stripes).
void GlyBackgroundBitmap::generateTitleTexture() {
    CBitmapPixelAccess pixels(*this);
    const int columns = pixels.getBytesPerRow() / 4;
    const int d = std::min(static_cast<int>(Layout::kTitleStripHeight * sy), pixels.getBitmapHeight());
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
    CBitmap::draw(&c, scaled(toCRect(Layout::kTitleStrip)), CPoint(0, 0), 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// Toolbar strip
// ---------------------------------------------------------------------------------------------------

void GlyBackgroundBitmap::paintToolBarStrip(CDrawContext& c) {
    for (std::size_t band = 0; band < Layout::kToolBarBands.size(); ++band)
        fill(c, toCRect(Layout::kToolBarBands[band]), kToolBarBandColours[band]);
    c.setLineWidth(Layout::kToolBarLineWidth * sy);
    c.setFontColor(colours[kFixedGrey]);

    auto bars = [&](double left) {
        for (const double top : Layout::kMenuBarTops)
            fill(c, CRect(left, top, left + Layout::kMenuBarSize.x, top + Layout::kMenuBarSize.y),
                 colours[kFixedGrey]);
    };

    // Main menu button.
    c.setFrameColor(kMainMenuOutlineColour);
    c.drawRect(scaled(toCRect(Layout::kMainMenuOutline)), kDrawStroked);
    bars(Layout::kMenuBarLefts[0]);
    text(c, "?", toCRect(Layout::kMainMenuMark), Layout::kToolBarMarkSize, kBoldFace, kCenterText);

    // Category and preset menu fields.
    for (const Layout::Rect& field : Layout::kMenuFields)
        fill(c, toCRect(field), kMenuFieldColour);
    bars(Layout::kMenuBarLefts[1]);
    bars(Layout::kMenuBarLefts[2]);
    c.setFrameColor(kMenuDividerColour);
    line(c, Layout::kMenuDivider);

    // Help document icon: a page with a folded lower-left corner and six lines of text.
    c.saveGlobalState();
    c.setDrawMode(kAntiAliasing);
    c.setFrameColor(colours[kFixedGrey]);
    for (const Layout::Segment& edge : Layout::kHelpPageOutline)
        line(c, edge);
    for (double y = Layout::kHelpPageFirstText; y <= Layout::kHelpPageLastText;
         y += Layout::kHelpPageTextSpacing)
        line(c, Layout::kHelpPageTextLeft, y, Layout::kHelpPageTextRight, y);
    c.restoreGlobalState();

    // Theme menu icon.
    for (std::size_t bar = 0; bar < Layout::kThemeIconBars.size(); ++bar)
        fill(c, toCRect(Layout::kThemeIconBars[bar]), kThemeIconColours[bar]);
    c.setFillColor(kThemeIconCoverColour);
    c.setFrameColor(kThemeIconCoverColour);
    c.drawRect(scaled(toCRect(Layout::kThemeIconCover)), kDrawFilledAndStroked);
}

// ---------------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------------

void GlyBackgroundBitmap::computeLayout() {
    for (std::size_t i = 0; i < Layout::kNumParameters; ++i)
        controlRects[i] = scaled(toCRect(Layout::kControls[i].rect));
    for (std::size_t line = 0; line < 2; ++line) {
        timeEntryRects[line] = scaled(toCRect(Layout::kTimeEntries[line]));
        modulationDisplayRects[line] = scaled(toCRect(Layout::kModulationDisplays[line]));
    }
    clearButtonRect = scaled(toCRect(Layout::kClearButton));
    for (std::size_t i = 0; i < Layout::kNumToolBarRects; ++i)
        toolBarRects[i] = scaled(toCRect(Layout::kToolBar[i]));
}
