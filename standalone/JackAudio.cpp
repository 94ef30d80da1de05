/*
 * Runs the engine as a JACK client. The main thread opens the client, registers ports and
 * callbacks, activates it and may then connect it to the hardware ports. From activation on,
 * JACK's process callback drives the engine: each period it adopts a changed rate, hands over the
 * program changes, works out the tempo and position, then renders. Rate, period and shutdown
 * notices only store into atomics or a fixed buffer, which the process and main threads pick up
 * later. Activation has to follow a successful open, because the callbacks use the ports and the
 * engine rate without checking that they were set up.
 */
#include "JackAudio.h"

#include "DspEngine.h"

#include <jack/midiport.h>
#include <jack/transport.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

// Index: library messages · opening · running · the server's notices · the process callback

namespace {

// Index 0 is left and 1 is right in these names, in the port arrays and in the buffers given to
// the engine.
constexpr const char* kInputNames[2] = {"in_l", "in_r"};
constexpr const char* kOutputNames[2] = {"out_l", "out_r"};
constexpr const char* kMidiInputName = "midi_in";

// The library's own messages are not shown: a missing server takes several lines there and a server
// that stops several more, each of which the application says in one line of its own; the rest are the
// library's internals.
void dropLibraryMessage(const char*) {}

} // namespace

// ------------------------------------------------------------------------------------------- opening

std::unique_ptr<JackAudio> JackAudio::open(const std::string& clientName, DspEngine& engine, double tempoBpm,
                                           std::string& problem) {
    // Both handlers go in before the client is opened, so that what the library prints while
    // failing to find a server is dropped too.
    jack_set_error_function(dropLibraryMessage);
    jack_set_info_function(dropLibraryMessage);
    jack_status_t status{};
    // A server started on our behalf would take the sound card with settings nobody chose.
    jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (client == nullptr) {
        // The status is a set of bits, so each is tested by mask; a refusal with neither of these
        // two bits gets the general message.
        if ((status & JackServerFailed) != 0)
            problem = "no JACK server is running (start one, e.g. with QjackCtl, or use PipeWire's JACK)";
        else if ((status & JackVersionError) != 0)
            problem = "the JACK server speaks another protocol version than this program's library";
        else
            problem = "the JACK server refused the client '" + clientName + "'";
        return nullptr;
    }
    // From here the object owns the client: when registerPorts fails, returning null destroys it,
    // and the destructor closes both the client and the pipe. The constructor is private, which
    // rules out std::make_unique.
    std::unique_ptr<JackAudio> audio(new JackAudio(client, engine, tempoBpm));
    if (!audio->registerPorts(problem)) return nullptr;
    return audio;
}

JackAudio::JackAudio(jack_client_t* client, DspEngine& engine, double tempoBpm)
    : jackClient(client), engine(engine), timing(tempoBpm) {}

bool JackAudio::registerPorts(std::string& problem) {
    // Both ends are non-blocking: serverGone reads until the pipe is empty and must not hang
    // there, and the shutdown notice must not wait while writing.
    if (pipe2(notices, O_CLOEXEC | O_NONBLOCK) != 0) {
        problem = std::string("no pipe for the server's notices: ") + std::strerror(errno);
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        inputs[i] =
            jack_port_register(jackClient, kInputNames[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        outputs[i] =
            jack_port_register(jackClient, kOutputNames[i], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    }
    midiInput = jack_port_register(jackClient, kMidiInputName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    // One check covers all five registrations; ports already made need no undoing, as closing the
    // client removes them.
    if (inputs[0] == nullptr || inputs[1] == nullptr || outputs[0] == nullptr || outputs[1] == nullptr ||
        midiInput == nullptr) {
        problem = "the JACK server refused to make the ports of '" + clientName() + "'";
        return false;
    }
    // The rate first: JACK 2 reports it at once, and the engine must run at it before any program
    // arrives (a program's synced times are placed at the rate in force).
    serverRate.store(jack_get_sample_rate(jackClient), std::memory_order_relaxed);
    serverPeriod.store(jack_get_buffer_size(jackClient), std::memory_order_relaxed);
    // JACK wants callbacks set while the client is inactive, so this comes before activate. They
    // receive this as their argument, so the object must stay at its address until the client is
    // closed.
    if (jack_set_process_callback(jackClient, &JackAudio::process, this) != 0 ||
        jack_set_sample_rate_callback(jackClient, &JackAudio::sampleRateChanged, this) != 0 ||
        jack_set_buffer_size_callback(jackClient, &JackAudio::periodChanged, this) != 0) {
        problem = "the JACK server refused the client's callbacks";
        return false;
    }
    jack_on_info_shutdown(jackClient, &JackAudio::shutDown, this);
    // Read back from the atomic because the rate callback may have stored a value since. With
    // engineRate equal to the engine's rate, the first period sees no change and does not reset
    // the engine.
    engineRate = serverRate.load(std::memory_order_relaxed);
    engine.setSampleRate(static_cast<float>(engineRate));
    return true;
}

// The client is closed before the pipe, since until then a notice can still write to the pipe.
// Descriptors are still -1 when the pipe could not be made.
JackAudio::~JackAudio() {
    // Closing deactivates; after a server shutdown it only frees the client's side.
    jack_client_close(jackClient);
    for (const int descriptor : notices)
        if (descriptor >= 0) ::close(descriptor);
}

// ------------------------------------------------------------------------------------------- running

bool JackAudio::activate(std::string& problem) {
    // Has to come first: once jack_activate is called the process thread may already be running
    // the engine.
    engine.resume();
    if (jack_activate(jackClient) != 0) {
        problem = "the JACK server would not start processing for '" + clientName() + "'";
        return false;
    }
    return true;
}

// Call after activate, as JACK connects only the ports of an active client. Failures become notes
// and do not stop the remaining connections.
std::vector<std::string> JackAudio::connectToSystem() {
    std::vector<std::string> notes;
    const auto physical = [this](unsigned long direction) {
        std::vector<std::string> names;
        const char** ports =
            jack_get_ports(jackClient, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | direction);
        // JACK gives a null-terminated array, or null when nothing matches; both end the loop. The
        // names are copied because the array is freed below.
        for (const char** port = ports; port != nullptr && *port != nullptr && names.size() < 2; ++port)
            names.emplace_back(*port);
        if (ports != nullptr) jack_free(ports);
        return names;
    };
    const auto connect = [&](const std::string& from, const std::string& to) {
        const int result = jack_connect(jackClient, from.c_str(), to.c_str());
        // EEXIST means the two ports are already connected, which is the wanted result.
        if (result != 0 && result != EEXIST) notes.push_back("could not connect " + from + " to " + to);
    };
    // The system's capture ports are its outputs, its playback ports its inputs.
    const std::vector<std::string> capture = physical(JackPortIsOutput);
    const std::vector<std::string> playback = physical(JackPortIsInput);
    if (capture.empty()) notes.emplace_back("the system has no capture ports: the inputs stay unconnected");
    // With one capture port, i = 1 gives min(1, 0) = 0, so in_r shares the port of in_l; with two,
    // it gives 1. The empty check keeps size() - 1 from wrapping round.
    for (std::size_t i = 0; i < 2 && !capture.empty(); ++i)
        connect(capture[std::min(i, capture.size() - 1)], jack_port_name(inputs[i]));
    if (playback.empty())
        notes.emplace_back("the system has no playback ports: the outputs stay unconnected");
    // Playback is not doubled up: with a single playback port only out_l is connected.
    for (std::size_t i = 0; i < playback.size(); ++i)
        connect(jack_port_name(outputs[i]), playback[i]);
    return notes;
}

// Asks the server, since JACK may alter a requested name that is already taken.
std::string JackAudio::clientName() const {
    const char* name = jack_get_client_name(jackClient);
    return name != nullptr ? name : "";
}

// ------------------------------------------------------------------------------- the server's notices

int JackAudio::sampleRateChanged(jack_nframes_t rate, void* audio) noexcept {
    static_cast<JackAudio*>(audio)->serverRate.store(rate, std::memory_order_release);
    return 0;
}

// The engine takes any number of frames a block; the period is kept to be told.
int JackAudio::periodChanged(jack_nframes_t frames, void* audio) noexcept {
    static_cast<JackAudio*>(audio)->serverPeriod.store(frames, std::memory_order_relaxed);
    return 0;
}

// Runs as a signal handler must: a copy into fixed storage and one write.
void JackAudio::shutDown(jack_status_t, const char* reason, void* argument) noexcept {
    auto& audio = *static_cast<JackAudio*>(argument);
    std::size_t length = 0;
    // Stops at 255 characters to leave room for the terminator: a reason of 300 characters keeps
    // its first 255. A null reason leaves an empty string.
    for (; reason != nullptr && reason[length] != '\0' && length < sizeof audio.shutdownReason - 1; ++length)
        audio.shutdownReason[length] = reason[length];
    audio.shutdownReason[length] = '\0';
    // The release store publishes the finished reason to the acquire load in serverGone. The byte
    // follows it, so a main loop woken by the pipe finds the flag set.
    audio.ended.store(true, std::memory_order_release);
    const char byte = 'x';
    const ssize_t ignored = ::write(audio.notices[1], &byte, 1);
    (void)ignored;
}

std::optional<std::string> JackAudio::serverGone() {
    char bytes[16];
    // Empties the pipe so that the next poll does not wake for the same byte; the read fails once
    // nothing is left, which ends the loop.
    while (::read(notices[0], bytes, sizeof bytes) > 0) {
    }
    if (!ended.load(std::memory_order_acquire)) return std::nullopt;
    // The text may be empty when the server gave no reason; only nullopt means that the client
    // still runs.
    return std::string(shutdownReason);
}

// -------------------------------------------------------------------------------- the process callback

int JackAudio::process(jack_nframes_t frames, void* audio) noexcept {
    return static_cast<JackAudio*>(audio)->processPeriod(frames);
}

int JackAudio::processPeriod(jack_nframes_t frames) noexcept {
    // The engine takes the frame count as an int, so a larger one could not be passed on. Zero is
    // returned even then, as JACK treats another value as a failure of the client.
    if (frames == 0 || frames > static_cast<jack_nframes_t>(std::numeric_limits<int>::max())) return 0;
    const std::uint32_t rate = serverRate.load(std::memory_order_acquire);
    // After a change from 48000 to 44100 the first period finds the two unequal and restarts the
    // engine; the next finds them equal and goes straight on. A rate of 0 is ignored.
    if (rate != engineRate && rate > 0) {
        // As a host does it: the new rate, then a fresh start.
        engine.setSampleRate(static_cast<float>(rate));
        engine.resume();
        engineRate = rate;
    }
    float* in[2];
    float* out[2];
    // Fetched anew every period, because JACK may move a port's buffer between cycles.
    for (int i = 0; i < 2; ++i) {
        in[i] = static_cast<float*>(jack_port_get_buffer(inputs[i], frames));
        out[i] = static_cast<float*>(jack_port_get_buffer(outputs[i], frames));
    }
    void* midi = jack_port_get_buffer(midiInput, frames);
    if (in[0] == nullptr || in[1] == nullptr || out[0] == nullptr || out[1] == nullptr) return 0;

    programChanges.clear();
    // Without a MIDI buffer the count is 0 and the audio is still rendered, with an empty event
    // list.
    const std::uint32_t count = midi != nullptr ? jack_midi_get_event_count(midi) : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, midi, i) == 0)
            programChanges.take(event.time, event.buffer, event.size);
    }
    // Handed over before processReplacing, so the changes belong to the block about to be
    // rendered, at their frame offsets.
    engine.processEvents(programChanges.list());

    jack_position_t position;
    jack_transport_query(jackClient, &position);
    TransportTiming::BarBeatTick master;
    // The bar, beat and tempo fields mean something only when the server sets this bit; otherwise
    // they are left uncopied and timing.next is told so through valid.
    master.valid = (position.valid & JackPositionBBT) != 0;
    if (master.valid) {
        master.bar = position.bar;
        master.beat = position.beat;
        master.tick = position.tick;
        master.beatsPerBar = position.beats_per_bar;
        master.beatType = position.beat_type;
        master.ticksPerBeat = position.ticks_per_beat;
        master.beatsPerMinute = position.beats_per_minute;
    }
    const TransportTiming::Block block = timing.next(master, frames, static_cast<double>(engineRate));
    engine.processReplacing(in, out, static_cast<int>(frames), block.ppqPosition, block.tempoBpm);
    return 0;
}
