#pragma once

#include "CBitmap.h"
#include "CBitmapPixelAccess.h"
#include "CColor.h"
#include "CControl.h"
#include "CFrame.h"
#include "ConfigGraphView.h"
#include "ConfigKnob.h"
#include "ConfigSlider.h"
#include "ConfigSwitch.h"
#include "ControlResponse.h"
#include "IControlListener.h"
#include "SharedPointer.h"
#include "VSTGUIEditorInterface.h"
#include "platform/headless/HeadlessFrame.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Failure messages show responses in full.
std::ostream& operator<<(std::ostream& out, const ControlResponse& r);

namespace controlstest {

// The editor interface of a test that checks what hosts rely on: per tag, begin and end alternate
// (never a second begin before the end, never an end without a begin). Violations are recorded.
class GestureEditor : public VSTGUIEditorInterface {
public:
    std::int32_t getKnobMode() const override { return knobMode; }
    void beginEdit(std::int32_t tag) override;
    void endEdit(std::int32_t tag) override;
    bool beforeSizeChange(const CRect&, const CRect&) override { return true; }

    bool isOpen(std::int32_t tag) const;
    bool allClosed() const;

    std::int32_t knobMode = kLinearMode;
    std::vector<std::string> events;     // "begin 7", "end 7"
    std::vector<std::string> violations; // empty when every pair was well formed
    int pairs = 0;

private:
    std::map<std::int32_t, int> open;
};

// Records every reported value and flags a change reported outside an open gesture of its tag.
class CheckedListener : public IControlListener {
public:
    explicit CheckedListener(GestureEditor& editor) : editor(editor) {}
    void valueChanged(CControl* control) override;

    GestureEditor& editor;
    std::vector<float> values;
    std::vector<std::string> outsideGesture;
};

// A headless frame with a gesture-checking editor; the fonts of the sheets are registered.
class ControlFrame {
public:
    explicit ControlFrame(const CRect& size = CRect(0, 0, 752, 464));
    ~ControlFrame();
    ControlFrame(const ControlFrame&) = delete;
    ControlFrame& operator=(const ControlFrame&) = delete;

    CFrame& frame() { return *frameObject; }
    Toolkit::HeadlessFrame& window() { return *Toolkit::HeadlessFrame::of(*frameObject); }
    // Adds the view (adopting its reference) and returns it.
    template <class View>
    View* add(View* view) {
        frameObject->addView(view);
        return view;
    }
    CBitmap& render() { return window().renderAll(); }

    GestureEditor editor;
    CheckedListener listener{editor};

private:
    CFrame* frameObject;
};

// Style records with one unmistakable colour per slot, so a pixel tells which part drew it.
namespace colours {
inline constexpr CColor kPanel{20, 20, 20, 255};
inline constexpr CColor kFill{60, 60, 60, 255};
inline constexpr CColor kRim{0, 0, 0, 255};
inline constexpr CColor kArc{255, 0, 255, 255};
inline constexpr CColor kIndicator{255, 255, 255, 255};
inline constexpr CColor kValueText{255, 255, 0, 255};
inline constexpr CColor kInactive{0, 128, 255, 255};
inline constexpr CColor kTrackBack{255, 0, 0, 255};
inline constexpr CColor kTrackFront{0, 0, 255, 255};
inline constexpr CColor kHandle{0, 255, 0, 255};
inline constexpr CColor kSignal{200, 200, 200, 255};
inline constexpr CColor kPeak{0, 255, 0, 255};
inline constexpr CColor kClip{255, 0, 0, 255};
} // namespace colours

ConfigKnob knobColours();
ConfigSlider sliderColours();
ConfigSwitch switchColours();
ConfigGraphView graphColours();

// Pixels of a rectangle (frame coordinates) within a channel tolerance of a colour.
int countPixels(CBitmap& image, const CRect& area, const CColor& colour, int tolerance = 40);
// Reads pixels of an image while it lives (opening the pixels costs a pass over the whole image).
class PixelReader {
public:
    explicit PixelReader(CBitmap& image);
    ~PixelReader();
    PixelReader(const PixelReader&) = delete;
    PixelReader& operator=(const PixelReader&) = delete;
    CColor at(double x, double y) const;

private:
    std::unique_ptr<CBitmapPixelAccess> access;
};
bool near(const CColor& a, const CColor& b, int tolerance = 40);
// A copy of an image (a frame's render is overwritten by the next one).
SharedPointer<CBitmap> copyOf(CBitmap& image);

} // namespace controlstest
