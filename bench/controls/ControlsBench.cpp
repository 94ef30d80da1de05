// Drawing the panel's controls: the 39 parameter controls (20 knobs, 6 sliders, 4 on/off switches,
// 7 labelled switches, 2 three-state buttons) and the 2 meters, at zoom 1.0 and 1.98 (the argument is the
// zoom in hundredths), in the default theme's colours with the panel font and value texts.
//   BM_DrawPanelControls   every control's draw into one offscreen context of the panel's size
//   BM_RenderPanelFrame    a full repaint of a headless frame holding them (background, clipping, blit)
//   BM_Draw<Kind>          one kind of control alone, to see where the time goes
// Aim: the whole set under 2 ms at 1.98.

#include "AppearanceController.h"
#include "AppearanceFactory.h"
#include "AppearanceManager.h"
#include "CFontRegistry.h"
#include "CFrame.h"
#include "CGain2OnOff.h"
#include "CKnobFlatLumen.h"
#include "CMultiSwitch.h"
#include "COffscreenContext.h"
#include "CSimpleOnOff.h"
#include "CSliderNano.h"
#include "CStereoPeaksView.h"
#include "Logger.h"
#include "PanelLayout.h"
#include "PluginGUIEditor.h"
#include "PreferencesRegistry.h"
#include "ScaledFontFactory.h"
#include "platform/headless/HeadlessFrame.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace {

enum Kind { kKnob, kSlider, kOnOff, kMulti, kGain, kMeter };

// The panel's controls at zoom 1.0, from the layout table: kind, knob steps or slider style, rectangle.
struct PanelControl {
    Kind kind;
    int setting;
    CRect rect;
    const char* text = nullptr;
    bool centre = false; // "mix"; knobs: the "HP" inverse arc
    bool link = false;
};

PanelControl fromRow(const PanelLayout::Control& row) {
    using PanelLayout::Kind;
    CRect rect(row.rect.left, row.rect.top, row.rect.right, row.rect.bottom);
    if (row.sizeRule == PanelLayout::SizeRule::kKnobFace && rect.getWidth() == PanelLayout::kKnobFaceWide)
        rect.extend(PanelLayout::kKnobFaceWideGrowth, PanelLayout::kKnobFaceWideGrowth);
    switch (row.kind) {
    case Kind::kKnob:
        return {kKnob, 1, rect, "0.50"};
    case Kind::kCentreKnob:
        return {kKnob, -1, rect, "0.0"};
    case Kind::kSteppedKnob:
        return {kKnob, EchoParameters::row(row.parameter).steps, rect, "3"};
    case Kind::kHighPassKnob:
        return {kKnob, 1, rect, "120.0", true};
    case Kind::kSlider:
        return {kSlider, 66, rect};
    case Kind::kMixSlider:
        return {kSlider, 66, rect, nullptr, true};
    case Kind::kCrossfeed:
        return {kSlider, 9, rect};
    case Kind::kOnOff:
        return {kOnOff, 0, rect};
    case Kind::kThreeState:
        return {kGain, 0, rect};
    case Kind::kLinkSwitch:
        return {kMulti, 0, rect, row.label, false, true};
    case Kind::kLineSwitch:
    case Kind::kTripletsSwitch:
        break;
    }
    return {kMulti, 0, rect, row.label};
}

std::vector<PanelControl> panelControls() {
    std::vector<PanelControl> panel;
    for (const int index : PanelLayout::creationOrder())
        panel.push_back(fromRow(PanelLayout::control(index)));
    const PanelLayout::Rect& level1 = PanelLayout::control(EchoParameters::kLevel1).rect;
    const PanelLayout::Rect& feed1 = PanelLayout::control(EchoParameters::kFeed1).rect;
    CRect meter(0, 0, PanelLayout::kMeterWidth, PanelLayout::kMeterHeight);
    meter.offset(level1.left - PanelLayout::kMeterLeftOfLevel1, feed1.top + PanelLayout::kMeterBelowFeed1);
    for (int line = 0; line < 2; ++line) {
        panel.push_back({kMeter, 0, meter});
        meter.offset(0, PanelLayout::kMeterSpacing);
    }
    return panel;
}

const std::vector<PanelControl> kPanel = panelControls();

class BenchEditor : public PluginGUIEditor {
public:
    std::int32_t getKnobMode() const override { return kLinearMode; }
};

// One theme's records from the appearance controller's defaults (the default theme's colours).
struct Theme {
    Theme()
        : preferences("com.Quillmark.Calvane.bench"), factory(logger), manager(factory),
          controller(factory, manager, preferences) {
        controller.updateTheme();
    }
    Platform::Logger logger;
    PreferencesRegistry preferences;
    AppearanceFactory factory;
    AppearanceManager manager;
    AppearanceController controller;
};

// The panel at a zoom factor in a headless frame.
class Panel {
public:
    Panel(double zoom, const std::function<bool(Kind)>& wanted) : fonts("Dovev", kNormalFace) {
        static const bool registered = [] {
            CFontRegistry::registerFont("Dovev",
                                        std::string(CALVANE_SOURCE_RESOURCES_DIR) + "/Fonts/Dovev.ttf");
            CFontRegistry::registerFont("Arial", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
            CFontRegistry::registerFont("Arial", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                        kBoldFace);
            return true;
        }();
        (void)registered;
        fonts.setVerticalScaleFactor(static_cast<float>(zoom));
        frame = owned(new CFrame(
            CRect(0, 0, PanelLayout::kReferenceWidth * zoom, PanelLayout::kReferenceHeight * zoom), &editor));
        frame->open(nullptr, PlatformType::kHeadless);
        AppearanceController& c = theme.controller;
        float value = 0.1f;
        for (const PanelControl& p : kPanel) {
            if (!wanted(p.kind)) continue;
            const CRect rect(p.rect.left * zoom, p.rect.top * zoom, p.rect.right * zoom,
                             p.rect.bottom * zoom);
            value = value > 0.85f ? 0.1f : value + 0.17f;
            CControl* control = nullptr;
            switch (p.kind) {
            case kKnob: {
                auto* knob = new CKnobFlatLumen(rect, nullptr, 1, c.configKnob, p.setting);
                if (p.centre) knob->DoCurve(true, true);
                knob->setString32(p.text);
                control = knob;
                break;
            }
            case kSlider: {
                auto* slider = new CSliderNano(rect, nullptr, 0, c.configSlider, p.setting);
                slider->setGradient(false);
                slider->setCentreReferenced(p.centre);
                control = slider;
                break;
            }
            case kOnOff:
                control = new CSimpleOnOff(rect, nullptr, 3, c.configSwitchB);
                break;
            case kMulti: {
                auto* multi = new CMultiSwitch(rect, nullptr, 4, 1, &fonts, c.configSwitchA);
                multi->setLabels(std::vector<std::string>{p.text});
                multi->setSwitchBkground(true);
                multi->linkIcon = p.link;
                if (p.link) multi->setBkgdAlpha(128);
                control = multi;
                break;
            }
            case kGain:
                control = new CGain2OnOff(rect, nullptr, 33, c.configSwitchB);
                break;
            case kMeter: {
                auto* meter = new CStereoPeaksView(rect, c.configGraphView, true, kCenterText);
                meter->setValues(0.3f, 0.3f);
                control = meter;
                break;
            }
            }
            control->setValue(p.kind == kOnOff || p.kind == kMulti ? (value > 0.5f ? 1.0f : 0.0f) : value);
            frame->addView(control);
            views.push_back(control);
        }
        context = COffscreenContext::create(nullptr, frame->getWidth(), frame->getHeight());
    }
    ~Panel() { frame->close(); }

    void drawControls() {
        context->beginDraw();
        for (CView* view : views)
            view->draw(context);
        context->endDraw();
    }
    void renderFrame() { Toolkit::HeadlessFrame::of(*frame)->renderAll(); }
    std::size_t size() const { return views.size(); }

private:
    Theme theme;
    ScaledFontFactory fonts;
    BenchEditor editor;
    SharedPointer<CFrame> frame;
    std::vector<CView*> views;
    SharedPointer<COffscreenContext> context;
};

void BM_DrawPanelControls(benchmark::State& state) {
    Panel panel(state.range(0) / 100.0, [](Kind) { return true; });
    panel.drawControls(); // fonts and caches warm
    for (auto _ : state)
        panel.drawControls();
    state.counters["controls"] = static_cast<double>(panel.size());
}
BENCHMARK(BM_DrawPanelControls)->Arg(100)->Arg(198)->Unit(benchmark::kMicrosecond);

void BM_RenderPanelFrame(benchmark::State& state) {
    Panel panel(state.range(0) / 100.0, [](Kind) { return true; });
    panel.renderFrame();
    for (auto _ : state)
        panel.renderFrame();
}
BENCHMARK(BM_RenderPanelFrame)->Arg(100)->Arg(198)->Unit(benchmark::kMicrosecond);

template <Kind kind>
void BM_DrawKind(benchmark::State& state) {
    Panel panel(state.range(0) / 100.0, [](Kind k) { return k == kind; });
    panel.drawControls();
    for (auto _ : state)
        panel.drawControls();
    state.counters["controls"] = static_cast<double>(panel.size());
}
BENCHMARK_TEMPLATE(BM_DrawKind, kKnob)->Name("BM_DrawKnobs")->Arg(198)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_DrawKind, kSlider)->Name("BM_DrawSliders")->Arg(198)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_DrawKind, kMulti)
    ->Name("BM_DrawLabelledSwitches")
    ->Arg(198)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_DrawKind, kOnOff)
    ->Name("BM_DrawOnOffSwitches")
    ->Arg(198)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_DrawKind, kGain)
    ->Name("BM_DrawThreeStateButtons")
    ->Arg(198)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_DrawKind, kMeter)->Name("BM_DrawMeters")->Arg(198)->Unit(benchmark::kMicrosecond);

} // namespace
