// The content view's own views with a real instance: time entry, the clear button, the modulation
// displays and what a zoom reloads.

#include "EditorTestBench.h"

#include "CCalvaneAmpModPassiveDisplay.h"
#include "CControl.h"
#include "CKeyCode.h"
#include "CMovieButton.h"
#include "CTextEdit.h"

#include <gtest/gtest.h>

namespace {

using editortest::InstanceBench;

class ContentView : public testing::Test {
protected:
    void SetUp() override {
        editortest::clearPreferences();
        PreferencesRegistry("Calvane").saveSkinSizeIndex(1.0f); // reference size: rectangles as designed
    }
};

TEST(TimeEntry, MillisecondsBecomeTheNormalisedDelayTime) {
    struct Case {
        const char* text;
        float value;
    };
    for (const Case& c :
         {Case{"750", 0.375f}, Case{"3000", 1.0f}, Case{"2000", 1.0f}, Case{"-5", 0.0f}, Case{"abc", 0.0f},
          Case{"", 0.0f}, Case{"  12.5", 0.00625f}, Case{"+500", 0.25f}, Case{"250 ms", 0.125f},
          Case{"1e3", 0.5f}, Case{"0,5", 0.0f}, Case{"nan", 0.0f}, Case{"inf", 1.0f}, Case{"-inf", 0.0f}}) {
        EXPECT_FLOAT_EQ(EditorContentView::timeEntryToValue(c.text), c.value) << '"' << c.text << '"';
    }
}

// Typing into a line's field sets its delay time, unless the line is synced; then the field is not
// even clickable.
TEST_F(ContentView, TypedTimesReachTheHostUnlessTheLineIsSynced) {
    InstanceBench bench;
    bench.core->setParameterFromHost(EditorContentView::kSync1, 0.0f);
    ASSERT_TRUE(bench.open());
    EditorContentView& content = *bench.content();
    CTextEdit& field = *content.getTimeEntryField(0);
    EXPECT_EQ(field.getViewSize(), CRect(165, 146, 233, 162));
    EXPECT_TRUE(field.getMouseEnabled());
    EXPECT_FALSE(field.getTransparency());

    bench.window().click(field.getViewSize().getCenter());
    ASSERT_TRUE(field.isTextEditing());
    for (int i = 0; i < 12; ++i)
        bench.window().keyDown(CKeyCode{0, VirtualKey::kBackspace, 0});
    bench.window().typeText("750");
    bench.window().keyDown(CKeyCode{0, VirtualKey::kReturn, 0});
    EXPECT_FLOAT_EQ(bench.host.lastAutomation(EditorContentView::kTime1), 0.375f);
    EXPECT_FLOAT_EQ(bench.core->getPresetManager().getCurrentProgram()->getParameterValue(2), 0.375f);
    EXPECT_FLOAT_EQ(content.value(EditorContentView::kTime1), 0.375f);
    EXPECT_EQ(field.getText(), content.getValueText(EditorContentView::kTime1)) << "the field shows the time";

    // The host switches sync on: the field greys out and typed values go nowhere.
    bench.core->setParameterFromHost(EditorContentView::kSync1, 1.0f);
    bench.editor->idle();
    EXPECT_FALSE(field.getMouseEnabled());
    EXPECT_TRUE(field.getTransparency());
    bench.host.automations.clear();
    field.setValue(EditorContentView::timeEntryToValue("1500"));
    field.valueChanged();
    EXPECT_TRUE(bench.host.automations.empty());

    // Line 2's field follows line 2's sync only.
    EXPECT_TRUE(content.getTimeEntryField(1)->getMouseEnabled() ==
                !(content.value(EditorContentView::kSync2) > 0.0f));
}

// An edit on a linked control is sent to its partner too (pans mirrored); with the link off, not.
TEST_F(ContentView, LinkSwitchesCopyEditsToThePartnerAsTheyAreMade) {
    struct Case {
        int link;
        float linkValue;
        int edited;
        float value;
        int partner; // -1: none
        float partnerValue;
    };
    const Case cases[] = {
        {29, 1.0f, 21, 0.6f, 8, 0.6f},  {29, 1.0f, 8, 0.3f, 21, 0.3f},  {29, 0.0f, 8, 0.3f, -1, 0.0f},
        {30, 1.0f, 13, 0.4f, 26, 0.4f}, {30, 1.0f, 26, 0.3f, 13, 0.3f}, {30, 1.0f, 14, 0.8f, 27, 0.2f},
        {30, 1.0f, 27, 0.3f, 14, 0.7f}, {30, 0.4f, 14, 0.8f, -1, 0.0f}, {28, 1.0f, 9, 0.5f, 22, 0.5f},
        {28, 1.0f, 23, 0.9f, 10, 0.9f}, {28, 0.0f, 22, 0.5f, -1, 0.0f},
    };
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    EditorContentView& content = *bench.content();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "link " << c.link << "=" << c.linkValue << ", edit " << c.edited);
        for (int link : {28, 29, 30})
            content.refreshParameter(link, link == c.link ? c.linkValue : 0.0f);
        bench.host.automations.clear();
        auto edited = owned(new CControl(CRect(0, 0, 10, 10), &content, c.edited));
        edited->setValue(c.value);
        content.valueChanged(edited);

        ASSERT_FALSE(bench.host.automations.empty());
        EXPECT_EQ(bench.host.automations.front(), std::make_pair(c.edited, c.value));
        if (c.partner < 0) {
            EXPECT_EQ(bench.host.automations.size(), 1u);
            continue;
        }
        ASSERT_EQ(bench.host.automations.size(), 2u);
        EXPECT_EQ(bench.host.automations[1].first, c.partner);
        EXPECT_FLOAT_EQ(bench.host.automations[1].second, c.partnerValue);
        EXPECT_FLOAT_EQ(content.value(c.partner), c.partnerValue) << "the panel shows it too";
    }
}

struct ClearCase {
    const char* name;
    float line1On;
    float line2On;
};

// Holding the clear button switches every line that is on off (the host sees 0); releasing it (the
// pointer leaving the button with no button down) switches exactly those lines on again.
TEST_F(ContentView, ClearButtonSilencesTheLinesWhileHeld) {
    for (const ClearCase& c : {ClearCase{"both lines on", 1.0f, 1.0f}, ClearCase{"line 2 off", 1.0f, 0.0f},
                               ClearCase{"both off", 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        InstanceBench bench;
        bench.core->setParameterFromHost(EditorContentView::kLine1On, c.line1On);
        bench.core->setParameterFromHost(EditorContentView::kLine2On, c.line2On);
        ASSERT_TRUE(bench.open());
        EditorContentView& content = *bench.content();
        CMovieButton* button = content.getClearButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getViewSize(), CRect(126.2, 396, 174.2, 416));
        const CPoint onButton = button->getViewSize().getCenter();
        bench.host.automations.clear();

        bench.window().click(onButton);
        EXPECT_EQ(button->getValue(), 1.0f);
        EXPECT_EQ(bench.host.lastAutomation(EditorContentView::kLine1On), c.line1On >= 0.5f ? 0.0f : -1.0f);
        EXPECT_EQ(bench.host.lastAutomation(EditorContentView::kLine2On), c.line2On >= 0.5f ? 0.0f : -1.0f);
        EXPECT_EQ(content.value(EditorContentView::kLine1On), 0.0f);
        EXPECT_EQ(content.value(EditorContentView::kLine2On), 0.0f);

        // Still over the button: held.
        bench.editor->idle();
        EXPECT_EQ(button->getValue(), 1.0f);
        // Pressed elsewhere with the left button: still held (a drag that may come back).
        bench.window().mouseDown(CPoint(400, 300));
        bench.window().mouseMoved(CPoint(410, 300), kLButton);
        bench.editor->idle();
        EXPECT_EQ(button->getValue(), 1.0f);
        bench.window().mouseUp(CPoint(410, 300));
        bench.editor->idle();
        EXPECT_EQ(button->getValue(), 0.0f);
        EXPECT_EQ(bench.host.lastAutomation(EditorContentView::kLine1On), c.line1On >= 0.5f ? 1.0f : -1.0f);
        EXPECT_EQ(bench.host.lastAutomation(EditorContentView::kLine2On), c.line2On >= 0.5f ? 1.0f : -1.0f);
        EXPECT_EQ(content.value(EditorContentView::kLine1On), c.line1On);
        EXPECT_EQ(content.value(EditorContentView::kLine2On), c.line2On);
        EXPECT_FALSE(content.isLineKilled(0) || content.isLineKilled(1));
    }
}

TEST_F(ContentView, ClosingWhileTheClearButtonIsHeldSwitchesTheLinesOnAgain) {
    InstanceBench bench;
    bench.core->setParameterFromHost(EditorContentView::kLine1On, 1.0f);
    bench.core->setParameterFromHost(EditorContentView::kLine2On, 1.0f);
    ASSERT_TRUE(bench.open());
    bench.window().click(bench.content()->getClearButton()->getViewSize().getCenter());
    ASSERT_EQ(bench.host.lastAutomation(EditorContentView::kLine1On), 0.0f);
    bench.editor->close();
    EXPECT_EQ(bench.host.lastAutomation(EditorContentView::kLine1On), 1.0f);
    EXPECT_EQ(bench.host.lastAutomation(EditorContentView::kLine2On), 1.0f);
    EXPECT_FLOAT_EQ(bench.core->getPresetManager().getCurrentProgram()->getParameterValue(4), 1.0f);
}

// Depth, division and envelope time drive the two small pictures of each line.
TEST_F(ContentView, ModulationDisplaysFollowDepthDivisionAndEnvelope) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    EditorContentView& content = *bench.content();
    bench.core->setParameterFromHost(EditorContentView::kDepth1, 0.6f);
    bench.core->setParameterFromHost(EditorContentView::kDiv1, 0.4f); // division int(2 + 0.5) + 1 = 3
    bench.core->setParameterFromHost(EditorContentView::kEnvTime1, 0.2f);
    bench.core->setParameterFromHost(EditorContentView::kDepth2, 0.1f);
    bench.core->setParameterFromHost(EditorContentView::kDiv2, 1.0f); // division 6
    bench.editor->idle();

    const CCalvaneAmpModPassiveDisplay& depth1 = *content.getDepthDisplay(0);
    EXPECT_FLOAT_EQ(depth1.getValue(), 0.6f);
    EXPECT_FLOAT_EQ(depth1.getPeriod(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(depth1.getOffset(), static_cast<float>(0.6 * 0.9 - 0.45));
    const CCalvaneAmpModPassiveDisplay& envelope1 = *content.getEnvelopeDisplay(0);
    EXPECT_FLOAT_EQ(envelope1.getValue(), 0.2f);
    EXPECT_FLOAT_EQ(envelope1.getOffset(), static_cast<float>(0.2 * 0.9 - 0.45));
    EXPECT_FLOAT_EQ(envelope1.getPeriod(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(content.getDepthDisplay(1)->getValue(), 0.1f);
    EXPECT_FLOAT_EQ(content.getDepthDisplay(1)->getPeriod(), 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(content.getEnvelopeDisplay(1)->getPeriod(), 1.0f / 6.0f);

    EXPECT_EQ(depth1.getViewSize(), CRect(234, 129.5, 256, 141.5));
    EXPECT_EQ(envelope1.getViewSize(), CRect(234, 69.5, 256, 81.5));
    EXPECT_EQ(content.getEnvelopeDisplay(1)->getViewSize(), CRect(234, 250.5, 256, 262.5));
}

// A zoom repaints the panel and gives the clear button an image made for the new size.
TEST_F(ContentView, ZoomReloadsTheClearButtonImageForTheNewSize) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    CMovieButton& button = *bench.content()->getClearButton();
    const double stateHeight = button.getHeightOfOneImage();
    EXPECT_NEAR(stateHeight, 208.0 / (2410.0 / 464.0) / 2.0, 1e-9);
    bench.editor->getToolBarListener().handleZoom(5.0f);
    EXPECT_NEAR(button.getHeightOfOneImage(), stateHeight * static_cast<double>(1.98f), 1e-6);
    EXPECT_NEAR(button.getBackground()->getHeight(), 2.0 * stateHeight * static_cast<double>(1.98f), 1e-6);
    EXPECT_NEAR(bench.content()->getClearButtonRect().right, 174.2 * static_cast<double>(1.98f), 1e-3);
}

TEST_F(ContentView, WithoutItsImageThereIsNoClearButton) {
    const std::filesystem::path copy = testsupport::makeTemporaryFolder("resources");
    std::filesystem::copy(editortest::sourceResources(), copy, std::filesystem::copy_options::recursive);
    std::filesystem::remove(copy / "Docs+PNGs/clearkick.png");
    InstanceBench bench(copy);
    ASSERT_TRUE(bench.open());
    EXPECT_EQ(bench.content()->getClearButton(), nullptr);
    bench.editor->idle();
    bench.editor->getToolBarListener().handleZoom(4.0f);
    // 39 controls, 2 time fields, 4 modulation displays, 2 meters, the hint: no button.
    EXPECT_EQ(bench.frame()->getNbViews(), 39 + 2 + 4 + 2 + 1);
}

} // namespace
