#pragma once

#include "CBitmap.h"
#include "CColor.h"
#include "ConfigGraphView.h"
#include "ConfigKnob.h"
#include "ConfigSlider.h"
#include "ConfigSwitch.h"
#include "SharedPointer.h"

#include <optional>
#include <string>
#include <vector>

// Sheets showing every control of the panel in its notable states (inactive, hovered, arcs, each step,
// each state, pressed, dragged, meters with peak and clip, labels with their pop-up), laid out on the
// panel's reference grid times a zoom factor and rendered through headless frames. States that need
// the pointer are made with injected input in a frame of their own and copied onto the sheet.
namespace ControlsGallery {

// One theme's style records and panel colours, copied out of an appearance controller.
struct Palette {
    std::string themeName;
    ConfigKnob knob;
    ConfigSlider slider;
    ConfigSwitch switchA;
    ConfigSwitch switchB;
    ConfigGraphView graph;
    CColor panel;
    CColor label;
    CColor line;
};

struct Palettes {
    Palette standard; // the default theme
    Palette dark;
    Palette light;
};

// The themes the sheets use from the factory themes.
inline constexpr const char* kStandardTheme = "pure";
inline constexpr const char* kDarkTheme = "midnight";
inline constexpr const char* kLightTheme = "daylight";

// The panel font of the resource folder as "Dovev", and DejaVu Sans (normal and bold) from its folder as
// the kit's "Arial", so sheets come out alike on every machine. False when a font file cannot be read.
bool registerFonts(const std::string& resourceFolder, const std::string& dejaVuFolder);

// The factory themes of the resource folder loaded through an appearance controller, and the named
// theme's colours. The user folders (themes, preferences) should point somewhere private: the
// controller reads user themes and remembers the choice there. Nothing when the theme is missing.
std::optional<Palette> loadPalette(const std::string& resourceFolder, const std::string& themeName);
std::optional<Palettes> loadPalettes(const std::string& resourceFolder);

std::vector<std::string> sheetNames();
// File name of a sheet: "<name>-<zoom>.png", e.g. "knobs-1.98.png".
std::string sheetFileName(const std::string& name, double zoom);

// Renders one sheet into a new bitmap; null for an unknown name.
SharedPointer<CBitmap> renderSheet(const std::string& name, double zoom, const Palettes& palettes,
                                   const std::string& resourceFolder);

} // namespace ControlsGallery
