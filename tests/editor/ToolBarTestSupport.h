#pragma once

// What the toolbar tests share: recording stand-ins for the core, the listener and the opener, a fake
// clock for the timed messages, and injected-input helpers for menus and knobs.

#include "EditorTestBench.h"

#include "CFrame.h"
#include "COptionMenu.h"
#include "EditorToPluginCoreInterface.h"
#include "OptionMenuPopup.h"
#include "PanelRects.h"
#include "Program.h"
#include "ScaledFontFactory.h"
#include "TimerQueue.h"
#include "ToolBar.h"
#include "ToolBarListener.h"
#include "ToolBarOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace toolbartest {

inline constexpr int kFeed1 = 8;
inline constexpr CColor kRed{255, 0, 0, 255};
inline constexpr CColor kGrey{102, 102, 104, 255};

// Forwards to the real core and records what the toolbar asked.
class RecordingCore : public EditorToPluginCoreInterface {
public:
    explicit RecordingCore(EditorToPluginCoreInterface& real) : real(real) {}
    void programChanged() override {
        ++programChanges;
        real.programChanged();
    }
    void paramValueSetChanged() override {
        ++valueSetChanges;
        real.paramValueSetChanged();
    }
    void paramValueChanged(unsigned long index, float value) override {
        real.paramValueChanged(index, value);
    }
    void randomiseParameters(int key, int amount) override {
        randomised.emplace_back(key, amount);
        real.randomiseParameters(key, amount);
    }
    bool notifySizeChange(unsigned int width, unsigned int height) override {
        return real.notifySizeChange(width, height);
    }
    void notifyBeginEdit(unsigned long index) override { real.notifyBeginEdit(index); }
    void notifyEndEdit(unsigned long index) override { real.notifyEndEdit(index); }
    void requestPresetsFileConversion(const char* path, Platform::Logger& log) override {
        conversions.emplace_back(path);
        real.requestPresetsFileConversion(path, log);
    }
    void requestForFormattedParameterString(int index, char* text, unsigned long maxLen) override {
        real.requestForFormattedParameterString(index, text, maxLen);
    }
    float requestDefaultValue(int index) override { return real.requestDefaultValue(index); }

    EditorToPluginCoreInterface& real;
    int programChanges = 0;
    int valueSetChanges = 0;
    std::vector<std::pair<int, int>> randomised;
    std::vector<std::string> conversions;
};

class RecordingListener : public ToolBarListener {
public:
    void setColours(int themeIndex) override { themes.push_back(themeIndex); }
    void handleZoom(float zoomIndex) override { zooms.push_back(zoomIndex); }
    void requestApppearanceReload() override { ++reloads; }

    std::vector<int> themes;
    std::vector<float> zooms;
    int reloads = 0;
};

struct LaunchRecorder {
    ToolBar::Launcher launcher() {
        return {[this](const std::string& path) { return note(explored, path); },
                [this](const std::string& url) { return note(browsed, url); },
                [this](const std::string& path) { return note(localFiles, path); }};
    }
    std::size_t count() const { return explored.size() + browsed.size() + localFiles.size(); }

    std::vector<std::string> explored;
    std::vector<std::string> browsed;
    std::vector<std::string> localFiles;

    // What every launch answers: opened, or failed with this problem when it is not empty.
    std::string failure;

private:
    Platform::Launch note(std::vector<std::string>& list, const std::string& text) const {
        list.push_back(text);
        return failure.empty() ? Platform::Launch::opened() : Platform::Launch::failed(failure);
    }
};

// A stand-in xdg-open first on PATH for views that open documents themselves (the credits' manual
// link): it appends its argument to a file instead of starting anything.
class StubOpener {
public:
    StubOpener() {
        folder = testsupport::makeTemporaryFolder("opener");
        record = folder / "opened.txt";
        {
            std::ofstream script(folder / "xdg-open");
            script << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
        }
        std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        setenv("PATH", (folder.string() + ":" + (path != nullptr ? path : "")).c_str(), 1);
    }

    // The arguments recorded so far, waiting (for the started child) until there are `count` of them.
    std::vector<std::string> waitForLines(std::size_t count) const {
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 500; ++attempt) {
            lines.clear();
            std::ifstream in(record);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }

private:
    std::filesystem::path folder;
    std::filesystem::path record;
};

inline const StubOpener& stubOpener() {
    static const StubOpener opener;
    return opener;
}

// Time for the toolkit's timers, moved by hand.
class ManualClock {
public:
    ManualClock() {
        Toolkit::TimerQueue::forThisThread().setClock([this] { return now; });
    }
    ~ManualClock() { Toolkit::TimerQueue::forThisThread().setClock({}); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    void advance(std::uint64_t ms) { now += ms; }

private:
    std::uint64_t now = 1000;
};

inline std::filesystem::path userPresetsFolder() {
    return std::filesystem::path(Platform::getPresetsDirectory(true));
}

// Editor at the reference size (positions as designed), default preferences, no user presets.
class ToolBarFixture : public testing::Test {
protected:
    void SetUp() override {
        stubOpener();
        editortest::clearPreferences();
        PreferencesRegistry("Calvane").saveSkinSizeIndex(1.0f);
        std::error_code ignored;
        std::filesystem::permissions(userPresetsFolder(), std::filesystem::perms::owner_all, ignored);
        for (const auto& entry : std::filesystem::directory_iterator(userPresetsFolder()))
            std::filesystem::remove_all(entry.path());
    }
    ManualClock clock;
};

inline std::vector<std::string> titles(const COptionMenu& menu) {
    std::vector<std::string> list;
    for (int i = 0; i < menu.getNbEntries(); ++i)
        list.push_back(menu.getEntry(i)->getTitle());
    return list;
}

// Opens the menu with a click and clicks the entry with that title.
inline void choose(Toolkit::HeadlessFrame& window, COptionMenu& menu, const std::string& title) {
    window.click(menu.getViewSize().getCenter());
    OptionMenuPopup* popup = menu.getOpenPopup();
    ASSERT_NE(popup, nullptr) << "the menu did not open";
    const std::vector<std::string> list = titles(menu);
    const auto found = std::find(list.begin(), list.end(), title);
    ASSERT_NE(found, list.end()) << "no entry " << title;
    const CRect row = popup->getRowRect(static_cast<int>(found - list.begin()));
    ASSERT_GT(row.getHeight(), 0) << title << " is scrolled out of view";
    window.click(row.getCenter());
}

// Turns a parameter up as a user's edit on the panel does: a drag on its control where the panel has
// one, else the same calls the panel makes (the value to the core, then the dirty check).
inline void editKnob(editortest::InstanceBench& bench, int index) {
    if (CControl* control = bench.content()->getControl(index)) {
        const CPoint centre = control->getViewSize().getCenter();
        bench.window().drag(centre, CPoint(centre.x, centre.y - 40));
        return;
    }
    const Program* program = bench.core->getPresetManager().getCurrentProgram();
    const float value = program->getParameterValue(static_cast<std::size_t>(index));
    bench.core->paramValueChanged(static_cast<unsigned long>(index),
                                  value < 0.5f ? value + 0.25f : value - 0.25f);
    bench.editor->checkIfPresetBecameDirty();
}

// The source resources with one preset and one theme file that cannot be read.
inline std::filesystem::path resourcesWithBrokenFiles() {
    const std::filesystem::path copy = testsupport::makeTemporaryFolder("resources");
    std::filesystem::copy(editortest::sourceResources(), copy, std::filesystem::copy_options::recursive);
    std::ofstream(copy / "Presets/Dub/Broken.yaml") << "Preset: [unclosed\n";
    // A category folder whose only file fails: the category holds no program.
    std::filesystem::create_directories(copy / "Presets/Nothing Loads");
    std::ofstream(copy / "Presets/Nothing Loads/Broken.yaml") << "Preset: [unclosed\n";
    std::ofstream(copy / "Appearance/broken.yaml") << "Theme: [unclosed\n";
    return copy;
}

// The toolbar alone on a frame of its own, talking to a recording core and listener, so that what it
// asks for can be read back. The presets and themes are a real instance's.
class LoneToolBar {
public:
    explicit LoneToolBar(int optionBits = 95)
        : options{19002,           19001,      "Calvane",
                  "Version 1.0.0", "rights",   "Docs+PNGs/Calvane.html",
                  nullptr,         optionBits, toCRects(PanelLayout::kToolBar)},
          core(*instance.core), toolBar(instance.core->getPresetManager(), core, listener,
                                        instance.core->getAppearanceManager(), instance.core->getLogger()),
          frame(new CFrame(CRect(0, 0, 752, 464), nullptr)) {
        instance.core->getAppearanceController().reload();
        frame->open(nullptr, PlatformType::kHeadless);
        fonts.setVerticalScaleFactor(1.0f);
        toolBar.setLauncher(launches.launcher());
        toolBar.CreateToolBarView(frame, 1.0f, &fonts, options);
        toolBar.setInitialSelections(1.0f);
    }
    ~LoneToolBar() {
        frame->close();
        frame->forget();
    }
    LoneToolBar(const LoneToolBar&) = delete;
    LoneToolBar& operator=(const LoneToolBar&) = delete;

    Toolkit::HeadlessFrame& window() { return *Toolkit::HeadlessFrame::of(*frame); }

    editortest::InstanceBench instance;
    ToolBarOptions options;
    RecordingCore core;
    RecordingListener listener;
    LaunchRecorder launches;
    ScaledFontFactory fonts{"Dovev", 0};
    ToolBar toolBar;
    CFrame* frame;
};

} // namespace toolbartest
