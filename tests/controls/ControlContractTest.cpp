// What every control promises, over a table of all of them: its class name for the kit's type query, a
// copy of itself, values from outside kept in range (NaN ignored) and shown at the next repaint, and
// begin/end pairs that never go unbalanced whatever the input.

#include "ControlsTestSupport.h"

#include "CDisplayBitmap.h"
#include "CGain2OnOff.h"
#include "CKickPreviousNext.h"
#include "CKickTwiceZoom.h"
#include "CKnobFlatLumen.h"
#include "CKnobFlatSwitch.h"
#include "CMultiSwitch.h"
#include "COffscreenContext.h"
#include "CRandWidget.h"
#include "CSimpleLabel.h"
#include "CSimpleOnOff.h"
#include "CSliderFlat.h"
#include "CSliderNano.h"
#include "CSliderSpot.h"
#include "CStereoPeaksView.h"
#include "ScaledFontFactory.h"
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace controlstest;

struct Records {
    ConfigKnob knob = knobColours();
    ConfigSlider slider = sliderColours();
    ConfigSwitch switches = switchColours();
    ConfigGraphView graph = graphColours();
    ScaledFontFactory fonts{"Arial", kNormalFace};
    SharedPointer<CBitmap> icon = COffscreenContext::create(nullptr, 20, 20)->getBitmap();
    SharedPointer<CBitmap> picture = COffscreenContext::create(nullptr, 60, 40)->getBitmap();
};

struct Kind {
    const char* className;
    CRect size;
    std::function<CControl*(Records&, IControlListener*)> make;
    float shownValue;              // a value that changes the drawing (−1: the value does not show)
    bool toldWithoutValue = false; // a click tells the listener without a value change (labels)
};

const CRect kKnob(100, 100, 152, 152);
const CRect kSlider(100, 60, 124, 362);

std::vector<Kind> allKinds() {
    return {
        {"CKnobFlatSwitch", kKnob,
         [](Records& r, IControlListener* l) { return new CKnobFlatSwitch(kKnob, l, 2, r.knob, 1); }, 0.8f},
        {"CKnobFlatLumen", kKnob,
         [](Records& r, IControlListener* l) { return new CKnobFlatLumen(kKnob, l, 8, r.knob, 1); }, 0.8f},
        {"CKnobFlatLumen", kKnob,
         [](Records& r, IControlListener* l) { return new CKnobFlatLumen(kKnob, l, 7, r.knob, 6); }, 0.8f},
        {"CSliderNano", kSlider,
         [](Records& r, IControlListener* l) { return new CSliderNano(kSlider, l, 0, r.slider, 66); }, 0.8f},
        {"CSliderFlat", kSlider,
         [](Records& r, IControlListener* l) { return new CSliderFlat(kSlider, l, 1, r.slider, 66); }, 0.8f},
        {"CSliderSpot", CRect(100, 100, 251, 122),
         [](Records& r, IControlListener* l) {
             return new CSliderSpot(CRect(100, 100, 251, 122), l, 31, r.slider, 9);
         },
         0.8f},
        {"CSimpleOnOff", CRect(100, 100, 119, 119),
         [](Records& r, IControlListener* l) {
             return new CSimpleOnOff(CRect(100, 100, 119, 119), l, 3, r.switches);
         },
         1.0f},
        {"CMultiSwitch", CRect(100, 100, 208, 120),
         [](Records& r, IControlListener* l) {
             auto* control = new CMultiSwitch(CRect(100, 100, 208, 120), l, 4, 3, &r.fonts, r.switches);
             control->setLabels(std::vector<std::string>{"a", "b", "c"});
             control->setSwitchBkground(true);
             return control;
         },
         1.0f},
        {"CGain2OnOff", CRect(100, 100, 119, 119),
         [](Records& r, IControlListener* l) {
             return new CGain2OnOff(CRect(100, 100, 119, 119), l, 33, r.switches);
         },
         1.0f},
        {"CKickPreviousNext", CRect(100, 100, 276, 112),
         [](Records&, IControlListener* l) {
             auto* control = new CKickPreviousNext(CRect(100, 100, 276, 112), l, -1);
             control->setMax(4.0f);
             return control;
         },
         -1.0f},
        {"CKickTwiceZoom", CRect(100, 100, 144, 118),
         [](Records&, IControlListener* l) {
             auto* control = new CKickTwiceZoom(CRect(100, 100, 144, 118), l, 19001);
             control->setMax(5.0f);
             return control;
         },
         -1.0f},
        {"CRandWidget", CRect(100, 100, 182, 124),
         [](Records& r, IControlListener* l) {
             return new CRandWidget(CRect(100, 100, 182, 124), l, &r.fonts);
         },
         -1.0f},
        {"CStereoPeaksView", CRect(100, 100, 119, 204),
         [](Records& r, IControlListener*) {
             return new CStereoPeaksView(CRect(100, 100, 119, 204), r.graph, true, kCenterText);
         },
         -1.0f},
        {"CSimpleLabel", CRect(100, 100, 144, 118),
         [](Records&, IControlListener* l) {
             auto* label = new CSimpleLabel(CRect(100, 100, 144, 118), true, kCenterText);
             label->setListener(l);
             label->setString128("label");
             return label;
         },
         -1.0f, true},
        {"CDisplayBitmap", CRect(100, 100, 115, 115),
         [](Records& r, IControlListener* l) {
             return new CDisplayBitmap(CRect(100, 100, 115, 115), l, 19007, r.icon, r.picture);
         },
         -1.0f},
    };
}

TEST(ControlContract, EachAnswersItsClassNameAndCopiesItself) {
    toolkittest::registerTestFonts();
    Records records;
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.className);
        auto control = owned(kind.make(records, nullptr));
        EXPECT_STREQ(control->getClassName(), kind.className);
        EXPECT_TRUE(control->isTypeOf(kind.className));
        control->setMin(0.0f);
        control->setValue(control->getMax());
        CView* copy = nullptr;
        if (auto* knob = dynamic_cast<CKnobFlatSwitch*>(control.get())) copy = knob->newCopy();
        if (auto* slider = dynamic_cast<CSliderNano*>(control.get())) copy = slider->newCopy();
        if (auto* view = dynamic_cast<CSimpleOnOff*>(control.get())) copy = view->newCopy();
        if (auto* view = dynamic_cast<CMultiSwitch*>(control.get())) copy = view->newCopy();
        if (auto* view = dynamic_cast<CGain2OnOff*>(control.get())) copy = view->newCopy();
        if (auto* view = dynamic_cast<CKickPreviousNext*>(control.get())) copy = view->newCopy();
        if (auto* view = dynamic_cast<CKickTwiceZoom*>(control.get())) copy = view->newCopy();
        if (auto* view = dynamic_cast<CRandWidget*>(control.get())) copy = view->newCopy();
        if (auto* view = dynamic_cast<CStereoPeaksView*>(control.get())) copy = view->newCopy();
        if (auto* view = dynamic_cast<CSimpleLabel*>(control.get())) copy = view->newCopy();
        if (auto* view = dynamic_cast<CDisplayBitmap*>(control.get())) copy = view->newCopy();
        ASSERT_NE(copy, nullptr);
        auto owner = owned(copy);
        EXPECT_STREQ(copy->getClassName(), kind.className);
        EXPECT_EQ(copy->getViewSize(), control->getViewSize());
        EXPECT_EQ(copy->getParentView(), nullptr);
        EXPECT_EQ(copy->getNbReference(), 1);
        auto* copiedControl = dynamic_cast<CControl*>(copy);
        ASSERT_NE(copiedControl, nullptr);
        EXPECT_EQ(copiedControl->getTag(), control->getTag());
        EXPECT_FLOAT_EQ(copiedControl->getMax(), control->getMax());
        EXPECT_FLOAT_EQ(copiedControl->getValue(), control->getValue());
    }
}

TEST(ControlContract, ValuesFromOutsideStayInRangeAndNaNIsIgnored) {
    Records records;
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.className);
        auto control = owned(kind.make(records, nullptr));
        const float maximum = control->getMax();
        control->setValue(0.5f * maximum);
        control->setValue(std::numeric_limits<float>::quiet_NaN());
        EXPECT_FLOAT_EQ(control->getValue(), 0.5f * maximum);
        control->setValue(std::numeric_limits<float>::infinity());
        EXPECT_FLOAT_EQ(control->getValue(), 0.5f * maximum);
        control->setValue(maximum + 3.0f);
        EXPECT_FLOAT_EQ(control->getValue(), maximum);
        control->setValue(-2.0f);
        EXPECT_FLOAT_EQ(control->getValue(), 0.0f);
    }
}

// A host's value reaches the screen at the next repaint: only the dirty area is painted, and it must
// equal a full repaint.
TEST(ControlContract, AValueFromOutsideRepaintsTheControl) {
    Records records;
    for (const Kind& kind : allKinds()) {
        if (kind.shownValue < 0.0f) continue;
        SCOPED_TRACE(kind.className);
        ControlFrame fixture;
        auto* control = fixture.add(kind.make(records, nullptr));
        const auto before = copyOf(fixture.render());
        control->setValue(kind.shownValue);
        const auto partial = copyOf(fixture.window().render());
        CBitmap& full = fixture.render();
        EXPECT_GT(toolkittest::compareImages(*before, full, 0).differingPixels, 20) << "the value shows";
        EXPECT_EQ(toolkittest::compareImages(*partial, full, 0).differingPixels, 0) << "and was repainted";
    }
}

// Every kind of input, in a row, on every control: per tag the editor hears begin and end alternate,
// every value reaches the listener inside an open gesture, and nothing stays open, even for a control
// taken away mid-drag.
TEST(ControlContract, BeginAndEndStayPairedWhateverTheInput) {
    Records records;
    for (const Kind& kind : allKinds()) {
        SCOPED_TRACE(kind.className);
        ControlFrame fixture;
        auto* control = fixture.add(kind.make(records, &fixture.listener));
        control->remember();
        auto& window = fixture.window();
        const CRect& r = kind.size;
        const CPoint centre = r.getCenter();
        const CPoint leftQuarter(r.left + r.getWidth() / 4.0, centre.y);
        const CPoint rightQuarter(r.left + 3.0 * r.getWidth() / 4.0, centre.y);
        window.mouseMoved(centre);
        window.click(centre);
        window.click(leftQuarter);
        window.click(rightQuarter);
        window.click(centre, kRButton);
        window.click(centre, kLButton | kDoubleClick);
        window.click(centre, kLButton | kControl);
        window.drag(centre, centre - CPoint(0, 30));
        window.drag(rightQuarter, leftQuarter, kLButton | kShift);
        window.drag(leftQuarter, CPoint(r.right + 40, r.bottom + 40)); // leaving the control while pressed
        window.wheel(centre, 1.0f);
        window.wheel(centre, -1.0f, kShift);
        window.mouseLeave();
        // The picture icon holds its gesture while its picture is open: close it.
        if (auto* icon = dynamic_cast<CDisplayBitmap*>(control); icon != nullptr && icon->isOpen())
            window.click(centre);
        // Before the last act: a control that forgot an end would still hold its gesture open here.
        EXPECT_TRUE(fixture.editor.allClosed()) << "after the input";
        window.mouseDown(centre);
        window.mouseMoved(centre - CPoint(0, 10), kLButton);
        fixture.frame().removeView(control); // taken away mid-gesture
        window.mouseUp(centre);
        control->forget();
        EXPECT_TRUE(fixture.editor.violations.empty()) << fixture.editor.violations.front();
        EXPECT_TRUE(fixture.editor.allClosed());
        if (!kind.toldWithoutValue) {
            EXPECT_TRUE(fixture.listener.outsideGesture.empty());
        }
    }
}

} // namespace
