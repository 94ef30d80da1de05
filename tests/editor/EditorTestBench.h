#pragma once

// A complete plug-in instance with its editor, a recording host adapter and a headless window: what the
// editor tests, the thread test and the render tool start from.

#include "CFrame.h"
#include "EditorContentView.h"
#include "HostPluginInterface.h"
#include "Platform.h"
#include "PluginCore.h"
#include "PluginFactory.h"
#include "PreferencesRegistry.h"
#include "TestEnvironment.h"
#include "Vesper_TapPlugin.h"
#include "ZoomableEditorController.h"
#include "ZoomableEditorView.h"
#include "platform/headless/HeadlessFrame.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace editortest {

// The views the toolbar adds to the frame at every open (the save dialog is not one of them).
inline constexpr int kToolBarViews = 12;

// The host as the core sees it: records what it is told, answers size requests as set.
class RecordingHost : public HostPluginInterface {
public:
    void automate(int index, float value) override { automations.emplace_back(index, value); }
    void beginGesture(int index) override { note("begin " + std::to_string(index)); }
    void endGesture(int index) override { note("end " + std::to_string(index)); }
    void refreshDisplay() override { note("updateDisplay"); }
    void valuesReloaded() override { note("valuesReloaded"); }
    // Counted, not noted: it runs on the audio thread, where the tests count allocations.
    void valuesChangedInBlock() override { ++inBlockChanges; }
    bool canResizeEditor() override { return canSizeWindow != 0; }
    bool resizeEditor(int width, int height) override {
        sizeRequests.emplace_back(width, height);
        return grantSize;
    }
    void connectEditor(EditorCore&) override {}
    void detachEditor() override {}

    // The last value the host was told for a parameter; -1 when never.
    float lastAutomation(int index) const {
        for (auto it = automations.rbegin(); it != automations.rend(); ++it)
            if (it->first == index) return it->second;
        return -1.0f;
    }

    int canSizeWindow = 1;
    bool grantSize = true;
    int inBlockChanges = 0;
    std::vector<std::pair<int, float>> automations;
    std::vector<std::pair<int, int>> sizeRequests;
    std::vector<std::string> calls;

private:
    bool note(const std::string& text) {
        calls.push_back(text);
        return true;
    }
};

// The source tree's resources (presets, themes, font, images).
inline std::filesystem::path sourceResources() {
    return CALVANE_SOURCE_RESOURCES;
}

// Forgets every stored preference (zoom step, theme) so each test starts from the defaults.
inline void clearPreferences() {
    std::error_code ignored;
    std::filesystem::remove(Platform::getPreferencesFilePath("com.Quillmark.Calvane"), ignored);
}

// The next instance's editor opens at this zoom step in this theme (no theme chosen when theme is null).
inline void preferLook(const char* theme, int zoomIndex) {
    clearPreferences();
    PreferencesRegistry preferences("Calvane");
    preferences.saveSkinSizeIndex(static_cast<float>(zoomIndex));
    if (theme == nullptr) return;
    preferences.saveAppearanceName(theme);
    preferences.saveAppearanceFileName(theme);
}

// One instance, built as a host gets it and shut down at the end. The editor opens headless.
class InstanceBench {
public:
    explicit InstanceBench(const std::filesystem::path& resources = sourceResources()) {
        Platform::setResourceDirectory(resources.string());
        factory = PluginCore::entry();
        core = static_cast<Vesper_TapPlugin*>(factory->getPluginInstance());
        core->connectVst2Plugin(&host);
        editor = static_cast<ZoomableEditorController*>(core->getEditor());
        editor->setPlatformType(PlatformType::kHeadless);
    }
    ~InstanceBench() {
        editor->close();
        core->shutdown(); // destroys the factory and the instance
    }
    InstanceBench(const InstanceBench&) = delete;
    InstanceBench& operator=(const InstanceBench&) = delete;

    bool open() { return editor->open(nullptr); }
    EditorContentView* content() const { return static_cast<EditorContentView*>(editor->getContentView()); }
    CFrame* frame() const { return editor->getView() != nullptr ? editor->getView()->getFrame() : nullptr; }
    Toolkit::HeadlessFrame& window() const { return *Toolkit::HeadlessFrame::of(*frame()); }
    PreferencesRegistry& preferences() { return core->getPreferences(); }

    RecordingHost host;
    PluginFactory* factory = nullptr;
    Vesper_TapPlugin* core = nullptr;
    ZoomableEditorController* editor = nullptr;
};

} // namespace editortest
