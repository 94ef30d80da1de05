// Saving presets from the toolbar with files in the test's temporary home, the timed messages that
// follow saves and zoom steps (on a hand-driven clock), the diagnostic log and the old-bank conversion.
// Index: helpers · prompt · new user presets · overwriting · failures · timed messages · logs

#include "EditorTestBench.h"
#include "ToolBarTestSupport.h"

#include "../platform/ScopedFileSizeLimit.h"
#include "CKickTwiceZoom.h"
#include "CNewFileSelector.h"
#include "CSimpleLabel.h"
#include "CTextButton.h"
#include "CTextEdit.h"
#include "FileSelectorPanel.h"
#include "MultiActionDialogButton.h"
#include "SaveDialog.h"
#include "StringsViewer.h"
#include "cMessageDialogue.h"
#include "cTimedResponse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using editortest::InstanceBench;
using namespace toolbartest;

class ToolBarSave : public ToolBarFixture {};

// ---------------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------------

CPoint centreInFrame(const CView& view) {
    return view.translateToFrame(view.getViewSize()).getCenter();
}

// Clicks "save"; the dialog is then the frame's modal view.
SaveDialog& openSaveDialog(InstanceBench& bench) {
    ToolBar& toolBar = bench.editor->getToolBar();
    bench.window().click(toolBar.getSaveButton()->getViewSize().getCenter());
    EXPECT_EQ(bench.frame()->getModalView(), toolBar.getSaveDialog());
    return *toolBar.getSaveDialog();
}

// Replaces the field's text by typing, as a user does.
void typeName(InstanceBench& bench, SaveDialog& dialog, const std::string& name) {
    CTextEdit& field = *dialog.getTextField();
    bench.window().click(centreInFrame(field));
    bench.window().keyDown(CKeyCode{0, VirtualKey::kEnd, 0});
    for (std::size_t i = field.getText().size() + 2; i > 0; --i)
        bench.window().keyDown(CKeyCode{0, VirtualKey::kBackspace, 0});
    bench.window().typeText(name.c_str());
    bench.window().keyDown(CKeyCode{0, VirtualKey::kReturn, 0});
}

void pressAction(InstanceBench& bench, SaveDialog& dialog, int index) {
    CTextButton* button = dialog.getActionButton(index);
    ASSERT_NE(button, nullptr);
    bench.window().click(centreInFrame(*button));
}

// The message box the dialog put up and still shows, or null.
cMessageDialogue* shownMessageBox(SaveDialog& dialog) {
    for (int i = dialog.getNbViews() - 1; i >= 0; --i)
        if (auto* box = dynamic_cast<cMessageDialogue*>(dialog.getView(i));
            box != nullptr && box->isVisible())
            return box;
    return nullptr;
}

std::string shownMessage(InstanceBench& bench) {
    auto* response = dynamic_cast<cTimedResponse*>(bench.frame()->getModalView());
    return response != nullptr ? response->getMessage() : "";
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> userPresetFiles() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(userPresetsFolder()))
        names.insert(entry.path().filename().string());
    return names;
}

// Edits the current program and saves it as a new user preset under that name.
void saveAsNewUserPreset(InstanceBench& bench, const std::string& name) {
    editKnob(bench, kFeed1);
    SaveDialog& dialog = openSaveDialog(bench);
    typeName(bench, dialog, name);
    pressAction(bench, dialog, 0);
}

// ---------------------------------------------------------------------------------------------------
// Prompt
// ---------------------------------------------------------------------------------------------------

TEST_F(ToolBarSave, PromptAndSuggestedNameFollowTheKindOfPreset) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    const std::string factoryName = bench.core->getPresetManager().getCurrentProgram()->getName();
    struct Case {
        const char* what;
        bool edit;
        const char* prompt;
        std::string name;
        bool overwriteOffered;
    };
    {
        SaveDialog& dialog = openSaveDialog(bench);
        EXPECT_EQ(dialog.getLabel()->getString(), "Save factory preset as user preset named:");
        EXPECT_EQ(dialog.getTextField()->getText(), factoryName + " user edit");
        EXPECT_FALSE(dialog.getActionButton(1)->isVisible());
        bench.window().click(centreInFrame(*dialog.getCancelButton()));
        EXPECT_EQ(bench.frame()->getModalView(), nullptr);
    }
    editKnob(bench, kFeed1);
    {
        SaveDialog& dialog = openSaveDialog(bench);
        EXPECT_EQ(dialog.getLabel()->getString(), "Save edited factory preset as user preset named:");
        EXPECT_EQ(dialog.getTextField()->getText(), factoryName + " user edit");
        typeName(bench, dialog, "Mine");
        pressAction(bench, dialog, 0);
    }
    bench.editor->idle();
    bench.frame()->setModalView(nullptr);
    {
        SaveDialog& dialog = openSaveDialog(bench);
        EXPECT_EQ(dialog.getLabel()->getString(), "Save user preset as preset named:");
        EXPECT_EQ(dialog.getTextField()->getText(), "Mine");
        EXPECT_TRUE(dialog.getActionButton(1)->isVisible());
    }
}

// ---------------------------------------------------------------------------------------------------
// New user presets
// ---------------------------------------------------------------------------------------------------

TEST_F(ToolBarSave, ANewUserPresetIsWrittenListedSelectedAndStaysAcrossOpens) {
    {
        InstanceBench bench;
        ASSERT_TRUE(bench.open());
        ToolBar& toolBar = bench.editor->getToolBar();
        PresetManager& presets = bench.core->getPresetManager();
        Program* factoryProgram = presets.getCurrentProgram();
        const float editedValue = [&] {
            editKnob(bench, kFeed1);
            return factoryProgram->getParameterValue(kFeed1);
        }();
        SaveDialog& dialog = openSaveDialog(bench);
        typeName(bench, dialog, "Night Echo");
        pressAction(bench, dialog, 0);

        EXPECT_EQ(shownMessage(bench), "New preset was saved with the name \"Night Echo\"");
        EXPECT_EQ(userPresetFiles(), std::set<std::string>{"Night Echo.yaml"});
        const std::string file = fileText(userPresetsFolder() / "Night Echo.yaml");
        EXPECT_NE(file.find("name: Night Echo"), std::string::npos) << file;

        const Program* saved = presets.getCurrentProgram();
        EXPECT_EQ(saved->getName(), "Night Echo");
        EXPECT_FALSE(saved->isFactoryPreset());
        EXPECT_FLOAT_EQ(saved->getParameterValue(kFeed1), editedValue);
        EXPECT_EQ(toolBar.getCategoryMenu()->getCurrent()->getTitle(), PresetManager::kUserPresetsCategory);
        EXPECT_EQ(toolBar.getPresetMenu()->getCurrent()->getTitle(), "Night Echo");
        EXPECT_EQ(toolBar.getCompareLabel()->getFontColour(), kGrey);
        // The factory preset keeps its own values; its edits went into the new preset.
        EXPECT_FALSE(factoryProgram->isDirty());

        bench.editor->close();
        ASSERT_TRUE(bench.open());
        EXPECT_EQ(bench.editor->getToolBar().getCategoryMenu()->getCurrent()->getTitle(),
                  PresetManager::kUserPresetsCategory);
        EXPECT_EQ(bench.editor->getToolBar().getPresetMenu()->getCurrent()->getTitle(), "Night Echo");
    }
    // A new instance reads it from the user folder and the menus offer it.
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    ToolBar& toolBar = bench.editor->getToolBar();
    choose(bench.window(), *toolBar.getCategoryMenu(), PresetManager::kUserPresetsCategory);
    EXPECT_EQ(titles(*toolBar.getPresetMenu()), std::vector<std::string>{"Night Echo"});
    EXPECT_EQ(bench.core->getPresetManager().getCurrentProgram()->getName(), "Night Echo");
}

// ---------------------------------------------------------------------------------------------------
// Overwriting
// ---------------------------------------------------------------------------------------------------

TEST_F(ToolBarSave, TheUnchangedNameAsksAndOnlyYesOverwrites) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    ToolBar& toolBar = bench.editor->getToolBar();
    saveAsNewUserPreset(bench, "Keeper");
    bench.frame()->setModalView(nullptr);
    const fs::path file = userPresetsFolder() / "Keeper.yaml";
    const std::string before = fileText(file);

    editKnob(bench, kFeed1);
    EXPECT_EQ(toolBar.getCompareLabel()->getFontColour(), kRed);
    SaveDialog& dialog = openSaveDialog(bench);
    pressAction(bench, dialog, 0); // the suggested name is the preset's own
    cMessageDialogue* question = shownMessageBox(dialog);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getMessage(), "Name hasn't changed, overwrite current preset?");
    bench.window().render(); // places YES and NO
    bench.window().click(question->getNoRect().getCenter());
    EXPECT_EQ(bench.frame()->getModalView(), &dialog);
    EXPECT_EQ(fileText(file), before);

    pressAction(bench, dialog, 0);
    question = shownMessageBox(dialog);
    ASSERT_NE(question, nullptr);
    bench.window().render();
    bench.window().click(question->getYesRect().getCenter());
    EXPECT_EQ(shownMessage(bench), "Preset \"Keeper\" has been overwritten");
    EXPECT_NE(fileText(file), before);
    EXPECT_EQ(userPresetFiles(), std::set<std::string>{"Keeper.yaml"});
    EXPECT_FALSE(toolBar.isModified());
    EXPECT_EQ(toolBar.getCompareLabel()->getFontColour(), kGrey);
}

TEST_F(ToolBarSave, TheOverwriteActionWritesTheUserPresetsOwnFile) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    saveAsNewUserPreset(bench, "Direct");
    bench.frame()->setModalView(nullptr);
    const std::string before = fileText(userPresetsFolder() / "Direct.yaml");
    editKnob(bench, kFeed1);
    SaveDialog& dialog = openSaveDialog(bench);
    pressAction(bench, dialog, 1);
    EXPECT_EQ(shownMessage(bench), "Preset \"Direct\" has been overwritten");
    EXPECT_NE(fileText(userPresetsFolder() / "Direct.yaml"), before);
    EXPECT_EQ(userPresetFiles(), std::set<std::string>{"Direct.yaml"});
}

TEST_F(ToolBarSave, ANameOfAnotherUserPresetIsRefusedAndNothingIsWritten) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    saveAsNewUserPreset(bench, "First");
    bench.frame()->setModalView(nullptr);
    saveAsNewUserPreset(bench, "Second");
    bench.frame()->setModalView(nullptr);
    const std::string first = fileText(userPresetsFolder() / "First.yaml");
    const std::size_t programs =
        bench.core->getPresetManager().getProgramsInCategory(PresetManager::kUserPresetsCategory).size();

    editKnob(bench, kFeed1);
    SaveDialog& dialog = openSaveDialog(bench);
    typeName(bench, dialog, "First");
    pressAction(bench, dialog, 0);
    cMessageDialogue* refusal = shownMessageBox(dialog);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->getMessage(),
              "Name already used for different user preset. Please choose another name.");
    EXPECT_EQ(bench.frame()->getModalView(), &dialog);
    bench.window().click(CPoint(300, 300)); // dismisses the message; the dialog stays
    EXPECT_EQ(bench.frame()->getModalView(), &dialog);
    EXPECT_EQ(fileText(userPresetsFolder() / "First.yaml"), first);
    EXPECT_EQ(userPresetFiles(), (std::set<std::string>{"First.yaml", "Second.yaml"}));
    EXPECT_EQ(
        bench.core->getPresetManager().getProgramsInCategory(PresetManager::kUserPresetsCategory).size(),
        programs);
    EXPECT_EQ(bench.core->getPresetManager().getCurrentProgram()->getName(), "Second");
}

// ---------------------------------------------------------------------------------------------------
// Failures
// ---------------------------------------------------------------------------------------------------

// A folder that takes no files (read-only; root ignores that, so writes are also made to fail there).
TEST_F(ToolBarSave, AFailingSaveIsReportedAndLosesNoFile) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    saveAsNewUserPreset(bench, "Safe");
    bench.frame()->setModalView(nullptr);
    const std::string safe = fileText(userPresetsFolder() / "Safe.yaml");
    PresetManager& presets = bench.core->getPresetManager();
    const std::size_t programs = presets.getProgramsInCategory(PresetManager::kUserPresetsCategory).size();

    fs::permissions(userPresetsFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        std::optional<ScopedFileSizeLimit> noWrites;
        if (geteuid() == 0) noWrites.emplace(0);
        editKnob(bench, kFeed1);
        SaveDialog& dialog = openSaveDialog(bench);
        typeName(bench, dialog, "Doomed");
        pressAction(bench, dialog, 0);
    }
    fs::permissions(userPresetsFolder(), fs::perms::owner_all);
    EXPECT_EQ(shownMessage(bench), "Failed to copy preset Doomed");
    EXPECT_EQ(userPresetFiles(), std::set<std::string>{"Safe.yaml"});
    EXPECT_EQ(fileText(userPresetsFolder() / "Safe.yaml"), safe);
    EXPECT_EQ(presets.getProgramsInCategory(PresetManager::kUserPresetsCategory).size(), programs);
    EXPECT_EQ(presets.getCurrentProgram()->getName(), "Safe");
    EXPECT_TRUE(bench.editor->getToolBar().isModified()); // the edits are still there to save again
}

// ---------------------------------------------------------------------------------------------------
// Timed messages
// ---------------------------------------------------------------------------------------------------

TEST_F(ToolBarSave, EachZoomStepShowsTheReopenMessageForTwoAndAHalfSeconds) {
    InstanceBench bench;
    ASSERT_TRUE(bench.open());
    for (const bool up : {true, true, false}) {
        SCOPED_TRACE(up ? "zoom in" : "zoom out");
        CKickTwiceZoom& zoom = *bench.editor->getToolBar().getZoomButton();
        bench.window().click((up ? zoom.getRightHalf() : zoom.getLeftHalf()).getCenter());
        auto* message = dynamic_cast<cTimedResponse*>(bench.frame()->getModalView());
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->getMessage(), ToolBar::kZoomMessage);
        CRect expected = bench.frame()->getViewSize();
        expected.inset(25, 90); // the factor of the open, 1.0
        EXPECT_EQ(message->getViewSize(), expected);
        for (int tick = 0; tick < 4; ++tick) {
            clock.advance(500);
            bench.editor->idle();
        }
        EXPECT_EQ(bench.frame()->getModalView(), message) << "still shown after 2 s";
        clock.advance(500);
        bench.editor->idle();
        EXPECT_EQ(bench.frame()->getModalView(), nullptr) << "gone after 2.5 s";
    }
    EXPECT_FLOAT_EQ(bench.preferences().loadSkinSizeIndex(), 2.0f);
}

// ---------------------------------------------------------------------------------------------------
// Logs
// ---------------------------------------------------------------------------------------------------

// Chooses a file name in a running selector's panel by typing it, as a user does.
void chooseFile(Toolkit::HeadlessFrame& window, CNewFileSelector& selector, const fs::path& file) {
    FileSelectorPanel* panel = selector.getPanel();
    ASSERT_NE(panel, nullptr);
    panel->openFolder(file.parent_path().string());
    CTextEdit& field = *panel->getNameField();
    window.click(centreInFrame(field));
    window.keyDown(CKeyCode{0, VirtualKey::kEnd, 0});
    for (std::size_t i = field.getText().size() + 2; i > 0; --i)
        window.keyDown(CKeyCode{0, VirtualKey::kBackspace, 0});
    window.typeText(file.filename().c_str());
    window.click(centreInFrame(*panel->getAcceptButton()));
}

TEST_F(ToolBarSave, TheDiagnosticLogListsWhatFailedAndSavesItToTheChosenFile) {
    InstanceBench bench(resourcesWithBrokenFiles());
    ASSERT_TRUE(bench.open());
    const std::vector<std::string> log = bench.core->getLogger().getMessages();
    ASSERT_FALSE(log.empty());
    choose(bench.window(), *bench.editor->getToolBar().getMainMenu(), "open diagnostic log");
    auto* viewer = dynamic_cast<StringsViewer*>(bench.frame()->getModalView());
    ASSERT_NE(viewer, nullptr);

    bench.window().render();
    bench.window().click(viewer->getBackgroundView()->getSaveRect().getCenter());
    ASSERT_NE(viewer->getFileSelector(), nullptr);
    const fs::path file = testsupport::makeTemporaryFolder("log") / "problems.txt";
    chooseFile(bench.window(), *viewer->getFileSelector(), file);
    std::string expected;
    for (const std::string& line : log)
        expected += line + "\n";
    EXPECT_EQ(fileText(file), expected);
}

TEST_F(ToolBarSave, OldBanksAreConvertedFromTheChosenFileWhenTheOptionIsOn) {
    const fs::path bank = testsupport::makeTemporaryFolder("banks") / "old.fxb";
    std::ofstream(bank) << std::string(160, 'z');
    LoneToolBar lone(95 | ToolBar::kConvertOldBank);
    choose(lone.window(), *lone.toolBar.getMainMenu(), "convert old preset / bank file");
    CNewFileSelector* selector = lone.toolBar.getFileSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->getTitle(), "Load bank file : BNK or FXB or FXP of old Voro");
    EXPECT_EQ(selector->getInitialDirectory(), Platform::getPresetsDirectory(true));
    EXPECT_EQ(selector->getFileExtensions(),
              (std::vector<CFileExtension>{{"Pre 2007 Voro custom banks", "bnk"},
                                           {"Pre 2007 Voro VST banks", "fxb"},
                                           {"Pre 2007 Voro VST programs", "fxp"}}));
    ASSERT_NE(selector->getDefaultExtension(), nullptr);
    EXPECT_EQ(selector->getDefaultExtension()->getExtension(), "fxb");

    chooseFile(lone.window(), *selector, bank);
    EXPECT_EQ(lone.core.conversions, std::vector<std::string>{bank.string()});
    auto* viewer = dynamic_cast<StringsViewer*>(lone.frame->getModalView());
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->getDataSource(), nullptr);
    EXPECT_EQ(lone.toolBar.getFileSelector(), nullptr);

    // A cancelled selector converts nothing.
    lone.frame->setModalView(nullptr);
    choose(lone.window(), *lone.toolBar.getMainMenu(), "convert old preset / bank file");
    ASSERT_NE(lone.toolBar.getFileSelector(), nullptr);
    lone.toolBar.getFileSelector()->cancel();
    EXPECT_EQ(lone.core.conversions.size(), 1u);
    EXPECT_EQ(lone.frame->getModalView(), nullptr);
}

} // namespace
