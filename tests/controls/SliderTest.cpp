// Sliders in a headless frame: where the render shows the track's front and back colours and the
// handle, and the toolkit slider's input with the panel's settings.

#include "ControlsTestSupport.h"

#include "CSliderNano.h"

#include <gtest/gtest.h>

namespace {

using namespace controlstest;

// A vertical 24 × 302 slider at (100, 50) rising with its value: handle 24, travel 278, track 3 wide
// from x 110.5; the track's pixels are read down its middle column.
TEST(Slider, TheTrackShowsFrontBelowTheHandleAndBackAboveIt) {
    struct Case {
        const char* name;
        float value;
        bool centreReferenced;
        double frontFrom; // the span of the middle column in the front colour (outside the handle)
        double frontTo;
        bool backAboveHandle;
    };
    const CRect place(100, 50, 124, 352);
    const double column = 112.0;
    const Case cases[] = {
        {"at 1: handle at the top, the whole track in front", 1.0f, false, 74, 352, false},
        {"at 0: handle at the bottom, the track above it in back", 0.0f, false, 0, 0, true},
        {"at 0.5: front up to the handle", 0.5f, false, 213, 352, true},
        {"mix at 0.5: no front section", 0.5f, true, 0, 0, true},
        {"mix at 0.75: front from the middle up to the handle", 0.75f, true, 143, 201, true},
        {"mix at 0.25: front from the handle down to the middle", 0.25f, true, 201, 259, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControlFrame fixture;
        const ConfigSlider config = sliderColours();
        auto* slider = fixture.add(new CSliderNano(place, nullptr, 0, config, CSliderNano::kVerticalStyle));
        slider->setGradient(false);
        slider->setCentreReferenced(c.centreReferenced);
        slider->setValue(c.value);
        CBitmap& image = fixture.render();
        const CRect handle = slider->layout().handle;
        EXPECT_GT(countPixels(image, handle, colours::kHandle, 30), 150)
            << "the handle is where the value says";
        const PixelReader pixels(image);
        for (double y = place.top + 1; y < place.bottom - 1; y += 1.0) {
            if (y >= handle.top && y < handle.bottom) continue;
            const CColor pixel = pixels.at(column, y);
            const bool inFront = y >= c.frontFrom + 1 && y < c.frontTo - 1;
            if (inFront) {
                EXPECT_TRUE(near(pixel, colours::kTrackFront)) << "front at " << y;
            } else if (y < c.frontFrom - 1 || y > c.frontTo + 1) {
                EXPECT_FALSE(near(pixel, colours::kTrackFront)) << "no front at " << y;
            }
        }
        const CRect above(place.left, place.top, place.right, handle.top - 1);
        const bool backAbove = countPixels(image, above, colours::kTrackBack) > 0;
        EXPECT_EQ(backAbove, c.backAboveHandle);
    }
}

TEST(Slider, AnInactiveSliderKeepsItsPlaceWithAGreyHandle) {
    ControlFrame fixture;
    const ConfigSlider config = sliderColours();
    auto* slider = fixture.add(new CSliderNano(CRect(100, 50, 124, 352), nullptr, 0, config, 66));
    slider->setGradient(false);
    slider->setValue(0.6f);
    const CRect handle = slider->layout().handle;
    slider->setActive(false);
    EXPECT_EQ(slider->layout().handle, handle);
    CBitmap& image = fixture.render();
    EXPECT_EQ(countPixels(image, handle, colours::kHandle, 30), 0);
    EXPECT_GT(countPixels(image, handle, CColor(128, 128, 128, 255), 8), 150);
}

TEST(Slider, TrackThicknessFollowsTheSliderAndSnapsBelowThree) {
    const ConfigSlider config = sliderColours();
    struct Case {
        CRect size;
        std::int32_t style;
        double track;
    };
    const Case cases[] = {
        {CRect(0, 0, 22, 248), CSliderNano::kVerticalStyle, 2.0},   // 2.75 → 2
        {CRect(0, 0, 24, 302), CSliderNano::kVerticalStyle, 3.0},   // 3
        {CRect(0, 0, 12, 100), CSliderNano::kVerticalStyle, 2.0},   // at least 2
        {CRect(0, 0, 151, 22), CSliderNano::kHorizontalStyle, 2.0}, // horizontal: its height
        {CRect(0, 0, 47.5, 598), CSliderNano::kVerticalStyle, 6.0}, // 24 at zoom 1.98, snapped to 48
    };
    for (const Case& c : cases) {
        auto slider = owned(new CSliderNano(c.size, nullptr, 0, config, c.style));
        const auto parts = slider->layout();
        const double thickness =
            SliderBehaviour::isHorizontal(c.style) ? parts.track.getHeight() : parts.track.getWidth();
        EXPECT_DOUBLE_EQ(thickness, c.track) << c.size.getWidth() << " × " << c.size.getHeight();
    }
}

// Free-click mode: a click puts the handle's centre under the pointer; Shift drags 10.2 times slower.
TEST(Slider, ClicksAndDragsFollowThePointerInsideOneGestureEach) {
    ControlFrame fixture;
    const ConfigSlider config = sliderColours();
    auto* slider = fixture.add(new CSliderNano(CRect(100, 50, 124, 352), &fixture.listener, 13, config, 66));
    fixture.window().click(CPoint(112, 50 + 12 + 278 * 0.75)); // a quarter of the travel from the bottom
    EXPECT_NEAR(slider->getValue(), 0.25f, 1e-4);
    fixture.window().drag(CPoint(112, 50 + 12 + 278 * 0.75), CPoint(112, 50 + 12 + 278 * 0.25));
    EXPECT_NEAR(slider->getValue(), 0.75f, 1e-4);
    fixture.window().drag(CPoint(112, 131.5), CPoint(112, 131.5 - 102), kLButton | kShift); // from the handle
    EXPECT_NEAR(slider->getValue(), 0.75f + 102.0f / 278.0f / 10.2f, 1e-3);
    EXPECT_EQ(fixture.editor.pairs, 3);
    EXPECT_TRUE(fixture.editor.violations.empty());
    EXPECT_TRUE(fixture.listener.outsideGesture.empty());
}

} // namespace
