#pragma once

// A small LV2 host for tests, on lilv as real hosts are: loads the built bundle, instantiates the
// plug-in, connects every port, sends MIDI and time:Position on the event ports at given frames, runs
// blocks, and calls the state interface with its own store and retrieve functions.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lv2host {

inline constexpr const char* kPluginUri = "https://quillmark.com/lv2/calvane";
inline constexpr const char* kProgramStateUri = "https://quillmark.com/lv2/calvane#program";
inline constexpr std::uint32_t kControls = 39;
inline constexpr std::uint32_t kInL = 39, kInR = 40, kOutL = 41, kOutR = 42, kEvents = 43, kTransport = 44,
                               kMeter1 = 45, kMeter2 = 46, kPanelIn = 47, kPanelOut = 48, kPorts = 49;
// The panel's messages, as the UI sends and reads them.
inline constexpr const char* kCategoryUri = "https://quillmark.com/lv2/calvane#category";
inline constexpr const char* kPresetNameUri = "https://quillmark.com/lv2/calvane#preset";
inline constexpr const char* kNameUri = "https://quillmark.com/lv2/calvane#name";
inline constexpr const char* kValuesUri = "https://quillmark.com/lv2/calvane#values";
inline constexpr const char* kProgramMessageUri = "https://quillmark.com/lv2/calvane#Program";
inline constexpr const char* kSelectMessageUri = "https://quillmark.com/lv2/calvane#Select";
inline constexpr const char* kRequestMessageUri = "https://quillmark.com/lv2/calvane#Request";

// The bundle the build made (CALVANE_BUILD_DIR/lv2/Calvane.lv2/).
std::string bundleFolder();

class UridMap {
public:
    UridMap();
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* mapFeature() { return &mapData; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }

private:
    std::vector<std::string> uris; // URID n is uris[n - 1]
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
};

class World {
public:
    explicit World(const std::string& bundle = bundleFolder());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    LilvWorld* get() const { return world; }
    // Null when the bundle does not describe the plug-in.
    const LilvPlugin* plugin() const { return pluginData; }
    UridMap& urids() { return uridMap; }
    LilvNode* node(const char* uri); // owned by the world object
    // Every preset of the plug-in: URI and label.
    std::map<std::string, std::string> presets();

private:
    LilvWorld* world;
    const LilvPlugin* pluginData = nullptr;
    UridMap uridMap;
    std::vector<LilvNode*> nodes;
};

// One timed message for the event port; `frame` counts from the start of a render.
struct Event {
    std::uint64_t frame;
    enum class Type { Midi, Position } type;
    std::vector<std::uint8_t> midi;
    // Position fields; a negative value leaves the field out.
    double speed = -1.0;
    double beatsPerMinute = -1.0;
    double beatUnit = -1.0;
};

Event midiAt(std::uint64_t frame, std::vector<std::uint8_t> bytes);
Event rollingAt(std::uint64_t frame, double beatsPerMinute);
Event positionAt(std::uint64_t frame, double speed, double beatsPerMinute, double beatUnit = 4.0);

struct Stereo {
    std::vector<float> left, right;
};

// A program the plug-in told its panel of.
struct PanelProgram {
    std::string category, name;
    std::vector<float> values;
};

class Instance {
public:
    // Instantiates with urid:map (and unmap) unless withMap is false; valid() tells whether it worked.
    Instance(World& world, double sampleRate, bool withMap = true);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool valid() const { return instance != nullptr; }
    LilvInstance* get() const { return instance; }

    // Controls start at the ports' defaults.
    void setControl(std::uint32_t index, float value) { controls[index] = value; }
    float control(std::uint32_t index) const { return controls[index]; }
    void setControls(const std::vector<std::pair<int, float>>& values);
    // Sets the ports a preset names, as hosts apply presets.
    bool applyPreset(const std::string& presetUri);

    void activate();
    void deactivate();
    // The meter ports after the last run (line 1 or 2).
    float meter(int line) const { return meters[line - 1]; }
    // Panel messages for the next run.
    void sendSelect(const std::string& category, const std::string& name);
    void sendRequest();
    // Every program message the plug-in sent since the last call.
    std::vector<PanelProgram> takePanelPrograms();
    // Events for the next run, frames relative to that block.
    void queue(const Event& event) { pending.push_back(event); }
    // One block; inputs and outputs may be the same buffers.
    void run(const float* inL, const float* inR, float* outL, float* outR, std::uint32_t frames);
    // The whole signal in blocks of the given sizes (repeated), events placed at their frames.
    Stereo render(const Stereo& input, const std::vector<std::uint32_t>& blockSizes,
                  const std::vector<Event>& events = {});

    // The state interface, called directly: what save stored under each key, and the status.
    struct Stored {
        std::string value;
        std::uint32_t type = 0;
        std::uint32_t flags = 0;
    };
    LV2_State_Status save(std::map<LV2_URID, Stored>& stored);
    // The stored program text ("" when save failed).
    std::string saveProgram();
    LV2_State_Status restore(const std::map<LV2_URID, Stored>& stored);
    LV2_State_Status restoreProgram(const std::string& text);

private:
    void writeEvents(std::uint32_t frames);
    void writeSequence(std::vector<std::uint64_t>& buffer, Event::Type type, std::uint32_t frames);
    void writePanelMessages();
    void keepPanelOutput();
    void readPanelMessages();
    void readPanelSequence(const LV2_Atom_Sequence* sequence);

    World& world;
    LilvInstance* instance = nullptr;
    std::vector<float> controls;
    std::vector<Event> pending;
    // 8-byte aligned atom storage: MIDI for the events port, positions for the transport port.
    std::vector<std::uint64_t> eventBuffer;
    std::vector<std::uint64_t> transportBuffer;
    std::vector<std::uint64_t> panelInBuffer;
    std::vector<std::uint64_t> panelOutBuffer;
    std::vector<std::uint64_t> panelOutLog;
    // Category and name of each Select queued; an empty name stands for a Request.
    std::vector<std::pair<std::string, std::string>> panelPending;
    std::vector<PanelProgram> panelHeard;
    float meters[2] = {-1.0f, -1.0f};
    LV2_Atom_Forge forge;
};

// Test signals at a sample rate.
Stereo impulseAt(double seconds, double length, double sampleRate);
Stereo music(double seconds, double sampleRate);

} // namespace lv2host
