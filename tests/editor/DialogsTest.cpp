// The editor's dialogues through the headless frame's injected input: the save dialogue with its
// button and message boxes over a real preset manager, the message box's answers, the timed response
// on a hand-driven clock, the log viewer's "Save Log", and the credits' link.

#include "EditorTestBench.h"

#include "CDataBrowser.h"
#include "CSimpleLabel.h"
#include "CTextButton.h"
#include "CTextEdit.h"
#include "FileSelectorPanel.h"
#include "Logger.h"
#include "MultiActionDialog.h"
#include "MultiActionDialogButton.h"
#include "PresetManager.h"
#include "Program.h"
#include "SaveDialog.h"
#include "ScaledFontFactory.h"
#include "StringsViewer.h"
#include "TestEnvironment.h"
#include "ToolkitTestSupport.h"
#include "cCustomDialogue.h"
#include "cMessageDialogue.h"
#include "cTimedResponse.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using editortest::InstanceBench;

CPoint centreOf(const CView* view) {
    return view->translateToFrame(view->getViewSize()).getCenter();
}

CKeyCode key(VirtualKey virt) {
    return CKeyCode{0, virt, {}};
}

// Stands in for the toolbar: fills the dialogue in when the button opens it, records what it hears.
class SaveButtonListener : public IControlListener {
public:
    void valueChanged(CControl* control) override {
        values.push_back(control->getValue());
        if (control->getValue() == control->getMax())
            button->setText("Save preset as user preset named:", suggestedName.c_str());
    }
    MultiActionDialogButton* button = nullptr;
    std::string suggestedName;
    std::vector<float> values;
};

// The messages boxes of a save dialogue that are still shown.
std::vector<cMessageDialogue*> shownMessageBoxes(const MultiActionDialog& dialog) {
    std::vector<cMessageDialogue*> shown;
    for (int i = 0; i < dialog.getNbViews(); ++i)
        if (auto* box = dynamic_cast<cMessageDialogue*>(dialog.getView(i));
            box != nullptr && box->isVisible())
            shown.push_back(box);
    return shown;
}

class SaveDialogTest : public testing::Test {
protected:
    void SetUp() override {
        editortest::clearPreferences();
        toolkittest::registerTestFonts();
        bench.emplace();
        ASSERT_TRUE(bench->open());
        frame = bench->frame();
        dialog = new SaveDialog(frame->getViewSize(), manager(), "Save new user preset",
                                "Overwrite current preset with same name");
        button = new MultiActionDialogButton(CRect(500, 600, 560, 620), &listener, -1, "save", dialog);
        listener.button = button;
        frame->addView(button);
    }

    PresetManager& manager() { return bench->core->getPresetManager(); }

    // Saves a copy of the current program as a user preset and makes it current.
    void addUserPreset(const std::string& name) {
        auto copy = manager().copyCurrentProgram(name);
        ASSERT_TRUE(manager().saveNew(copy.get(), ""));
        manager().addProgram(std::move(copy), true);
    }

    void openDialog(const std::string& suggestedName) {
        listener.suggestedName = suggestedName;
        listener.values.clear();
        bench->window().click(centreOf(button));
        ASSERT_EQ(frame->getModalView(), dialog);
    }

    void typeName(const char* name) {
        ASSERT_EQ(frame->getFocusView(), dialog->getTextField()); // ready for typing when shown
        for (int i = 0; i < 60; ++i)
            bench->window().keyDown(key(VirtualKey::kBackspace));
        bench->window().typeText(name);
    }

    void press(CView* view) { bench->window().click(centreOf(view)); }

    bool isOpen() const { return frame->getModalView() == dialog; }

    std::optional<InstanceBench> bench;
    CFrame* frame = nullptr;
    SaveDialog* dialog = nullptr;
    MultiActionDialogButton* button = nullptr;
    SaveButtonListener listener;
};

// A new name closes the dialogue with a result: the listener hears the closing (value back at minimum)
// and reads the typed name; nothing reaches the host as a parameter gesture.
TEST_F(SaveDialogTest, ANewNameClosesWithTheTypedName) {
    ASSERT_TRUE(manager().getCurrentProgram()->isFactoryPreset());
    openDialog("Tape user edit");
    EXPECT_EQ(dialog->getText(), "Tape user edit");
    EXPECT_EQ(dialog->getLabel()->getString(), "Save preset as user preset named:");
    EXPECT_FALSE(dialog->getActionButton(1)->isVisible())
        << "a factory preset has no file of its own to overwrite";
    EXPECT_TRUE(dialog->getActionButton(0)->isVisible());

    typeName("Fresh take");
    press(dialog->getActionButton(0));
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(dialog->getText(), "Fresh take");
    EXPECT_FALSE(dialog->getOverwrite());
    EXPECT_EQ(button->getValue(), button->getMin());
    EXPECT_TRUE(bench->host.calls.empty()) << bench->host.calls.front();
    bench->window().render();
}

TEST_F(SaveDialogTest, CancelClosesWithoutAResult) {
    openDialog("anything");
    press(dialog->getCancelButton());
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(listener.values, std::vector<float>{1.0f});
    EXPECT_EQ(button->getValue(), button->getMin());

    // Pressing the button again shows the same dialogue again.
    openDialog("again");
    EXPECT_EQ(dialog->getText(), "again");
    // The overwrite action of a factory preset, were it reached, closes as cancelled.
    EXPECT_FALSE(dialog->handleActionPressed(1, 0.0f));
    EXPECT_FALSE(dialog->getOverwrite());
}

// The name of another user preset is refused with a message; the dialogue stays for another name.
TEST_F(SaveDialogTest, TheNameOfAnotherUserPresetIsRefused) {
    addUserPreset("Other");
    addUserPreset("Mine");
    openDialog("Mine");
    typeName("Other");
    press(dialog->getActionButton(0));
    auto boxes = shownMessageBoxes(*dialog);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getMessage(), SaveDialog::kNameInUseMessage);
    EXPECT_EQ(boxes[0]->getAnswerId(), nullptr);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(listener.values, std::vector<float>{1.0f});

    bench->window().click(CPoint(10, 630)); // anywhere: the message goes, the dialogue stays
    EXPECT_TRUE(shownMessageBoxes(*dialog).empty());
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(listener.values, std::vector<float>{1.0f});

    bench->window().click(centreOf(dialog->getTextField()));
    typeName("Third");
    press(dialog->getActionButton(0));
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(dialog->getText(), "Third");
}

// A user preset saved under its unchanged name asks first: NO keeps the dialogue, YES overwrites.
TEST_F(SaveDialogTest, AnUnchangedUserPresetNameAsksBeforeOverwriting) {
    addUserPreset("Mine");
    openDialog("Mine");
    EXPECT_TRUE(dialog->getActionButton(1)->isVisible());

    press(dialog->getActionButton(0));
    auto boxes = shownMessageBoxes(*dialog);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->getMessage(), SaveDialog::kNameUnchangedQuestion);
    EXPECT_EQ(boxes[0]->getAnswerId(), SaveDialog::kOverwrite);
    bench->window().click(boxes[0]->translateToFrame(boxes[0]->getBox()).getTopLeft() + CPoint(5, 5));
    EXPECT_EQ(shownMessageBoxes(*dialog).size(), 1u) << "only YES and NO answer";
    bench->window().click(boxes[0]->translateToFrame(boxes[0]->getNoRect()).getCenter());
    EXPECT_TRUE(shownMessageBoxes(*dialog).empty());
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(listener.values, std::vector<float>{1.0f});

    press(dialog->getActionButton(0));
    boxes = shownMessageBoxes(*dialog);
    ASSERT_EQ(boxes.size(), 1u);
    bench->window().click(boxes[0]->translateToFrame(boxes[0]->getYesRect()).getCenter());
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(boxes[0]->isAnswered());
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_TRUE(dialog->getOverwrite());

    // Shown again, the choice starts cleared; the overwrite action sets it without asking.
    openDialog("Mine");
    EXPECT_FALSE(dialog->getOverwrite());
    press(dialog->getActionButton(1));
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(dialog->getOverwrite());
    EXPECT_EQ(listener.values, (std::vector<float>{1.0f, 0.0f}));
}

// After a zoom the toolbar hands the dialogue the new frame rectangle: its box follows.
TEST_F(SaveDialogTest, TheBoxFollowsTheDisplayArea) {
    const CRect reference(0, 0, 752, 464);
    button->setDisplayArea(reference);
    const CRect box = dialog->getBox()->getViewSize();
    EXPECT_NEAR(box.left, 108.6, 0.05);
    EXPECT_NEAR(box.top, 70.6, 0.05);
    EXPECT_NEAR(box.right, 394.4, 0.1);
    EXPECT_NEAR(box.bottom, 251.5, 0.05);
    button->setDisplayArea(CRect(0, 0, 752 * 1.98, 464 * 1.98));
    const CRect zoomed = dialog->getBox()->getViewSize();
    EXPECT_NEAR(zoomed.left, 1.98 * box.left, 1e-6);
    EXPECT_NEAR(zoomed.getHeight(), 1.98 * box.getHeight(), 1e-6);
    // Every button stays inside the box.
    for (CView* control :
         {static_cast<CView*>(dialog->getActionButton(0)), static_cast<CView*>(dialog->getActionButton(1)),
          static_cast<CView*>(dialog->getCancelButton())})
        EXPECT_LE(control->getViewSize().bottom, zoomed.getHeight());
}

// ------------------------------------------------------------------------------------------ message box

class RecordingDependent : public CBaseObject {
public:
    CMessageResult notify(CBaseObject*, IdStringPtr message) override {
        messages.push_back(message);
        return kMessageNotified;
    }
    std::vector<IdStringPtr> messages;
};

TEST(MessageDialogue, APlainMessageGoesOnAnyLeftClickAQuestionOnlyOnItsAnswers) {
    toolkittest::registerTestFonts();
    toolkittest::HeadlessFrameFixture fixture(CRect(0, 0, 752, 464));
    RecordingDependent dependent;

    auto* plain = new cMessageDialogue(CRect(0, 0, 752, 464), "Just so you know", nullptr, &dependent);
    fixture.frame().addView(plain);
    EXPECT_TRUE(plain->getYesRect().isEmpty());
    fixture.window().click(CPoint(3, 3), kRButton);
    EXPECT_TRUE(plain->isVisible()) << "the right button does nothing";
    fixture.window().click(CPoint(3, 3));
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(dependent.messages, std::vector<IdStringPtr>{cMessageDialogue::kAnswerNo});

    // The answer is told by identity: a text equal to an identifier is not that identifier.
    static const char kOwnAnswer[] = "Yes";
    dependent.messages.clear();
    auto* question = new cMessageDialogue(CRect(0, 0, 752, 464), "Really?", kOwnAnswer, &dependent);
    fixture.frame().addView(question);
    for (const CPoint& elsewhere : {CPoint(3, 3), question->getBox().getCenter()})
        fixture.window().click(elsewhere);
    EXPECT_TRUE(question->isVisible());
    EXPECT_TRUE(dependent.messages.empty());
    fixture.window().click(question->getYesRect().getCenter()); // clickable before it was ever drawn
    EXPECT_FALSE(question->isVisible());
    EXPECT_TRUE(question->isAnswered());
    ASSERT_EQ(dependent.messages.size(), 1u);
    EXPECT_EQ(dependent.messages[0], kOwnAnswer);
    EXPECT_NE(dependent.messages[0], cMessageDialogue::kAnswerYes);

    question->setVisible(true);
    fixture.window().click(question->getNoRect().getCenter());
    EXPECT_FALSE(question->isAnswered());
    EXPECT_EQ(dependent.messages.back(), cMessageDialogue::kAnswerNo);
    fixture.frame().removeAll();

    // On its own as the frame's modal view, an answered box gives the slot up: the panel takes clicks again.
    auto* modal = new cMessageDialogue(CRect(0, 0, 752, 464), "Saved", nullptr);
    ASSERT_TRUE(fixture.frame().setModalView(modal));
    fixture.window().click(CPoint(400, 400));
    EXPECT_EQ(fixture.frame().getModalView(), nullptr);
}

// --------------------------------------------------------------------------------------- timed response

class TimedResponseTest : public testing::Test {
protected:
    void SetUp() override { toolkittest::registerTestFonts(); }

    cTimedResponse* showTimed(int ticks) {
        auto* timed = new cTimedResponse(CRect(25, 90, 727, 374), "Zoom changed", ticks);
        EXPECT_TRUE(fixture.frame().setModalView(timed));
        return timed;
    }
    void runFor(std::uint64_t ms) {
        for (std::uint64_t t = 0; t < ms; t += 50) {
            clock.advance(50);
            fixture.frame().idle();
        }
    }

    toolkittest::ManualClock clock; // before the frame: its timers read this clock
    toolkittest::HeadlessFrameFixture fixture{CRect(0, 0, 752, 464)};
};

TEST_F(TimedResponseTest, CountsDownHalfSecondsAndClosesAfterTwoAndAHalf) {
    cTimedResponse* timed = showTimed(5);
    EXPECT_EQ(timed->getCounter(), 5);
    std::vector<int> counts;
    for (int tick = 0; tick < 4; ++tick) {
        runFor(500);
        counts.push_back(timed->getCounter());
    }
    EXPECT_EQ(counts, (std::vector<int>{4, 3, 2, 1}));
    runFor(450);
    EXPECT_EQ(fixture.frame().getModalView(), timed) << "still up at 2.45 s";
    runFor(50);
    EXPECT_EQ(fixture.frame().getModalView(), nullptr);
}

TEST_F(TimedResponseTest, AClickClosesAtOnceAndALaterModalViewOutlivesIt) {
    cTimedResponse* timed = showTimed(5);
    runFor(500);
    fixture.window().click(CPoint(700, 300));
    EXPECT_EQ(fixture.frame().getModalView(), nullptr);
    runFor(3000); // its timer is gone with it: nothing else is cleared

    // A view made modal while a timed response is shown (not through its slot) stays when it ends.
    auto* other = new CView(CRect(0, 0, 10, 10));
    timed = new cTimedResponse(CRect(0, 0, 752, 464), "Saved", 5);
    fixture.frame().addView(timed);
    ASSERT_TRUE(fixture.frame().setModalView(other));
    runFor(2500);
    EXPECT_EQ(fixture.frame().getModalView(), other);
    EXPECT_FALSE(fixture.frame().isChild(timed));
}

// ------------------------------------------------------------------------------------------- log viewer

class StringsViewerTest : public testing::Test {
protected:
    void SetUp() override {
        toolkittest::registerTestFonts();
        for (const char* line : {"Preset file broken.yaml could not be read", "  line 3: expected a mapping",
                                 "Theme file odd.yaml has no Appearance"})
            logger.addMessage(line);
    }

    StringsViewer* showViewer() {
        auto* viewer = new StringsViewer(&fixture.frame(), "[ Diagnostic log ]", logger, &fonts);
        EXPECT_TRUE(fixture.frame().setModalView(viewer));
        return viewer;
    }
    void clickSave(StringsViewer& viewer) {
        fixture.window().click(viewer.getBackgroundView()->getSaveRect().getCenter());
    }
    // Names the file in the running "Save Log" panel.
    void chooseFile(StringsViewer& viewer, const fs::path& path) {
        ASSERT_NE(viewer.getFileSelector(), nullptr);
        FileSelectorPanel& panel = *viewer.getFileSelector()->getPanel();
        fixture.window().click(centreOf(panel.getNameField()));
        for (int i = 0; i < 80; ++i)
            fixture.window().keyDown(key(VirtualKey::kBackspace));
        fixture.window().typeText(path.c_str());
        fixture.window().keyDown(key(VirtualKey::kReturn));
    }

    Platform::Logger logger;
    ScaledFontFactory fonts{"Arial", 0};
    toolkittest::HeadlessFrameFixture fixture{CRect(0, 0, 752, 464)};
    fs::path folder = testsupport::makeTemporaryFolder("log-viewer");
};

TEST_F(StringsViewerTest, ListsTheLogAndScrollsSidewaysOnlyForLongLines) {
    StringsViewer* viewer = showViewer();
    EXPECT_EQ(viewer->getDataSource()->getStringList(), logger.getMessages());
    const CRect list = viewer->getDataBrowser()->getViewSize();
    EXPECT_NEAR(list.left, 99.3, 0.05);
    EXPECT_NEAR(list.top, 109.5, 0.05);
    EXPECT_NEAR(list.right, 652.7, 0.05);
    EXPECT_NEAR(list.bottom, 354.5, 0.05);
    EXPECT_EQ(viewer->getDataBrowser()->getHorizontalScrollbar(), nullptr);
    EXPECT_NE(viewer->getDataBrowser()->getVerticalScrollbar(), nullptr);

    logger.addMessage(std::string(200, 'w'));
    viewer = showViewer();
    EXPECT_GT(viewer->getDataSource()->getWidestLineWidth(), list.getWidth());
    EXPECT_NE(viewer->getDataBrowser()->getHorizontalScrollbar(), nullptr);

    fixture.window().click(viewer->getBackgroundView()->getOkRect().getCenter());
    EXPECT_EQ(fixture.frame().getModalView(), nullptr);
}

TEST_F(StringsViewerTest, SaveLogWritesTheLinesToTheChosenFile) {
    StringsViewer* viewer = showViewer();
    fixture.window().click(CPoint(80, 90)); // inside the box, on no button: swallowed
    EXPECT_EQ(viewer->getFileSelector(), nullptr);
    clickSave(*viewer);
    CNewFileSelector* selector = viewer->getFileSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->isRunning());
    EXPECT_EQ(selector->getTitle(), "Save Log");
    EXPECT_EQ(selector->getStyle(), CNewFileSelector::kSelectSaveFile);
    EXPECT_EQ(selector->getDefaultSaveName().rfind(".txt"), selector->getDefaultSaveName().size() - 4);
    ASSERT_NE(selector->getDefaultExtension(), nullptr);
    EXPECT_EQ(*selector->getDefaultExtension(), CFileExtension("Text file", "txt"));

    chooseFile(*viewer, folder / "diagnostics"); // the extension is added
    std::ifstream written(folder / "diagnostics.txt");
    std::stringstream text;
    text << written.rdbuf();
    EXPECT_EQ(text.str(), "Preset file broken.yaml could not be read\n  line 3: expected a mapping\n"
                          "Theme file odd.yaml has no Appearance\n");
    EXPECT_EQ(fixture.frame().getModalView(), viewer) << "the viewer stays after saving";
}

TEST_F(StringsViewerTest, AFailedSaveIsReportedAndACancelledOneDoesNothing) {
    StringsViewer* viewer = showViewer();
    clickSave(*viewer);
    fixture.window().keyDown(key(VirtualKey::kEscape));
    EXPECT_EQ(fixture.frame().getModalView(), viewer);
    EXPECT_TRUE(fs::is_empty(folder));

    clickSave(*viewer);
    chooseFile(*viewer, folder / "no such folder" / "log.txt");
    auto* error = dynamic_cast<cCustomDialogue*>(fixture.frame().getModalView());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getTitle(), "Error");
    EXPECT_EQ(error->getLines(), std::vector<std::string>{"Could not save to selected file name"});
    fixture.window().render();

    fixture.window().click(CPoint(10, 10)); // dismissed anywhere; the log comes back to try again
    EXPECT_EQ(fixture.frame().getModalView(), viewer);
}

// ---------------------------------------------------------------------------------------------- credits

// The manual's link opens the document and leaves the credits up; any other click closes them.
TEST(CustomDialogue, TheManualLinkLeavesTheCreditsOpen) {
    toolkittest::registerTestFonts();
    const fs::path folder = testsupport::makeTemporaryFolder("credits");
    const fs::path record = folder / "opened.txt";
    fs::create_directories(folder / "bin");
    std::ofstream(folder / "bin" / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" << record.string() << ".part\"\nmv \"" << record.string()
        << ".part\" \"" << record.string() << "\"\n";
    fs::permissions(folder / "bin" / "xdg-open", fs::perms::owner_all);
    const std::string savedPath = std::getenv("PATH");
    setenv("PATH", ((folder / "bin").string() + ":" + savedPath).c_str(), 1);

    toolkittest::HeadlessFrameFixture fixture(CRect(0, 0, 752, 464));
    const char* lines[] = {"Calvane", "Version 1.0.0"};
    auto* credits =
        new cCustomDialogue(CRect(0, 0, 752, 464), "Credits", lines, 2, "Docs+PNGs/Calvane.html", nullptr);
    ASSERT_TRUE(fixture.frame().setModalView(credits));
    fixture.window().render();
    ASSERT_FALSE(credits->getLinkRect().isEmpty());
    fixture.window().click(credits->getLinkRect().getCenter());
    EXPECT_EQ(fixture.frame().getModalView(), credits);
    bool opened = false;
    for (int i = 0; i < 200 && !opened; ++i) { // the stand-in opener runs as a process of its own
        opened = fs::exists(record);
        if (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(opened);
    std::ifstream in(record);
    std::string path;
    std::getline(in, path);
    EXPECT_EQ(path, credits->getLinkTarget());

    fixture.window().click(credits->getOkRect().getCenter() + CPoint(0, -100));
    EXPECT_EQ(fixture.frame().getModalView(), nullptr);
}

} // namespace
