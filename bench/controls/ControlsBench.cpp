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

// The panel's controls at zoom 1.0 (752 × 464): kind, knob steps or slider style, rectangle.
struct PanelControl {
    Kind kind;
    int setting;
    double left, top, right, bottom;
    const char* text = nullptr;
    bool centre = false; // "mix"; knobs: the "HP" inverse arc
    bool link = false;
};

const std::vector<PanelControl> kPanel = {
    {kSlider, 66, 24, 73, 48, 375},
    {kSlider, 66, 82.2, 73, 106.2, 375, nullptr, true},
    {kKnob, 1, 165, 73, 233, 141, "375 ms"},
    {kOnOff, 0, 189.5, 179, 208.5, 198},
    {kMulti, 0, 126.2, 53, 174.2, 71, "delay 1"},
    {kKnob, 1, 335, 145, 389, 199, "2.1 Hz"},
    {kKnob, 1, 266, 109, 310, 153, "40 %"},
    {kKnob, 6, 266, 159, 310, 203, "3"},
    {kKnob, 1, 486, 73, 554, 141, "55 %"},
    {kKnob, 1, 409, 80, 463, 134, "8 kHz"},
    {kKnob, 1, 409, 145, 463, 199, "120 Hz", true},
    {kKnob, -1, 335, 80, 389, 134, "+5"},
    {kOnOff, 0, 510.5, 179, 529.5, 198},
    {kSlider, 66, 600, 73, 622, 321},
    {kKnob, -1, 593.5, 344, 628.5, 379, "L 20"},
    {kKnob, 1, 165, 254, 233, 322, "500 ms"},
    {kOnOff, 0, 189.5, 360, 208.5, 379},
    {kMulti, 0, 126.2, 234, 174.2, 252, "delay 2"},
    {kKnob, 1, 335, 326, 389, 380, "1.4 Hz"},
    {kKnob, 1, 266, 290, 310, 334, "20 %"},
    {kKnob, 6, 266, 340, 310, 384, "2"},
    {kKnob, 1, 486, 254, 554, 322, "45 %"},
    {kKnob, 1, 409, 261, 463, 315, "6 kHz"},
    {kKnob, 1, 409, 326, 463, 380, "90 Hz", true},
    {kKnob, -1, 335, 261, 389, 315, "-3"},
    {kOnOff, 0, 510.5, 360, 529.5, 379},
    {kSlider, 66, 646.2, 73, 668.2, 321},
    {kKnob, -1, 639.7, 344, 674.7, 379, "R 20"},
    {kMulti, 0, 423.5, 401, 448.5, 415, "æ", false, true},
    {kMulti, 0, 506.5, 401, 531.5, 415, "æ", false, true},
    {kMulti, 0, 622, 401, 647, 415, "æ", false, true},
    {kSlider, 9, 288, 438, 439, 460},
    {kSlider, 66, 688.2, 73, 710.2, 321},
    {kGain, 0, 510.5, 438, 529.5, 457},
    {kGain, 0, 189.5, 438, 208.5, 457},
    {kKnob, -1, 266, 59, 310, 103, "0.6"},
    {kKnob, -1, 266, 240, 310, 284, "0.4"},
    {kMulti, 0, 214.5, 179, 233.5, 198, "24"},
    {kMulti, 0, 214.5, 360, 233.5, 379, "24"},
    {kMeter, 0, 565, 75, 584, 179},
    {kMeter, 0, 565, 255, 584, 359},
};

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
        frame = owned(new CFrame(CRect(0, 0, 752.0 * zoom, 464.0 * zoom), &editor));
        frame->open(nullptr, PlatformType::kHeadless);
        AppearanceController& c = theme.controller;
        float value = 0.1f;
        for (const PanelControl& p : kPanel) {
            if (!wanted(p.kind)) continue;
            const CRect rect(p.left * zoom, p.top * zoom, p.right * zoom, p.bottom * zoom);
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
