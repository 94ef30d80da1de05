#pragma once

#include "CRect.h"
#include "IControlListener.h"
#include "Platform.h"

#include "SharedPointer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AboutBoxText;
class AppearanceManager;
class CFrame;
class CKickPreviousNext;
class CNewFileSelector;
class CKickTwiceZoom;
class COptionMenu;
class CRandWidget;
class LaunchWatcher;
class CSimpleLabel;
class EditorToPluginCoreInterface;
class MultiActionDialogButton;
class PresetManager;
class SaveDialog;
class ScaledFontFactory;
class ToolBarListener;
struct ToolBarOptions;

namespace Platform {
class Logger;
} // namespace Platform

// The strip across the top of the editor: preset menus and steppers, compare, save, randomiser, theme
// menu, zoom, help and the main menu. Lives as long as the editor shell; its views are rebuilt at every
// editor open and belong to the frame, which may drop them at any close: nothing here touches them
// while the editor is closed. [ui-thread]
//
// Index: construction · views · selections · value changes · saving · main menu
class ToolBar : public IControlListener {
public:
    // The main menu's entries: each bit present in the options adds one, tagged with the bit.
    enum MainMenuBit {
        kWebSite = 1,
        kAboutAndHelp = 2,
        kExploreUserPresets = 4,
        kExploreUserThemes = 8,
        kReloadThemes = 16,
        kConvertOldBank = 32,
        kDiagnosticLog = 64,
    };
    static constexpr const char* kWebSiteName = "Quillmark on the web";
    static constexpr const char* kWebPage = "https://www.quillmark.com/calvane/";
    static constexpr const char* kPresetsMissing = "Some preset files are missing";
    static constexpr const char* kThemesMissing = "Some appearance files are missing";
    static constexpr const char* kZoomMessage =
        "You may need to *close and open again* the plugin window for proper display.";
    static constexpr int kMessageTicks = 5; // of 500 ms: 2.5 s

    // How folders, the manual and web pages are shown to the user; tests put recorders here so that
    // nothing really starts.
    struct Launcher {
        std::function<Platform::Launch(const std::string&)> exploreDirectory;
        std::function<Platform::Launch(const std::string&)> launchBrowser;
        std::function<Platform::Launch(const std::string&)> launchBrowserWithLocalFile;
    };
    // What a link that cannot open is called in its message.
    static constexpr const char* kManualName = "the manual";
    static constexpr const char* kWebPageName = "the web page";
    static constexpr const char* kUserPresetsName = "the user presets folder";
    static constexpr const char* kUserThemesName = "the user themes folder";
    static Launcher platformLauncher();

    ToolBar(PresetManager& presetManager, EditorToPluginCoreInterface& core, ToolBarListener& listener,
            AppearanceManager& appearanceManager, Platform::Logger& logger);
    ~ToolBar() override;
    ToolBar(const ToolBar&) = delete;
    ToolBar& operator=(const ToolBar&) = delete;

    void CreateToolBarView(CFrame* frame, float zoomFactor, ScaledFontFactory* fontFactory,
                           ToolBarOptions& options);
    void setInitialSelections(float zoomIndex);
    void programChanged(unsigned long categoryIndex, unsigned long programIndex);
    void checkIfPresetBecameDirty();
    void resyncToolbarPresetControls();
    void onZoom();
    void valueChanged(CControl* control) override;

    void addBanksToMenu();
    void addPresetsToMenu();
    void handleAppearanceReload();
    void handleConvertOldPresetsBank();

    void setLauncher(Launcher newLauncher) { launcher = std::move(newLauncher); }
    bool isModified() const { return modified; }
    const AboutBoxText* getAboutBoxText() const { return aboutBoxText.get(); }

    // The views of the open editor (null before the first open; stale after a close).
    COptionMenu* getMainMenu() const { return mainMenu; }
    CSimpleLabel* getCompareLabel() const { return compareLabel; }
    CSimpleLabel* getValueSetLabel() const { return valueSetLabel; }
    MultiActionDialogButton* getSaveButton() const { return saveButton; }
    SaveDialog* getSaveDialog() const { return saveDialog; }
    CKickPreviousNext* getCategoryStepper() const { return categoryStepper; }
    CKickPreviousNext* getPresetStepper() const { return presetStepper; }
    COptionMenu* getCategoryMenu() const { return categoryMenu; }
    COptionMenu* getPresetMenu() const { return presetMenu; }
    CSimpleLabel* getHelpLink() const { return helpLink; }
    COptionMenu* getThemeMenu() const { return themeMenu; }
    CRandWidget* getRandomiser() const { return randomiser; }
    CKickTwiceZoom* getZoomButton() const { return zoomButton; }
    // The old-bank file selector while it runs.
    CNewFileSelector* getFileSelector() const { return fileSelector.get(); }
    // What watches the links opened since the editor opened (null before the first).
    LaunchWatcher* getLaunchWatcher() const { return launchWatcher; }

private:
    void addMainMenuEntries(int optionBits);
    void addThemesToMenu();
    void handleCategoryMenu();
    void handlePresetMenu();
    void handleCompare();
    void handleMainMenu();
    void handleZoomButton();
    void handleRandomiser();
    void prepareSavePrompt();
    void save();
    void showCredits();
    void showDiagnosticLog();
    void showLog(const char* title, Platform::Logger& log);
    void showTimedMessage(const CRect& area, const std::string& message);
    // Starts the opener on target and has a failure reported in the editor and the log.
    void openLink(const char* what, const std::string& target,
                  const std::function<Platform::Launch(const std::string&)>& opener);
    // The manager's category index of a category menu entry, and back; −1 when there is none.
    long categoryOfEntry(int entry) const;
    int entryOfCategory(std::size_t category) const;

    PresetManager& presetManager;
    EditorToPluginCoreInterface& core;
    ToolBarListener& listener;
    AppearanceManager& appearanceManager;
    Platform::Logger& logger;
    Launcher launcher = platformLauncher();
    CFrame* frame = nullptr;
    ScaledFontFactory* fontFactory = nullptr;
    float zoomFactor = 1.0f;
    std::string helpDocumentPath;
    bool modified = false;
    std::unique_ptr<AboutBoxText> aboutBoxText;
    // Categories that hold programs, in menu order: the manager's index of each category menu entry.
    std::vector<std::size_t> menuCategories;
    SharedPointer<CNewFileSelector> fileSelector; // while the old-bank file is being chosen
    std::vector<std::unique_ptr<Platform::Logger>> conversionLogs;

    COptionMenu* mainMenu = nullptr;
    CSimpleLabel* compareLabel = nullptr;
    CSimpleLabel* valueSetLabel = nullptr;
    SaveDialog* saveDialog = nullptr;
    MultiActionDialogButton* saveButton = nullptr;
    CKickPreviousNext* categoryStepper = nullptr;
    CKickPreviousNext* presetStepper = nullptr;
    COptionMenu* categoryMenu = nullptr;
    COptionMenu* presetMenu = nullptr;
    CSimpleLabel* helpLink = nullptr;
    COptionMenu* themeMenu = nullptr;
    CRandWidget* randomiser = nullptr;
    CKickTwiceZoom* zoomButton = nullptr;
    LaunchWatcher* launchWatcher = nullptr;
};
