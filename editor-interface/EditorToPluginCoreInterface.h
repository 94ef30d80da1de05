#pragma once

namespace Platform {
class Logger;
}

// The only key randomiseParameters acts on, so that a stray call cannot scramble a preset.
inline constexpr int kRandomiseKey = 0x52616E64; // 'Rand'

// What the editor may ask of the plug-in core. [ui-thread] throughout.
class EditorToPluginCoreInterface {
public:
    virtual ~EditorToPluginCoreInterface() = default;
    // The editor changed the preset manager's current program.
    virtual void programChanged() = 0;
    // The editor changed many values of the current program at once.
    virtual void paramValueSetChanged() = 0;
    virtual void paramValueChanged(unsigned long index, float value) = 0;
    virtual void randomiseParameters(int key, int amount) = 0;
    // True when the host accepted the new size.
    virtual bool notifySizeChange(unsigned int width, unsigned int height) = 0;
    virtual void notifyBeginEdit(unsigned long index) = 0;
    virtual void notifyEndEdit(unsigned long index) = 0;
    virtual void requestPresetsFileConversion(const char* path, Platform::Logger& log) = 0;
    // Value text with its unit, cut to maxLen including the terminator.
    virtual void requestForFormattedParameterString(int index, char* text, unsigned long maxLen) = 0;
    virtual float requestDefaultValue(int index) = 0;
};
