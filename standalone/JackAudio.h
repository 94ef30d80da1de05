#pragma once

#include "ProgramChangeList.h"
#include "TransportTiming.h"

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DspEngine;

// The engine as a JACK client: two audio inputs and outputs, one MIDI input, the engine at the server's
// rate and period, tempo from the transport. JACK's calls translate into engine calls here and nowhere
// else.
//
// Index: opening · running · the server's notices · the process callback
//
// Threads: open, activate, connectToSystem, serverGone and the destructor on the main thread; process on
// JACK's process thread, where it allocates nothing, takes no lock and makes no system call; the rate,
// period and shutdown notices on JACK's notification thread, where they only store and signal.
class JackAudio {
public:
    // [main-thread] A client of the running server (none is started), its ports made, its callbacks set
    // and the engine at the server's rate; not yet processing. Null with a one-line reason otherwise.
    static std::unique_ptr<JackAudio> open(const std::string& clientName, DspEngine& engine, double tempoBpm,
                                           std::string& problem);
    // Deactivates and closes the client.
    ~JackAudio();
    JackAudio(const JackAudio&) = delete;
    JackAudio& operator=(const JackAudio&) = delete;

    // [main-thread] Resumes the engine and starts processing.
    bool activate(std::string& problem);
    // [main-thread] in_l and in_r from the first two physical capture ports (one feeds both), out_l and
    // out_r to the first two physical playback ports; a line for each thing that could not be done.
    std::vector<std::string> connectToSystem();

    std::string clientName() const;
    std::uint32_t sampleRate() const { return serverRate.load(std::memory_order_relaxed); }
    std::uint32_t periodFrames() const { return serverPeriod.load(std::memory_order_relaxed); }
    jack_client_t* client() const { return jackClient; }

    // Readable once the server ended this client; poll it with the application's other descriptors.
    int notificationDescriptor() const { return notices[0]; }
    // [main-thread] After the descriptor became readable: the server's reason, when it ended the client.
    std::optional<std::string> serverGone();

    // [audio-thread] The process callback, public so a test can wrap it: one period of audio and MIDI.
    static int process(jack_nframes_t frames, void* audio) noexcept;

private:
    JackAudio(jack_client_t* client, DspEngine& engine, double tempoBpm);
    bool registerPorts(std::string& problem);
    int processPeriod(jack_nframes_t frames) noexcept;

    static int sampleRateChanged(jack_nframes_t rate, void* audio) noexcept;
    static int periodChanged(jack_nframes_t frames, void* audio) noexcept;
    static void shutDown(jack_status_t code, const char* reason, void* audio) noexcept;

    jack_client_t* jackClient;
    DspEngine& engine;
    jack_port_t* inputs[2] = {nullptr, nullptr};
    jack_port_t* outputs[2] = {nullptr, nullptr};
    jack_port_t* midiInput = nullptr;

    // Set on the notification thread, taken by the next period: the engine changes rate on the thread
    // that processes, so no period ever runs beside a rate change.
    std::atomic<std::uint32_t> serverRate{0};
    std::atomic<std::uint32_t> serverPeriod{0};
    // The audio thread's own.
    std::uint32_t engineRate = 0;
    ProgramChangeList programChanges;
    TransportTiming timing;

    // The shutdown notice: the reason copied as a signal handler may, then a byte down the pipe.
    int notices[2] = {-1, -1};
    char shutdownReason[256] = {};
    std::atomic<bool> ended{false};
};
