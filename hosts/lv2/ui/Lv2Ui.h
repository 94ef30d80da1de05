#pragma once

#include "HostPluginInterface.h"
#include "Lv2PanelMessages.h"
#include "Lv2UiPorts.h"

#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>

class EditorCore;
class MeteringData;
class PluginCore;
class PluginFactory;

// The plug-in's editor as an LV2 X11 UI: the same editor the VST module shows, embedded in the host's
// window and served from the host's idle calls.
//
// Index: creation · host to UI · idle · HostPluginInterface
//
// The UI keeps a private instance of its own (core, preset manager, themes, editor) and talks to the
// plug-in only through its ports, which every host offers. The toolbar's presets, compare and randomise
// work on that private core: every value it ends with is written to the control ports, so the host
// records it, saves it with its project and the plug-in plays it, and the program it leaves current is
// named to the plug-in (a Select message on kPanelIn), so the plug-in's state holds its name. Host changes
// of a port reach the private core as host automation and move the panel; a program the plug-in took
// on its own (a MIDI program change, a host preset, a restored state) comes as a Program message on
// kPanelOut, which the private core takes as a program select plus host values, and the control ports
// that lag behind it are written. The two meter ports feed the private instance's metering record, so
// the panel's meters move as in the VST module. Instance access (Ardour and jalv offer it, other hosts do
// not) would put UI-thread calls into the object whose run() is on the audio thread and tie two
// separately linked copies of the core together; one path that works in every host is worth more.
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
        // Without it the UI neither names programs to the plug-in nor hears of the plug-in's.
        const LV2_URID_Map* map = nullptr;
    };

    // Null when the host gave no parent window or write function, or the editor cannot open there.
    static Lv2Ui* create(const char* bundlePath, const Host& host, LV2UI_Widget* widget);
    ~Lv2Ui() override;
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    // Control ports (format 0, one float) and the plug-in's messages (atom:eventTransfer on kPanelOut);
    // everything else is ignored.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
    // Serves the editor's window and its meters; the first asks the plug-in for its program.
    int idle();

    // Idle ticks a meter level is shown without a newer one from the host; then the meters fall back to
    // rest (hosts report an output port only when its value changes).
    static constexpr int kLevelHoldTicks = 8;

    // HostPluginInterface: edits become port writes framed by touch, values the private core changes on its
    // own (a program, a compare, a randomise) a write of each port that differs, the editor's zoom a resize
    // request.
    void automate(int index, float value) override;
    void beginGesture(int index) override;
    void endGesture(int index) override;
    // The private core's program changed at the toolbar, a compare or a randomise: the plug-in is told
    // which it is; every value follows as automate.
    void refreshDisplay() override;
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
    void takePluginProgram(const Lv2PanelMessages::Message& program);
    void sendToPlugin(bool select);
    void showLevels();

    PluginCore* core;
    MeteringData* meter;
    EditorCore* editor = nullptr;
    Host host;
    Lv2PanelMessages::Uris uris;
    bool askedForProgram = false;
    // The newest levels of the meter ports, the idle ticks since they came, and the ticks the meters
    // have shown rest (nothing to repaint once they have fallen).
    float levels[2] = {0.0f, 0.0f};
    int ticksSinceLevels = 0;
    int ticksAtRest = 0;
    Lv2UiPorts ports;
    bool editorOpen = false;
    unsigned long window = 0;
};
