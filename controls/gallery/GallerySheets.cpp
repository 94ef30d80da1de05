/*
 * Draws sample controls into headless frames and returns each sheet as a bitmap, so the looks of
 * the controls can be inspected without a window or a host. Fonts are registered and palettes
 * loaded up front; renderSheet then picks a builder by name, and the builder fills a Sheet with
 * controls, notes and captions laid out in reference units. Samples that need a hover, press or
 * drag are played in a scratch frame and pasted onto the sheet as a picture, while the others are
 * live views drawn when the sheet itself is rendered. One ScaledFontFactory is shared by a sheet
 * and its controls, and the Sheet constructor sets its scale before a builder asks it for fonts.
 */
#include "GallerySheets.h"

#include "AppearanceController.h"
#include "AppearanceFactory.h"
#include "AppearanceManager.h"
#include "CDisplayBitmap.h"
#include "CDrawContext.h"
#include "CFontRegistry.h"
#include "CFrame.h"
#include "CGain2OnOff.h"
#include "CKickPreviousNext.h"
#include "CKickTwiceZoom.h"
#include "CKnobFlatLumen.h"
#include "CMultiSwitch.h"
#include "COffscreenContext.h"
#include "CRandWidget.h"
#include "CSimpleLabel.h"
#include "CSimpleOnOff.h"
#include "CSliderFlat.h"
#include "CSliderNano.h"
#include "CSliderSpot.h"
#include "CStereoPeaksView.h"
#include "Logger.h"
#include "PanelLayout.h"
#include "Platform.h"
#include "PluginGUIEditor.h"
#include "PreferencesRegistry.h"
#include "ScaledFontFactory.h"
#include "platform/headless/HeadlessFrame.h"

#include <cmath>
#include <cstdio>
#include <functional>

// Index: fonts and palettes · sheet building blocks · the sheets (knobs, sliders, switches, toolbar and
// displays, themes) · rendering

namespace ControlsGallery {

namespace {

constexpr double kReferenceWidth = PanelLayout::kReferenceWidth;

} // namespace

// ---------------------------------------------------------------------------------------------------
// Fonts and palettes
// ---------------------------------------------------------------------------------------------------

bool registerFonts(const std::string& resourceFolder, const std::string& dejaVuFolder) {
    // The three results are stored first and combined afterwards, so a failed registration does
    // not keep the later fonts from being registered. The DejaVu files are registered under the
    // name "Arial" because Caption asks for its text by that name, in normal and bold.
    const bool panel = CFontRegistry::registerFont("Dovev", resourceFolder + "/Fonts/Dovev.ttf", kNormalFace);
    const bool normal = CFontRegistry::registerFont("Arial", dejaVuFolder + "/DejaVuSans.ttf", kNormalFace);
    const bool bold = CFontRegistry::registerFont("Arial", dejaVuFolder + "/DejaVuSans-Bold.ttf", kBoldFace);
    return panel && normal && bold;
}

// Builds a complete appearance stack for one theme and takes the colours and configurations out of
// it. The controller and manager are locals that end with this call, so the Palette has to stand
// on its own afterwards. The platform setup and the resource folder come before the controller's
// reload().
std::optional<Palette> loadPalette(const std::string& resourceFolder, const std::string& themeName) {
    Platform::init("Calvane by Quillmark", "Calvane");
    Platform::setResourceDirectory(resourceFolder);
    Platform::Logger logger;
    PreferencesRegistry preferences("com.Quillmark.Calvane.gallery");
    AppearanceFactory factory(logger);
    AppearanceManager manager(factory);
    AppearanceController controller(factory, manager, preferences);
    controller.reload();
    // The flag also ends the loop, so with two themes of the same name the first one is selected.
    bool found = false;
    for (std::size_t i = 0; i < manager.numThemes() && !found; ++i) {
        if (manager.getAppearanceName(i) == themeName) {
            controller.selectAppearance(i);
            found = true;
        }
    }
    // An unknown theme name gives an empty result instead of the colours of whatever theme was
    // current after reload().
    if (!found) return std::nullopt;
    using Id = AppearanceController::ColourItemId;
    return Palette{themeName,
                   controller.configKnob,
                   controller.configSlider,
                   controller.configSwitchA,
                   controller.configSwitchB,
                   controller.configGraphView,
                   controller.getColourById(Id::mainBackgroundRGB),
                   controller.getColourById(Id::labelFontRGB),
                   controller.getColourById(Id::plainLineRGB)};
}

// All or nothing: the three themes are each tried, and if one is missing the caller gets no
// palettes at all. The dereferences below rely on that check.
std::optional<Palettes> loadPalettes(const std::string& resourceFolder) {
    auto standard = loadPalette(resourceFolder, kStandardTheme);
    auto dark = loadPalette(resourceFolder, kDarkTheme);
    auto light = loadPalette(resourceFolder, kLightTheme);
    if (!standard || !dark || !light) return std::nullopt;
    return Palettes{*standard, *dark, *light};
}

// These strings are the keys that renderSheet compares against. A name added here without a
// matching branch there renders to a null bitmap.
std::vector<std::string> sheetNames() {
    return {"knobs", "sliders", "switches", "toolbar-displays", "picture", "themes"};
}

// Appends the zoom with two decimals: "knobs" at 1.5 becomes "knobs-1.50.png". Zooms that differ
// only from the third decimal on, such as 1.001 and 1.004, get the same file name.
std::string sheetFileName(const std::string& name, double zoom) {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "-%.2f.png", zoom);
    return name + buffer;
}

// ---------------------------------------------------------------------------------------------------
// Sheet building blocks
// ---------------------------------------------------------------------------------------------------

namespace {

// The product's knob mode.
class GalleryEditor : public PluginGUIEditor {
public:
    // The "dragged up" knob sample depends on this: it moves the mouse straight up from the knob's
    // centre, which is a change of distance in linear mode but would be a change of angle in a
    // circular one.
    std::int32_t getKnobMode() const override { return kLinearMode; }
};

// A line of text: captions under the samples, headings.
class Caption : public CView {
public:
    // The font size is in pixels, so the caller has already multiplied it by the zoom. The view
    // ignores the mouse, so text lying near a sample cannot take events meant for it.
    Caption(const CRect& size, std::string text, const CColor& colour, double fontSize, CHoriTxtAlign align,
            bool bold = false)
        : CView(size), text(std::move(text)), colour(colour), fontSize(fontSize), align(align), bold(bold) {
        setMouseEnabled(false);
    }
    void draw(CDrawContext* context) override {
        context->setFont(CFontDesc("Arial", fontSize, bold ? kBoldFace : kNormalFace));
        context->setFontColor(colour);
        context->drawString(text.c_str(), getViewSize(), align);
        // The view has just been drawn in its present state, so the request for a redraw is
        // cleared here; Fill does the same.
        setDirty(false);
    }

private:
    std::string text;
    CColor colour;
    double fontSize;
    CHoriTxtAlign align;
    bool bold;
};

// A filled area: a theme's panel on the themes sheet, a separator.
class Fill : public CView {
public:
    // Views are drawn in the order they were added, so a fill has to be added before whatever
    // should appear on top of it.
    Fill(const CRect& size, const CColor& colour) : CView(size), colour(colour) { setMouseEnabled(false); }
    void draw(CDrawContext* context) override {
        context->setFillColor(colour);
        context->drawRect(getViewSize(), kDrawFilled);
        setDirty(false);
    }

private:
    CColor colour;
};

using Interaction = std::function<void(Toolkit::HeadlessFrame& window, CView& view)>;

// The result can be passed to the window as a mouse position because samples are added directly to
// the frame, so a view's coordinates are the frame's coordinates.
CPoint centreOf(const CView& view) {
    return view.getViewSize().getCenter();
}

// A sheet: a headless frame as wide as the panel's reference width times the zoom (the width the panel's line widths
// follow), with helpers placing samples in reference units.
class Sheet {
public:
    // The frame is built from size and the address of editor, so both must be declared before it
    // in the class. The last statement sets the scale of the caller's font factory, which controls
    // on this sheet go on using; two sheets of different zoom alive at once would therefore need a
    // factory each.
    Sheet(double zoom, double referenceHeight, const Palette& palette, ScaledFontFactory& fonts)
        : zoom(zoom), palette(palette), fonts(fonts),
          size(0.0, 0.0, kReferenceWidth * zoom, referenceHeight * zoom),
          frame(owned(new CFrame(size, &editor))) {
        frame->open(nullptr, PlatformType::kHeadless);
        frame->setBackgroundColor(palette.panel);
        fonts.setVerticalScaleFactor(static_cast<float>(zoom));
    }
    ~Sheet() { frame->close(); }
    // The frame holds the address of this object's editor, so a copy would share a frame tied to
    // the editor of the original.
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // A rectangle of reference units on the sheet.
    CRect at(double left, double top, double width, double height) const {
        // Both edges are scaled, with no rounding: at zoom 1.5, at(24, 48, 68, 68) gives left 36,
        // top 72, right 138 and bottom 174. At other zooms the edges can fall between pixels.
        return CRect(left * zoom, top * zoom, (left + width) * zoom, (top + height) * zoom);
    }
    double z() const { return zoom; }
    const Palette& colours() const { return palette; }
    // Captions and notes from here on in another theme's colours (for a panel of that theme).
    void useCaptionColours(const Palette& theme) {
        // Only views added later are affected, since a Caption takes its colour when it is built.
        // heading() keeps using the sheet's own palette, and so does the background of the scratch
        // frames.
        captionColour = theme.label;
        noteColour = theme.line;
    }
    ScaledFontFactory& fontFactory() { return fonts; }

    void heading(double left, double top, const std::string& text) {
        // The new view is handed to the frame, which looks after it from here on; the sheet keeps
        // no pointer of its own. This goes for the other helpers that add views too.
        frame->addView(
            new Caption(at(left, top, 500, 16), text, palette.label, 12.5 * zoom, kLeftText, true));
    }
    void note(double left, double top, double width, const std::string& text) {
        frame->addView(new Caption(at(left, top, width, 12), text, noteColour, 9.5 * zoom, kLeftText));
    }
    void fill(const CRect& rect, const CColor& colour) { frame->addView(new Fill(rect, colour)); }

    // The sample as it is, with its caption centred under it.
    void add(CView* view, const std::string& caption) {
        // The rectangle is copied before the view is handed over, so the caption can be placed
        // without going back to the view.
        const CRect place = view->getViewSize();
        frame->addView(view);
        captionUnder(place, caption);
    }

    // The sample after an interaction in a frame of its own of the same size (so hover, drags and pop-ups
    // of one sample do not disturb another), copied onto the sheet with everything it showed.
    void addInteracted(CView* view, const std::string& caption, const Interaction& interact) {
        // Remembers where the sample was before the interaction. The caption is placed from this
        // rectangle, so it stays under the control even when the interaction opens something
        // larger, and it can still be used once the scratch frame and the view in it are gone.
        const CRect place = view->getViewSize();
        GalleryEditor scratchEditor;
        // The scratch frame has the full size of the sheet, so the sample keeps its sheet
        // coordinates and a pop-up has the same room as it would have there. The editor is
        // declared first and so outlives the frame that points to it.
        auto scratch = owned(new CFrame(size, &scratchEditor));
        scratch->open(nullptr, PlatformType::kHeadless);
        scratch->setBackgroundColor(palette.panel);
        scratch->addView(view);
        auto& window = *Toolkit::HeadlessFrame::of(*scratch);
        // The sample is drawn once in its resting state, so the interaction starts from a frame
        // that is already on display.
        window.renderAll();
        interact(window, *view);
        // Starts with the sample and grows to take in each visible view in the frame, which is how
        // a pop-up added next to the control gets into the picture. Captions and other samples
        // live on the real sheet and so cannot enlarge the region.
        CRect region = place;
        for (int i = 0; i < scratch->getNbViews(); ++i)
            if (scratch->getView(i)->isVisible()) region.unite(scratch->getView(i)->getViewSize());
        // Two pixels are added around the region for edges drawn just outside a view, then it is
        // put on whole pixels so that the copy is not resampled. Clipping comes last because the
        // first two steps can push it past the frame. For a sample at 300, 48, 368, 116 and zoom 1
        // the result is 298, 46, 370, 118, a bitmap of 72 × 72.
        region.extend(2.0, 2.0);
        region.makeIntegral();
        region.bound(size);
        // This draws the state the interaction left behind, so an interaction need not render
        // after its last event; the meter samples count on it.
        CBitmap& render = window.render();
        auto copy = COffscreenContext::create(nullptr, region.getWidth(), region.getHeight());
        copy->beginDraw();
        // The target rectangle starts at zero and the region's corner is the offset into the
        // source, so just that part of the frame lands in the small bitmap.
        copy->drawBitmap(render, CRect(0, 0, region.getWidth(), region.getHeight()), region.getTopLeft());
        copy->endDraw();
        // The rendered image belongs to the scratch window, so the frame may be closed only after
        // the copy is finished.
        scratch->close();
        // The snapshot is an ordinary view with the copied picture as its background. It includes
        // the panel colour around the sample, so it covers anything added earlier within the
        // region; text meant to lie over it must be added later.
        auto* snapshot = new CView(region);
        snapshot->setMouseEnabled(false);
        snapshot->setBackground(copy->getBitmap());
        frame->addView(snapshot);
        captionUnder(place, caption);
    }

    // The frame's image is copied into a bitmap of its own because renderSheet returns the result
    // while the Sheet, and the frame with it, is being destroyed.
    SharedPointer<CBitmap> render() {
        CBitmap& image = Toolkit::HeadlessFrame::of(*frame)->renderAll();
        auto copy = COffscreenContext::create(nullptr, image.getWidth(), image.getHeight());
        copy->beginDraw();
        copy->drawBitmap(image, CRect(0, 0, image.getWidth(), image.getHeight()));
        copy->endDraw();
        return copy->getBitmap();
    }

private:
    // The box reaches 34 units past the sample on both sides, starts 3 below it and is 12 high. A
    // switch 19 wide thus gets a caption box 87 wide, centred on the switch. A sample needs 15
    // free units below it, and an empty caption adds no view.
    void captionUnder(const CRect& place, const std::string& caption) {
        if (caption.empty()) return;
        const CRect box(place.left - 34.0 * zoom, place.bottom + 3.0 * zoom, place.right + 34.0 * zoom,
                        place.bottom + 15.0 * zoom);
        frame->addView(new Caption(box, caption, captionColour, 9.5 * zoom, kCenterText));
    }

    // The order of these members matters: the two caption colours are initialised from palette,
    // and frame from size and editor. Palette and fonts are references, so the caller's objects
    // must outlive the sheet.
    double zoom;
    const Palette& palette;
    CColor captionColour = palette.label;
    CColor noteColour = palette.line;
    ScaledFontFactory& fonts;
    CRect size;
    GalleryEditor editor;
    SharedPointer<CFrame> frame;
};

// Interactions.
void hover(Toolkit::HeadlessFrame& window, CView& view) {
    window.mouseMoved(centreOf(view));
}

// The fraction runs across the view's width at half its height and is stored by value in the
// returned function. For the stepper at left 16 and 176 wide, 0.25 gives x = 60 at zoom 1, in the
// left half, and 0.75 gives x = 148, in the right half.
Interaction hoverAt(double xFraction) {
    return [xFraction](Toolkit::HeadlessFrame& window, CView& view) {
        const CRect& r = view.getViewSize();
        window.mouseMoved(CPoint(r.left + xFraction * r.getWidth(), r.top + r.getHeight() / 2.0));
    };
}

// There is no matching release, so the snapshot catches the control while it is held down.
Interaction pressAt(double xFraction) {
    return [xFraction](Toolkit::HeadlessFrame& window, CView& view) {
        const CRect& r = view.getViewSize();
        window.mouseDown(CPoint(r.left + xFraction * r.getWidth(), r.top + r.getHeight() / 2.0));
    };
}

// Presses near the strip's left edge and drags to an amount, without letting go.
Interaction dragRandomiser(double amount) {
    return [amount](Toolkit::HeadlessFrame& window, CView& view) {
        const CRect& r = view.getViewSize();
        const double y = r.top + r.getHeight() / 2.0;
        window.mouseDown(CPoint(r.left + 2.0, y));
        // Maps the amount onto the strip between its two margins: 0 lands on the left margin, 1 on
        // the right one, and 0.5 in the middle whatever the margin is. With the strip at left 208,
        // 82 wide and zoom 1, that middle is x = 249. The margin is used in pixels and not scaled
        // with the zoom.
        const double x =
            r.left + RandBehaviour::kMargin + amount * (r.getWidth() - 2.0 * RandBehaviour::kMargin);
        // The left button is passed along with the move, so that it counts as a drag and not as a
        // hover.
        window.mouseMoved(CPoint(x, y), kLButton);
    };
}

// ---------------------------------------------------------------------------------------------------
// The sheets
// ---------------------------------------------------------------------------------------------------

CKnobFlatLumen* knob(Sheet& sheet, const ConfigKnob& config, double left, double top, double size, int steps,
                     float value, const char* text = nullptr) {
    // The steps argument also selects the kind of knob: 1 is continuous, -1 is centre-referenced,
    // and a larger number is the count of detents. There is no listener, so a changed value goes
    // nowhere beyond the knob.
    auto* control = new CKnobFlatLumen(sheet.at(left, top, size, size), nullptr, 2, config, steps);
    control->setValue(value);
    if (text != nullptr) control->setString32(text);
    return control;
}

void buildKnobs(Sheet& sheet) {
    const ConfigKnob& config = sheet.colours().knob;
    sheet.heading(16, 10, "Knobs  (CKnobFlatLumen)");

    // Continuous, 68 wide ("time", "feed").
    sheet.note(16, 32, 400, "continuous, 68 wide: value arc from the start");
    const char* times[] = {"0 ms", "700 ms", "2000 ms"};
    // The texts are fixed strings that must be kept in step with these values by hand. They follow
    // a scale of 2000 ms: 0.35 is 700 ms, and the 0.62 used further on is 1240 ms.
    const float timeValues[] = {0.0f, 0.35f, 1.0f};
    for (int i = 0; i < 3; ++i)
        sheet.add(knob(sheet, config, 24 + i * 92, 48, 68, 1, timeValues[i], times[i]),
                  std::string("value ") + (i == 0   ? "0"
                                           : i == 1 ? "0.35"
                                                    : "1"));
    sheet.addInteracted(knob(sheet, config, 300, 48, 68, 1, 0.62f, "1240 ms"), "hovered: value text", hover);
    auto* inactive = knob(sheet, config, 392, 48, 68, 1, 0.62f, "1240 ms");
    inactive->setActive(false);
    sheet.add(inactive, "inactive");
    // The text is set before the drag and does not follow it. On the 2000 ms scale the starting
    // value 0.25 would be 500 ms, while "900 ms" belongs to 0.45, the value the text expects after
    // the drag. The 40 pixels are not scaled with the zoom.
    sheet.addInteracted(knob(sheet, config, 484, 48, 68, 1, 0.25f, "900 ms"), "dragged up 40 px",
                        [](Toolkit::HeadlessFrame& window, CView& view) {
                            const CPoint centre = centreOf(view);
                            window.mouseDown(centre);
                            window.mouseMoved(centre - CPoint(0.0, 40.0), kLButton);
                        });

    // Centre-referenced and inverse arcs, 52 wide ("pitch", "HP").
    sheet.note(16, 140, 700, "centre-referenced (pitch, pan, env time) and inverse arc (HP), 52 wide");
    const float centreValues[] = {0.5f, 0.75f, 0.25f};
    const char* centreCaptions[] = {"centre 0.5: no arc", "centre 0.75", "centre 0.25"};
    for (int i = 0; i < 3; ++i)
        sheet.add(knob(sheet, config, 24 + i * 80, 158, 52, -1, centreValues[i]), centreCaptions[i]);
    const float inverseValues[] = {0.0f, 0.5f, 1.0f};
    const char* inverseCaptions[] = {"HP 0: full arc", "HP 0.5", "HP 1: no arc"};
    for (int i = 0; i < 3; ++i) {
        // Created as an ordinary continuous knob; the second argument of DoCurve below turns its
        // arc round, so that 0 shows the full arc and 1 none.
        auto* hp = knob(sheet, config, 272 + i * 80, 158, 52, 1, inverseValues[i]);
        hp->DoCurve(true, true);
        sheet.add(hp, inverseCaptions[i]);
    }
    sheet.addInteracted(knob(sheet, config, 520, 158, 52, -1, 0.62f, "+3 st"), "pitch hovered", hover);
    sheet.addInteracted(knob(sheet, config, 616, 158, 52, 1, 0.4f, "2.4 kHz"), "LP hovered", hover);

    // Six-step knob ("div"), 44 wide: every detent.
    sheet.note(16, 238, 600,
               "six steps (div), 44 wide: a lit segment at the detent; left click steps up, right down");
    // Six detents have five gaps between them, hence the division by 5: i = 2 gives the value 0.4
    // and the text "3", the same pair the inactive knob after the loop uses. The buffer of 12 has
    // room for any 32-bit int and its terminator.
    for (int i = 0; i < 6; ++i) {
        char text[12];
        std::snprintf(text, sizeof(text), "%d", i + 1);
        sheet.add(knob(sheet, config, 24 + i * 72, 256, 44, 6, static_cast<float>(i) / 5.0f, text),
                  std::string("step ") + text);
    }
    auto* inactiveDiv = knob(sheet, config, 456, 256, 44, 6, 0.4f, "3");
    inactiveDiv->setActive(false);
    sheet.add(inactiveDiv, "inactive");

    // Small knobs: 44 ("depth"), 35 ("pan") and one below 32 that never shows its text.
    sheet.note(16, 326, 600, "44 and 35 wide (depth, env time, pan); text on hover only from 32 wide");
    sheet.add(knob(sheet, config, 24, 344, 44, 1, 0.3f), "depth 0.3");
    sheet.addInteracted(knob(sheet, config, 96, 344, 44, 1, 0.3f, "30 %"), "hovered", hover);
    sheet.add(knob(sheet, config, 168, 344, 44, -1, 0.62f), "env time 0.62");
    sheet.add(knob(sheet, config, 240, 348, 35, -1, 0.5f), "pan centre");
    sheet.add(knob(sheet, config, 304, 348, 35, -1, 0.15f), "pan left");
    sheet.addInteracted(knob(sheet, config, 368, 348, 35, -1, 0.85f, "R 70"), "pan hovered", hover);
    sheet.addInteracted(knob(sheet, config, 460, 350, 30, 1, 0.5f, "50"), "30: text from 32 px", hover);
    auto* plain = knob(sheet, config, 568, 344, 44, 1, 0.7f);
    // With the first argument false the arc is left out altogether, although the value is 0.7.
    plain->DoCurve(false, false);
    sheet.add(plain, "arc off");
}

// Shared by the plain sliders of the sheet. The gradient is switched off here, so a sample that
// wants it must switch it on again after the call.
CSliderNano* nano(const ConfigSlider& config, const CRect& rect, std::int32_t style, float value) {
    auto* slider = new CSliderNano(rect, nullptr, 0, config, style);
    slider->setGradient(false);
    slider->setValue(value);
    return slider;
}

void buildSliders(Sheet& sheet) {
    const ConfigSlider& config = sheet.colours().slider;
    sheet.heading(16, 10, "Sliders  (CSliderNano, CSliderFlat, CSliderSpot)");
    sheet.note(16, 32, 700,
               "vertical 24 × 302 (input, mix, dry) and 22 × 248 (levels); the handle rises with the value");
    const float values[] = {0.0f, 0.5f, 1.0f};
    const char* captions[] = {"0", "0.5", "1"};
    // The whole row advances by 62 units, from 28 here to 648 for the last slider. A caption box
    // under a slider 24 wide is 92 wide and overlaps its neighbours, so captions in this row have
    // to stay short.
    for (int i = 0; i < 3; ++i)
        sheet.add(nano(config, sheet.at(28 + i * 62, 52, 24, 302), CSliderNano::kVerticalStyle, values[i]),
                  captions[i]);
    auto* inactive = nano(config, sheet.at(214, 52, 24, 302), CSliderNano::kVerticalStyle, 0.6f);
    inactive->setActive(false);
    sheet.add(inactive, "inactive");
    // The centre and a quarter to either side of it, so that both directions from the reference
    // point can be compared.
    const float mixValues[] = {0.5f, 0.75f, 0.25f};
    const char* mixCaptions[] = {"mix 0.5", "mix 0.75", "mix 0.25"};
    for (int i = 0; i < 3; ++i) {
        auto* mix =
            nano(config, sheet.at(276 + i * 62, 52, 24, 302), CSliderNano::kVerticalStyle, mixValues[i]);
        mix->setCentreReferenced(true);
        sheet.add(mix, mixCaptions[i]);
    }
    sheet.add(nano(config, sheet.at(462, 52, 22, 248), CSliderNano::kVerticalStyle, 0.8f), "level 0.8");
    auto* shaded = nano(config, sheet.at(524, 52, 22, 248), CSliderNano::kVerticalStyle, 0.4f);
    shaded->setGradient(true);
    sheet.add(shaded, "gradient on");
    auto* flat = new CSliderFlat(sheet.at(586, 52, 22, 248), nullptr, 0, config, CSliderNano::kVerticalStyle);
    flat->setValue(0.55f);
    sheet.add(flat, "CSliderFlat");
    auto* spot = new CSliderSpot(sheet.at(648, 52, 22, 248), nullptr, 0, config, CSliderNano::kVerticalStyle);
    spot->setValue(0.55f);
    sheet.add(spot, "CSliderSpot");

    sheet.note(462, 320, 280, "horizontal 151 × 22 (crossfeed)");
    sheet.add(nano(config, sheet.at(462, 338, 151, 22), CSliderNano::kHorizontalStyle, 0.3f),
              "crossfeed 0.3");
    auto* horizontalFlat =
        new CSliderFlat(sheet.at(462, 384, 151, 22), nullptr, 0, config, CSliderNano::kHorizontalStyle);
    horizontalFlat->setValue(0.7f);
    sheet.add(horizontalFlat, "CSliderFlat 0.7");
    auto* horizontalSpot =
        new CSliderSpot(sheet.at(462, 430, 151, 22), nullptr, 0, config, CSliderNano::kHorizontalStyle);
    horizontalSpot->setValue(0.7f);
    sheet.add(horizontalSpot, "CSliderSpot 0.7");
}

void buildSwitches(Sheet& sheet) {
    const ConfigSwitch& switchA = sheet.colours().switchA;
    const ConfigSwitch& switchB = sheet.colours().switchB;
    ScaledFontFactory& fonts = sheet.fontFactory();
    sheet.heading(16, 10, "Switches and buttons  (CSimpleOnOff, CMultiSwitch, CGain2OnOff)");

    sheet.note(16, 34, 300, "on/off, 19 × 19 (sync, phase)");
    // The width is a parameter because a switch with text needs more room than the 19 units of the
    // bare one. The lambda captures by reference, which is fine as it is called only within this
    // function.
    const auto onOff = [&](double left, float value, bool active, const char* text, double width) {
        auto* control = new CSimpleOnOff(sheet.at(left, 52, width, 19), nullptr, 3, switchB);
        control->setValue(value);
        control->setActive(active);
        if (text != nullptr) control->setString32(text);
        return control;
    };
    sheet.add(onOff(24, 0.0f, true, nullptr, 19), "off");
    sheet.add(onOff(84, 1.0f, true, nullptr, 19), "on");
    sheet.add(onOff(144, 1.0f, false, nullptr, 19), "on, inactive");
    sheet.add(onOff(204, 0.0f, true, "sync", 40), "text, off");
    sheet.add(onOff(272, 1.0f, true, "sync", 40), "text, on");

    sheet.note(380, 34, 360, "three states, 19 × 19 (tape comp, ana drift)");
    const float gainValues[] = {0.0f, 0.5f, 1.0f};
    const char* gainCaptions[] = {"0", "0.5", "1"};
    for (int i = 0; i < 3; ++i) {
        auto* gain = new CGain2OnOff(sheet.at(390 + i * 60, 52, 19, 19), nullptr, 33, switchB);
        gain->setValue(gainValues[i]);
        sheet.add(gain, gainCaptions[i]);
    }
    // Starts at 1, so there is no inactive sample for the value 0. The positions come out as 570
    // and 630, carrying on the row of 390, 450 and 510 above.
    for (int i = 1; i < 3; ++i) {
        auto* gain = new CGain2OnOff(sheet.at(510 + i * 60, 52, 19, 19), nullptr, 33, switchB);
        gain->setValue(gainValues[i]);
        gain->setActive(false);
        sheet.add(gain, std::string(gainCaptions[i]) + ", inactive");
    }

    sheet.note(16, 104, 700, "labelled switches, one position (delay 1, triplets) and link switches 25 × 14");
    // The count has to agree with the number of labels. The value picks the position evenly
    // between 0 and 1: with three positions these are 0, 0.5 and 1, and with a single one 1 is on
    // and 0 is off.
    const auto multi = [&](const CRect& rect, int count, std::vector<std::string> labels, float value) {
        auto* control = new CMultiSwitch(rect, nullptr, 4, count, &fonts, switchA);
        control->setLabels(labels);
        control->setSwitchBkground(true);
        control->setValue(value);
        return control;
    };
    sheet.add(multi(sheet.at(24, 122, 48, 18), 1, {"delay 1"}, 1.0f), "on");
    sheet.add(multi(sheet.at(104, 122, 48, 18), 1, {"delay 1"}, 0.0f), "off");
    auto* inactiveMulti = multi(sheet.at(184, 122, 48, 18), 1, {"delay 1"}, 1.0f);
    inactiveMulti->setActive(false);
    sheet.add(inactiveMulti, "inactive");
    sheet.add(multi(sheet.at(268, 121, 19, 19), 1, {"24"}, 1.0f), "24 on");
    sheet.add(multi(sheet.at(328, 121, 19, 19), 1, {"24"}, 0.0f), "24 off");
    for (int i = 0; i < 2; ++i) {
        auto* link = multi(sheet.at(396 + i * 70, 124, 25, 14), 1, {"æ"}, i == 0 ? 1.0f : 0.0f);
        link->linkIcon = true;
        link->setBkgdAlpha(128);
        sheet.add(link, i == 0 ? "link on" : "link off");
    }

    sheet.note(16, 174, 700, "several positions: horizontal, vertical, momentary");
    const std::vector<std::string> divisions{"1/4", "1/8", "1/16"};
    // Dividing by 2, the number of gaps between three positions, gives 0, 0.5 and 1.
    for (int i = 0; i < 3; ++i)
        sheet.add(multi(sheet.at(24 + i * 130, 192, 108, 20), 3, divisions, static_cast<float>(i) / 2.0f),
                  "position " + std::to_string(i + 1));
    auto* vertical = multi(sheet.at(420, 192, 44, 60), 3, {"slow", "mid", "fast"}, 0.5f);
    // The rectangle is chosen to go with this: 60 units of height leave 20 for each of the three
    // stacked labels.
    vertical->setHorizontal(false);
    sheet.add(vertical, "vertical");
    auto* momentary = multi(sheet.at(500, 192, 108, 20), 3, {"prev", "reset", "next"}, 0.5f);
    momentary->setMomentary(true);
    sheet.add(momentary, "momentary");
    auto* noBackground = multi(sheet.at(630, 192, 100, 20), 2, {"off", "on"}, 1.0f);
    // Takes back the background that the multi helper switched on.
    noBackground->setSwitchBkground(false);
    sheet.add(noBackground, "no background");
}

void buildToolbarAndDisplays(Sheet& sheet) {
    const ConfigGraphView& graph = sheet.colours().graph;
    ScaledFontFactory& fonts = sheet.fontFactory();
    sheet.heading(16, 10, "Toolbar and displays");

    sheet.note(16, 32, 330, "previous/next 176 × 12 (CKickPreviousNext)");
    // The steppers end at 192, so what they show is written beside them from 200 on, and their
    // captions are left empty.
    const auto stepper = [&](double top) {
        return new CKickPreviousNext(sheet.at(16, top, 176, 12), nullptr, -1);
    };
    sheet.add(stepper(50), "");
    sheet.addInteracted(stepper(82), "", hoverAt(0.25));
    sheet.addInteracted(stepper(114), "", hoverAt(0.75));
    sheet.note(200, 50, 120, "idle");
    sheet.note(200, 82, 120, "hover: previous");
    sheet.note(200, 114, 120, "hover: next");

    sheet.note(16, 140, 330, "zoom 44 × 18 (CKickTwiceZoom)");
    const auto zoomButton = [&](double left) {
        auto* button = new CKickTwiceZoom(sheet.at(left, 158, 44, 18), nullptr, 19001);
        // The maximum is raised before the value is set, so that 3 already lies within the range
        // when it arrives. It also leaves room for the plus side to step up.
        button->setMax(5.0f);
        button->setValue(3.0f);
        return button;
    };
    sheet.add(zoomButton(24), "idle");
    sheet.addInteracted(zoomButton(108), "minus pressed", pressAt(0.25));
    sheet.addInteracted(zoomButton(192), "plus pressed", pressAt(0.75));

    sheet.note(16, 196, 330, "randomiser 82 × 24 (CRandWidget), dragged");
    // With a fixed seed the strip draws the same random pattern on each run, which keeps
    // renderings comparable. The samples use different seeds, so their patterns are independent of
    // one another.
    const auto randomiser = [&](double left, double top, std::uint32_t seed) {
        auto* strip = new CRandWidget(sheet.at(left, top, 82, 24), nullptr, &fonts);
        strip->setRandomSeed(seed);
        return strip;
    };
    sheet.add(randomiser(16, 214, 1), "idle");
    sheet.addInteracted(randomiser(112, 214, 2), "amount 0", dragRandomiser(0.0));
    sheet.addInteracted(randomiser(208, 214, 3), "amount 0.5", dragRandomiser(0.5));
    sheet.addInteracted(randomiser(16, 262, 4), "amount 0.8", dragRandomiser(0.8));
    sheet.addInteracted(randomiser(112, 262, 5), "amount 1", dragRandomiser(1.0));

    sheet.note(360, 32, 380, "meters 19 × 104 (CStereoPeaksView): half = power 0.25; peak held; clip;");
    sheet.note(360, 184, 380, "falling: 1, then 0 for 3 redraws; clicked: peaks back to the bars; mono");
    struct MeterSample {
        const char* caption;
        std::vector<std::pair<float, float>> levels; // one setValues and one redraw each
        bool mono;
        bool click;
    };
    // The pairs are left and right levels in the order they are fed in. "peak" sends a high pair
    // and then a low one, so the held peak stands apart from the bar; "falling" drops from full to
    // zero and is caught on its way down. Power 0.25 reaching half height fits a square-root
    // scale, as 0.5 × 0.5 = 0.25.
    const MeterSample meters[] = {
        {"silent", {{0.0f, 0.0f}}, false, false},
        {"half", {{0.25f, 0.25f}}, false, false},
        {"peak", {{0.5f, 0.3f}, {0.1f, 0.05f}}, false, false},
        {"clip", {{1.0f, 1.0f}}, false, false},
        {"falling", {{1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}, false, false},
        {"clicked", std::vector<std::pair<float, float>>(10, {0.04f, 0.01f}), false, true},
        {"mono", {{0.4f, 0.4f}}, true, false},
    };
    // The bound is the number of rows in the table above and has to be changed together with it.
    for (int i = 0; i < 7; ++i) {
        const MeterSample& sample = meters[i];
        auto* meter = new CStereoPeaksView(sheet.at(372 + i * 52, 52, 19, 104), graph, true, kCenterText);
        meter->setMono(sample.mono);
        // Holding the sample by reference is sound because addInteracted runs the interaction
        // before it returns. The cast below relies on the view passed in being the very meter
        // created here.
        sheet.addInteracted(meter, sample.caption, [&sample](Toolkit::HeadlessFrame& window, CView& view) {
            auto& peaks = static_cast<CStereoPeaksView&>(view);
            if (sample.click) { // a full peak first, then the levels fall, then the click
                peaks.setValues(1.0f, 1.0f);
                window.renderAll();
            }
            for (std::size_t step = 0; step < sample.levels.size(); ++step) {
                peaks.setValues(sample.levels[step].first, sample.levels[step].second);
                // No redraw after the last pair, since addInteracted renders once the interaction
                // is over. "falling" thus gets three redraws here and its fourth there, one for
                // each pair.
                if (step + 1 < sample.levels.size()) window.renderAll();
            }
            if (sample.click) window.click(centreOf(view));
        });
    }
    sheet.note(360, 222, 380, "labels 44 × 18 (CSimpleLabel); the help link shows its pop-up");
    const auto label = [&](const CRect& rect, bool lines, const char* text) {
        auto* control = new CSimpleLabel(rect, lines, kCenterText);
        control->setString128(text);
        // The size of this font depends on the vertical scale that the Sheet constructor has set,
        // so the helper works only once the sheet exists.
        control->setDisplayFont(fonts.getScaledSmallFont());
        return control;
    };
    sheet.add(label(sheet.at(372, 242, 44, 18), true, "compare"), "lines");
    sheet.addInteracted(label(sheet.at(444, 242, 44, 18), true, "compare"), "hovered", hover);
    auto* dirty = label(sheet.at(516, 242, 44, 18), true, "compare");
    dirty->setFontColourOnly(CColor(255, 0, 0, 255));
    sheet.add(dirty, "edited");
    auto* current = label(sheet.at(588, 242, 44, 18), false, "current");
    current->setFontColourOnly(CColor(162, 162, 162, 255));
    sheet.add(current, "no lines");
    // Built without the helper, because the helper would give it a display font and this sample
    // shows a label that has none.
    auto* bare = new CSimpleLabel(sheet.at(660, 242, 44, 18), true, kCenterText);
    bare->setString128("hidden");
    sheet.addInteracted(bare, "no font, hovered", hover);
    auto* help = label(sheet.at(560, 290, 17, 24), false, "open help doc in browser");
    // In this mode hovering brings up a separate pop-up; the snapshot region grows to include it,
    // so the picture is larger than the 17 × 24 control.
    help->popupMode = true;
    help->setFontColourOnly(CColor(129, 129, 129, 214));
    sheet.addInteracted(help, "", hover);
    // Added after the snapshot so that it is drawn over it and not hidden by it.
    sheet.note(584, 298, 150, "← help link, hovered");
}

// The picture icon where the panel has it (left of "sync 1"), closed and open with its picture at
// the panel's size.
void buildPicture(Sheet& sheet, const std::string& resourceFolder) {
    sheet.heading(16, 10, "Picture icon  (CDisplayBitmap)");
    const std::string images = resourceFolder + "/Docs+PNGs/";
    const double frameWidth = kReferenceWidth * sheet.z();
    auto icon = CBitmap::createFromPng(images + "callMouse_128.png");
    auto picture = CBitmap::createFromPng(images + "divs_examples_128.png");
    // A missing image leads to a note on the sheet instead of a failure: the sheet is still
    // rendered and says which folder was searched.
    if (!icon || !picture) {
        sheet.note(16, 40, 400, "images missing in " + images);
        return;
    }
    // A bitmap's size in the frame is its pixels divided by the scale factor, so an image takes up
    // its pixel width / 4400 of the frame's width at any zoom: 440 pixels would cover a tenth.
    // Twice the zoom halves the factor and doubles the drawn size. The picture uses 1600 in the
    // same way and so comes out larger per pixel.
    icon->setScaleFactor(4400.0 / frameWidth);
    picture->setScaleFactor(1600.0 / frameWidth);
    sheet.add(new CDisplayBitmap(sheet.at(60, 181, 15, 15), nullptr, 19007, icon, picture), "closed");
    auto* open = new CDisplayBitmap(sheet.at(165.5, 181, 15, 15), nullptr, 19007, icon, picture);
    // Pins the blink at its halfway point, so the rendering does not depend on timing.
    open->blinkAlpha = 0.5f;
    sheet.note(100, 202, 80, "open, blink ½");
    // A complete click, press and release, unlike pressAt, because the picture is to stay open
    // afterwards.
    sheet.addInteracted(open, "",
                        [](Toolkit::HeadlessFrame& window, CView& view) { window.click(centreOf(view)); });
}

// Draws one theme's selection of controls on a panel of that theme, with x positions relative to
// left. The samples are all added live: addInteracted would paint the sheet's own panel colour
// around them instead of this theme's.
void themeCluster(Sheet& sheet, const Palette& colours, double left) {
    const Palette& palette = colours;
    ScaledFontFactory& fonts = sheet.fontFactory();
    // The panel goes in first so that the controls and captions are drawn over it, and the caption
    // colours are changed before the first note.
    sheet.fill(sheet.at(left, 30, 368, 222), palette.panel);
    sheet.useCaptionColours(palette);
    sheet.note(left + 10, 36, 300, "theme \"" + palette.themeName + "\"");
    const auto addKnob = [&](double x, double y, double size, int steps, float value, bool inverse,
                             const char* caption) {
        auto* control = new CKnobFlatLumen(sheet.at(x, y, size, size), nullptr, 2, colours.knob, steps);
        control->setValue(value);
        if (inverse) control->DoCurve(true, true);
        // Only the stepped knob gets a text. Its value 0.4 over five gaps is the third detent,
        // hence "3".
        if (steps > 1) control->setString32("3");
        sheet.add(control, caption);
    };
    addKnob(left + 14, 56, 68, 1, 0.62f, false, "time");
    addKnob(left + 102, 64, 52, -1, 0.75f, false, "pitch");
    addKnob(left + 174, 64, 52, 1, 0.3f, true, "HP");
    addKnob(left + 246, 68, 44, 6, 0.4f, false, "div");
    auto* slider = new CSliderNano(sheet.at(left + 318, 50, 22, 150), nullptr, 13, colours.slider,
                                   CSliderNano::kVerticalStyle);
    slider->setGradient(false);
    slider->setValue(0.7f);
    sheet.add(slider, "level");
    auto* onOff = new CSimpleOnOff(sheet.at(left + 20, 160, 19, 19), nullptr, 3, colours.switchB);
    onOff->setValue(1.0f);
    sheet.add(onOff, "sync");
    auto* gain = new CGain2OnOff(sheet.at(left + 70, 160, 19, 19), nullptr, 33, colours.switchB);
    gain->setValue(0.5f);
    sheet.add(gain, "comp");
    auto* delay = new CMultiSwitch(sheet.at(left + 112, 160, 48, 18), nullptr, 4, 1, &fonts, colours.switchA);
    delay->setLabels(std::vector<std::string>{"delay 1"});
    delay->setSwitchBkground(true);
    delay->setValue(1.0f);
    sheet.add(delay, "");
    auto* link = new CMultiSwitch(sheet.at(left + 180, 162, 25, 14), nullptr, 28, 1, &fonts, colours.switchA);
    link->linkIcon = true;
    link->setSwitchBkground(true);
    link->setBkgdAlpha(128);
    link->setValue(1.0f);
    sheet.add(link, "link");
    auto* meter = new CStereoPeaksView(sheet.at(left + 232, 130, 19, 80), colours.graph, true, kCenterText);
    // A single level pair with no history to play through, so it can be set directly before the
    // meter is added.
    meter->setValues(0.3f, 0.12f);
    sheet.add(meter, "");
    auto* crossfeed = new CSliderNano(sheet.at(left + 14, 216, 151, 22), nullptr, 31, colours.slider,
                                      CSliderNano::kHorizontalStyle);
    crossfeed->setGradient(false);
    crossfeed->setValue(0.4f);
    // The slider ends at 238, so a caption would reach 253, past the panel's lower edge at 252.
    sheet.add(crossfeed, "");
}

// A cluster is 368 wide, so the dark panel from 8 ends at 376, exactly where the light one begins;
// the light one ends at 744. The heading is added in the sheet's standard colours.
void buildThemes(Sheet& sheet, const Palettes& palettes) {
    sheet.heading(16, 8, "Dark and light themes");
    themeCluster(sheet, palettes.dark, 8);
    themeCluster(sheet, palettes.light, 376);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Rendering
// ---------------------------------------------------------------------------------------------------

SharedPointer<CBitmap> renderSheet(const std::string& name, double zoom, const Palettes& palettes,
                                   const std::string& resourceFolder) {
    // Declared ahead of the sheets because they keep a reference to it. Each branch builds its own
    // Sheet with a height in reference units that must take in the lowest caption: on the knobs
    // sheet the last row starts at 344, is 44 high and needs 15 for captions, which makes 403 of
    // 412.
    ScaledFontFactory fonts("Dovev", kNormalFace);
    const Palette& standard = palettes.standard;
    if (name == "knobs") {
        Sheet sheet(zoom, 412, standard, fonts);
        buildKnobs(sheet);
        return sheet.render();
    }
    if (name == "sliders") {
        Sheet sheet(zoom, 480, standard, fonts);
        buildSliders(sheet);
        return sheet.render();
    }
    if (name == "switches") {
        Sheet sheet(zoom, 272, standard, fonts);
        buildSwitches(sheet);
        return sheet.render();
    }
    if (name == "toolbar-displays") {
        Sheet sheet(zoom, 336, standard, fonts);
        buildToolbarAndDisplays(sheet);
        return sheet.render();
    }
    if (name == "picture") {
        Sheet sheet(zoom, 390, standard, fonts);
        buildPicture(sheet, resourceFolder);
        return sheet.render();
    }
    if (name == "themes") {
        Sheet sheet(zoom, 262, standard, fonts);
        buildThemes(sheet, palettes);
        return sheet.render();
    }
    // A name that matches no branch gives a null pointer, so the caller has to test the result
    // before using it.
    return {};
}

} // namespace ControlsGallery
