#pragma once

#include "EditorCore.h"
#include "EditorMailbox.h"
#include "ToolBar.h"
#include "ToolBarListener.h"
#include "ToolkitTypes.h"

#include <array>
#include <atomic>
#include <memory>

class AppearanceController;
class AppearanceManager;
class EditorToPluginCoreInterface;
class PreferencesRegistry;
class PresetManager;
class Program;
class ScaledFontFactory;
class VstguiEditor;
class ZoomableEditorConfiguration;
class ZoomableEditorContentView;
class ZoomableEditorView;

namespace Platform {
class Logger;
}

// The editor as the host adapters and the core see it, for the whole life of the plug-in instance:
// owns the toolbar, the scaled fonts and the frame's editor interface, builds the window content at every
// open at the zoom step stored in the "skin" preference, and zooms an open editor live.
//
// Threads: open, close, idle, zoom and every edit in the window run on the UI thread (the thread that
// opened the editor). refreshParameter, programChanged and setDisplayParameterInt may come from any
// thread, the audio thread included: they only post into a lock-free mailbox, which the next idle tick
// empties into the content view and the toolbar. Nothing here locks.
//
// Index: zoom table · construction · EditorCore · zoom · for the content view and tests
class ZoomableEditorController : public EditorCore {
public:
    // The toolbar's listener: theme and zoom choices and theme reloads, forwarded to the controller.
    class TBL : public ToolBarListener {
    public:
        explicit TBL(ZoomableEditorController& controller) : controller(controller) {}
        void setColours(int themeIndex) override;
        void handleZoom(float zoomIndex) override;
        void requestApppearanceReload() override;

    private:
        ZoomableEditorController& controller;
    };

    static constexpr int kNumZoomSteps = 6;
    // Single-precision factors widened to double (0.89 is 0.8899999856948853); any other index uses 1.0.
    static constexpr std::array<float, kNumZoomSteps> kZoomFactors{0.89f, 1.0f, 1.22f, 1.4f, 1.7f, 1.98f};
    static constexpr int kDefaultZoomIndex = 3;

    // The zoom index of a stored "skin" value: truncated; −1 (factor 1.0) for values that are no number.
    static int zoomIndexOf(float skin);
    // The zoom button's value after an open for a stored "skin" value.
    static float zoomButtonStep(float skin);
    static double getAbsoluteScalingFactorForZoomIndex(float zoomIndex);
    static double getRelativeScalingFactorBetweenZoomIndexes(float fromIndex, float toIndex);

    ZoomableEditorController(PresetManager& presetManager, EditorToPluginCoreInterface& core,
                             AppearanceManager& appearanceManager, Platform::Logger& logger,
                             AppearanceController& appearanceController, PreferencesRegistry& preferences,
                             ZoomableEditorConfiguration& configuration, float* sharedBuffer);
    ~ZoomableEditorController();
    ZoomableEditorController(const ZoomableEditorController&) = delete;
    ZoomableEditorController& operator=(const ZoomableEditorController&) = delete;

    // EditorCore
    // [ui-thread] parentWindow: the host's X11 window id (ignored headless). Opening an open editor
    // closes it first.
    bool open(void* parentWindow) override;
    void close() override;
    void idle() override;
    // [any-thread]
    void refreshParameter(int index, float value) override;
    void programChanged(unsigned long categoryIndex, unsigned long programIndex) override;
    void setDisplayParameterInt(int what, int value) override;
    // [ui-thread] Shown at the next idle tick of an open editor; dropped while closed.
    void displayStaticMessage(const char* message, const char* title) override;
    int getWidth() override;
    int getHeight() override;

    // [ui-thread] Sets width and height for a zoom index.
    void updateDimensions(int zoomIndex);
    // [ui-thread] Re-zooms an open editor from one index to another (the preference is the caller's).
    void handleZoom(float oldIndex, float newIndex);

    // For the content view.
    void checkIfPresetBecameDirty();
    Program* getCurrentProgram();

    // Where the next open shows the editor: the host's window (default) or an image (tests, renders).
    void setPlatformType(PlatformType type) { platformType = type; }

    double getExactWidth() const { return width.load(std::memory_order_relaxed); }
    double getExactHeight() const { return height.load(std::memory_order_relaxed); }
    bool isOpen() const { return contentView != nullptr; }
    ZoomableEditorView* getView() const { return view.get(); }
    ZoomableEditorContentView* getContentView() const { return contentView; }
    ToolBar& getToolBar() { return toolBar; }
    TBL& getToolBarListener() { return toolBarListener; }
    ScaledFontFactory& getFontFactory() { return *fontFactory; }

private:
    void deliverPosted();

    EditorToPluginCoreInterface& core;
    PresetManager& presetManager;
    TBL toolBarListener;
    ToolBar toolBar;
    std::unique_ptr<ScaledFontFactory> fontFactory;
    std::unique_ptr<VstguiEditor> vstguiEditor;
    ZoomableEditorConfiguration& configuration;
    std::unique_ptr<ZoomableEditorView> view;
    ZoomableEditorContentView* contentView = nullptr;
    AppearanceController& appearanceController;
    PreferencesRegistry& preferences;
    float* sharedBuffer;
    double referenceWidth;
    double referenceHeight;
    // Written on the UI thread; atomic so that a host asking for the editor's rectangle from another
    // thread reads a whole value.
    std::atomic<double> width{0.0};
    std::atomic<double> height{0.0};
    PlatformType platformType = PlatformType::kDefaultNative;
    EditorMailbox mailbox;
};
