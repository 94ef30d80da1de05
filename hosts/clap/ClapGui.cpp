#include "ClapGui.h"

#include "ClapHost.h"
#include "EditorCore.h"

#include <cstdint>
#include <cstring>

bool ClapGui::offered() const {
    return editor != nullptr;
}

bool ClapGui::isApiSupported(const char* api, bool floating) const {
    return offered() && !floating && api != nullptr && std::strcmp(api, CLAP_WINDOW_API_X11) == 0;
}

bool ClapGui::preferredApi(const char** api, bool* floating) const {
    if (!offered() || api == nullptr || floating == nullptr) return false;
    *api = CLAP_WINDOW_API_X11;
    *floating = false;
    return true;
}

bool ClapGui::create(const char* api, bool floating) {
    if (created || !isApiSupported(api, floating)) return false;
    if (host.timerSupport == nullptr) {
        host.write(CLAP_LOG_ERROR, "Calvane: the editor needs the host's timer support (clap.timer-support)");
        return false;
    }
    created = true;
    return true;
}

void ClapGui::destroy() {
    stopIdle();
    if (open && editor != nullptr) editor->close();
    open = false;
    created = false;
}

bool ClapGui::getSize(std::uint32_t* width, std::uint32_t* height) const {
    if (!created || width == nullptr || height == nullptr) return false;
    *width = static_cast<std::uint32_t>(editor->getWidth());
    *height = static_cast<std::uint32_t>(editor->getHeight());
    return true;
}

bool ClapGui::resizeHints(clap_gui_resize_hints* hints) const {
    if (!created || hints == nullptr) return false;
    *hints = {};
    return true;
}

// The only usable size is the zoom step's.
bool ClapGui::adjustSize(std::uint32_t* width, std::uint32_t* height) const {
    return getSize(width, height);
}

bool ClapGui::setSize(std::uint32_t width, std::uint32_t height) const {
    std::uint32_t ownWidth = 0, ownHeight = 0;
    return getSize(&ownWidth, &ownHeight) && width == ownWidth && height == ownHeight;
}

bool ClapGui::setParent(const clap_window* window) {
    if (!created || window == nullptr || window->api == nullptr ||
        std::strcmp(window->api, CLAP_WINDOW_API_X11) != 0 || window->x11 == 0)
        return false;
    // A second parent: the editor moves there.
    if (open) {
        stopIdle();
        editor->close();
        open = false;
    }
    open = editor->open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(window->x11)));
    if (open) startIdle();
    return open;
}

bool ClapGui::show() {
    if (!open) return false;
    startIdle();
    return true;
}

// The host hides its own window, and the editor's with it; no idle is needed until it shows again.
bool ClapGui::hide() {
    if (!open) return false;
    stopIdle();
    return true;
}

void ClapGui::onTimer(clap_id id) {
    if (open && id == timer && timer != CLAP_INVALID_ID) editor->idle();
}

bool ClapGui::canRequestResize() const {
    return open && host.gui != nullptr;
}

bool ClapGui::requestResize(int width, int height) const {
    if (!canRequestResize() || width <= 0 || height <= 0) return false;
    return host.gui->request_resize(host.host, static_cast<std::uint32_t>(width),
                                    static_cast<std::uint32_t>(height));
}

void ClapGui::startIdle() {
    if (timer != CLAP_INVALID_ID || host.timerSupport == nullptr) return;
    clap_id id = CLAP_INVALID_ID;
    if (host.timerSupport->register_timer(host.host, kIdlePeriodMs, &id)) timer = id;
}

void ClapGui::stopIdle() {
    if (timer == CLAP_INVALID_ID) return;
    host.timerSupport->unregister_timer(host.host, timer);
    timer = CLAP_INVALID_ID;
}
