/*
 * Asks the host for its extension tables and keeps each usable one in a member; the others stay
 * null, so callers test a member before calling through it. The debug thread assertions rest on
 * two of these tables: one judges the calling thread, the other carries the report. Before fetch
 * has run, or without a thread-check table, they pass on any thread.
 */
#include "ClapHost.h"

#include <cassert>
#include <cstdio>

namespace {

// The cast from a void pointer checks nothing, so Table must be the struct that id names.
template <class Table>
const Table* extension(const clap_host* host, const char* id) {
    if (host == nullptr || host->get_extension == nullptr) return nullptr;
    return static_cast<const Table*>(host->get_extension(host, id));
}

} // namespace

void ClapHost::fetch(const clap_host* record) {
    // Stored first because every lookup below reads it; with a null record they all return null.
    host = record;
    if (const auto* t = extension<clap_host_params>(host, CLAP_EXT_PARAMS);
        t != nullptr && t->rescan != nullptr && t->request_flush != nullptr)
        params = t;
    if (const auto* t = extension<clap_host_state>(host, CLAP_EXT_STATE);
        t != nullptr && t->mark_dirty != nullptr)
        state = t;
    if (const auto* t = extension<clap_host_log>(host, CLAP_EXT_LOG); t != nullptr && t->log != nullptr)
        log = t;
    if (const auto* t = extension<clap_host_thread_check>(host, CLAP_EXT_THREAD_CHECK);
        t != nullptr && t->is_main_thread != nullptr && t->is_audio_thread != nullptr)
        threadCheck = t;
    if (const auto* t = extension<clap_host_latency>(host, CLAP_EXT_LATENCY);
        t != nullptr && t->changed != nullptr)
        latency = t;
    if (const auto* t = extension<clap_host_tail>(host, CLAP_EXT_TAIL); t != nullptr && t->changed != nullptr)
        tail = t;
    if (const auto* t = extension<clap_host_gui>(host, CLAP_EXT_GUI);
        t != nullptr && t->request_resize != nullptr)
        gui = t;
    if (const auto* t = extension<clap_host_timer_support>(host, CLAP_EXT_TIMER_SUPPORT);
        t != nullptr && t->register_timer != nullptr && t->unregister_timer != nullptr)
        timerSupport = t;
    const auto* load = extension<clap_host_preset_load>(host, CLAP_EXT_PRESET_LOAD);
    // The compat name is tried only when the first lookup returns null, not when its table is
    // partly filled.
    if (load == nullptr) load = extension<clap_host_preset_load>(host, CLAP_EXT_PRESET_LOAD_COMPAT);
    if (load != nullptr && load->on_error != nullptr && load->loaded != nullptr) presetLoad = load;
}

#ifndef NDEBUG
namespace {
void reportWrongThread(const ClapHost& host, const char* function, const char* expected) {
    char message[160];
    // Longer text is cut to 159 characters plus the terminator.
    std::snprintf(message, sizeof message, "Calvane: %s called off the %s thread", function, expected);
    host.write(CLAP_LOG_HOST_MISBEHAVING, message);
    // A negated string literal is false, so this always fires; the log write must come before it.
    assert(!"a CLAP function came on a thread the interface does not allow");
}
} // namespace

void ClapHost::assertMainThread(const char* function) const {
    if (threadCheck != nullptr && !threadCheck->is_main_thread(host))
        reportWrongThread(*this, function, "main");
}

void ClapHost::assertAudioThread(const char* function) const {
    if (threadCheck != nullptr && !threadCheck->is_audio_thread(host))
        reportWrongThread(*this, function, "audio");
}
#else
// Empty bodies let callers keep their checks without conditionals of their own.
void ClapHost::assertMainThread(const char*) const {}
void ClapHost::assertAudioThread(const char*) const {}
#endif
