#include "ToolBar.h"

#include "AboutBoxText.h"
#include "AppearanceManager.h"
#include "CFrame.h"
#include "CKickPreviousNext.h"
#include "CKickTwiceZoom.h"
#include "CNewFileSelector.h"
#include "COptionMenu.h"
#include "CRandWidget.h"
#include "CSimpleLabel.h"
#include "EditorToPluginCoreInterface.h"
#include "LaunchWatcher.h"
#include "Logger.h"
#include "MultiActionDialogButton.h"
#include "PanelLayout.h"
#include "Platform.h"
#include "PresetManager.h"
#include "Program.h"
#include "SaveDialog.h"
#include "ScaledFontFactory.h"
#include "StringsViewer.h"
#include "ToolBarListener.h"
#include "ToolBarOptions.h"
#include "cCustomDialogue.h"
#include "cTimedResponse.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CColor kTransparentBack{32, 32, 32, 0};
constexpr CColor kMenuTextColour{192, 192, 192, 255};
constexpr CColor kValueSetColour{162, 162, 162, 255};
constexpr CColor kHelpLinkColour{129, 129, 129, 214};
constexpr CColor kModifiedColour{255, 0, 0, 255};
constexpr CColor kUnmodifiedColour{102, 102, 104, 255};
constexpr std::int32_t kMainMenuStyle = 0x5800;
constexpr std::int32_t kPresetMenuStyle = 0x4400;
constexpr std::int32_t kThemeMenuStyle = 0x5c00;
constexpr std::int32_t kCentred = 1;

void addMissingFilesTail(COptionMenu& menu, const char* text) {
    menu.addSeparator();
    menu.addEntry(text, -1, CMenuItem::kDisabled);
}

// A category or preset menu's text stays clear of the bars painted at its right end (the category menu's
// are the second of kMenuBarLefts, the preset menu's the third).
void fitMenuText(COptionMenu& menu, double barLeft, double frameWidth) {
    const double sx = frameWidth / PanelLayout::kReferenceWidth;
    menu.setTextInset(PanelLayout::kMenuTextInset * sx);
    menu.setTextFit(menu.getViewSize().right - (barLeft - PanelLayout::kMenuTextGap) * sx,
                    PanelLayout::kMenuTextSmallestScale);
}

// The last index of the menu's leading selectable entries (the tail after them is never chosen).
float lastRealEntry(std::size_t count) {
    return count > 0 ? static_cast<float>(count - 1) : 0.0f;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------------

ToolBar::Launcher ToolBar::platformLauncher() {
    return {Platform::exploreDirectory, Platform::launchBrowser, Platform::launchBrowserWithLocalFile};
}

ToolBar::ToolBar(PresetManager& presetManagerIn, EditorToPluginCoreInterface& coreIn,
                 ToolBarListener& listenerIn, AppearanceManager& appearanceManagerIn,
                 Platform::Logger& loggerIn)
    : presetManager(presetManagerIn), core(coreIn), listener(listenerIn),
      appearanceManager(appearanceManagerIn), logger(loggerIn) {}

ToolBar::~ToolBar() = default;

// ---------------------------------------------------------------------------------------------------
// Views
// ---------------------------------------------------------------------------------------------------

void ToolBar::CreateToolBarView(CFrame* frameIn, float zoomFactorIn, ScaledFontFactory* fontFactoryIn,
                                ToolBarOptions& options) {
    if (!aboutBoxText) aboutBoxText = std::make_unique<AboutBoxText>(options);
    helpDocumentPath = options.helpDocumentPath != nullptr ? options.helpDocumentPath : "";
    frame = frameIn;
    zoomFactor = zoomFactorIn;
    fontFactory = fontFactoryIn;
    // The views of an earlier open went with its frame.
    mainMenu = nullptr;
    compareLabel = valueSetLabel = helpLink = nullptr;
    saveDialog = nullptr;
    saveButton = nullptr;
    categoryStepper = presetStepper = nullptr;
    categoryMenu = presetMenu = themeMenu = nullptr;
    randomiser = nullptr;
    zoomButton = nullptr;
    launchWatcher = nullptr;
    fileSelector = nullptr;
    if (frame == nullptr || fontFactory == nullptr) {
        frame = nullptr;
        return;
    }
    const double f = zoomFactor;
    const auto& block = options.layout;
    const CRect frameRect = frame->getViewSize();

    mainMenu =
        new COptionMenu(block[PanelLayout::kMainMenu], this, options.mainMenuTag, nullptr, kMainMenuStyle);
    addMainMenuEntries(options.mainMenuOptionBits);
    mainMenu->setBackColor(kTransparentBack);
    // The lists of the icon menus in the panel font, so that they grow with the zoom like the rest.
    mainMenu->setFont(*fontFactory->getScaledSmallFont());
    frame->addView(mainMenu);

    compareLabel = new CSimpleLabel(block[PanelLayout::kCompareLabel], true, kCentred);
    compareLabel->setString128("compare");
    compareLabel->setDisplayFont(fontFactory->getScaledSmallFont());
    compareLabel->setListener(this);
    frame->addView(compareLabel);

    CRect valueSetRect = block[PanelLayout::kCompareLabel];
    valueSetRect.offset(0, valueSetRect.getHeight() + PanelLayout::kValueSetGap * f);
    valueSetLabel = new CSimpleLabel(valueSetRect, false, kCentred);
    valueSetLabel->setString128("current");
    valueSetLabel->setDisplayFont(fontFactory->getScaledSmallFont());
    valueSetLabel->setMouseEnabled(false);
    valueSetLabel->setFontColourOnly(kValueSetColour);
    frame->addView(valueSetLabel);

    // The button owns the dialog and shows it over the whole frame; the dialog is no child of the frame.
    saveDialog = new SaveDialog(frameRect, presetManager, "Save new user preset",
                                "Overwrite current preset with same name");
    saveButton = new MultiActionDialogButton(block[PanelLayout::kSaveButton], this, -1, "save", saveDialog);
    saveButton->setDisplayFont(fontFactory->getScaledSmallFont());
    frame->addView(saveButton);

    const CRect& saveRect = block[PanelLayout::kSaveButton];
    const CRect& categoryRect = block[PanelLayout::kCategoryMenu];
    const CRect& presetRect = block[PanelLayout::kPresetMenu];
    const double stepperLeft = saveRect.right + PanelLayout::kStepperGapShare * frameRect.getWidth();
    const double stepperTop = PanelLayout::kStepperTop * f;
    const double stepperBottom = PanelLayout::kStepperBottom * f;
    categoryStepper = new CKickPreviousNext(
        CRect(stepperLeft, stepperTop, stepperLeft + categoryRect.getWidth(), stepperBottom), this, -1);
    frame->addView(categoryStepper);
    presetStepper =
        new CKickPreviousNext(CRect(presetRect.left, stepperTop, presetRect.right, stepperBottom), this, -1);
    frame->addView(presetStepper);

    categoryMenu = new COptionMenu(categoryRect, this, -1, nullptr, kPresetMenuStyle);
    addBanksToMenu();
    categoryMenu->setCurrent(0);
    categoryMenu->setBackColor(kTransparentBack);
    categoryMenu->setFontColor(kMenuTextColour);
    categoryMenu->setFont(*fontFactory->getScaledBigFont());
    frame->addView(categoryMenu);

    presetMenu = new COptionMenu(presetRect, this, -1, nullptr, kPresetMenuStyle);
    addPresetsToMenu();
    presetMenu->setCurrent(0);
    presetMenu->setBackColor(kTransparentBack);
    presetMenu->setFontColor(kMenuTextColour);
    presetMenu->setFont(*fontFactory->getScaledBigFont());
    frame->addView(presetMenu);
    fitMenuText(*categoryMenu, PanelLayout::kMenuBarLefts[1], frameRect.getWidth());
    fitMenuText(*presetMenu, PanelLayout::kMenuBarLefts[2], frameRect.getWidth());

    helpLink = new CSimpleLabel(block[PanelLayout::kHelpLink], false, kCentred);
    helpLink->setString128("open help doc in browser");
    helpLink->popupMode = true;
    helpLink->setDisplayFont(fontFactory->getScaledSmallFont());
    helpLink->setFontColourOnly(kHelpLinkColour);
    helpLink->setListener(this);
    helpLink->setMouseEnabled(true);
    frame->addView(helpLink);

    themeMenu = new COptionMenu(block[PanelLayout::kThemeMenu], this, -1, nullptr, kThemeMenuStyle);
    addThemesToMenu();
    themeMenu->setBackColor(kTransparentBack);
    themeMenu->setFont(*fontFactory->getScaledSmallFont());
    frame->addView(themeMenu);

    if (block[PanelLayout::kRandomiser].getWidth() > 0) {
        randomiser = new CRandWidget(block[PanelLayout::kRandomiser], this, fontFactory);
        randomiser->setTag(kRandomiseKey);
        frame->addView(randomiser);
    }

    const PanelLayout::Rect& zoom = PanelLayout::kZoomButtonFromRight;
    zoomButton = new CKickTwiceZoom(CRect(frameRect.right - zoom.left * f, zoom.top * f,
                                          frameRect.right - zoom.right * f, zoom.bottom * f),
                                    this, options.zoomButtonTag);
    zoomButton->setMax(5.0f);
    zoomButton->setMin(0.0f);
    frame->addView(zoomButton);
}

void ToolBar::addMainMenuEntries(int optionBits) {
    struct Entry {
        int bit;
        const char* title;
    };
    static constexpr Entry kEntries[] = {
        {kWebSite, kWebSiteName},
        {kAboutAndHelp, "about and help"},
        {kExploreUserPresets, "explore user presets"},
        {kExploreUserThemes, "explore user appearance themes"},
        {kReloadThemes, "reload appearance themes"},
        {kConvertOldBank, "convert old preset / bank file"},
        {kDiagnosticLog, "open diagnostic log"},
    };
    const bool somethingFailed =
        !presetManager.areAllPresetFilesLoaded() || !appearanceManager.areAllThemeFilesLoaded();
    for (const Entry& entry : kEntries) {
        if ((optionBits & entry.bit) == 0) continue;
        if (entry.bit == kDiagnosticLog && !somethingFailed) continue;
        mainMenu->addEntry(entry.title)->setTag(entry.bit);
    }
}

void ToolBar::addBanksToMenu() {
    menuCategories.clear();
    const std::vector<std::string> names = presetManager.getCategories();
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (presetManager.getProgramsInCategory(names[index].c_str()).empty()) continue;
        categoryMenu->addEntry(names[index]);
        menuCategories.push_back(index);
    }
    categoryStepper->setMax(lastRealEntry(menuCategories.size()));
    if (!presetManager.areAllPresetFilesLoaded()) addMissingFilesTail(*categoryMenu, kPresetsMissing);
}

void ToolBar::addPresetsToMenu() {
    std::size_t count = 0;
    const long category = categoryOfEntry(categoryMenu->getCurrentIndex());
    if (category >= 0) {
        const std::string name = presetManager.getCategories()[static_cast<std::size_t>(category)];
        for (const Program* program : presetManager.getProgramsInCategory(name.c_str())) {
            presetMenu->addEntry(program->getName());
            ++count;
        }
    }
    presetStepper->setMax(lastRealEntry(count));
    if (!presetManager.areAllPresetFilesLoaded()) addMissingFilesTail(*presetMenu, kPresetsMissing);
}

void ToolBar::addThemesToMenu() {
    for (std::size_t index = 0; index < appearanceManager.numThemes(); ++index)
        themeMenu->addEntry(appearanceManager.getAppearanceName(index));
    if (!appearanceManager.areAllThemeFilesLoaded()) addMissingFilesTail(*themeMenu, kThemesMissing);
}

long ToolBar::categoryOfEntry(int entry) const {
    if (entry < 0 || static_cast<std::size_t>(entry) >= menuCategories.size()) return -1;
    return static_cast<long>(menuCategories[static_cast<std::size_t>(entry)]);
}

int ToolBar::entryOfCategory(std::size_t category) const {
    const auto found = std::find(menuCategories.begin(), menuCategories.end(), category);
    return found != menuCategories.end() ? static_cast<int>(found - menuCategories.begin()) : -1;
}

// ---------------------------------------------------------------------------------------------------
// Selections
// ---------------------------------------------------------------------------------------------------

void ToolBar::setInitialSelections(float zoomIndex) {
    if (themeMenu == nullptr) return;
    const std::size_t theme = appearanceManager.getCurrentIndex();
    themeMenu->setCurrent(
        theme < static_cast<std::size_t>(themeMenu->getNbEntries()) ? static_cast<int>(theme) : 0);
    listener.setColours(themeMenu->getCurrentIndex());
    zoomButton->setValue(zoomIndex);
    programChanged(presetManager.getCurrentCategoryIndex(), presetManager.getCurrentProgramIndex());
}

void ToolBar::programChanged(unsigned long categoryIndex, unsigned long programIndex) {
    if (categoryMenu == nullptr) return;
    categoryMenu->removeAllEntry();
    addBanksToMenu();
    categoryMenu->setCurrent(entryOfCategory(categoryIndex));
    presetMenu->removeAllEntry();
    addPresetsToMenu();
    presetMenu->setCurrent(static_cast<std::int32_t>(programIndex));
    resyncToolbarPresetControls();
}

void ToolBar::resyncToolbarPresetControls() {
    Program* program = presetManager.getCurrentProgram();
    if (program == nullptr || compareLabel == nullptr) return;
    valueSetLabel->setString128(program->getGetValueSetType() == Program::Current ? "current" : "original");
    modified = program->isDirty();
    compareLabel->setFontColourOnly(modified ? kModifiedColour : kUnmodifiedColour);
    categoryStepper->setValue(static_cast<float>(categoryMenu->getCurrentIndex()));
    presetStepper->setValue(static_cast<float>(presetMenu->getCurrentIndex()));
}

void ToolBar::checkIfPresetBecameDirty() {
    if (modified) return;
    Program* program = presetManager.getCurrentProgram();
    if (program != nullptr && program->isDirty()) {
        modified = true;
        resyncToolbarPresetControls();
    }
}

void ToolBar::onZoom() {
    if (frame == nullptr || fontFactory == nullptr) return;
    saveButton->setDisplayArea(frame->getViewSize());
    categoryMenu->setFont(*fontFactory->getScaledBigFont());
    presetMenu->setFont(*fontFactory->getScaledBigFont());
    fitMenuText(*categoryMenu, PanelLayout::kMenuBarLefts[1], frame->getWidth());
    fitMenuText(*presetMenu, PanelLayout::kMenuBarLefts[2], frame->getWidth());
    mainMenu->setFont(*fontFactory->getScaledSmallFont());
    themeMenu->setFont(*fontFactory->getScaledSmallFont());
}

// ---------------------------------------------------------------------------------------------------
// Value changes
// ---------------------------------------------------------------------------------------------------

void ToolBar::valueChanged(CControl* control) {
    if (control == nullptr || frame == nullptr) return;
    if (control == categoryStepper) {
        categoryMenu->setCurrent(static_cast<std::int32_t>(categoryStepper->getValue()));
        handleCategoryMenu();
    } else if (control == presetStepper) {
        presetMenu->setCurrent(static_cast<std::int32_t>(presetStepper->getValue()));
        handlePresetMenu();
    } else if (control == categoryMenu) {
        handleCategoryMenu();
    } else if (control == presetMenu) {
        handlePresetMenu();
    } else if (control == compareLabel) {
        handleCompare();
    } else if (control == mainMenu) {
        handleMainMenu();
    } else if (control == saveButton) {
        if (saveButton->getValue() == saveButton->getMax())
            prepareSavePrompt();
        else
            save();
    } else if (control == helpLink) {
        openLink(kManualName, Platform::getPathForAppResource(helpDocumentPath),
                 launcher.launchBrowserWithLocalFile);
    } else if (control == themeMenu) {
        listener.setColours(themeMenu->getCurrentIndex());
    } else if (control == zoomButton) {
        handleZoomButton();
    } else if (control == randomiser) {
        handleRandomiser();
    }
    checkIfPresetBecameDirty();
}

// Choosing a category loads its first preset.
void ToolBar::handleCategoryMenu() {
    presetMenu->removeAllEntry();
    addPresetsToMenu();
    presetMenu->setCurrent(0);
    handlePresetMenu();
}

void ToolBar::handlePresetMenu() {
    const long category = categoryOfEntry(categoryMenu->getCurrentIndex());
    const int program = presetMenu->getCurrentIndex();
    if (category < 0 || program < 0) return;
    presetManager.selectProgram(static_cast<std::size_t>(category), static_cast<std::size_t>(program));
    resyncToolbarPresetControls();
    core.programChanged();
    frame->invalid();
}

void ToolBar::handleCompare() {
    Program* program = presetManager.getCurrentProgram();
    if (program == nullptr) return;
    const bool toOriginal = program->getGetValueSetType() == Program::Current;
    valueSetLabel->setString128(toOriginal ? "original" : "current");
    program->selectValueSet(toOriginal ? Program::Original : Program::Current);
    core.paramValueSetChanged();
}

void ToolBar::handleZoomButton() {
    listener.handleZoom(zoomButton->getValue());
    const double f = zoomFactor;
    CRect area = frame->getViewSize();
    area.inset(PanelLayout::kZoomMessageInset.x * f, PanelLayout::kZoomMessageInset.y * f);
    showTimedMessage(area, kZoomMessage);
}

void ToolBar::handleRandomiser() {
    const double amount = randomiser->getAmount();
    core.randomiseParameters(kRandomiseKey, static_cast<int>(amount * amount * 1000.0 + 0.5));
    core.programChanged();
    frame->invalid();
}

// ---------------------------------------------------------------------------------------------------
// Main menu
// ---------------------------------------------------------------------------------------------------

void ToolBar::handleMainMenu() {
    const CMenuItem* chosen = mainMenu->getEntry(mainMenu->getLastResult());
    if (chosen == nullptr) return;
    switch (chosen->getTag()) {
    case kWebSite:
        openLink(kWebPageName, kWebPage, launcher.launchBrowser);
        break;
    case kAboutAndHelp:
        showCredits();
        break;
    case kExploreUserPresets:
        openLink(kUserPresetsName, Platform::getPresetsDirectory(true), launcher.exploreDirectory);
        break;
    case kExploreUserThemes:
        openLink(kUserThemesName, Platform::getAppearanceDirectory(true), launcher.exploreDirectory);
        break;
    case kReloadThemes:
        handleAppearanceReload();
        break;
    case kConvertOldBank:
        handleConvertOldPresetsBank();
        break;
    case kDiagnosticLog:
        showDiagnosticLog();
        break;
    default:
        break;
    }
}

void ToolBar::showCredits() {
    int count = 0;
    const char* const* lines = aboutBoxText ? aboutBoxText->getLines(count) : nullptr;
    const char* link = aboutBoxText ? helpDocumentPath.c_str() : nullptr;
    CView* previous = frame->getModalView();
    auto* credits = new cCustomDialogue(frame->getViewSize(), "Credits", lines, count, link, previous);
    credits->setLinkOpener([this](const std::string& document) {
        openLink(kManualName, document, launcher.launchBrowserWithLocalFile);
    });
    frame->setModalView(nullptr);
    if (frame->setModalView(credits))
        frame->setFocusView(credits);
    else
        credits->forget();
}

void ToolBar::handleAppearanceReload() {
    listener.requestApppearanceReload();
    if (themeMenu == nullptr) return;
    themeMenu->removeAllEntry();
    addThemesToMenu();
    themeMenu->setCurrent(static_cast<std::int32_t>(appearanceManager.getCurrentIndex()));
    listener.setColours(themeMenu->getCurrentIndex());
}

void ToolBar::handleConvertOldPresetsBank() {
    if (frame == nullptr || (fileSelector && fileSelector->isRunning())) return;
    fileSelector = CNewFileSelector::create(frame, CNewFileSelector::kSelectFile);
    if (!fileSelector) return;
    fileSelector->setTitle("Load bank file : BNK or FXB or FXP of old Voro");
    fileSelector->setInitialDirectory(Platform::getPresetsDirectory(true));
    const CFileExtension banks("Pre 2007 Voro VST banks", "fxb");
    fileSelector->addFileExtension(CFileExtension("Pre 2007 Voro custom banks", "bnk"));
    fileSelector->addFileExtension(banks);
    fileSelector->addFileExtension(CFileExtension("Pre 2007 Voro VST programs", "fxp"));
    fileSelector->setDefaultExtension(banks);
    // The answer comes later, from the frame's event handling; a cancel does nothing.
    fileSelector->run([this](CNewFileSelector* selector, bool chosen) {
        if (chosen && selector->getNumSelectedFiles() > 0 && frame != nullptr) {
            // The viewer reads its log for as long as it is shown, so each conversion's log stays.
            Platform::Logger& conversionLog =
                *conversionLogs.emplace_back(std::make_unique<Platform::Logger>());
            core.requestPresetsFileConversion(selector->getSelectedFile(0), conversionLog);
            showLog("[ Preset conversion ]", conversionLog);
            programChanged(presetManager.getCurrentCategoryIndex(), presetManager.getCurrentProgramIndex());
        }
        fileSelector = nullptr;
    });
}

void ToolBar::showDiagnosticLog() {
    showLog("[ Diagnostic log ]", logger);
}

void ToolBar::showLog(const char* title, Platform::Logger& log) {
    auto* viewer = new StringsViewer(frame, title, log, fontFactory);
    if (!frame->setModalView(viewer)) viewer->forget();
}

void ToolBar::openLink(const char* what, const std::string& target,
                       const std::function<Platform::Launch(const std::string&)>& opener) {
    if (frame == nullptr || !opener) return;
    if (launchWatcher == nullptr) {
        launchWatcher = new LaunchWatcher(logger);
        frame->addView(launchWatcher);
    }
    launchWatcher->watch(opener(target), what, target);
}

void ToolBar::showTimedMessage(const CRect& area, const std::string& message) {
    auto* response = new cTimedResponse(area, message.c_str(), kMessageTicks);
    if (!frame->setModalView(response)) response->forget();
}

// ---------------------------------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------------------------------

// The dialog is about to show: its question and the suggested name.
void ToolBar::prepareSavePrompt() {
    const Program* program = presetManager.getCurrentProgram();
    if (program == nullptr) return;
    std::string prompt = "Save ";
    if (program->isDirty()) prompt += "edited ";
    std::string name = program->getName();
    if (program->isFactoryPreset()) {
        prompt += "factory preset as user preset named:";
        name += " user edit";
    } else {
        prompt += "user preset as preset named:";
    }
    saveButton->setText(prompt.c_str(), name.c_str());
}

// The dialog closed with a result: over the program's own file, or as a new user preset.
void ToolBar::save() {
    Program* program = presetManager.getCurrentProgram();
    if (program == nullptr) return;
    std::string message;
    if (saveDialog->getOverwrite()) {
        const std::string name = program->getName();
        if (presetManager.overwrite(program)) {
            message = "Preset \"" + name + "\" has been overwritten";
            modified = false;
            resyncToolbarPresetControls();
        } else {
            message = "Failed to save preset " + name;
        }
    } else {
        const std::string text = saveDialog->getText();
        std::unique_ptr<Program> copy = presetManager.copyCurrentProgram(text);
        if (copy && presetManager.saveNew(copy.get(), "")) {
            message = "New preset was saved with the name \"" + text + "\"";
            presetManager.addProgram(std::move(copy), true);
            program->revert(); // its edits live on in the new preset
            categoryMenu->removeAllEntry();
            addBanksToMenu();
            categoryMenu->setCurrent(entryOfCategory(presetManager.getCurrentCategoryIndex()));
            presetMenu->removeAllEntry();
            addPresetsToMenu();
            presetMenu->setCurrent(static_cast<std::int32_t>(presetManager.getCurrentProgramIndex()));
            handlePresetMenu();
        } else {
            message = "Failed to copy preset " + text;
        }
    }
    showTimedMessage(frame->getViewSize(), message);
}
