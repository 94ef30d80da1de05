#pragma once

// What the toolbar asks of the editor shell: a theme chosen, a zoom step chosen, themes reloaded.
// [ui-thread]
class ToolBarListener {
public:
    virtual ~ToolBarListener() = default;
    virtual void setColours(int themeIndex) = 0;
    virtual void handleZoom(float zoomIndex) = 0;
    virtual void requestApppearanceReload() = 0;
};
