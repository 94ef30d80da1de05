#pragma once

// A small VST 3 host for tests, written against our own declarations: loads a bundle's module with dlopen
// as Linux hosts do (ModuleEntry, GetPluginFactory, ModuleExit), makes instances through the factory, and
// offers what a host offers: the host application, a recording component handler, parameter changes and
// event lists, byte streams, and a frame with a run loop whose timers the test fires. Host objects that
// cross into process keep fixed storage, so the host itself allocates nothing there.
//
// Index: module · host objects (application, handler, parameter changes, events, stream, frame) · instance

#include "Vst3Controller.h"
#include "Vst3Processor.h"
#include "Vst3View.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vst3host {

// ------------------------------------------------------------------------------------------------ module

class Module {
public:
    // Null with a reason in error when the bundle's module cannot be loaded or lacks an entry point.
    static std::shared_ptr<Module> load(const std::string& bundlePath, std::string& error);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    vst3::IPluginFactory* factory() const { return pluginFactory; }
    void* symbol(const char* name) const;
    // The module path inside the bundle: <bundle>/Contents/x86_64-linux/<stem>.so
    static std::string modulePath(const std::string& bundlePath);

private:
    Module() = default;
    void* handle = nullptr;
    vst3::IPluginFactory* pluginFactory = nullptr;
};

// -------------------------------------------------------------------------------------------- host objects

// A host object the test owns: references are counted (the test checks balance) but never free it.
template <class... Interfaces>
class HostObject : public Interfaces... {
public:
    vst3::uint32 addRef() override { return ++references; }
    vst3::uint32 release() override { return --references; }
    std::atomic<vst3::uint32> references{1};

protected:
    template <class Interface>
    bool offer(const vst3::TUID iid, void** obj) {
        if (!Interface::iid.matches(iid)) return false;
        *obj = static_cast<Interface*>(this);
        addRef();
        return true;
    }
};

class HostApplication final : public HostObject<vst3::IHostApplication> {
public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::tresult getName(vst3::String128 name) override;
    vst3::tresult createInstance(vst3::TUID, vst3::TUID, void** obj) override;
};

// Records what the plug-in tells the host, on the thread it tells it (the test checks it is the UI's).
class ComponentHandler final : public HostObject<vst3::IComponentHandler> {
public:
    struct Call {
        enum Kind { Begin, Perform, End, Restart } kind;
        vst3::ParamID id = 0;
        double value = 0.0;
        vst3::int32 flags = 0;
    };
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::tresult beginEdit(vst3::ParamID id) override;
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult endEdit(vst3::ParamID id) override;
    vst3::tresult restartComponent(vst3::int32 flags) override;

    std::vector<Call> calls;
    // Called from within each call, so a test can act as a host does there (read values back).
    std::function<void(const Call&)> onCall;
    std::size_t count(Call::Kind kind, vst3::ParamID id = vst3::kNoParamId) const;
    // "B8 P8 E8 R4 ..." for messages.
    std::string summary() const;
};

class ParamQueue final : public HostObject<vst3::IParamValueQueue> {
public:
    static constexpr int kCapacity = 64;
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::ParamID getParameterId() override { return id; }
    vst3::int32 getPointCount() override { return count; }
    vst3::tresult getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) override;
    vst3::tresult addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index) override;

    vst3::ParamID id = 0;
    vst3::int32 count = 0;
    std::array<std::pair<vst3::int32, double>, kCapacity> points{};
};

class ParameterChanges final : public HostObject<vst3::IParameterChanges> {
public:
    static constexpr int kCapacity = 64;
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::int32 getParameterCount() override { return count; }
    vst3::IParamValueQueue* getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

    void clear() { count = 0; }
    // One point of parameter id (its queue made on first use), in the order given.
    void add(vst3::ParamID id, vst3::int32 offset, double value);

    vst3::int32 count = 0;
    std::array<ParamQueue, kCapacity> queues{};
};

class EventList final : public HostObject<vst3::IEventList> {
public:
    static constexpr int kCapacity = 512;
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::int32 getEventCount() override { return count; }
    vst3::tresult getEvent(vst3::int32 index, vst3::Event& event) override;
    vst3::tresult addEvent(vst3::Event& event) override;

    void clear() { count = 0; }
    // A MIDI message as a host sending legacy MIDI controller events passes it: control number, value.
    void addController(vst3::int32 offset, int controlNumber, int channel, int value, int value2 = 0,
                       vst3::int32 bus = 0);
    void addNoteOn(vst3::int32 offset, int channel, int pitch, float velocity);

    vst3::int32 count = 0;
    std::array<vst3::Event, kCapacity> events{};
};

class MemoryStream final : public HostObject<vst3::IBStream> {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string data) : bytes(std::move(data)) {}
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::tresult read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
    vst3::tresult write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
    vst3::tresult seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult tell(vst3::int64* pos) override;

    std::string bytes;
    std::size_t position = 0;
    // Hands out reads in pieces of at most this many bytes, as some hosts' streams do.
    vst3::int32 readPiece = 1 << 30;
};

// The host's window frame: offers its run loop (timers the test fires with tick), records the plug-in's
// resize requests and follows them by calling resize (the test sizes its X window there) and the view's
// onSize, as hosts do within resizeView.
class PlugFrame final : public HostObject<vst3::IPlugFrame, vst3::IRunLoop> {
public:
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;
    vst3::tresult registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd) override;
    vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override;
    vst3::tresult registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds) override;
    vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override;

    // Fires every registered timer once.
    void tick();

    bool offerRunLoop = true;
    std::vector<std::pair<vst3::ITimerHandler*, vst3::TimerInterval>> timers;
    std::vector<vst3::IEventHandler*> eventHandlers;
    std::vector<vst3::ViewRect> resizeRequests;
    std::vector<vst3::tresult> onSizeAnswers;
    std::function<void(int width, int height)> resize;
};

// ------------------------------------------------------------------------------------------------ instance

struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(std::size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    std::size_t size() const { return left.size(); }
    bool operator==(const Stereo&) const = default;
};

// One instance of the module's effect class, as a host holds it: the component, and the controller found
// on it, initialised with this host's application and handler.
class Instance {
public:
    explicit Instance(std::shared_ptr<Module> module);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    bool valid() const { return component != nullptr && processor != nullptr && controller != nullptr; }

    // setupProcessing, setActive(true), setProcessing(true); stop undoes them.
    void start(double sampleRate, vst3::int32 maxBlock = 4096);
    void stop();
    bool started() const { return running; }

    // One block: input and output may be the same buffers. Changes and events are the host's for the block.
    vst3::tresult process(const float* inL, const float* inR, float* outL, float* outR, vst3::int32 frames,
                          ParameterChanges* changes = nullptr, EventList* events = nullptr);
    // Renders input through the effect in blocks of blockSize; each block gets the changes the callback adds
    // for it (its first frame and size given).
    Stereo
    render(const Stereo& input, vst3::int32 blockSize,
           const std::function<void(vst3::int32 start, vst3::int32 frames, ParameterChanges&)>& changes = {});

    std::string getState();
    vst3::tresult setState(const std::string& bytes);
    vst3::tresult setComponentState(const std::string& bytes);
    double value(vst3::ParamID id) { return controller->getParamNormalized(id); }
    std::string valueText(vst3::ParamID id, double value);

    // The transport: playing at tempo, from the start of the song (the position follows the rendered
    // blocks); null context when off.
    bool provideContext = true;
    bool playing = true;
    double tempo = 120.0;
    vst3::ProcessContext context{};

    std::shared_ptr<Module> module;
    HostApplication host;
    ComponentHandler handler;
    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    vst3::IUnitInfo* units = nullptr;

private:
    bool running = false;
    double sampleRate = 44100.0;
    vst3::int64 position = 0;
};

// The 32 digits of an id.
std::string uidText(const char* raw);
// A UTF-16 text as UTF-8 (ASCII and the guillemets are all the plug-in names use).
std::string utf8(const vst3::char16* text, std::size_t maxUnits = 128);

} // namespace vst3host
