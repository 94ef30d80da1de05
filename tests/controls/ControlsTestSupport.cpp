#include "ControlsTestSupport.h"

#include "CBitmapPixelAccess.h"
#include "COffscreenContext.h"
#include "ToolkitTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

std::ostream& operator<<(std::ostream& out, const ControlResponse& r) {
    out << "{begin " << r.beginEdit << ", value ";
    if (r.value)
        out << *r.value;
    else
        out << "-";
    return out << ", redraw " << r.redraw << ", end " << r.endEdit << "}";
}

namespace controlstest {

void GestureEditor::beginEdit(std::int32_t tag) {
    events.push_back("begin " + std::to_string(tag));
    if (open[tag]++ > 0) violations.push_back("second begin " + std::to_string(tag));
}

void GestureEditor::endEdit(std::int32_t tag) {
    events.push_back("end " + std::to_string(tag));
    if (open[tag] == 0) {
        violations.push_back("end without begin " + std::to_string(tag));
        return;
    }
    --open[tag];
    ++pairs;
}

bool GestureEditor::isOpen(std::int32_t tag) const {
    const auto found = open.find(tag);
    return found != open.end() && found->second > 0;
}

bool GestureEditor::allClosed() const {
    return std::all_of(open.begin(), open.end(), [](const auto& entry) { return entry.second == 0; });
}

void CheckedListener::valueChanged(CControl* control) {
    values.push_back(control->getValue());
    if (!editor.isOpen(control->getTag()))
        outsideGesture.push_back(std::string(control->getClassName()) + " " +
                                 std::to_string(control->getTag()));
}

ControlFrame::ControlFrame(const CRect& size) : frameObject(new CFrame(size, &editor)) {
    toolkittest::registerTestFonts();
    frameObject->setBackgroundColor(colours::kPanel);
    frameObject->open(nullptr, PlatformType::kHeadless);
}

ControlFrame::~ControlFrame() {
    frameObject->close();
    frameObject->forget();
}

ConfigKnob knobColours() {
    ConfigKnob knob;
    knob.fill() = colours::kFill;
    knob.fixedGrey() = CColor(122, 122, 122, 255);
    knob.rim() = colours::kRim;
    knob.activeArc() = colours::kArc;
    knob.indicator() = colours::kIndicator;
    knob.valueText() = colours::kValueText;
    knob.inactive() = colours::kInactive;
    return knob;
}

ConfigSlider sliderColours() {
    ConfigSlider slider;
    slider.background() = colours::kFill;
    slider.frame() = CColor(128, 128, 128, 255);
    slider.handle() = colours::kHandle;
    slider.handleRim() = colours::kRim;
    slider.activeValueText() = colours::kHandle;
    slider.inactiveValueText() = CColor(128, 128, 128, 255);
    slider.trackBack() = colours::kTrackBack;
    slider.trackFront() = colours::kTrackFront;
    return slider;
}

ConfigSwitch switchColours() {
    ConfigSwitch config;
    config.on() = colours::kHandle;
    config.background() = colours::kFill;
    config.frame() = CColor(30, 30, 30, 255);
    config.inactiveText() = CColor(128, 128, 128, 255);
    config.activeText() = colours::kHandle;
    return config;
}

ConfigGraphView graphColours() {
    ConfigGraphView graph;
    graph.background() = colours::kFill;
    graph.trackBack() = colours::kRim;
    graph.frame() = CColor(128, 128, 128, 255);
    graph.signal() = colours::kSignal;
    graph.peak() = colours::kPeak;
    graph.clip() = colours::kClip;
    graph.label() = CColor(190, 190, 190, 255);
    graph.active() = colours::kHandle;
    return graph;
}

bool near(const CColor& a, const CColor& b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

int countPixels(CBitmap& image, const CRect& area, const CColor& colour, int tolerance) {
    CBitmapPixelAccess pixels(image);
    int count = 0;
    const int left = std::max(0, static_cast<int>(std::floor(area.left)));
    const int top = std::max(0, static_cast<int>(std::floor(area.top)));
    const int right = std::min(pixels.getBitmapWidth(), static_cast<int>(std::ceil(area.right)));
    const int bottom = std::min(pixels.getBitmapHeight(), static_cast<int>(std::ceil(area.bottom)));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (near(pixels.getColor(x, y), colour, tolerance)) ++count;
    return count;
}

PixelReader::PixelReader(CBitmap& image) : access(std::make_unique<CBitmapPixelAccess>(image)) {}

PixelReader::~PixelReader() = default;

CColor PixelReader::at(double x, double y) const {
    return access->getColor(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

SharedPointer<CBitmap> copyOf(CBitmap& image) {
    auto context = COffscreenContext::create(nullptr, image.getWidth(), image.getHeight());
    context->beginDraw();
    context->drawBitmap(image, CRect(0, 0, image.getWidth(), image.getHeight()));
    context->endDraw();
    return context->getBitmap();
}

} // namespace controlstest
