#pragma once

#include "ClapAbi.h"

#include <cstdint>

class EditorCore;
struct ClapHost;

// The editor as CLAP's gui extension shows it on Linux: embedded ("x11", never floating) in the window
// the host gives with set_parent, at the size of its zoom step (no free resizing: the host reads the size
// with get_size, and the toolbar's six zoom steps ask the host with request_resize), served from a 30 Hz
// timer of the host's timer support. The extension is there whenever the instance has an editor (a host's
// scanner may offer no timer support while the host itself does: Qtractor's does); without timer support
// nothing would serve the editor's window, so create refuses then. [main-thread] every call.
class ClapGui {
public:
    static constexpr std::uint32_t kIdlePeriodMs = 33;

    explicit ClapGui(const ClapHost& host) : host(host) {}
    ClapGui(const ClapGui&) = delete;
    ClapGui& operator=(const ClapGui&) = delete;

    // The instance's editor (null: none), from the core's hand-over.
    void attach(EditorCore* instanceEditor) { editor = instanceEditor; }
    // Whether the host is offered the gui extension at all.
    bool offered() const;

    bool isApiSupported(const char* api, bool floating) const;
    bool preferredApi(const char** api, bool* floating) const;
    bool create(const char* api, bool floating);
    void destroy();
    bool getSize(std::uint32_t* width, std::uint32_t* height) const;
    bool resizeHints(clap_gui_resize_hints* hints) const;
    bool adjustSize(std::uint32_t* width, std::uint32_t* height) const;
    bool setSize(std::uint32_t width, std::uint32_t height) const;
    bool setParent(const clap_window* window);
    bool show();
    bool hide();
    void onTimer(clap_id timer);

    // The editor's zoom step asks for its new size.
    bool canRequestResize() const;
    bool requestResize(int width, int height) const;

private:
    void startIdle();
    void stopIdle();

    const ClapHost& host;
    EditorCore* editor = nullptr;
    bool created = false;
    bool open = false;
    clap_id timer = CLAP_INVALID_ID;
};
