#include "PreferencesRegistry.h"

namespace {
int asSwitchState(float state) {
    return state >= 0.5f ? 1 : 0;
}
} // namespace

PreferencesRegistry::PreferencesRegistry(const std::string& name)
    : domain("com.Quillmark." + name), store(domain) {}

float PreferencesRegistry::loadSkinSizeIndex() const {
    return store.loadValue(kSkinKey, defaultSkinSizeIndex);
}
void PreferencesRegistry::saveSkinSizeIndex(float index) {
    store.saveValue(kSkinKey, index);
}

std::string PreferencesRegistry::loadAppearanceName() const {
    return store.loadValue(kAppearanceNameKey, defaultAppearanceName);
}
void PreferencesRegistry::saveAppearanceName(const std::string& name) {
    store.saveValue(kAppearanceNameKey, name);
}

std::string PreferencesRegistry::loadAppearanceFileName() const {
    return store.loadValue(kAppearanceFileNameKey, std::string(defaultAppearanceFileName));
}
void PreferencesRegistry::saveAppearanceFileName(const std::string& fileName) {
    store.saveValue(kAppearanceFileNameKey, fileName);
}

bool PreferencesRegistry::loadTooltipViewState() const {
    return store.loadValue(kTooltipViewStateKey, 1) != 0;
}
void PreferencesRegistry::saveTooltipViewState(bool visible) {
    store.saveValue(kTooltipViewStateKey, visible ? 1 : 0);
}

int PreferencesRegistry::loadMultiControlsViewState() const {
    return store.loadValue(kMultiControlsViewStateKey, 0);
}
void PreferencesRegistry::saveMultiControlsViewState(float state) {
    store.saveValue(kMultiControlsViewStateKey, asSwitchState(state));
}

int PreferencesRegistry::loadMicroTuneViewState() const {
    return store.loadValue(kMicroTuneViewStateKey, 0);
}
void PreferencesRegistry::saveMicroTuneViewState(float state) {
    store.saveValue(kMicroTuneViewStateKey, asSwitchState(state));
}

int PreferencesRegistry::loadFirstRunState() const {
    return store.loadValue(kFirstRunStateKey, 1);
}
void PreferencesRegistry::saveFirstRunState(float state) {
    store.saveValue(kFirstRunStateKey, asSwitchState(state));
}

int PreferencesRegistry::loadScopeViewState() const {
    return store.loadValue(kScopeViewStateKey, 1);
}
void PreferencesRegistry::saveScopeViewState(float state) {
    store.saveValue(kScopeViewStateKey, asSwitchState(state));
}
