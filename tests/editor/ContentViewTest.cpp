// The content view with a real instance: its controls and their enabling, time entry, the clear
// button, the modulation displays, the meters and what a zoom reloads.

#include "EditorTestBench.h"

#include "CCalvaneAmpModPassiveDisplay.h"
#include "CControl.h"
#include "CDisplayBitmap.h"
#include "CGain2OnOff.h"
#include "CKeyCode.h"
#include "CKnobFlatLumen.h"
#include "CMovieButton.h"
#include "CMultiSwitch.h"
#include "CSimpleOnOff.h"
#include "CSliderNano.h"
#include "CStereoPeaksView.h"
#include "CTextEdit.h"
#include "MeteringData.h"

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

// Greyed out or not; a missing control counts as inactive.
bool isActive(const CControl* control) {
    return control != nullptr && control->isActive();
}

// Every parameter has its control, tagged with its index, of the class the panel uses for it; the
// 52-wide knobs get 1 more on every side at zoom 1.0 only.
TEST_F(ContentView, EveryParameterHasItsControlAtItsPlace) {
    struct Case {
        int index;
        const char* className;
        CRect atOne; // zoom 1.0
    };
    const Case cases[] = {
        {0, "CSliderNano", {24, 73, 48, 375}},
        {2, "CKnobFlatLumen", {165, 73, 233, 141}},
        {3, "CSimpleOnOff", {189.5, 179, 208.5, 198}},
        {4, "CMultiSwitch", {126.2, 53, 174.2, 71}},
        {5, "CKnobFlatLumen", {335, 145, 389, 199}},
        {9, "CKnobFlatLumen", {409, 80, 463, 134}},
        {10, "CKnobFlatLumen", {409, 145, 463, 199}},
        {11, "CKnobFlatLumen", {335, 80, 389, 134}},
        {14, "CKnobFlatLumen", {593.5, 344, 628.5, 379}},
        {29, "CMultiSwitch", {506.5, 401, 531.5, 415}},
        {31, "CSliderNano", {288, 438, 439, 460}},
        {33, "CGain2OnOff", {510.5, 438, 529.5, 457}},
        {37, "CMultiSwitch", {214.5, 179, 233.5, 198}},
    };
    for (float zoom : {1.0f, 3.0f}) {
        editortest::clearPreferences();
        PreferencesRegistry("Calvane").saveSkinSizeIndex(zoom);
        InstanceBench bench;
        ASSERT_TRUE(bench.open());
        EditorContentView& content = *bench.content();
        for (int i = 0; i < 39; ++i) {
            ASSERT_NE(content.getControl(i), nullptr) << i;
            EXPECT_EQ(content.getControl(i)->getTag(), i);
            EXPECT_EQ(content.getControl(i)->getListener(), &content);
        }
        const double f = ZoomableEditorController::getAbsoluteScalingFactorForZoomIndex(zoom);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", parameter " << c.index);
            const CControl& control = *content.getControl(c.index);
            EXPECT_STREQ(control.getClassName(), c.className);
            CRect expected = c.atOne;
            if (zoom != 1.0f && expected.getWidth() == 54.0) expected.inset(1.0, 1.0); // the painter's 52
            const CRect& size = control.getViewSize();
            EXPECT_NEAR(size.left, expected.left * (zoom == 1.0f ? 1.0 : f), 0.06 * f);
            EXPECT_NEAR(size.top, expected.top * (zoom == 1.0f ? 1.0 : f), 0.06 * f);
            EXPECT_NEAR(size.right, expected.right * (zoom == 1.0f ? 1.0 : f), 0.06 * f);
            EXPECT_NEAR(size.bottom, expected.bottom * (zoom == 1.0f ? 1.0 : f), 0.06 * f);
        }
    }
}

// Which controls are greyed out after a change, as the host sets the values one after another.
TEST_F(ContentView, ControlsAreUsableOnlyWhereTheirSettingsMakeThemCount) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, float>> settings; // one after the other, each taken at an idle
        std::vector<int> active;
        std::vector<int> inactive;
    };
    const std::vector<int> line1 = {2, 3, 6, 8, 9, 10, 11, 12, 35};
    const std::vector<int> line2 = {15, 16, 19, 21, 22, 23, 24, 25, 36};
    std::vector<int> line1AndAll = line1;
    line1AndAll.insert(line1AndAll.end(), {5, 7});
    const Case cases[] = {
        {"div only while the line modulates", {{6, 0.0f}, {35, 0.5f}}, {}, {7}},
        {"envelope away from its centre", {{6, 0.0f}, {35, 0.6f}}, {7}, {}},
        {"envelope just inside its centre", {{6, 0.0f}, {35, 0.515f}}, {}, {7}},
        {"depth above zero", {{35, 0.5f}, {6, 0.02f}}, {7}, {}},
        {"line 2's div", {{19, 0.0f}, {36, 0.5f}}, {}, {20}},
        {"rate only while the pitch shifts", {{11, 0.5f}}, {}, {5}},
        {"pitch shifting", {{11, 0.6f}}, {5}, {}},
        {"line 2's rate", {{24, 0.5f}}, {}, {18}},
        {"line 1 off greys all of it", {{6, 0.5f}, {11, 0.7f}, {4, 0.0f}}, {}, line1AndAll},
        {"line 1 on again", {{6, 0.5f}, {11, 0.7f}, {4, 0.0f}, {4, 1.0f}}, line1AndAll, {}},
        {"line 2 off leaves line 1", {{17, 0.0f}}, line1, line2},
        {"link Feeds greys line 2's feed", {{29, 1.0f}}, {8}, {21}},
        {"link Feeds off", {{29, 1.0f}, {29, 0.0f}}, {8, 21}, {}},
        {"link levels greys level 2", {{30, 1.0f}}, {13}, {26}},
        {"link levels off", {{30, 0.0f}}, {13, 26}, {}},
        // Depth, pitch and link arriving after the line switch (as at every open) leave an off line grey.
        {"line 1 off, then depth and pitch", {{4, 0.0f}, {6, 0.5f}, {35, 0.7f}, {11, 0.7f}}, {}, {5, 7}},
        {"line 2 off, then link Feeds off", {{29, 1.0f}, {17, 0.0f}, {29, 0.0f}}, {}, {21}},
        {"line 2 on with the feeds linked", {{29, 1.0f}, {17, 0.0f}, {17, 1.0f}}, {15}, {21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstanceBench bench;
        for (int on : {4, 17})
            bench.core->setParameterFromHost(static_cast<unsigned long>(on), 1.0f);
        ASSERT_TRUE(bench.open());
        for (const auto& [index, value] : c.settings) {
            bench.core->setParameterFromHost(static_cast<unsigned long>(index), value);
            bench.editor->idle();
        }
        const EditorContentView& content = *bench.content();
        for (int index : c.active)
            EXPECT_TRUE(isActive(content.getControl(index))) << index << " should be usable";
        for (int index : c.inactive)
            EXPECT_FALSE(isActive(content.getControl(index))) << index << " should be greyed";
    }
}

// "24" is there only while its line is synced; switching it refreshes the time knob's text.
TEST_F(ContentView, TripletsShowOnlyWhileSyncedAndChangeTheTimeText) {
    InstanceBench bench;
    bench.core->setParameterFromHost(EditorContentView::kSync1, 0.0f);
    bench.core->setParameterFromHost(EditorContentView::kSync2, 1.0f);
    ASSERT_TRUE(bench.open());
    EditorContentView& content = *bench.content();
    EXPECT_FALSE(content.getControl(37)->isVisible());
    EXPECT_TRUE(content.getControl(38)->isVisible());
    bench.core->setParameterFromHost(EditorContentView::kSync1, 1.0f);
    bench.editor->idle();
    EXPECT_TRUE(content.getControl(37)->isVisible());

    auto& time1 = static_cast<CKnobFlatLumen&>(*content.getControl(EditorContentView::kTime1));
    const std::string straight = time1.getString();
    CControl& triplets = *content.getControl(37);
    bench.window().click(triplets.getViewSize().getCenter());
    EXPECT_EQ(bench.host.lastAutomation(37), triplets.getValue());
    EXPECT_NE(std::string(time1.getString()), straight) << "24ths instead of 32nds";
    EXPECT_EQ(std::string(time1.getString()), content.getValueText(EditorContentView::kTime1));
}

// The time text follows a triplets switch whoever changes it: the host alone switching "triplets 1" or
// "triplets 2" changes the knob's text and the time entry field's from 32nds to 24ths and back.
TEST_F(ContentView, AHostChangeOfTripletsAloneChangesTheTimeText) {
    struct Line {
        int time, sync, triplets, field;
    };
    for (const Line line : {Line{2, 3, 37, 0}, Line{15, 16, 38, 1}}) {
        SCOPED_TRACE(line.triplets);
        InstanceBench bench;
        bench.core->setParameterFromHost(static_cast<unsigned long>(line.time), 0.104166664f);
        bench.core->setParameterFromHost(static_cast<unsigned long>(line.sync), 1.0f);
        bench.core->setParameterFromHost(static_cast<unsigned long>(line.triplets), 0.0f);
        ASSERT_TRUE(bench.open());
        EditorContentView& content = *bench.content();
        auto& time = static_cast<CKnobFlatLumen&>(*content.getControl(line.time));
        EXPECT_EQ(std::string(time.getString()), "4/32");
        for (const auto& [triplets, text] : {std::pair{1.0f, "3/24"}, std::pair{0.0f, "4/32"}}) {
            bench.core->setParameterFromHost(static_cast<unsigned long>(line.triplets), triplets);
            bench.editor->idle();
            EXPECT_EQ(std::string(time.getString()), text);
            EXPECT_EQ(content.getTimeEntryField(line.field)->getText(), text);
        }
    }
}

// A drag on "feedback 1" through the window reaches the host inside one gesture; with "link Feeds" on
// the line-2 knob follows on the panel and in the host.
TEST_F(ContentView, DraggingAKnobEditsItsParameterAndItsLinkedPartner) {
    for (float link : {0.0f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "link Feeds " << link);
        InstanceBench bench;
        bench.core->setParameterFromHost(8, 0.2f);
        bench.core->setParameterFromHost(21, 0.7f);
        bench.core->setParameterFromHost(29, link);
        ASSERT_TRUE(bench.open());
        const CControl& feed1 = *bench.content()->getControl(8);
        const CPoint centre = feed1.getViewSize().getCenter();
        bench.host.calls.clear();
        bench.window().mouseDown(centre);
        for (int step = 1; step <= 10; ++step)
            bench.window().mouseMoved(centre + CPoint(0, -4.0 * step), kLButton);
        bench.window().mouseUp(centre + CPoint(0, -40));
        const float expected = 0.2f + 40.0f / 200.0f;
        EXPECT_NEAR(bench.host.lastAutomation(8), expected, 1e-4);
        EXPECT_NEAR(feed1.getValue(), expected, 1e-4);
        ASSERT_FALSE(bench.host.calls.empty());
        EXPECT_EQ(bench.host.calls.front(), "begin 8");
        EXPECT_EQ(bench.host.calls.back(), "end 8");
        const float partner = link >= 0.5f ? expected : 0.7f;
        EXPECT_NEAR(bench.content()->getControl(21)->getValue(), partner, 1e-4);
        EXPECT_NEAR(bench.core->getPresetManager().getCurrentProgram()->getParameterValue(21), partner, 1e-4);
    }
}

// Meter 1 shows line 1's level in both bars and meter 2 line 2's, from the newest pair at idle; a zoom
// drops the peak hold. The hint blinks down a hundredth per tick.
TEST_F(ContentView, MetersFollowTheMeteringRecordAndTheHintBlinks) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    EditorContentView& content = *bench.content();
    CStereoPeaksView& meter1 = *content.getLevelMeter(0);
    CStereoPeaksView& meter2 = *content.getLevelMeter(1);
    EXPECT_NEAR(meter1.getViewSize().left, 565.0, 0.06);
    EXPECT_NEAR(meter1.getViewSize().top, 75.0, 0.06);
    EXPECT_NEAR(meter1.getViewSize().getWidth(), 19.0, 1e-9);
    EXPECT_NEAR(meter2.getViewSize().top, 255.0, 0.06);
    EXPECT_NEAR(meter2.getViewSize().getHeight(), 104.0, 1e-9);

    // The engine publishes the maxima of 1024 samples (power) at the next sample.
    auto publish = [&](float left, float right) {
        for (int sample = 0; sample <= 1024; ++sample)
            bench.core->getMeteringData().update(left, right);
    };
    publish(0.25f, 0.64f);
    bench.editor->idle();
    EXPECT_FLOAT_EQ(meter1.getLeftLevel(), 0.5f);
    EXPECT_FLOAT_EQ(meter1.getRightLevel(), 0.5f);
    EXPECT_FLOAT_EQ(meter2.getLeftLevel(), 0.8f);
    EXPECT_FLOAT_EQ(meter2.getRightLevel(), 0.8f);
    bench.editor->idle(); // no new pair: the levels stay
    EXPECT_FLOAT_EQ(meter2.getLeftLevel(), 0.8f);

    publish(1.0f, 1.0f);
    bench.editor->idle();
    bench.window().renderAll();
    EXPECT_LT(meter1.getLeftPeakY(), meter1.getViewSize().bottom - 2.0);
    bench.editor->getToolBarListener().handleZoom(3.0f);
    EXPECT_DOUBLE_EQ(meter1.getLeftPeakY(), meter1.getViewSize().bottom - 2.0);

    CDisplayBitmap* hint = content.getHint();
    ASSERT_NE(hint, nullptr);
    hint->blinkAlpha = 0.5f;
    bench.editor->idle();
    EXPECT_FLOAT_EQ(hint->blinkAlpha, 0.49f);
    hint->blinkAlpha = 0.005f;
    bench.editor->idle();
    EXPECT_FLOAT_EQ(hint->blinkAlpha, 1.0f);
    // Only the open hint is repainted for its blink.
    bench.window().render();
    bench.editor->idle();
    EXPECT_FALSE(hint->isDirty());
    bench.window().click(hint->getViewSize().getCenter());
    ASSERT_TRUE(hint->isOpen());
    bench.window().render();
    bench.editor->idle();
    EXPECT_TRUE(hint->isDirty());
}

TEST(TimeEntry, MillisecondsBecomeTheNormalisedDelayTime) {
    struct Case {
        const char* text;
        float value;
    };
    for (const Case& c :
         {Case{"750", 0.375f}, Case{"3000", 1.0f}, Case{"2000", 1.0f}, Case{"-5", 0.0f}, Case{"abc", 0.0f},
          Case{"", 0.0f}, Case{"  12.5", 0.00625f}, Case{"+500", 0.25f}, Case{"250 ms", 0.125f},
          Case{"1e3", 0.5f}, Case{"0,5", 0.0f}, Case{"nan", 0.0f}, Case{"inf", 1.0f}, Case{"-inf", 0.0f},
          // Read as strtod does in the "C" locale: beyond the range is infinite, hexadecimal digits count,
          // any leading white space is skipped.
          Case{"1e400", 1.0f}, Case{"-1e400", 0.0f}, Case{"0x10", 0.008f}, Case{"\n750", 0.375f},
          Case{"\t\v 750", 0.375f}}) {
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
    for (int i = 0; i < bench.frame()->getNbViews(); ++i)
        EXPECT_EQ(dynamic_cast<CMovieButton*>(bench.frame()->getView(i)), nullptr) << "view " << i;
}

} // namespace
