#pragma once

#include "ClapAbi.h"

// The host as one CLAP instance sees it: the host record and the extension tables it offers, each taken
// only when every function the plug-in calls in it is there (a partly filled table counts as absent).
// Fetched once in the plug-in's init, on the main thread.
struct ClapHost {
    const clap_host* host = nullptr;
    const clap_host_params* params = nullptr;
    const clap_host_state* state = nullptr;
    const clap_host_log* log = nullptr;
    const clap_host_thread_check* threadCheck = nullptr;
    const clap_host_latency* latency = nullptr;
    const clap_host_tail* tail = nullptr;
    const clap_host_gui* gui = nullptr;
    const clap_host_timer_support* timerSupport = nullptr;
    const clap_host_preset_load* presetLoad = nullptr;

    // [main-thread]
    void fetch(const clap_host* record);

    // [any-thread] Messages for the host's log (nothing when it has none).
    void write(std::int32_t severity, const char* message) const {
        if (log != nullptr) log->log(host, severity, message);
    }

    // [any-thread] In debug builds a caller on the wrong thread is reported to the host's log and stops the
    // program there; release builds check nothing.
    void assertMainThread(const char* function) const;
    void assertAudioThread(const char* function) const;
};
