#pragma once

#include "Appearance.h"
#include "AppearanceFactory.h"
#include "AppearanceManager.h"
#include "CColor.h"
#include "ConfigGraphView.h"
#include "ConfigKnob.h"
#include "ConfigSlider.h"
#include "ConfigSwitch.h"
#include "PreferencesRegistry.h"

#include <array>
#include <cstddef>

// The one place where theme colours become drawing colours. Defines the vocabulary of theme files (the
// colour roles and decoration names below), reloads and selects themes, remembers the user's choice in
// the preferences, and keeps the style records the controls hold by reference, rewritten in place on
// every theme change. [ui-thread]
class AppearanceController {
public:
    enum ColourItemId : std::size_t {
        mainBackgroundRGB,
        controlBackgroundRGB,
        controlActiveRGB,
        controlInactiveRGB,
        highlightLineRGB,
        plainLineRGB,
        highlightFrameRGB,
        plainFrameRGB,
        displayValueFontRGB,
        activeValueFontRGB,
        inactiveValueFontRGB,
        labelFontRGB,
        tooltipFontRGB,
        sliderTrackBackRGB,
        sliderTrackFrontRGB,
        knobRimRGB,
        knobIndicatorRGB,
        graphBackgroundRGB,
        graphSignalRGB,
        graphPeakRGB,
        graphClipRGB,
        decoRGBA,
        kNumColourItems
    };

    struct ColourRole {
        const char* key; // the item name in theme files
        AppearanceColourItem defaultColour;
    };
    static const std::array<ColourRole, kNumColourItems> kColourRoles;
    static const std::array<const char*, 8> kDecorationNames;

    // Defines roles and decorations on the factory; the records start from the default colours.
    AppearanceController(AppearanceFactory& factory, AppearanceManager& manager,
                         PreferencesRegistry& preferences);
    AppearanceController(const AppearanceController&) = delete;
    AppearanceController& operator=(const AppearanceController&) = delete;

    // At every editor open and on the toolbar's reload: loads all themes and selects the remembered one
    // (by file path, else by name, else the first). Nothing is written to the preferences.
    void reload();
    // The user's choice from the theme menu; remembered in the preferences.
    void selectAppearance(std::size_t index);
    void updateTheme();

    // The role's theme colour with red, green and blue times 0.95 (truncated) and alpha times 255
    // (truncated, low 8 bits; not-a-number or infinite alpha gives 0).
    CColor getColourById(ColourItemId id) const;
    std::size_t getDecorationType() const;
    // Null until the first reload when no theme exists; invalid after the manager reloads elsewhere.
    const Appearance* getCurrentAppearance() const { return currentTheme; }

private:
    AppearanceManager& manager;
    Appearance* currentTheme = nullptr;
    PreferencesRegistry& preferences;

public:
    ConfigSlider configSlider;
    ConfigSwitch configSwitchA; // multi-position switches
    ConfigSwitch configSwitchB; // on/off switches and the gain on/off buttons
    ConfigKnob configKnob;
    ConfigGraphView configGraphView;
};
