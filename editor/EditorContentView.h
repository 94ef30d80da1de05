#pragma once

#include "CRect.h"
#include "EchoParameters.h"
#include "IControlListener.h"
#include "PanelLayout.h"
#include "SharedPointer.h"
#include "ZoomableEditorContentView.h"

#include <array>
#include <cstdint>
#include <string>

class AppearanceController;
class CBitmap;
class CControl;
class CFrame;
class CMovieButton;
class CTextEdit;
class CView;
class CCalvaneAmpModPassiveDisplay;
class CDisplayBitmap;
class CStereoPeaksView;
class EditorToPluginCoreInterface;
class MeteringData;
class PreferencesRegistry;
class ScaledFontFactory;
class ZoomableEditorController;

// Calvane's panel: the painted background, the 39 parameter controls and the extra views (time entry
// fields, modulation displays, level meters, clear button, animated hint), kept in step with the
// parameter values. Built at every editor open, deleted at close. The listener of all its controls.
// [ui-thread]
//
// Index: tags and construction · ZoomableEditorContentView · value changes · views by role
class EditorContentView : public ZoomableEditorContentView, public IControlListener {
public:
    static constexpr std::size_t kNumParameters = PanelLayout::kNumParameters;
    static constexpr std::int32_t kTimeEntryTag1 = 19004;
    static constexpr std::int32_t kTimeEntryTag2 = 19005;
    static constexpr std::int32_t kClearButtonTag = 19006;
    static constexpr std::int32_t kHintTag = 19007;
    static constexpr std::size_t kTextLength = 128;

    // The parameter indexes the panel's own logic refers to are the table's.
    using enum EchoParameters::Index;

    EditorContentView(ZoomableEditorController& controller, EditorToPluginCoreInterface& core,
                      AppearanceController& appearanceController, MeteringData& meteringData,
                      PreferencesRegistry& preferences, ScaledFontFactory* fontFactory, float* sharedBuffer,
                      const std::string& version);
    ~EditorContentView() override;
    EditorContentView(const EditorContentView&) = delete;
    EditorContentView& operator=(const EditorContentView&) = delete;

    // ZoomableEditorContentView
    bool open(double width, double height, CFrame* frame) override;
    void close() override;
    void idle() override;
    void refreshParameter(int index, float value) override;
    void setDisplayParameterInt(int what, int value) override;
    void setColours() override;
    void handleZoom(const CRect& newRect) override;

    // IControlListener: every control and extra view reports here.
    void valueChanged(CControl* control) override;

    // Milliseconds typed into a time entry field → the delay time's normalised value: read as a number
    // whatever the user's locale (text that is no number reads 0), clamped to 0..2000, divided by 2000.
    static float timeEntryToValue(const char* text);

    // The layout as the last painting left it, in frame units.
    const std::array<CRect, kNumParameters>& getLayoutRects() const { return layoutRects; }
    const std::array<CRect, PanelLayout::kNumToolBarRects>& getToolBarRects() const { return toolBarRects; }
    const std::array<CRect, 2>& getTimeEntryRects() const { return timeEntryRects; }
    const std::array<CRect, 2>& getModulationDisplayRects() const { return modulationDisplayRects; }
    const CRect& getClearButtonRect() const { return clearButtonRect; }

    // The views, null while closed (line 0 or 1).
    CFrame* getFrame() const { return frame; }
    CControl* getControl(int index) const;
    CTextEdit* getTimeEntryField(int line) const { return timeEntryFields[line]; }
    CCalvaneAmpModPassiveDisplay* getDepthDisplay(int line) const { return depthDisplays[line]; }
    CCalvaneAmpModPassiveDisplay* getEnvelopeDisplay(int line) const { return envelopeDisplays[line]; }
    CMovieButton* getClearButton() const { return clearButton; }
    CStereoPeaksView* getLevelMeter(int line) const { return meters[line]; }
    CDisplayBitmap* getHint() const { return hint; }
    bool isLineKilled(int line) const { return lineKilled[line]; }
    // v(k): the value parameter k shows on the panel (its control's value once the control exists).
    float value(int index) const;
    // The value text of a parameter as last formatted for the panel.
    const std::string& getValueText(int index) const { return valueTexts[static_cast<std::size_t>(index)]; }

private:
    void paintBackground();

    // Views, in creation order.
    void createControls();
    CControl* createControl(const PanelLayout::Control& row);
    void createTimeEntryFields();
    void createModulationDisplays();
    void createLevelMeters();
    void createClearButton();
    void createAnimatedHint();
    void applyDefaultValues();
    bool addToFrame(CView* view);

    // Value changes and what follows from them.
    void send(int index, float newValue);
    void displayRefresh(int index);
    void derivedDisplays(int index);
    void applyEnablingRules(int index);
    bool usable(int index) const;
    void activate(int index, bool active);
    void setTripletsVisible(int index, bool visible);
    void showKnobText(int index, const char* text);
    void updateModulationDisplay(CCalvaneAmpModPassiveDisplay* display, float x, float division);
    void updateLevelMeters();
    void animateHint();

    // The clear button switches the lines off while held.
    void pressClearButton();
    void releaseClearButton();
    void releaseStuckClearButton();
    SharedPointer<CBitmap> loadClearButtonImage(double frameHeight) const;
    SharedPointer<CBitmap> loadHintExample(double frameWidth) const;

    ZoomableEditorController& controller;
    EditorToPluginCoreInterface& core;
    AppearanceController& appearanceController;
    MeteringData& meteringData;
    PreferencesRegistry& preferences;
    ScaledFontFactory* fontFactory;
    [[maybe_unused]] float* sharedBuffer;
    std::string version;

    CFrame* frame = nullptr;
    std::array<CControl*, kNumParameters> controls{};
    std::array<CRect, kNumParameters> layoutRects{};
    std::array<CRect, PanelLayout::kNumToolBarRects> toolBarRects{};
    std::array<CRect, 2> timeEntryRects{};
    std::array<CRect, 2> modulationDisplayRects{};
    CRect clearButtonRect;
    std::array<CTextEdit*, 2> timeEntryFields{};
    std::array<CCalvaneAmpModPassiveDisplay*, 2> depthDisplays{};
    std::array<CCalvaneAmpModPassiveDisplay*, 2> envelopeDisplays{};
    CMovieButton* clearButton = nullptr;
    std::array<CStereoPeaksView*, 2> meters{};
    CDisplayBitmap* hint = nullptr;
    std::array<bool, 2> lineKilled{};

    // The last value and text each parameter showed; v(k) falls back on the value where no control
    // shows it.
    std::array<float, kNumParameters> shownValues{};
    std::array<std::string, kNumParameters> valueTexts;
};
