/*
 * Loads a VST3 bundle from disk and plays the host's side of the interfaces, so that a plug-in can
 * be driven and watched from tests. Module holds the shared library and its factory; Instance
 * creates the first audio effect from it, queries its other interfaces and carries state and audio
 * blocks to it. Parameter changes and events travel to the plug-in in bounded lists attached to
 * the process data, while the handler and the frame record what the plug-in calls back.
 * Instance::start sets the rate and position that process works from, so it comes first, and stop
 * undoes it.
 */
#include "Vst3TestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

// Index: module · host application · handler · parameter changes · events · stream · frame · instance

using namespace vst3;

namespace vst3host {

// ---------------------------------------------------------------------------------------------- module

std::string Module::modulePath(const std::string& bundlePath) {
    // "/a/Foo.vst3" becomes "/a/Foo.vst3/Contents/x86_64-linux/Foo.so". The path must not end in a
    // slash, since stem() would then be empty.
    const std::filesystem::path bundle(bundlePath);
    return (bundle / "Contents" / "x86_64-linux" / (bundle.stem().string() + ".so")).string();
}

// Every failure sets error and returns null; dropping the local pointer then runs the destructor,
// which closes a library that did open.
std::shared_ptr<Module> Module::load(const std::string& bundlePath, std::string& error) {
    std::shared_ptr<Module> module(new Module);
    // As Ardour loads modules.
    module->handle = dlopen(modulePath(bundlePath).c_str(), RTLD_LOCAL | RTLD_LAZY);
    if (module->handle == nullptr) {
        // dlerror() may return null, and a std::string can't be built from null, hence the
        // fallback text.
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "dlopen failed";
        return nullptr;
    }
    auto entry = reinterpret_cast<ModuleEntryProc>(module->symbol("ModuleEntry"));
    auto getFactory = reinterpret_cast<GetFactoryProc>(module->symbol("GetPluginFactory"));
    // ModuleExit is first called in the destructor, but a library without it is turned away here,
    // before ModuleEntry has run.
    if (entry == nullptr || getFactory == nullptr || module->symbol("ModuleExit") == nullptr) {
        error = "the module lacks ModuleEntry, ModuleExit or GetPluginFactory";
        return nullptr;
    }
    // The module has to be initialised with its own dlopen handle before the factory is asked for.
    if (!entry(module->handle)) {
        error = "ModuleEntry refused";
        return nullptr;
    }
    module->pluginFactory = getFactory();
    if (module->pluginFactory == nullptr) error = "GetPluginFactory gave no factory";
    return module->pluginFactory != nullptr ? module : nullptr;
}

// The order matters: the factory's code and ModuleExit both live in the library, so dlclose comes
// last. A null handle means dlopen failed and there is nothing to undo.
Module::~Module() {
    if (handle == nullptr) return;
    if (pluginFactory != nullptr) pluginFactory->release();
    if (auto exit = reinterpret_cast<ModuleExitProc>(symbol("ModuleExit"))) exit();
    dlclose(handle);
}

// Without the check, a null handle would make dlsym search the whole process on Linux instead of
// this library.
void* Module::symbol(const char* name) const {
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}

// ------------------------------------------------------------------------------------ host application

tresult HostApplication::queryInterface(const TUID iid, void** obj) {
    *obj = nullptr;
    if (offer<IHostApplication>(iid, obj)) return kResultOk;
    if (FUnknown::iid.matches(iid)) {
        *obj = static_cast<FUnknown*>(this);
        // The pointer handed out counts as a reference that the caller releases later, so it is
        // added here.
        addRef();
        return kResultOk;
    }
    return kNoInterface;
}

tresult HostApplication::getName(String128 name) {
    const char* text = "Calvane test host";
    std::size_t i = 0;
    // Widening char by char works because the text is plain ASCII; its 17 characters and the
    // terminator fit easily in the 128 units.
    for (; text[i] != 0; ++i)
        name[i] = static_cast<char16>(text[i]);
    name[i] = 0;
    return kResultOk;
}

// This host makes no objects, so a plug-in asking for a message or an attribute list gets null and
// kResultFalse and has to manage without.
tresult HostApplication::createInstance(TUID, TUID, void** obj) {
    *obj = nullptr;
    return kResultFalse;
}

// -------------------------------------------------------------------------------------------- handler

tresult ComponentHandler::queryInterface(const TUID iid, void** obj) {
    *obj = nullptr;
    if (offer<IComponentHandler>(iid, obj)) return kResultOk;
    if (FUnknown::iid.matches(iid)) {
        *obj = static_cast<FUnknown*>(this);
        addRef();
        return kResultOk;
    }
    return kNoInterface;
}

namespace {
tresult record(ComponentHandler& handler, ComponentHandler::Call call) {
    // The call is stored before the callback runs, so the callback already finds it in calls. It
    // receives the local copy, which stays valid even if it empties that list.
    handler.calls.push_back(call);
    if (handler.onCall) handler.onCall(call);
    return kResultOk;
}
} // namespace

tresult ComponentHandler::beginEdit(ParamID id) {
    return record(*this, {Call::Begin, id, 0.0, 0});
}
tresult ComponentHandler::performEdit(ParamID id, ParamValue value) {
    return record(*this, {Call::Perform, id, value, 0});
}
tresult ComponentHandler::endEdit(ParamID id) {
    return record(*this, {Call::End, id, 0.0, 0});
}
// Restart is the one kind that uses flags; its id is stored as 0.
tresult ComponentHandler::restartComponent(int32 flags) {
    return record(*this, {Call::Restart, 0, 0.0, flags});
}

// kNoParamId matches calls of any id. Restart calls carry id 0, so counting them with another real
// id gives 0.
std::size_t ComponentHandler::count(Call::Kind kind, ParamID id) const {
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const Call& call) {
        return call.kind == kind && (id == kNoParamId || call.id == id);
    }));
}

// Begin, perform and end on parameter 7 followed by a restart with flags 4 give "B7 P7 E7 R4 ",
// trailing space included. Values are left out.
std::string ComponentHandler::summary() const {
    std::string text;
    for (const Call& call : calls) {
        static constexpr const char* kLetters = "BPER";
        // The kind is used as an index, so the letters must stay in the order of the enumerators.
        text += kLetters[call.kind];
        text += std::to_string(call.kind == Call::Restart ? static_cast<std::uint32_t>(call.flags) : call.id);
        text += ' ';
    }
    return text;
}

// ---------------------------------------------------------------------------------- parameter changes

tresult ParamQueue::queryInterface(const TUID iid, void** obj) {
    *obj = nullptr;
    return offer<IParamValueQueue>(iid, obj) ? kResultOk : kNoInterface;
}

tresult ParamQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    // A bad index leaves both output arguments untouched.
    if (index < 0 || index >= count) return kInvalidArgument;
    sampleOffset = points[static_cast<std::size_t>(index)].first;
    value = points[static_cast<std::size_t>(index)].second;
    return kResultOk;
}

// Points are kept in the order they arrive, without sorting, so callers should add them by rising
// offset, as VST3 expects. A full queue refuses the point and leaves index alone.
tresult ParamQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    if (count >= kCapacity) return kResultFalse;
    points[static_cast<std::size_t>(count)] = {sampleOffset, value};
    index = count++;
    return kResultOk;
}

tresult ParameterChanges::queryInterface(const TUID iid, void** obj) {
    *obj = nullptr;
    return offer<IParameterChanges>(iid, obj) ? kResultOk : kNoInterface;
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
    // The pointer leads into this object's own array, so the list must outlive its use.
    return index >= 0 && index < count ? &queues[static_cast<std::size_t>(index)] : nullptr;
}

// Each id has one queue: adding ids 5, 9 and 5 again yields indexes 0, 1 and 0. Null means the id
// is new and all slots are taken.
IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
    for (int32 i = 0; i < count; ++i)
        if (queues[static_cast<std::size_t>(i)].id == id) {
            index = i;
            return &queues[static_cast<std::size_t>(i)];
        }
    if (count >= kCapacity) return nullptr;
    ParamQueue& queue = queues[static_cast<std::size_t>(count)];
    queue.id = id;
    // A slot may have been used before, and this keeps its old points from showing up under the
    // new id.
    queue.count = 0;
    index = count++;
    return &queue;
}

void ParameterChanges::add(ParamID id, int32 offset, double value) {
    int32 index = 0;
    int32 point = 0;
    // When the list or the queue is full the change is dropped without notice, so tests must stay
    // within both capacities.
    if (IParamValueQueue* queue = addParameterData(id, index)) queue->addPoint(offset, value, point);
}

// --------------------------------------------------------------------------------------------- events

tresult EventList::queryInterface(const TUID iid, void** obj) {
    *obj = nullptr;
    return offer<IEventList>(iid, obj) ? kResultOk : kNoInterface;
}

tresult EventList::getEvent(int32 index, Event& event) {
    if (index < 0 || index >= count) return kInvalidArgument;
    event = events[static_cast<std::size_t>(index)];
    return kResultOk;
}

tresult EventList::addEvent(Event& event) {
    if (count >= kCapacity) return kResultFalse;
    // The event is copied, so the caller may reuse its own.
    events[static_cast<std::size_t>(count++)] = event;
    return kResultOk;
}

// The values are narrowed to 8 bits; data values should lie in 0 to 127, as a signed byte holds no
// more. A full list drops the event silently.
void EventList::addController(int32 offset, int controlNumber, int channel, int value, int value2,
                              int32 bus) {
    Event event{};
    event.busIndex = bus;
    event.sampleOffset = offset;
    event.type = Event::kLegacyMIDICCOutEvent;
    event.midiCCOut.controlNumber = static_cast<uint8>(controlNumber);
    event.midiCCOut.channel = static_cast<int8>(channel);
    event.midiCCOut.value = static_cast<int8>(value);
    event.midiCCOut.value2 = static_cast<int8>(value2);
    addEvent(event);
}

void EventList::addNoteOn(int32 offset, int channel, int pitch, float velocity) {
    Event event{};
    event.sampleOffset = offset;
    event.type = Event::kNoteOnEvent;
    event.noteOn.channel = static_cast<int16>(channel);
    event.noteOn.pitch = static_cast<int16>(pitch);
    event.noteOn.velocity = velocity;
    // In VST3, -1 says that the host gives no note id, so the note is identified by channel and
    // pitch.
    event.noteOn.noteId = -1;
    addEvent(event);
}

// --------------------------------------------------------------------------------------------- stream

tresult MemoryStream::queryInterface(const TUID iid, void** obj) {
    *obj = nullptr;
    return offer<IBStream>(iid, obj) ? kResultOk : kNoInterface;
}

// Short reads succeed with the count, as hosts' streams do.
tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    // A seek may leave position beyond the end. With 10 bytes and position 15, the min gives 10 -
    // 10 = 0 instead of an unsigned underflow.
    const std::size_t left = bytes.size() - std::min(position, bytes.size());
    // The smallest limit wins, and a negative request counts as 0. With 10 bytes, position 8,
    // readPiece 3 and a request for 4, n is 2. A small readPiece forces the plug-in to read in a
    // loop.
    const auto n = std::min(
        {static_cast<std::size_t>(std::max(numBytes, 0)), left, static_cast<std::size_t>(readPiece)});
    std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    if (numBytesRead != nullptr) *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (numBytes < 0) return kInvalidArgument;
    // Writing after a seek past the end fills the gap with zero bytes.
    if (position > bytes.size()) bytes.resize(position);
    // Overwrites what exists and appends the rest: 5 bytes written at position 8 of 10 replace 2
    // and leave 13.
    bytes.replace(position, std::min(bytes.size() - position, static_cast<std::size_t>(numBytes)),
                  static_cast<const char*>(buffer), static_cast<std::size_t>(numBytes));
    position += static_cast<std::size_t>(numBytes);
    if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
    return kResultOk;
}

// Any mode other than set and current counts from the end: with 10 bytes, pos -4 lands on 6. A
// target before the start is refused and position stays put; one past the end is accepted.
tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
    const int64 base = mode == kIBSeekSet   ? 0
                       : mode == kIBSeekCur ? static_cast<int64>(position)
                                            : static_cast<int64>(bytes.size());
    if (base + pos < 0) return kInvalidArgument;
    position = static_cast<std::size_t>(base + pos);
    if (result != nullptr) *result = static_cast<int64>(position);
    return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
    if (pos == nullptr) return kInvalidArgument;
    *pos = static_cast<int64>(position);
    return kResultOk;
}

// ---------------------------------------------------------------------------------------------- frame

tresult PlugFrame::queryInterface(const TUID iid, void** obj) {
    *obj = nullptr;
    if (offer<IPlugFrame>(iid, obj)) return kResultOk;
    // With offerRunLoop off, the plug-in meets a host that has no run loop and must cope without
    // timers and descriptors.
    if (offerRunLoop && offer<IRunLoop>(iid, obj)) return kResultOk;
    // The cast goes through IPlugFrame because the frame also implements IRunLoop, and each
    // interface brings its own FUnknown base.
    if (FUnknown::iid.matches(iid)) {
        *obj = static_cast<IPlugFrame*>(this);
        addRef();
        return kResultOk;
    }
    return kNoInterface;
}

// The request is logged, the window resized through the callback, and only then is the view told.
// Its answer to onSize is kept in onSizeAnswers; the plug-in gets kResultOk either way.
tresult PlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
    if (view == nullptr || newSize == nullptr) return kInvalidArgument;
    resizeRequests.push_back(*newSize);
    if (resize) resize(newSize->getWidth(), newSize->getHeight());
    onSizeAnswers.push_back(view->onSize(newSize));
    return kResultOk;
}

// Only the handler is kept, not the descriptor, so nothing here waits on it. Registering twice
// makes two entries.
tresult PlugFrame::registerEventHandler(IEventHandler* handler, FileDescriptor) {
    if (handler == nullptr) return kInvalidArgument;
    eventHandlers.push_back(handler);
    return kResultOk;
}

tresult PlugFrame::unregisterEventHandler(IEventHandler* handler) {
    const auto found = std::find(eventHandlers.begin(), eventHandlers.end(), handler);
    if (found == eventHandlers.end()) return kInvalidArgument;
    eventHandlers.erase(found);
    return kResultOk;
}

tresult PlugFrame::registerTimer(ITimerHandler* handler, TimerInterval milliseconds) {
    if (handler == nullptr || milliseconds == 0) return kInvalidArgument;
    timers.emplace_back(handler, milliseconds);
    return kResultOk;
}

// Removes the first entry for this handler; a handler registered twice keeps its second timer.
tresult PlugFrame::unregisterTimer(ITimerHandler* handler) {
    const auto found =
        std::find_if(timers.begin(), timers.end(), [&](const auto& t) { return t.first == handler; });
    if (found == timers.end()) return kInvalidArgument;
    timers.erase(found);
    return kResultOk;
}

void PlugFrame::tick() {
    // A timer may unregister itself while it runs.
    const auto now = timers;
    // Each timer fires once per tick, whatever its interval. One removed by an earlier timer in
    // the same tick is skipped, and one added meanwhile waits for the next tick.
    for (const auto& timer : now)
        if (std::find(timers.begin(), timers.end(), timer) != timers.end()) timer.first->onTimer();
}

// ------------------------------------------------------------------------------------------- instance

namespace {

// The effect class: the factory's first "Audio Module Class".
bool effectClass(IPluginFactory* factory, PClassInfo& info) {
    // info is overwritten by each class looked at, so it is meaningful only when the result is
    // true.
    for (int32 i = 0; i < factory->countClasses(); ++i)
        if (factory->getClassInfo(i, &info) == kResultOk &&
            std::strcmp(info.category, kVstAudioEffectClass) == 0)
            return true;
    return false;
}

// A non-null result carries a reference that the caller must release; Instance does so in its
// destructor.
template <class Interface>
Interface* query(FUnknown* object) {
    void* found = nullptr;
    if (object == nullptr || object->queryInterface(Interface::iid.raw(), &found) != kResultOk)
        return nullptr;
    return static_cast<Interface*>(found);
}

} // namespace

Instance::Instance(std::shared_ptr<Module> loaded) : module(std::move(loaded)) {
    PClassInfo info{};
    // Returning early means no component was made, which the destructor recognises by a null
    // component.
    if (module == nullptr || !effectClass(module->factory(), info)) return;
    void* object = nullptr;
    if (module->factory()->createInstance(info.cid, IComponent::iid.raw(), &object) != kResultOk) return;
    component = static_cast<IComponent*>(object);
    processor = query<IAudioProcessor>(component);
    // The controller is sought on the component object itself. If the plug-in keeps it in a
    // separate class this is null, and setComponentState and valueText must not be called.
    controller = query<IEditController>(component);
    units = query<IUnitInfo>(component);
    component->initialize(&host);
    if (controller != nullptr) controller->setComponentHandler(&handler);
    // The flags tell the plug-in which context fields to believe. The time signature is fixed
    // here, while process fills in tempo and musical time for each block.
    context.state =
        ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid | ProcessContext::kTimeSigValid;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
}

// Teardown mirrors setup: stop, detach the handler, terminate, then release the queried interfaces
// and lastly the component. The module is a member, so this instance lets go of the library only
// after this body has finished.
Instance::~Instance() {
    if (component == nullptr) return;
    if (running) stop();
    if (controller != nullptr) controller->setComponentHandler(nullptr);
    component->terminate();
    for (FUnknown* part : std::initializer_list<FUnknown*>{units, controller, processor})
        if (part != nullptr) part->release();
    component->release();
}

// VST3 wants the setup made while the component is inactive, then activation, then processing.
// Later blocks must not exceed maxBlock frames. The transport goes back to 0.
void Instance::start(double rate, int32 maxBlock) {
    sampleRate = rate;
    ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
    processor->setupProcessing(setup);
    component->setActive(1);
    processor->setProcessing(1);
    running = true;
    position = 0;
}

void Instance::stop() {
    processor->setProcessing(0);
    component->setActive(0);
    running = false;
}

tresult Instance::process(const float* inL, const float* inR, float* outL, float* outR, int32 frames,
                          ParameterChanges* changes, EventList* events) {
    // The bus type takes non-const channel pointers, though a plug-in is meant only to read its
    // inputs.
    float* inputChannels[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
    float* outputChannels[2] = {outL, outR};
    AudioBusBuffers input{};
    input.numChannels = 2;
    input.channelBuffers32 = inputChannels;
    AudioBusBuffers output{};
    output.numChannels = 2;
    output.channelBuffers32 = outputChannels;
    // Zeroed, so the output parameter changes and output events stay null and the plug-in has
    // nowhere to send them.
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = changes;
    data.inputEvents = events;
    context.sampleRate = sampleRate;
    context.tempo = tempo;
    context.projectTimeSamples = position;
    // Quarter notes since the start: position 48000 at 48000 Hz is one second, which at tempo 120
    // makes 1 * 120 / 60 = 2.
    context.projectTimeMusic = static_cast<double>(position) / sampleRate * tempo / 60.0;
    // Only the playing bit changes; the validity flags set in the constructor survive.
    context.state =
        playing ? context.state | ProcessContext::kPlaying : context.state & ~ProcessContext::kPlaying;
    data.processContext = provideContext ? &context : nullptr;
    const tresult result = processor->process(data);
    // Moved after the call, so the plug-in sees the position of the block's first frame. While not
    // playing it stands still.
    if (playing) position += frames;
    return result;
}

// 1000 frames with blockSize 512 run as blocks of 512 and 488. blockSize must be positive, or the
// loop never advances. The transport carries on from earlier calls, as only start resets it.
Stereo Instance::render(const Stereo& input, int32 blockSize,
                        const std::function<void(int32, int32, ParameterChanges&)>& changes) {
    Stereo output(input.size());
    ParameterChanges blockChanges;
    for (std::size_t start = 0; start < input.size(); start += static_cast<std::size_t>(blockSize)) {
        const auto frames = static_cast<int32>(
            std::min<std::size_t>(static_cast<std::size_t>(blockSize), input.size() - start));
        // One list serves every block, so it is emptied first, or old changes would be sent again.
        // The callback gets the block's start and length; the offsets it adds count from the
        // block's start.
        blockChanges.clear();
        if (changes) changes(static_cast<int32>(start), frames, blockChanges);
        process(&input.left[start], &input.right[start], &output.left[start], &output.right[start], frames,
                &blockChanges);
    }
    return output;
}

// An empty string can mean a refusal as well as a state without bytes.
std::string Instance::getState() {
    MemoryStream stream;
    if (component->getState(&stream) != kResultOk) return {};
    return stream.bytes;
}

tresult Instance::setState(const std::string& bytes) {
    MemoryStream stream(bytes);
    return component->setState(&stream);
}

// Gives the controller the component's state, such as getState returned, so that its parameters
// follow the processor's.
tresult Instance::setComponentState(const std::string& bytes) {
    MemoryStream stream(bytes);
    return controller->setComponentState(&stream);
}

std::string Instance::valueText(ParamID id, double value) {
    String128 text{};
    // The marker lets a test tell a refusal from a text that is really empty.
    if (controller->getParamStringByValue(id, value, text) != kResultOk) return "(refused)";
    return utf8(text);
}

std::string uidText(const char* raw) {
    std::string text;
    char digits[3];
    for (int i = 0; i < 16; ++i) {
        // Without the cast, a signed char of 0xAB would widen to FFFFFFAB, and the three-byte
        // buffer would keep just "FF".
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(raw[i]));
        text += digits;
    }
    return text;
}

// Stops at the terminator or after maxUnits, whichever comes first, so an unterminated array can
// be read if maxUnits is within its size.
std::string utf8(const char16* text, std::size_t maxUnits) {
    std::string out;
    for (std::size_t i = 0; i < maxUnits && text[i] != 0; ++i) {
        const char32_t c = text[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes, 5 and 6 bits: U+00E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes, 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace vst3host
