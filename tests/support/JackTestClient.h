#pragma once

#include "JackTestServer.h"

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A JACK client a test drives another client with, as a studio would: it plays a prepared signal from its
// two audio outputs (out_l, out_r) and prepared MIDI from its output midi_out, each at an exact frame
// counted from its first period, records its two inputs (in_l, in_r), and can be the transport's timebase
// master at a tempo. Everything its process callback touches is allocated before activate().
class JackTestClient {
public:
    struct MidiMessage {
        std::uint64_t frame;
        std::array<unsigned char, 3> bytes;
        std::size_t size;
    };

    JackTestClient(const JackTestServer& server, const char* name, std::size_t recordFrames);
    ~JackTestClient();
    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;

    bool valid() const { return client != nullptr; }
    jack_client_t* jack() const { return client; }

    // Before activate: the signal played from the first period on, then silence; the MIDI, in any order.
    void play(std::vector<float> left, std::vector<float> right);
    void send(std::vector<MidiMessage> messages);
    bool activate();
    // Our outputs to other's in_l and in_r, its out_l and out_r to our inputs, midi_out to its midi_in.
    bool connectTo(const std::string& other);
    void deactivate();

    std::uint64_t framesDone() const { return frames.load(std::memory_order_acquire); }
    // Waits (at most timeoutSeconds) until the client has played that many frames.
    bool waitForFrame(std::uint64_t frame, double timeoutSeconds) const;

    // [main-thread] The transport's timebase master at this tempo (4/4), rolling; or no longer master.
    bool becomeTimebaseMaster(double beatsPerMinute);
    void releaseTimebase();

    // After deactivate: what reached the inputs, frame by frame from the first period.
    const std::vector<float>& recorded(int channel) const { return recording[channel]; }
    double sampleRate() const { return rate; }

private:
    static int process(jack_nframes_t count, void* self);
    static void timebase(jack_transport_state_t, jack_nframes_t, jack_position_t* position, int, void* self);

    jack_client_t* client = nullptr;
    jack_port_t* outputs[2] = {nullptr, nullptr};
    jack_port_t* inputs[2] = {nullptr, nullptr};
    jack_port_t* midiOutput = nullptr;
    std::vector<float> playback[2];
    std::vector<float> recording[2];
    std::vector<MidiMessage> midi;
    std::size_t nextMidi = 0;
    std::atomic<std::uint64_t> frames{0};
    std::atomic<double> tempo{120.0};
    double rate = 48000.0;
    bool active = false;
};

} // namespace testsupport
