#pragma once

#include "PreferencesRegistryStore.h"

#include <string>

// The user choices that outlive an instance and a project, in the domain "com.Quillmark." + name shared
// by every instance in every host. One load and one save per preference, each with its fixed key and
// default; no caching. [ui-thread] (editor and appearance controller); file I/O on every call.
class PreferencesRegistry {
public:
    static constexpr const char* kSkinKey = "skin";
    static constexpr const char* kAppearanceNameKey = "appearanceName";
    static constexpr const char* kAppearanceFileNameKey = "appearanceFileName";
    static constexpr const char* kTooltipViewStateKey = "tooltipViewState";
    static constexpr const char* kMultiControlsViewStateKey = "multiControlsViewState";
    static constexpr const char* kMicroTuneViewStateKey = "microTuneViewState";
    static constexpr const char* kFirstRunStateKey = "FirstRunState";
    static constexpr const char* kScopeViewStateKey = "ScopeViewState";

    explicit PreferencesRegistry(const std::string& name);

    // The editor's zoom step; 3.0 when nothing is stored.
    float loadSkinSizeIndex() const;
    void saveSkinSizeIndex(float index);

    std::string loadAppearanceName() const;
    void saveAppearanceName(const std::string& name);
    std::string loadAppearanceFileName() const;
    void saveAppearanceFileName(const std::string& fileName);
    void setDefaultAppearanceName(const std::string& name) { defaultAppearanceName = name; }

    // Stored as 0 or 1; any stored value other than 0 reads as true.
    bool loadTooltipViewState() const;
    void saveTooltipViewState(bool visible);
    // These savers store 1 for a value of 0.5 or more and 0 otherwise.
    int loadMultiControlsViewState() const;
    void saveMultiControlsViewState(float state);
    int loadMicroTuneViewState() const;
    void saveMicroTuneViewState(float state);
    int loadFirstRunState() const;
    void saveFirstRunState(float state);
    int loadScopeViewState() const;
    void saveScopeViewState(float state);

    const std::string& getDomain() const { return domain; }

private:
    std::string domain;
    Platform::PreferencesRegistryStore store;
    float defaultSkinSizeIndex = 3.0f;
    const char* defaultAppearanceFileName = "pure";
    std::string defaultAppearanceName = "pure";
};
