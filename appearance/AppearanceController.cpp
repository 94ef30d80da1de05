#include "AppearanceController.h"

#include <cmath>

const std::array<AppearanceController::ColourRole, AppearanceController::kNumColourItems>
    AppearanceController::kColourRoles{{
        {"mainBackgroundRGB", {24, 26, 29, 1.0f}},
        {"controlBackgroundRGB", {43, 43, 43, 1.0f}},
        {"controlActiveRGB", {16, 214, 97, 1.0f}},
        {"controlInactiveRGB", {104, 104, 104, 1.0f}},
        {"highlightLineRGB", {16, 214, 97, 1.0f}},
        {"plainLineRGB", {132, 132, 132, 1.0f}},
        {"highlightFrameRGB", {132, 132, 132, 1.0f}},
        {"plainFrameRGB", {32, 32, 32, 1.0f}},
        {"displayValueFontRGB", {192, 192, 192, 1.0f}},
        {"activeValueFontRGB", {16, 214, 97, 1.0f}},
        {"inactiveValueFontRGB", {129, 129, 129, 1.0f}},
        {"labelFontRGB", {192, 192, 192, 1.0f}},
        {"tooltipFontRGB", {197, 197, 197, 1.0f}},
        {"sliderTrackBackRGB", {5, 5, 7, 1.0f}},
        {"sliderTrackFrontRGB", {98, 98, 98, 1.0f}},
        {"knobRimRGB", {5, 5, 7, 1.0f}},
        {"knobIndicatorRGB", {250, 250, 250, 1.0f}},
        {"graphBackgroundRGB", {43, 43, 43, 1.0f}},
        {"graphSignalRGB", {200, 200, 200, 1.0f}},
        {"graphPeakRGB", {16, 214, 97, 1.0f}},
        {"graphClipRGB", {215, 0, 0, 1.0f}},
        {"decoRGBA", {82, 0, 0, 0.0f}},
    }};

const std::array<const char*, 8> AppearanceController::kDecorationNames{
    "none",      "bitmap1",           "bitmap2",           "bitmap3",
    "gradients", "bitmap2AndShadows", "bitmap3AndShadows", "gradientsAndShadows"};

namespace {

// Which role fills each slot of the style records.
using Id = AppearanceController::ColourItemId;
constexpr std::array<Id, ConfigKnob::kSlotCount> kKnobRoles{
    Id::controlBackgroundRGB, Id::controlBackgroundRGB /* slot 1 is fixed */,
    Id::knobRimRGB,           Id::controlActiveRGB,
    Id::knobIndicatorRGB,     Id::displayValueFontRGB,
    Id::controlInactiveRGB};
constexpr std::size_t kKnobFixedSlot = 1;
constexpr CColor kKnobFixedGrey{122, 122, 122, 255};
constexpr std::array<Id, ConfigSwitch::kSlotCount> kSwitchARoles{
    Id::controlActiveRGB, Id::controlBackgroundRGB, Id::highlightFrameRGB, Id::inactiveValueFontRGB,
    Id::activeValueFontRGB};
constexpr std::size_t kSwitchFrameSlot = 2;
constexpr std::array<Id, ConfigSlider::kSlotCount> kSliderRoles{
    Id::controlBackgroundRGB, Id::highlightFrameRGB,    Id::controlActiveRGB,   Id::knobRimRGB,
    Id::activeValueFontRGB,   Id::inactiveValueFontRGB, Id::sliderTrackBackRGB, Id::sliderTrackFrontRGB};
constexpr std::array<Id, ConfigGraphView::kSlotCount> kGraphRoles{
    Id::graphBackgroundRGB, Id::sliderTrackBackRGB, Id::highlightFrameRGB, Id::graphSignalRGB,
    Id::graphPeakRGB,       Id::graphClipRGB,       Id::labelFontRGB,      Id::controlActiveRGB};

std::uint8_t dimmed(std::uint8_t channel) {
    return static_cast<std::uint8_t>(channel * 95 / 100);
}

// Low 8 bits of alpha × 255 truncated toward zero; values the conversion cannot represent give 0.
std::uint8_t alphaByte(float alpha) {
    const double scaled = std::trunc(static_cast<double>(alpha) * 255.0);
    if (!std::isfinite(scaled)) return 0;
    return static_cast<std::uint8_t>(static_cast<unsigned>(static_cast<int>(std::fmod(scaled, 256.0))) &
                                     0xffu);
}

} // namespace

AppearanceController::AppearanceController(AppearanceFactory& factory, AppearanceManager& manager,
                                           PreferencesRegistry& preferences)
    : manager(manager), preferences(preferences) {
    for (std::size_t index = 0; index < kColourRoles.size(); ++index)
        factory.defineColourItem(index, kColourRoles[index].key, kColourRoles[index].defaultColour);
    for (std::size_t index = 0; index < kDecorationNames.size(); ++index)
        factory.defineDecorationName(index, kDecorationNames[index]);
    configKnob.colours[kKnobFixedSlot] = kKnobFixedGrey;
    configKnob.flag = false;
    updateTheme(); // provisional colours from the defaults until the first reload
}

void AppearanceController::reload() {
    manager.loadThemes();
    manager.selectAppearance(preferences.loadAppearanceFileName(), preferences.loadAppearanceName());
    currentTheme = manager.getCurrentAppearance();
    updateTheme();
}

void AppearanceController::selectAppearance(std::size_t index) {
    manager.selectAppearance(index);
    currentTheme = manager.getCurrentAppearance();
    updateTheme();
    if (currentTheme == nullptr) return;
    preferences.saveAppearanceFileName(currentTheme->getFilePath());
    preferences.saveAppearanceName(currentTheme->getName());
}

void AppearanceController::updateTheme() {
    for (std::size_t slot = 0; slot < kKnobRoles.size(); ++slot)
        if (slot != kKnobFixedSlot) configKnob.colours[slot] = getColourById(kKnobRoles[slot]);
    configKnob.referenceSize = ConfigKnob::kReferenceSize;
    for (std::size_t slot = 0; slot < kSwitchARoles.size(); ++slot)
        configSwitchA.colours[slot] = getColourById(kSwitchARoles[slot]);
    configSwitchB.colours = configSwitchA.colours;
    configSwitchB.colours[kSwitchFrameSlot] = getColourById(plainFrameRGB);
    for (std::size_t slot = 0; slot < kSliderRoles.size(); ++slot)
        configSlider.colours[slot] = getColourById(kSliderRoles[slot]);
    for (std::size_t slot = 0; slot < kGraphRoles.size(); ++slot)
        configGraphView.colours[slot] = getColourById(kGraphRoles[slot]);
}

CColor AppearanceController::getColourById(ColourItemId id) const {
    if (id >= kNumColourItems) return kBlackCColor;
    const AppearanceColourItem colour =
        currentTheme != nullptr ? currentTheme->getColour(id) : kColourRoles[id].defaultColour;
    return CColor(dimmed(colour.red), dimmed(colour.green), dimmed(colour.blue), alphaByte(colour.alpha));
}

std::size_t AppearanceController::getDecorationType() const {
    return currentTheme != nullptr ? currentTheme->getDecorationType() : 0;
}
