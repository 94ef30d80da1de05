// The editor shell with a real instance: zoom steps from the "skin" preference, live zoom through the
// host's size grant, static messages, and values posted from the core reaching the panel at idle.

#include "CKickTwiceZoom.h"
#include "EditorTestBench.h"

#include "CTextEdit.h"
#include "EditorConfiguration.h"
#include "ScaledFontFactory.h"
#include "cCustomDialogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using editortest::InstanceBench;
using editortest::kToolBarViews;

class EditorShell : public testing::Test {
protected:
    void SetUp() override { editortest::clearPreferences(); }
};

std::vector<CRect> childRects(CFrame& frame) {
    std::vector<CRect> rects;
    for (int i = 0; i < frame.getNbViews(); ++i)
        rects.push_back(frame.getView(i)->getViewSize());
    return rects;
}

struct SkinCase {
    const char* name;
    bool stored;
    float skin;
    double width;
    double height;
    int reportedWidth;
    int reportedHeight;
    float zoomButton; // its value after the open: the stored step, within the button's 0..5
};

// The stored step decides the size before the first open (hosts ask for it first) and at every open, and
// the zoom button's value.
TEST_F(EditorShell, TheSkinPreferenceDecidesTheSize) {
    const double f0 = static_cast<double>(0.89f);
    const double f3 = static_cast<double>(1.4f);
    const double f5 = static_cast<double>(1.98f);
    const SkinCase cases[] = {
        {"nothing stored", false, 0.0f, f3 * 752, f3 * 464, 1052, 649, 3.0f},
        {"step 0", true, 0.0f, f0 * 752, f0 * 464, 669, 412, 0.0f},
        {"step 5", true, 5.0f, f5 * 752, f5 * 464, 1488, 918, 5.0f},
        {"step 2.7 truncated", true, 2.7f, static_cast<double>(1.22f) * 752, static_cast<double>(1.22f) * 464,
         917, 566, 2.0f},
        {"6 is no step", true, 6.0f, 752, 464, 752, 464, 5.0f},
        {"7 is no step", true, 7.0f, 752, 464, 752, 464, 5.0f},
        {"-1 is no step", true, -1.0f, 752, 464, 752, 464, 0.0f},
        // The preferences read a stored value that is no number as none stored.
        {"NaN reads as the default step", true, std::numeric_limits<float>::quiet_NaN(), f3 * 752, f3 * 464,
         1052, 649, 3.0f},
    };
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(c.name);
        editortest::clearPreferences();
        if (c.stored) PreferencesRegistry("Calvane").saveSkinSizeIndex(c.skin);
        InstanceBench bench;
        EXPECT_EQ(bench.editor->getWidth(), c.reportedWidth);
        EXPECT_EQ(bench.editor->getHeight(), c.reportedHeight);
        ASSERT_TRUE(bench.open());
        EXPECT_DOUBLE_EQ(bench.editor->getExactWidth(), c.width);
        EXPECT_DOUBLE_EQ(bench.editor->getExactHeight(), c.height);
        EXPECT_EQ(bench.frame()->getViewSize(), CRect(0, 0, c.width, c.height));
        EXPECT_FLOAT_EQ(bench.editor->getFontFactory().getScaledSmallFont()->getSize(),
                        14.0 * c.width / 752.0);
        EXPECT_EQ(bench.editor->getToolBar().getZoomButton()->getValue(), c.zoomButton);
    }
}

TEST(ZoomTable, RelativeFactorsUseTheTruncatedSteps) {
    using C = ZoomableEditorController;
    struct Case {
        float from, to;
        double factor;
    };
    for (const Case& c :
         {Case{1, 5, static_cast<double>(1.98f)}, Case{5, 1, 1.0 / static_cast<double>(1.98f)},
          Case{3.9f, 0, static_cast<double>(0.89f) / static_cast<double>(1.4f)},
          Case{7, 3, static_cast<double>(1.4f)}, Case{-1, 0, static_cast<double>(0.89f)},
          Case{std::numeric_limits<float>::quiet_NaN(), 5, static_cast<double>(1.98f)}}) {
        EXPECT_DOUBLE_EQ(C::getRelativeScalingFactorBetweenZoomIndexes(c.from, c.to), c.factor)
            << c.from << " -> " << c.to;
    }
}

// Zooming from 1 to 5 scales every child of the frame by exactly 1.98, tells the host the new size and
// remembers the step; zooming back restores every rectangle.
TEST_F(EditorShell, LiveZoomScalesEveryChildAndAsksTheHost) {
    PreferencesRegistry("Calvane").saveSkinSizeIndex(1.0f);
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    CFrame& frame = *bench.frame();
    const std::vector<CRect> before = childRects(frame);
    ASSERT_GE(before.size(), 7u); // two time fields, four modulation displays, the clear button
    bench.host.sizeRequests.clear();

    bench.editor->getToolBarListener().handleZoom(5.0f);

    const double r = static_cast<double>(1.98f);
    EXPECT_EQ(frame.getViewSize(), CRect(0, 0, 752 * r, 464 * r));
    const std::vector<CRect> after = childRects(frame);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const CRect& b = before[i];
        EXPECT_EQ(after[i], CRect(b.left * r, b.top * r, b.right * r, b.bottom * r)) << "child " << i;
        EXPECT_EQ(frame.getView(static_cast<int>(i))->getMouseableArea(), after[i]);
    }
    EXPECT_FLOAT_EQ(bench.preferences().loadSkinSizeIndex(), 5.0f);
    EXPECT_EQ(bench.editor->getWidth(), 1488);
    EXPECT_EQ(bench.editor->getHeight(), 918);
    ASSERT_FALSE(bench.host.sizeRequests.empty());
    for (const auto& request : bench.host.sizeRequests)
        EXPECT_EQ(request, std::make_pair(1488, 918));
    // The background was painted again at the new size.
    ASSERT_NE(frame.getBackground(), nullptr);
    EXPECT_EQ(frame.getBackground()->getPixelWidth(), 1489);

    bench.editor->getToolBarListener().handleZoom(1.0f);
    const std::vector<CRect> back = childRects(frame);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(back[i].left, before[i].left, 1e-9);
        EXPECT_NEAR(back[i].top, before[i].top, 1e-9);
        EXPECT_NEAR(back[i].right, before[i].right, 1e-9);
        EXPECT_NEAR(back[i].bottom, before[i].bottom, 1e-9);
    }
    EXPECT_EQ(bench.editor->getWidth(), 752);
}

// A host that does not grant the new size: nothing is rescaled, the step is remembered for the next
// open, and the background is repainted at the size the window kept.
TEST_F(EditorShell, ARefusedResizeRescalesNothing) {
    struct Refusal {
        const char* name;
        int canSizeWindow;
        bool grantSize;
    };
    for (const Refusal& refusal :
         {Refusal{"host cannot size windows", 0, true}, Refusal{"host says no", 1, false}}) {
        SCOPED_TRACE(refusal.name);
        editortest::clearPreferences();
        PreferencesRegistry("Calvane").saveSkinSizeIndex(1.0f);
        InstanceBench bench;
        ASSERT_TRUE(bench.open());
        CFrame& frame = *bench.frame();
        const std::vector<CRect> before = childRects(frame);
        bench.host.canSizeWindow = refusal.canSizeWindow;
        bench.host.grantSize = refusal.grantSize;

        bench.editor->getToolBarListener().handleZoom(5.0f);

        EXPECT_EQ(frame.getViewSize(), CRect(0, 0, 752, 464));
        EXPECT_EQ(childRects(frame), before);
        EXPECT_FLOAT_EQ(bench.preferences().loadSkinSizeIndex(), 5.0f);
        EXPECT_EQ(frame.getBackground()->getPixelWidth(), 752);

        bench.editor->close();
        bench.host.canSizeWindow = 1;
        bench.host.grantSize = true;
        ASSERT_TRUE(bench.open());
        EXPECT_EQ(bench.frame()->getViewSize().getWidth(), 752 * static_cast<double>(1.98f));
    }
}

// Messages are shown at the next idle of an open editor, in a dialogue that a click anywhere dismisses;
// one posted while the editor is closed is never shown.
TEST_F(EditorShell, StaticMessagesAppearAtIdleOnlyWhileOpen) {
    InstanceBench bench;
    bench.editor->displayStaticMessage("posted while closed", "Closed");
    ASSERT_TRUE(bench.open());
    bench.editor->idle();
    bench.editor->idle();
    EXPECT_EQ(bench.frame()->getModalView(), nullptr);

    bench.editor->displayStaticMessage("Preset folder is read-only", nullptr);
    EXPECT_EQ(bench.frame()->getModalView(), nullptr); // nothing happens before the idle tick
    bench.editor->idle();
    auto* dialogue = dynamic_cast<cCustomDialogue*>(bench.frame()->getModalView());
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->getTitle(), "Warning!");
    EXPECT_EQ(dialogue->getLines(), std::vector<std::string>{"Preset folder is read-only"});
    EXPECT_TRUE(dialogue->getLinkTarget().empty());
    EXPECT_EQ(dialogue->getViewSize(), bench.frame()->getViewSize());
    EXPECT_EQ(bench.frame()->getFocusView(), dialogue);

    // A second message while the first is up: the first comes back when the second is dismissed.
    bench.editor->displayStaticMessage("second", "Note");
    bench.editor->idle();
    auto* second = dynamic_cast<cCustomDialogue*>(bench.frame()->getModalView());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getTitle(), "Note");
    bench.window().click(CPoint(20, 20)); // outside the box: dismisses all the same
    EXPECT_EQ(bench.frame()->getModalView(), dialogue);
    bench.window().click(CPoint(400, 300));
    EXPECT_EQ(bench.frame()->getModalView(), nullptr);

    bench.editor->close();
    bench.editor->displayStaticMessage("after close", nullptr);
    ASSERT_TRUE(bench.open());
    bench.editor->idle();
    EXPECT_EQ(bench.frame()->getModalView(), nullptr);
}

// Values the core posts (from any thread) reach the panel at the next idle tick, and only while open.
TEST_F(EditorShell, PostedValuesReachThePanelAtIdle) {
    InstanceBench bench;
    bench.editor->refreshParameter(6, 0.9f); // closed: dropped
    bench.editor->programChanged(0, 1);
    ASSERT_TRUE(bench.open());
    EditorContentView& content = *bench.content();
    const float opened = content.value(6);
    bench.editor->idle();
    EXPECT_EQ(content.value(6), opened);

    bench.core->setParameterFromHost(6, 0.25f);
    bench.core->setParameterFromHost(6, 0.75f); // only the newest value counts
    bench.core->setParameterFromHost(99, 0.5f);
    EXPECT_EQ(content.value(6), opened);
    bench.editor->idle();
    EXPECT_EQ(content.value(6), 0.75f);

    bench.core->setParameterFromHost(2, 0.375f);
    bench.editor->idle();
    char expected[128] = {};
    bench.core->requestForFormattedParameterString(2, expected, sizeof expected);
    EXPECT_EQ(content.getTimeEntryField(0)->getText(), expected);

    bench.editor->close();
    bench.editor->refreshParameter(6, 0.1f);
    bench.editor->idle();
    EXPECT_EQ(bench.editor->getContentView(), nullptr);
}

// A host window the editor cannot reach (no X server): open fails cleanly and a later open works.
TEST_F(EditorShell, AWindowThatCannotBeMadeLeavesTheEditorClosed) {
    InstanceBench bench;
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display != nullptr ? display : "";
    setenv("DISPLAY", ":9999", 1);
    bench.editor->setPlatformType(PlatformType::kDefaultNative);
    EXPECT_FALSE(bench.editor->open(nullptr));
    EXPECT_EQ(bench.editor->getContentView(), nullptr);
    EXPECT_EQ(bench.editor->getView(), nullptr);
    bench.editor->idle();
    bench.editor->close();
    if (saved.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", saved.c_str(), 1);
    bench.editor->setPlatformType(PlatformType::kHeadless);
    EXPECT_TRUE(bench.open());
}

TEST_F(EditorShell, OpensAgainAfterCloseAndAnswersTheSameSize) {
    InstanceBench bench;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(bench.open());
        bench.editor->idle();
        EXPECT_EQ(bench.editor->getWidth(), 1052);
        bench.editor->close();
        EXPECT_EQ(bench.frame(), nullptr);
        EXPECT_EQ(bench.editor->getContentView(), nullptr);
    }
    // Opening an open editor starts over on the new window: one panel's views, not two.
    ASSERT_TRUE(bench.open());
    const int views = bench.frame()->getNbViews();
    EXPECT_GE(views, 39 + 2 + 4 + 2 + 1 + 1 +
                         kToolBarViews); // controls, time fields, displays, meters, button, hint, toolbar
    ASSERT_TRUE(bench.open());
    EXPECT_NE(bench.frame(), nullptr);
    EXPECT_EQ(bench.frame()->getNbViews(), views);
}

} // namespace
