#include "JackTestClient.h"

#include <jack/midiport.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace testsupport {

JackTestClient::JackTestClient(const JackTestServer& server, const char* name, std::size_t recordFrames) {
    client = server.openClient(name);
    if (client == nullptr) return;
    rate = jack_get_sample_rate(client);
    const char* outputNames[2] = {"out_l", "out_r"};
    const char* inputNames[2] = {"in_l", "in_r"};
    for (int i = 0; i < 2; ++i) {
        outputs[i] = jack_port_register(client, outputNames[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        inputs[i] = jack_port_register(client, inputNames[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        recording[i].assign(recordFrames, 0.0f);
    }
    midiOutput = jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client, &JackTestClient::process, this);
}

JackTestClient::~JackTestClient() {
    if (client != nullptr) jack_client_close(client);
}

void JackTestClient::play(std::vector<float> left, std::vector<float> right) {
    playback[0] = std::move(left);
    playback[1] = std::move(right);
}

void JackTestClient::send(std::vector<MidiMessage> messages) {
    midi = std::move(messages);
    std::stable_sort(midi.begin(), midi.end(),
                     [](const MidiMessage& a, const MidiMessage& b) { return a.frame < b.frame; });
}

bool JackTestClient::activate() {
    active = client != nullptr && jack_activate(client) == 0;
    return active;
}

bool JackTestClient::connectTo(const std::string& other) {
    const std::string self = jack_get_client_name(client);
    bool connected = true;
    const char* sides[2] = {"l", "r"};
    for (int i = 0; i < 2; ++i) {
        connected = jack_connect(client, (self + ":out_" + sides[i]).c_str(),
                                 (other + ":in_" + sides[i]).c_str()) == 0 &&
                    connected;
        connected = jack_connect(client, (other + ":out_" + sides[i]).c_str(),
                                 (self + ":in_" + sides[i]).c_str()) == 0 &&
                    connected;
    }
    return jack_connect(client, (self + ":midi_out").c_str(), (other + ":midi_in").c_str()) == 0 && connected;
}

void JackTestClient::deactivate() {
    if (active) jack_deactivate(client);
    active = false;
}

bool JackTestClient::waitForFrame(std::uint64_t frame, double timeoutSeconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (framesDone() < frame) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool JackTestClient::becomeTimebaseMaster(double beatsPerMinute) {
    tempo.store(beatsPerMinute);
    if (jack_set_timebase_callback(client, 0, &JackTestClient::timebase, this) != 0) return false;
    jack_transport_start(client);
    return true;
}

void JackTestClient::releaseTimebase() {
    jack_transport_stop(client);
    jack_release_timebase(client);
}

int JackTestClient::process(jack_nframes_t count, void* argument) {
    auto& self = *static_cast<JackTestClient*>(argument);
    const std::uint64_t first = self.frames.load(std::memory_order_relaxed);
    for (int channel = 0; channel < 2; ++channel) {
        auto* out = static_cast<float*>(jack_port_get_buffer(self.outputs[channel], count));
        const auto* in = static_cast<const float*>(jack_port_get_buffer(self.inputs[channel], count));
        const std::vector<float>& source = self.playback[channel];
        std::vector<float>& target = self.recording[channel];
        for (jack_nframes_t i = 0; i < count; ++i) {
            const std::uint64_t at = first + i;
            out[i] = at < source.size() ? source[at] : 0.0f;
            if (at < target.size()) target[at] = in[i];
        }
    }
    void* midiBuffer = jack_port_get_buffer(self.midiOutput, count);
    jack_midi_clear_buffer(midiBuffer);
    while (self.nextMidi < self.midi.size() && self.midi[self.nextMidi].frame < first + count) {
        const MidiMessage& message = self.midi[self.nextMidi++];
        const auto offset = static_cast<jack_nframes_t>(message.frame > first ? message.frame - first : 0);
        jack_midi_event_write(midiBuffer, offset, message.bytes.data(), message.size);
    }
    self.frames.store(first + count, std::memory_order_release);
    return 0;
}

// 4/4 from frame 0 at the set tempo, 1920 ticks a beat.
void JackTestClient::timebase(jack_transport_state_t, jack_nframes_t, jack_position_t* position, int,
                              void* argument) {
    auto& self = *static_cast<JackTestClient*>(argument);
    const double bpm = self.tempo.load();
    const double beats = position->frame / self.rate * bpm / 60.0;
    position->valid = JackPositionBBT;
    position->beats_per_bar = 4.0f;
    position->beat_type = 4.0f;
    position->ticks_per_beat = 1920.0;
    position->beats_per_minute = bpm;
    position->bar = static_cast<std::int32_t>(beats / 4.0) + 1;
    position->beat = static_cast<std::int32_t>(std::fmod(beats, 4.0)) + 1;
    position->tick = static_cast<std::int32_t>((beats - std::floor(beats)) * 1920.0);
    position->bar_start_tick = 0.0;
}

} // namespace testsupport
