#pragma once

#include "HostPluginInterface.h"
#include "Lv2UiPorts.h"

#include <lv2/ui/ui.h>

#include <cstdint>

class EditorCore;
class PluginCore;
class PluginFactory;

// The plug-in's editor as an LV2 X11 UI: the same editor the VST module shows, embedded in the host's
// window and served from the host's idle calls.
//
// Index: creation · host to UI · idle · HostPluginInterface
//
// The UI keeps a private instance of its own (core, preset manager, themes, editor) and talks to the
// plug-in only through its control ports, which every host offers. The toolbar's presets, compare and
// randomise work on that private core, and every value it ends with is written to the ports, so the
// host records it, saves it with its project and the plug-in plays it; host changes of a port reach the
// private core as host automation and move the panel. Instance access (Ardour and jalv offer it, other
// hosts do not) would put UI-thread calls into the object whose run() is on the audio thread and tie
// two separately linked copies of the core together; one path that works in every host is worth more.
// What this leaves out: the plug-in's saved state carries the values but not the preset's name, and the
// meters stay at rest (the private engine processes no audio).
//
// Threads: every call comes on the host's UI thread [ui-thread]; nothing here reaches the plug-in's
// run(), which sees only the port values the host copies to it.
class Lv2Ui : public HostPluginInterface {
public:
    struct Host {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        void* parentWindow = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
    };

    // Null when the host gave no parent window or write function, or the editor cannot open there.
    static Lv2Ui* create(const char* bundlePath, const Host& host, LV2UI_Widget* widget);
    ~Lv2Ui() override;
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    // Control ports only (format 0, one float); everything else is ignored.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
    // Serves the editor's window.
    int idle();

    // HostPluginInterface: edits become port writes framed by touch, values the private core changes on its
    // own (a program, a compare, a randomise) a write of each port that differs, the editor's zoom a resize
    // request.
    void automate(int index, float value) override;
    void beginGesture(int index) override;
    void endGesture(int index) override;
    // Every value follows as automate.
    void refreshDisplay() override {}
    void valuesReloaded() override {}
    void valuesChangedInBlock() override {}
    bool canResizeEditor() override;
    bool resizeEditor(int width, int height) override;
    void connectEditor(EditorCore& editor) override { this->editor = &editor; }
    void detachEditor() override { editor = nullptr; }

private:
    Lv2Ui(PluginFactory& factory, const Host& host);
    float coreValue(std::uint32_t port) const;
    void write(std::uint32_t port, float value);

    PluginCore* core;
    EditorCore* editor = nullptr;
    Host host;
    Lv2UiPorts ports;
    bool editorOpen = false;
    unsigned long window = 0;
};
