#pragma once

#include "CBitmap.h"
#include "CControl.h"
#include "CFrame.h"
#include "CView.h"
#include "IControlListener.h"
#include "TimerQueue.h"
#include "VSTGUIEditorInterface.h"
#include "platform/headless/HeadlessFrame.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace toolkittest {

// Registers DejaVu Sans (normal and bold) as "Arial", the toolkit's default family, so text renders the
// same on every machine. False when the fonts are not installed.
bool registerTestFonts();
std::string testFontPath(bool bold = false);

// The editor interface of a test: records begin/end pairs as "begin <tag>" / "end <tag>".
class RecordingEditor : public VSTGUIEditorInterface {
public:
    std::int32_t getKnobMode() const override { return knobMode; }
    void beginEdit(std::int32_t index) override { events.push_back("begin " + std::to_string(index)); }
    void endEdit(std::int32_t index) override { events.push_back("end " + std::to_string(index)); }
    bool beforeSizeChange(const CRect& newSize, const CRect& /*oldSize*/) override {
        sizeRequests.push_back(newSize);
        return allowResize;
    }

    std::int32_t knobMode = kLinearMode;
    bool allowResize = true;
    std::vector<std::string> events;
    std::vector<CRect> sizeRequests;
};

// Records every value a control reports, as "<tag>=<value>".
class RecordingListener : public IControlListener {
public:
    void valueChanged(CControl* control) override;
    std::vector<std::string> changes;
    std::vector<float> values;
};

// Drives the UI thread's timers by hand while it lives.
class ManualClock {
public:
    ManualClock();
    ~ManualClock();
    void advance(std::uint64_t ms) { now += ms; }

private:
    std::uint64_t now = 1000;
};

// A headless frame with a recording editor, open for the test's lifetime.
class HeadlessFrameFixture {
public:
    explicit HeadlessFrameFixture(const CRect& size = CRect(0, 0, 400, 300));
    ~HeadlessFrameFixture();
    HeadlessFrameFixture(const HeadlessFrameFixture&) = delete;
    HeadlessFrameFixture& operator=(const HeadlessFrameFixture&) = delete;

    CFrame& frame() { return *frameObject; }
    Toolkit::HeadlessFrame& window() { return *Toolkit::HeadlessFrame::of(*frameObject); }

    RecordingEditor editor;

private:
    CFrame* frameObject;
};

struct ImageDifference {
    bool sameSize = false;
    int differingPixels = 0; // pixels with a channel differing by more than the tolerance
    int largestDifference = 0;
    double differingFraction = 0.0;
};

ImageDifference compareImages(CBitmap& actual, CBitmap& expected, int channelTolerance);
// A picture of where two images differ (red), for a failing comparison.
bool writeDifferenceImage(CBitmap& actual, CBitmap& expected, const std::string& path);

// The folder of the committed reference renders.
std::filesystem::path referenceFolder();

// Compares a render with its reviewed reference file, or rewrites the file when update is set. A failing
// comparison adds a test failure and leaves the render and a difference picture in
// <build folder>/<failureFolder>/.
void checkAgainstReference(CBitmap& render, const std::filesystem::path& reference, bool update,
                           int channelTolerance, double allowedDifferingFraction,
                           const std::string& failureFolder);

} // namespace toolkittest
