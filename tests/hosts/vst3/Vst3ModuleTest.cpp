// The built VST 3 bundle, loaded with dlopen and driven through our own VST 3 host exactly as a host does:
// factory and class records, interface queries, the life cycle, buses, processing at every rate and block
// size, sample-accurate parameter changes, state, the parameter records, the program list and the event
// input. The editor in a real X11 window is Vst3EditorWindowTest.cpp.

#include "EchoParameters.h"
#include "EchoProbe.h"
#include "Vst3TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <strings.h>
#include <thread>
#include <vector>

namespace {

using namespace vst3;
using vst3host::ComponentHandler;
using vst3host::Instance;
using vst3host::Module;
using vst3host::ParameterChanges;
using vst3host::Stereo;

// Parameter ids equal their index in the EchoParameters table, and the program parameter takes the
// id straight after them. The record test asks for the record at index kParameters and expects
// this id back, so the number has to move together with the table's count.
constexpr ParamID kProgramId = 39;
constexpr int kParameters = EchoParameters::kCount;
// The effect's class id, as hosts' caches and preset files name it.
constexpr const char* kClassIdText = "F04CD42C722A47D9B53E4983553195AF";

// The static local loads the bundle at the first call, and later calls return the same pointer. A
// failed load is kept as well: the failure is reported once and the callers get null from then on,
// which is why tests outside the fixture check module() before they dereference it.
std::shared_ptr<Module> module() {
    static std::shared_ptr<Module> loaded = [] {
        std::string error;
        auto m = Module::load(CALVANE_VST3_BUNDLE, error);
        if (!m) ADD_FAILURE() << "cannot load " << CALVANE_VST3_BUNDLE << ": " << error;
        return m;
    }();
    return loaded;
}

class Vst3Module : public testing::Test {
protected:
    // GoogleTest skips a test's body when SetUp ends in a fatal failure, so the tests may use
    // `host` without a null check. A new Instance for each test keeps values and echo memory of
    // one test out of the next.
    void SetUp() override {
        ASSERT_TRUE(module());
        host = std::make_unique<Instance>(module());
        ASSERT_TRUE(host->valid());
    }
    std::unique_ptr<Instance> host;
};

// A click at `at`, the rest silence.
Stereo click(std::size_t frames, std::size_t at) {
    // `at` must be below `frames`, as the index is not checked. Both channels get the same
    // full-scale sample, so a search in the left output alone finds the echo.
    Stereo input(frames);
    input.left[at] = input.right[at] = 1.0f;
    return input;
}

// Noise and a sine: every part of the echo gets something to work on.
Stereo music(std::size_t frames) {
    // The fixed seed makes two calls of the same length return identical samples, and the
    // bit-for-bit comparisons rest on that.
    Stereo input(frames);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    for (std::size_t i = 0; i < frames; ++i) {
        const float tone = 0.4f * std::sin(0.031f * static_cast<float>(i));
        // The first 400 of each 3000 samples carry noise, and on the left alone. With the right
        // channel at 0.7 of the tone the two sides differ, so a swapped or merged channel shows up
        // in a comparison.
        input.left[i] = tone + (i % 3000 < 400 ? noise(random) : 0.0f);
        input.right[i] = 0.7f * tone;
    }
    return input;
}

int32 programCount(Instance& host) {
    // Asks for the list at index 0, the one list the effect offers. A refusal counts as zero
    // programs, so a comparison with an expected count then fails.
    ProgramListInfo list{};
    return host.units->getProgramListInfo(0, list) == kResultOk ? list.programCount : 0;
}

bool finite(const Stereo& signal) {
    // Looks at both channels and turns down infinities as well as values that are no number. An
    // empty signal counts as finite.
    return std::all_of(signal.left.begin(), signal.left.end(), [](float v) { return std::isfinite(v); }) &&
           std::all_of(signal.right.begin(), signal.right.end(), [](float v) { return std::isfinite(v); });
}

// Host values through a flush (no samples), as a host delivers them while nothing plays.
void setValues(Instance& host, const std::vector<std::pair<int, float>>& values) {
    ParameterChanges changes;
    for (const auto& [index, value] : values)
        changes.add(static_cast<ParamID>(index), 0, value);
    // Null buffers and zero samples make this a call that carries values and renders nothing. The
    // points sit at offset 0, the values are floats, so exact comparisons later use the widened
    // float, such as static_cast<double>(0.33f). Several tests call it without start(), so the
    // effect has to take values before processing begins too.
    host.process(nullptr, nullptr, nullptr, nullptr, 0, &changes);
}

// ---------------------------------------------------------------------------------- factory and classes

TEST(Vst3ModuleFactory, FactoryAndClassRecords) {
    ASSERT_TRUE(module());
    IPluginFactory* factory = module()->factory();
    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Quillmark");
    EXPECT_STREQ(info.url, "https://quillmark.com");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
    // One class is enough because the component is also the edit controller; a separate controller
    // would need a second record.
    ASSERT_EQ(factory->countClasses(), 1);

    void* found = nullptr;
    // The newer records are reached through queryInterface, the way a host finds out whether the
    // factory has them. IPluginFactory3 derives from IPluginFactory2, so one pointer serves both
    // later calls.
    ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid.raw(), &found), kResultOk);
    auto* factory3 = static_cast<IPluginFactory3*>(found);
    PClassInfo one{};
    PClassInfo2 two{};
    PClassInfoW wide{};
    ASSERT_EQ(factory->getClassInfo(0, &one), kResultOk);
    ASSERT_EQ(factory3->getClassInfo2(0, &two), kResultOk);
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
    // A host may read whichever of the three records it understands, so the id has to be the same
    // in all of them.
    for (const char* cid : {one.cid, two.cid, wide.cid})
        EXPECT_EQ(vst3host::uidText(cid), kClassIdText);
    EXPECT_STREQ(one.category, "Audio Module Class");
    EXPECT_STREQ(one.name, "Calvane by Quillmark");
    EXPECT_EQ(one.cardinality, kManyInstances);
    EXPECT_STREQ(two.name, one.name);
    EXPECT_STREQ(two.category, one.category);
    EXPECT_STREQ(two.subCategories, "Fx|Delay");
    EXPECT_STREQ(two.vendor, "Quillmark");
    EXPECT_STREQ(two.version, "1.0.0");
    EXPECT_STREQ(two.sdkVersion, "VST 3.7.14");
    EXPECT_EQ(two.classFlags, 0u) << "a single-component effect is not distributable";
    // The texts in the wide record are UTF-16 arrays of 64 units, hence the explicit length. They
    // are turned into UTF-8 to compare them with the narrow record.
    EXPECT_EQ(vst3host::utf8(wide.name, 64), one.name);
    EXPECT_EQ(vst3host::utf8(wide.vendor, 64), "Quillmark");
    EXPECT_EQ(vst3host::utf8(wide.version, 64), "1.0.0");
    EXPECT_EQ(vst3host::utf8(wide.sdkVersion, 64), "VST 3.7.14");
    EXPECT_STREQ(wide.subCategories, "Fx|Delay");
    EXPECT_EQ(wide.classFlags, two.classFlags);

    // Index 1 is the first past the end and -1 lies below the start. `one.cid` is used again
    // further down to create objects, so a refused call must leave the id in the record as it was.
    EXPECT_NE(factory->getClassInfo(1, &one), kResultOk);
    EXPECT_NE(factory3->getClassInfo2(-1, &two), kResultOk);
    EXPECT_EQ(factory3->setHostContext(nullptr), kResultOk);

    // Another class id gets nothing; the effect comes with the interface asked for.
    void* object = reinterpret_cast<void*>(1);
    const Uid other = makeUid(1, 2, 3, 4);
    EXPECT_EQ(factory->createInstance(other.raw(), IComponent::iid.raw(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    // Set to a non-null value again, so that the null found afterwards was written by this call
    // and is not left from the one before.
    object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(one.cid, IMessage::iid.raw(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    // FUnknown is the base of each interface asked for, so the result can be released through it
    // whichever id was given. A count of zero after one release means the object is gone, and the
    // pointer must not be used after that.
    for (const Uid* iid : {&FUnknown::iid, &IEditController::iid, &IAudioProcessor::iid}) {
        ASSERT_EQ(factory->createInstance(one.cid, iid->raw(), &object), kResultOk);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(static_cast<FUnknown*>(object)->release(), 0u) << "handed over with exactly one reference";
    }
}

TEST(Vst3ModuleFactory, EntryPointsAndRepeatedModuleEntry) {
    ASSERT_TRUE(module());
    for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit"})
        EXPECT_NE(module()->symbol(name), nullptr) << name;
    // Entered and exited in pairs, more than once, while the module stays usable.
    auto entry = reinterpret_cast<ModuleEntryProc>(module()->symbol("ModuleEntry"));
    auto exit = reinterpret_cast<ModuleExitProc>(module()->symbol("ModuleExit"));
    // Two entries are matched by two exits, so the balance ends where it began. The other tests
    // share this loaded module: an exit that tore things down without counting would take it away
    // from them, and the Instance made at the end would show it.
    EXPECT_TRUE(entry(nullptr));
    EXPECT_TRUE(entry(nullptr));
    EXPECT_TRUE(exit());
    EXPECT_TRUE(exit());
    auto getFactory = reinterpret_cast<GetFactoryProc>(module()->symbol("GetPluginFactory"));
    IPluginFactory* again = getFactory();
    // GetPluginFactory hands out the one factory object with a reference added for the caller, so
    // the pointers are equal and the release below gives that reference back.
    EXPECT_EQ(again, module()->factory());
    again->release();
    Instance host(module());
    EXPECT_TRUE(host.valid());
}

// --------------------------------------------------------------------------------------- interfaces

struct InterfaceCase {
    // Used in the failure messages, to tell which row of the table went wrong.
    const char* name;
    Uid iid;
    // True asks for kResultOk and a usable pointer, false for kNoInterface and a pointer set to
    // null.
    bool offered;
};

// Every interface the published facts name, and one nobody defines.
const InterfaceCase kInterfaces[] = {
    {"FUnknown", FUnknown::iid, true},
    {"IPluginBase", IPluginBase::iid, true},
    {"IComponent", IComponent::iid, true},
    {"IAudioProcessor", IAudioProcessor::iid, true},
    {"IProcessContextRequirements", IProcessContextRequirements::iid, true},
    {"IEditController", IEditController::iid, true},
    {"IUnitInfo", IUnitInfo::iid, true},
    {"IBStream", IBStream::iid, false},
    {"ISizeableStream", ISizeableStream::iid, false},
    {"IPluginFactory", IPluginFactory::iid, false},
    {"IPluginFactory2", IPluginFactory2::iid, false},
    {"IPluginFactory3", IPluginFactory3::iid, false},
    {"IAudioPresentationLatency", IAudioPresentationLatency::iid, false},
    {"IProgramListData", IProgramListData::iid, false},
    {"IConnectionPoint", IConnectionPoint::iid, false},
    {"IEditController2", IEditController2::iid, false},
    {"IMidiMapping", IMidiMapping::iid, false},
    {"IEditControllerHostEditing", IEditControllerHostEditing::iid, false},
    {"IMidiLearn", IMidiLearn::iid, false},
    {"IHostApplication", IHostApplication::iid, false},
    {"IComponentHandler", IComponentHandler::iid, false},
    {"IComponentHandler2", IComponentHandler2::iid, false},
    {"IUnitHandler", IUnitHandler::iid, false},
    {"IMessage", IMessage::iid, false},
    {"IAttributeList", IAttributeList::iid, false},
    {"IParamValueQueue", IParamValueQueue::iid, false},
    {"IParameterChanges", IParameterChanges::iid, false},
    {"IEventList", IEventList::iid, false},
    {"IPlugInterfaceSupport", IPlugInterfaceSupport::iid, false},
    {"IPlugView", IPlugView::iid, false},
    {"IPlugFrame", IPlugFrame::iid, false},
    {"IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid, false},
    {"IRunLoop", IRunLoop::iid, false},
    {"IEventHandler", IEventHandler::iid, false},
    {"ITimerHandler", ITimerHandler::iid, false},
    {"IParameterFinder", IParameterFinder::iid, false},
    {"(unknown)", makeUid(0xDEADBEEF, 0x01234567, 0x89ABCDEF, 0x0F0F0F0F), false},
};

TEST_F(Vst3Module, AnswersEveryInterfaceQuery) {
    for (const InterfaceCase& c : kInterfaces) {
        // Starts non-null, so a refused query passes only if the effect itself wrote null to it.
        void* found = reinterpret_cast<void*>(1);
        const tresult result = host->component->queryInterface(c.iid.raw(), &found);
        if (!c.offered) {
            EXPECT_EQ(result, kNoInterface) << c.name;
            EXPECT_EQ(found, nullptr) << c.name;
            continue;
        }
        ASSERT_EQ(result, kResultOk) << c.name;
        ASSERT_NE(found, nullptr) << c.name;
        auto* object = static_cast<FUnknown*>(found);
        // The same object answers from every one of its interfaces, each counting references.
        void* again = nullptr;
        // Asking the found interface for IEditController must lead to the very address the host
        // already holds. That shows the interfaces belong to one object and are not copies or
        // separate helpers.
        ASSERT_EQ(object->queryInterface(IEditController::iid.raw(), &again), kResultOk) << c.name;
        EXPECT_EQ(again, static_cast<void*>(host->controller)) << c.name;
        // A successful query adds a reference, so each one is paired with a release; an unpaired
        // one would keep the effect alive beyond the test.
        static_cast<FUnknown*>(again)->release();
        // addRef returns the new count and the release after it must return one less. The expected
        // number is taken from the call, because the host's own pointers hold references as well.
        const uint32 references = object->addRef();
        EXPECT_EQ(object->release(), references - 1) << c.name;
        // Gives back the reference of the first query in this round.
        object->release();
    }
    // Each interface pointer works as its own: slots reached through it are that interface's.
    EXPECT_EQ(host->processor->canProcessSampleSize(kSample32), kResultTrue);
    // Double-precision samples are refused here, and process refuses them as well when a host
    // sends them anyway.
    EXPECT_EQ(host->processor->canProcessSampleSize(kSample64), kResultFalse);
    // The extra one is the program parameter, which follows the table's parameters.
    EXPECT_EQ(host->controller->getParameterCount(), kParameters + 1);
    EXPECT_EQ(host->units->getProgramListCount(), 1);
    void* requirements = nullptr;
    ASSERT_EQ(host->component->queryInterface(IProcessContextRequirements::iid.raw(), &requirements),
              kResultOk);
    // The whole mask is compared, so asking for one more piece of context fails just like leaving
    // one out.
    EXPECT_EQ(static_cast<IProcessContextRequirements*>(requirements)->getProcessContextRequirements(),
              ProcessContextNeeds::kNeedTempo | ProcessContextNeeds::kNeedTransportState |
                  ProcessContextNeeds::kNeedProjectTimeMusic);
    static_cast<FUnknown*>(requirements)->release();
    // The component is its own controller.
    TUID controllerClass;
    // The return value is what counts. The refusal agrees with the factory, which lists no second
    // class that could be a controller.
    std::memset(controllerClass, 0x55, sizeof controllerClass);
    EXPECT_NE(host->component->getControllerClassId(controllerClass), kResultOk);
}

// ------------------------------------------------------------------------------------------ life cycle

TEST_F(Vst3Module, InitialiseAndTerminateTwice) {
    // One second at 48 kHz with the click at frame 100, which leaves room for the first echo after
    // it.
    const Stereo input = click(48000, 100);
    // Terminated and initialised again, twice; then initialised twice and terminated twice (the way a
    // host that treats the effect as component and controller does). It works as before.
    for (int round = 0; round < 2; ++round) {
        // The instance from SetUp is already initialised, so the round starts with terminate. The
        // count of 1 that follows is the context's own reference; initialize then brings the
        // second one back.
        EXPECT_EQ(host->component->terminate(), kResultOk);
        EXPECT_EQ(host->host.references, 1u) << "the host context is let go at the last terminate";
        EXPECT_EQ(host->component->initialize(&host->host), kResultOk);
    }
    // A nested pair through the controller's interface. The terminate balances this initialise
    // alone: the component's earlier one still stands, so the context stays held and the count
    // remains 2.
    EXPECT_EQ(host->controller->initialize(&host->host), kResultOk);
    EXPECT_EQ(host->controller->terminate(), kResultOk);
    EXPECT_EQ(host->host.references, 2u) << "held from the first initialise on";
    EXPECT_EQ(host->controller->setComponentHandler(&host->handler), kResultOk);
    host->start(48000.0);
    setValues(*host, echoprobe::kLineOneQuarterBeat);
    const Stereo out = host->render(input, 256);
    host->stop();
    EXPECT_TRUE(finite(out));
    // The window runs from frame 6100 to 18100 and leaves out the click at 100. The loudest sample
    // must lie more than 11000 frames after the click. That is a loose bound, because the delay
    // time still glides so soon after the start; the tempo tests wait four seconds and measure
    // closely.
    EXPECT_GT(std::fabs(echoprobe::loudest(out.left, 100 + 6000, 100 + 18000) - 100.0), 11000.0)
        << "the echo";
    // Suspend and resume three times, as validators do.
    for (int round = 0; round < 3; ++round) {
        // Rate and block size differ from the run above. VST 3 allows setupProcessing only while
        // the component is inactive, so each round sets up first, then activates, and deactivates
        // before the next setup.
        ProcessSetup setup{kRealtime, kSample32, 512, 44100.0};
        EXPECT_EQ(host->processor->setupProcessing(setup), kResultOk);
        EXPECT_EQ(host->component->setActive(1), kResultOk);
        EXPECT_EQ(host->component->setActive(0), kResultOk);
    }
}

TEST_F(Vst3Module, BusesAndArrangements) {
    struct BusCase {
        MediaType type;
        BusDirection direction;
        int32 count;
        int32 channels;
        const char* name;
    };
    for (const BusCase& c :
         {BusCase{kAudio, kInput, 1, 2, "Stereo In"}, BusCase{kAudio, kOutput, 1, 2, "Stereo Out"},
          BusCase{kEvent, kInput, 1, 16, "MIDI In"}, BusCase{kEvent, kOutput, 0, 0, ""}}) {
        ASSERT_EQ(host->component->getBusCount(c.type, c.direction), c.count) << c.name;
        BusInfo bus{};
        // There is no event output, so even index 0 has to be refused and the remaining checks do
        // not apply.
        if (c.count == 0) {
            EXPECT_NE(host->component->getBusInfo(c.type, c.direction, 0, bus), kResultOk);
            continue;
        }
        ASSERT_EQ(host->component->getBusInfo(c.type, c.direction, 0, bus), kResultOk);
        EXPECT_EQ(bus.channelCount, c.channels) << c.name;
        EXPECT_EQ(vst3host::utf8(bus.name), c.name);
        EXPECT_EQ(bus.busType, kMain);
        EXPECT_EQ(bus.flags, BusInfo::kDefaultActive);
        EXPECT_NE(host->component->getBusInfo(c.type, c.direction, 1, bus), kResultOk);
        // Switched off and then on again, so the bus is left active for what follows.
        EXPECT_EQ(host->component->activateBus(c.type, c.direction, 0, 0), kResultOk);
        EXPECT_EQ(host->component->activateBus(c.type, c.direction, 0, 1), kResultOk);
    }

    struct ArrangementCase {
        SpeakerArrangement in;
        SpeakerArrangement out;
        tresult answer;
        int32 inputChannels; // after the request
    };
    // The order of the rows matters, because a refused request leaves the last accepted
    // arrangement in place. The second row makes the input mono, so the two refused ones after it
    // still find one channel; 0x3F, with six speaker bits, is one of them. The last row goes back
    // to stereo.
    for (const ArrangementCase& c :
         {ArrangementCase{SpeakerArr::kStereo, SpeakerArr::kStereo, kResultTrue, 2},
          ArrangementCase{SpeakerArr::kMono, SpeakerArr::kStereo, kResultTrue, 1},
          ArrangementCase{SpeakerArr::kMono, SpeakerArr::kMono, kResultFalse, 1},
          ArrangementCase{0x3F, SpeakerArr::kStereo, kResultFalse, 1},
          ArrangementCase{SpeakerArr::kStereo, SpeakerArr::kStereo, kResultTrue, 2}}) {
        // Copied because setBusArrangements takes pointers to values it may write, and the rows
        // are const.
        SpeakerArrangement in = c.in;
        SpeakerArrangement out = c.out;
        EXPECT_EQ(host->processor->setBusArrangements(&in, 1, &out, 1), c.answer);
        SpeakerArrangement now = 0;
        ASSERT_EQ(host->processor->getBusArrangement(kInput, 0, now), kResultOk);
        BusInfo bus{};
        host->component->getBusInfo(kAudio, kInput, 0, bus);
        EXPECT_EQ(bus.channelCount, c.inputChannels);
        // A speaker arrangement has one bit for each channel, so the number of set bits must equal
        // the channel count: stereo has two bits, mono one.
        EXPECT_EQ(__builtin_popcountll(now), bus.channelCount) << "the arrangement has the bus's channels";
        ASSERT_EQ(host->processor->getBusArrangement(kOutput, 0, now), kResultOk);
        EXPECT_EQ(now, SpeakerArr::kStereo);
    }
    SpeakerArrangement unused = 0;
    EXPECT_NE(host->processor->getBusArrangement(kInput, 1, unused), kResultOk);
    EXPECT_EQ(host->processor->getLatencySamples(), 0u);
    // An echo with feedback can sound long after its input ends. An infinite tail tells the host
    // not to stop processing by a fixed length.
    EXPECT_EQ(host->processor->getTailSamples(), kInfiniteTail);
}

// A mono input feeds both of the echo's inputs.
TEST_F(Vst3Module, MonoInputIsBothInputs) {
    const Stereo input = music(8192);
    Stereo both(input.size());
    // music() gives the right channel a different signal, so the reference is built from the left
    // channel on both sides.
    both.left = both.right = input.left;
    Instance stereoHost(module());
    stereoHost.start(44100.0);
    const Stereo stereo = stereoHost.render(both, 256);
    SpeakerArrangement in = SpeakerArr::kMono;
    SpeakerArrangement out = SpeakerArr::kStereo;
    // Set before start(), since the arrangement of a bus is to be changed while the effect is
    // inactive.
    ASSERT_EQ(host->processor->setBusArrangements(&in, 1, &out, 1), kResultTrue);
    host->start(44100.0);
    Stereo mono(input.size());
    float* inputChannels[1] = {const_cast<float*>(input.left.data())};
    float* outputChannels[2] = {mono.left.data(), mono.right.data()};
    // 8192 frames are exactly 32 blocks of 256, so no shorter last block has to be handled.
    for (std::size_t start = 0; start < input.size(); start += 256) {
        float* inAt[1] = {inputChannels[0] + start};
        float* outAt[2] = {outputChannels[0] + start, outputChannels[1] + start};
        // The call is built by hand because the host's own process helper passes a left and a
        // right input, while a mono bus has a single channel pointer.
        AudioBusBuffers inBus{};
        inBus.numChannels = 1;
        inBus.channelBuffers32 = inAt;
        AudioBusBuffers outBus{};
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outAt;
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.numSamples = 256;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        // The position counts quarter notes, and the factor 2 is two of them per second, that is
        // 120 bpm. The block at frame 4096 gets 4096 / 44100 * 2, about 0.186.
        host->context.projectTimeMusic = static_cast<double>(start) / 44100.0 * 2.0;
        host->context.state |= ProcessContext::kPlaying;
        host->context.sampleRate = 44100.0;
        data.processContext = &host->context;
        ASSERT_EQ(host->processor->process(data), kResultOk);
    }
    EXPECT_EQ(mono, stereo);
}

// ------------------------------------------------------------------------------------------ processing

// At every sample rate and block size the output is the 256-frame blocks' output, bit for bit.
TEST(Vst3ModuleProcessing, EveryRateAndBlockSizeGivesTheSameOutput) {
    ASSERT_TRUE(module());
    // The sizes lie on both sides of the reference's 256 and include odd ones, so an engine that
    // works in fixed steps inside has to carry its position across calls.
    const int blockSizes[] = {1, 2, 7, 64, 100, 255, 257, 1000, 2048, 4096};
    for (const double rate :
         {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0}) {
        // The length is fixed in frames, not in time: 9000 frames are 1.125 s at 8 kHz and about
        // 23 ms at 384 kHz. It is 35 blocks of 256 with 40 frames over, so block ends and signal
        // end do not coincide.
        const Stereo input = music(9000);
        Instance reference(module());
        ASSERT_TRUE(reference.valid());
        reference.start(rate);
        const Stereo expected = reference.render(input, 256);
        // Checked first, because a value that is no number is unequal to itself and would make the
        // later comparisons fail without saying why.
        ASSERT_TRUE(finite(expected)) << rate;
        // Silence from each run would make them all equal and prove nothing.
        ASSERT_NE(expected.left, std::vector<float>(expected.size(), 0.0f));
        for (const int block : blockSizes) {
            // Each size gets a fresh instance; echo memory left by the run before would change the
            // output.
            Instance host(module());
            host.start(rate);
            EXPECT_EQ(host.render(input, block), expected) << rate << " Hz in blocks of " << block;
        }
    }
}

TEST_F(Vst3Module, InPlaceBuffersAndMissingOnes) {
    const Stereo input = music(4096);
    Instance separateHost(module());
    separateHost.start(48000.0);
    const Stereo separate = separateHost.render(input, 512);
    host->start(48000.0);
    Stereo inPlace = input;
    // Input and output pointers are the same here, so the effect has to read a sample before it
    // overwrites it. Writing one channel before the other has been read is fine, as their buffers
    // stay separate.
    for (std::size_t start = 0; start < inPlace.size(); start += 512)
        ASSERT_EQ(host->process(&inPlace.left[start], &inPlace.right[start], &inPlace.left[start],
                                &inPlace.right[start], 512),
                  kResultOk);
    EXPECT_EQ(inPlace, separate);

    // No input buffers: silence goes in. No output buffers, or no samples: only the values are taken.
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 64;
    Stereo out(64);
    out.left.assign(64, 9.0f);
    float* outputs[2] = {out.left.data(), out.right.data()};
    AudioBusBuffers outBus{};
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outputs;
    data.numOutputs = 1;
    data.outputs = &outBus;
    EXPECT_EQ(host->processor->process(data), kResultOk);
    EXPECT_TRUE(finite(out));
    // The sample count is still 64, but there is nowhere to write. Changes that come with such a
    // call must be taken all the same.
    data.numOutputs = 0;
    data.outputs = nullptr;
    ParameterChanges changes;
    // 0.125 is exact in binary, so the comparison as a double holds even where the value is kept
    // as a float.
    changes.add(8, 0, 0.125);
    data.inputParameterChanges = &changes;
    EXPECT_EQ(host->processor->process(data), kResultOk);
    EXPECT_DOUBLE_EQ(host->value(8), 0.125);
    data.symbolicSampleSize = kSample64;
    EXPECT_NE(host->processor->process(data), kResultOk);
}

// One parameter point of a case. The offset counts from the start of a 256-frame block and stays
// within 1 to 255 in the table below; an offset of 256 would fall on the block's end, where the
// split run has no piece left to deliver it.
struct Change {
    ParamID id;
    int32 offset;
    double value;
};

// Changes inside a 256-frame block at their offsets equal the same changes delivered at the start of
// separate blocks split there.
TEST(Vst3ModuleProcessing, ParameterChangesApplyAtTheirSample) {
    ASSERT_TRUE(module());
    // The cases cover a single change, two parameters at one sample, offsets listed out of order
    // across parameters, changes on neighbouring samples, and the second and last frames of a
    // block. Points of the same parameter are listed in rising order.
    const std::vector<std::vector<Change>> cases = {
        {{8, 100, 0.9}},
        {{8, 37, 0.9}, {31, 37, 0.6}},
        {{2, 5, 0.3}, {13, 200, 0.1}, {14, 90, 0.0}},
        {{4, 128, 0.0}, {4, 129, 1.0}}, // a line off and on again: its memory is cleared in between
        {{33, 1, 1.0}, {34, 255, 0.7}, {11, 64, 0.9}},
        {{8, 10, 0.2}, {8, 20, 0.95}, {8, 30, 0.4}}, // three points of one parameter
    };
    // Long enough for the changed echoes to sound (the first comes after 250 ms).
    const Stereo input = music(256 * 400);
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const std::vector<Change>& changes = cases[c];
        // Every 8th block carries the case's changes inside it.
        auto inBlock = [&](int32 start, int32, ParameterChanges& out) {
            // Picks blocks 3, 11, 19 and so on up to 395, which makes 50 deliveries in 400 blocks.
            // The first three blocks play unchanged, and the repeats meet an echo that is already
            // sounding.
            if ((start / 256) % 8 == 3)
                for (const Change& change : changes)
                    out.add(change.id, change.offset, change.value);
        };
        Instance inside(module());
        inside.start(48000.0);
        const Stereo withChanges = inside.render(input, 256, inBlock);

        // The same, as separate blocks cut at every offset, each change at the start of its block.
        Instance split(module());
        split.start(48000.0);
        Stereo separate(input.size());
        ParameterChanges blockChanges;
        for (int32 start = 0; start < static_cast<int32>(input.size()); start += 256) {
            // The block's ends are cuts too. The third case has offsets 5, 200 and 90, which sort
            // to 0, 5, 90, 200, 256 and give pieces of 5, 85, 110 and 56 frames.
            std::vector<int32> cuts = {0, 256};
            if ((start / 256) % 8 == 3)
                for (const Change& change : changes)
                    cuts.push_back(change.offset);
            std::sort(cuts.begin(), cuts.end());
            // Two changes at frame 37 push the same cut twice. Left in, it would make a piece of
            // zero frames and deliver both changes a second time.
            cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
            for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
                // Emptied for each piece; otherwise changes from the piece before would be sent
                // again.
                blockChanges.clear();
                if ((start / 256) % 8 == 3)
                    for (const Change& change : changes)
                        if (change.offset == cuts[k]) blockChanges.add(change.id, 0, change.value);
                const auto at = static_cast<std::size_t>(start + cuts[k]);
                // The changes belonging to this cut go in at offset 0, because the piece itself
                // begins at their sample.
                split.process(&input.left[at], &input.right[at], &separate.left[at], &separate.right[at],
                              cuts[k + 1] - cuts[k], &blockChanges);
            }
        }
        EXPECT_EQ(withChanges, separate) << "case " << c;

        // Guards the comparison above: if the changes made no audible difference, the two runs
        // would agree even with the offsets ignored.
        Instance unchanged(module());
        unchanged.start(48000.0);
        EXPECT_NE(unchanged.render(input, 256), withChanges) << "case " << c << " changes the sound";
    }
}

// A point at or beyond the block's end takes effect from the next block; a value that is no number or lies
// outside 0..1 is dropped or limited; parameters the plug-in does not have, and the program parameter,
// change no value.
TEST_F(Vst3Module, HostValuesOutsideTheBlockOrTheRange) {
    host->start(44100.0);
    std::vector<float> in(128, 0.0f), outL(128), outR(128);
    ParameterChanges changes;
    // With 128 frames the valid offsets are 0 to 127, so 128 is the first one outside. The later
    // checks expect this point, the far one and the negative one to be held as values once process
    // returns; none of them is lost.
    changes.add(8, 128, 0.25);
    changes.add(13, 5000, 0.75);
    changes.add(31, -20, 0.5);
    // The stored value is compared with the one read before the call. The two that follow are
    // ordinary numbers out of range, so 7.0 ends as 1.0 and -1.0 as 0.0.
    changes.add(0, 3, std::nan(""));
    changes.add(1, 3, 7.0);
    changes.add(9, 3, -1.0);
    changes.add(777, 3, 0.5);
    const double program = host->value(kProgramId);
    // A program choice has to come through setParamNormalized. A point for this id in the audio
    // call leaves the program as it was.
    changes.add(kProgramId, 3, 1.0);
    const double inputBefore = host->value(0);
    ASSERT_EQ(host->process(in.data(), in.data(), outL.data(), outR.data(), 128, &changes), kResultOk);
    EXPECT_DOUBLE_EQ(host->value(8), 0.25);
    EXPECT_DOUBLE_EQ(host->value(13), 0.75);
    EXPECT_DOUBLE_EQ(host->value(31), 0.5);
    EXPECT_DOUBLE_EQ(host->value(0), inputBefore);
    EXPECT_DOUBLE_EQ(host->value(1), 1.0);
    EXPECT_DOUBLE_EQ(host->value(9), 0.0);
    EXPECT_DOUBLE_EQ(host->value(kProgramId), program) << "the program list is the controller's";
    EXPECT_TRUE(host->handler.calls.empty()) << host->handler.summary();
}

// The host's values reach the plug-in through process while it processes; setParamNormalized takes them
// itself only while nothing processes.
TEST_F(Vst3Module, SetParamNormalizedWhileStoppedOrProcessing) {
    EXPECT_EQ(host->controller->setParamNormalized(8, 0.2), kResultOk);
    // Compared as a float, since 0.2 has no exact binary form and the stored value may have been
    // rounded to single precision.
    EXPECT_FLOAT_EQ(static_cast<float>(host->value(8)), 0.2f);
    host->start(44100.0);
    // The result is kResultOk although the value is not applied. The host is expected to send the
    // same 0.7 through process, which happens below at frame 10.
    EXPECT_EQ(host->controller->setParamNormalized(8, 0.7), kResultOk);
    EXPECT_FLOAT_EQ(static_cast<float>(host->value(8)), 0.2f) << "the value waits for its sample";
    ParameterChanges changes;
    changes.add(8, 10, 0.7);
    std::vector<float> in(64, 0.0f), outL(64), outR(64);
    host->process(in.data(), in.data(), outL.data(), outR.data(), 64, &changes);
    EXPECT_FLOAT_EQ(static_cast<float>(host->value(8)), 0.7f);
    // Bad numbers and unknown ids are refused while processing too; that answer does not depend on
    // who applies the value.
    EXPECT_NE(host->controller->setParamNormalized(8, std::nan("")), kResultOk);
    EXPECT_NE(host->controller->setParamNormalized(99, 0.5), kResultOk);
    EXPECT_TRUE(host->handler.calls.empty())
        << "a host's own values are never sent back: " << host->handler.summary();
}

// ------------------------------------------------------------------------------------------- transport

struct TempoCase {
    const char* name;
    bool playing;
    double tempo;
    // Half a beat at the tempo, 0.5 * 60 / tempo: 0.25 s at 120 bpm, a third of a second at 90 and
    // about 0.214 s at 140.
    double expectedDelaySeconds;
};

// Has no SetUp of its own, so the test checks the module and makes its instance itself.
class Vst3ModuleTempo : public testing::TestWithParam<TempoCase> {};

TEST_P(Vst3ModuleTempo, EchoFollowsTheTransportTempo) {
    const TempoCase& c = GetParam();
    ASSERT_TRUE(module());
    Instance host(module());
    host.start(48000.0);
    setValues(host, echoprobe::kLineOneQuarterBeat);
    host.playing = c.playing;
    host.tempo = c.tempo;
    // Stopped at the start: the first block brings the host's tempo as a change of position; from then on
    // the transport stands still and the engine keeps what it has.
    const std::size_t impulse = 48000 * 4; // after the delay glide has settled
    // The click comes at 4 s of 5.5 s. The longest delay looked for is a third of a second, and
    // its search window ends half a second after the click, well inside the signal.
    const Stereo out = host.render(click(static_cast<std::size_t>(48000 * 5.5), impulse), 256);
    const double expected = c.expectedDelaySeconds * 48000.0;
    // The window spans half to one and a half times the expected delay, 6000 to 18000 frames after
    // the click at 120 bpm. That leaves out the click itself and a second repeat at 24000.
    const std::size_t echo = echoprobe::loudest(out.left, impulse + static_cast<std::size_t>(expected / 2),
                                                impulse + static_cast<std::size_t>(expected * 1.5));
    // Within a tenth of a millisecond: the delay glide is still creeping.
    EXPECT_NEAR(static_cast<double>(echo - impulse), expected, 4.8) << c.name;
}

// The names become part of the test names, where GoogleTest allows letters and digits but no
// spaces or points. Playing90 and Stopped90 expect the same delay, as the tempo is to be followed
// without playback too.
INSTANTIATE_TEST_SUITE_P(Transport, Vst3ModuleTempo,
                         testing::Values(TempoCase{"Playing120", true, 120.0, 0.25},
                                         TempoCase{"Playing90", true, 90.0, 1.0 / 3.0},
                                         TempoCase{"Stopped90", false, 90.0, 1.0 / 3.0},
                                         TempoCase{"Playing140", true, 140.0, 0.5 * 60.0 / 140.0}),
                         [](const testing::TestParamInfo<TempoCase>& info) { return info.param.name; });

TEST_F(Vst3Module, WithoutProcessContextTheTempoStays) {
    host->start(48000.0);
    setValues(*host, echoprobe::kLineOneQuarterBeat);
    // From here on process gets no context. The 12000 frames expected below are half a beat at 120
    // bpm, 0.5 * 60 / 120 * 48000.
    host->provideContext = false;
    const std::size_t impulse = 48000 * 4;
    const Stereo out = host->render(click(static_cast<std::size_t>(48000 * 5), impulse), 256);
    EXPECT_NEAR(static_cast<double>(echoprobe::loudest(out.left, impulse + 6000, impulse + 18000) - impulse),
                12000.0, 3.0)
        << "120 bpm until a host says otherwise";
}

// ---------------------------------------------------------------------------------------------- state

// What the handler heard: a value-change restart, then each value as an edit of its own.
void expectEveryValueTold(Instance& host) {
    const auto& calls = host.handler.calls;
    // With 39 parameters this is 1 + 3 * 39 = 118 calls. A wrong count returns from this helper
    // before the indexes below could run past the end.
    ASSERT_EQ(calls.size(), 1u + 3u * kParameters) << host.handler.summary();
    EXPECT_EQ(calls[0].kind, ComponentHandler::Call::Restart);
    EXPECT_EQ(calls[0].flags, RestartFlags::kParamValuesChanged);
    // The restart sits at index 0, so parameter i has its begin at 1 + 3i, its value at 2 + 3i and
    // its end at 3 + 3i; for parameter 8 these are 25, 26 and 27.
    for (int i = 0; i < kParameters; ++i) {
        const auto& perform = calls[static_cast<std::size_t>(2 + 3 * i)];
        EXPECT_EQ(calls[static_cast<std::size_t>(1 + 3 * i)].kind, ComponentHandler::Call::Begin);
        EXPECT_EQ(perform.kind, ComponentHandler::Call::Perform);
        EXPECT_EQ(perform.id, static_cast<ParamID>(i));
        EXPECT_DOUBLE_EQ(perform.value, host.value(perform.id));
        EXPECT_EQ(calls[static_cast<std::size_t>(3 + 3 * i)].kind, ComponentHandler::Call::End);
    }
}

TEST_F(Vst3Module, StateRoundTripsThroughAFreshInstance) {
    host->start(44100.0);
    // 0.3f is not exact in binary, unlike the other three. The text of the state must hold enough
    // digits to give back the same float.
    setValues(*host, {{8, 0.25f}, {31, 0.125f}, {2, 0.3f}, {33, 1.0f}});
    const std::string state = host->getState();
    // rfind with position 0 looks at the start of the text and nowhere else, so this asks whether
    // the state begins with the marker.
    ASSERT_EQ(state.rfind("---", 0), 0u) << "the preset document";
    EXPECT_NE(state.find("Params:"), std::string::npos);

    Instance fresh(module());
    ASSERT_TRUE(fresh.valid());
    // The order a host uses when it opens a project: first the component's state, then the same
    // bytes to the controller.
    EXPECT_EQ(fresh.setState(state), kResultOk);
    EXPECT_EQ(fresh.setComponentState(state), kResultOk);
    EXPECT_EQ(fresh.getState(), state) << "saved again byte for byte";
    for (ParamID id = 0; id < static_cast<ParamID>(kParameters); ++id)
        EXPECT_DOUBLE_EQ(fresh.value(id), host->value(id)) << id;
    // The component's load tells the handler nothing; the controller's tells it every value.
    expectEveryValueTold(fresh);

    // The controller's half: nothing of its own to keep.
    vst3host::MemoryStream controllerState;
    EXPECT_EQ(fresh.controller->getState(&controllerState), kResultOk);
    EXPECT_TRUE(controllerState.bytes.empty());
    vst3host::MemoryStream empty;
    // An empty stream is accepted here, since the controller writes nothing itself. The
    // component's setState refuses one.
    EXPECT_EQ(fresh.controller->setState(&empty), kResultOk);
    EXPECT_EQ(fresh.getState(), state);

    // A host whose stream hands the bytes out in small pieces.
    Instance pieces(module());
    vst3host::MemoryStream stream(state);
    // A single read cannot bring the whole document, so setState has to go on reading until the
    // stream gives no more.
    stream.readPiece = 7;
    EXPECT_EQ(pieces.component->setState(&stream), kResultOk);
    EXPECT_EQ(pieces.getState(), state);
}

// The controller follows a state it is given on its own (without the component's setState), as the
// component it is.
TEST_F(Vst3Module, ControllerValuesAfterSetComponentState) {
    setValues(*host, {{8, 0.61f}, {21, 0.11f}, {0, 0.5f}, {7, 0.8f}});
    const std::string state = host->getState();
    Instance other(module());
    ASSERT_TRUE(other.valid());
    // Makes sure the new instance starts with another value; otherwise the equality below would
    // hold without a state being loaded.
    ASSERT_NE(other.value(8), host->value(8));
    EXPECT_EQ(other.setComponentState(state), kResultOk);
    for (ParamID id = 0; id < static_cast<ParamID>(kParameters); ++id)
        EXPECT_DOUBLE_EQ(other.value(id), host->value(id)) << id;
    EXPECT_EQ(other.getState(), state);
    expectEveryValueTold(other);
}

TEST_F(Vst3Module, GarbageOrAnotherProductsStateIsRefused) {
    setValues(*host, {{8, 0.33f}});
    const std::string before = host->getState();
    std::string binary(3000, '\0');
    std::mt19937 random(3);
    for (char& byte : binary)
        byte = static_cast<char>(random());
    // The entries fail at different stages: too short, not text, a YAML document of another kind,
    // a list left open, a preset without its values, and two mebibytes of one letter. A loader
    // that checks just the first bytes would let several of them through.
    const std::vector<std::string> refused = {
        "",
        "abc",
        std::string(3, '\0'),
        binary,
        std::string("VST3") + binary, // another plug-in's binary state
        "---\nTheme:\n  name: Dusk\nAppearance:\n  mainBackgroundRGB: [1, 2, 3]\n",
        "---\nnot: a preset\n",
        "---\nPreset: [\n",
        before.substr(0, before.find("Params:")), // cut before its values
        "---\n" + std::string(2 << 20, 'x'),
    };
    for (const std::string& bad : refused) {
        EXPECT_EQ(host->setState(bad), kResultFalse) << bad.substr(0, 24);
        EXPECT_EQ(host->setComponentState(bad), kResultFalse) << bad.substr(0, 24);
        // The whole saved text is compared after each attempt, so a loader that applies some
        // values before it notices the damage fails as well.
        EXPECT_EQ(host->getState(), before);
    }
    EXPECT_DOUBLE_EQ(host->value(8), static_cast<double>(0.33f));
    // A null stream is a wrong call and has its own code, apart from the kResultFalse for content
    // that cannot be used.
    EXPECT_EQ(host->component->setState(nullptr), kInvalidArgument);
}

// --------------------------------------------------------------------------------------------- parameters

TEST_F(Vst3Module, ParameterRecords) {
    ASSERT_EQ(host->controller->getParameterCount(), kParameters + 1);
    for (int32 i = 0; i < kParameters; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(host->controller->getParameterInfo(i, info), kResultOk);
        // The same table the plug-in is built from, so a renamed parameter or a new default needs
        // no change here.
        const EchoParameters::Row& row = EchoParameters::row(i);
        EXPECT_EQ(info.id, static_cast<ParamID>(i));
        EXPECT_EQ(vst3host::utf8(info.title), row.name);
        EXPECT_EQ(vst3host::utf8(info.shortTitle), row.name);
        // A row without a unit has a null label, which must reach the host as an empty text.
        EXPECT_EQ(vst3host::utf8(info.units), row.label != nullptr ? row.label : "") << row.name;
        EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, row.defaultValue) << row.name;
        // Equality, not a bit test: a further flag such as kIsList on one of these would fail.
        EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate) << row.name;
        EXPECT_EQ(info.unitId, kRootUnitId);
    }
    struct StepCase {
        int index;
        int32 steps;
    };
    // In VST 3 a step count of 0 means continuous and n means n + 1 choices. So 1 is a switch, 2
    // gives three choices and 5 gives six.
    for (const StepCase& c : {StepCase{EchoParameters::kSync1, 1}, StepCase{EchoParameters::kLine2On, 1},
                              StepCase{EchoParameters::kPhase1, 1}, StepCase{EchoParameters::kLinkFeeds, 1},
                              StepCase{EchoParameters::kTriplets2, 1}, StepCase{EchoParameters::kDiv1, 5},
                              StepCase{EchoParameters::kDiv2, 5}, StepCase{EchoParameters::kTapeComp, 2},
                              StepCase{EchoParameters::kDrift, 2}, StepCase{EchoParameters::kFeed1, 0},
                              StepCase{EchoParameters::kTime1, 0}, StepCase{EchoParameters::kLowPass2, 0}}) {
        ParameterInfo info{};
        host->controller->getParameterInfo(c.index, info);
        EXPECT_EQ(info.stepCount, c.steps) << EchoParameters::row(c.index).name;
    }
    ParameterInfo program{};
    ASSERT_EQ(host->controller->getParameterInfo(kParameters, program), kResultOk);
    EXPECT_EQ(program.id, kProgramId);
    EXPECT_EQ(vst3host::utf8(program.title), "Program");
    EXPECT_EQ(program.flags, ParameterInfo::kIsProgramChange | ParameterInfo::kIsList);
    // The last program sits at step stepCount, so the number of programs is one more.
    EXPECT_EQ(program.stepCount + 1, programCount(*host));
    ParameterInfo none{};
    EXPECT_NE(host->controller->getParameterInfo(kParameters + 1, none), kResultOk);
    EXPECT_NE(host->controller->getParameterInfo(-1, none), kResultOk);
}

// Value texts for any value, typed texts back to values, plain numbers both ways.
TEST_F(Vst3Module, ValueTextsAndTypedValues) {
    // Both are set before a text is read, so the texts expected below do not hang on the preset
    // that plays at start.
    setValues(*host, {{EchoParameters::kSync1, 1.0f}, {EchoParameters::kTriplets1, 0.0f}});
    struct TextCase {
        ParamID id;
        double value;
        const char* text;
    };
    for (const TextCase& c :
         {TextCase{0, 0.786, "0.79"}, TextCase{2, 10.0 / 96.0, "4/32"}, TextCase{5, 0.5, "26.5"},
          TextCase{9, 1.0, "20000.0"}, TextCase{10, 0.1, "35.4"}, TextCase{11, 0.5, "0.0"},
          TextCase{11, 1.0, " 12.0"}, TextCase{14, 0.0, "1.00"}, TextCase{35, 0.52, "bend up"},
          TextCase{7, 0.2, "2"}, TextCase{6, 0.5, "amp mod"}, TextCase{33, 1.0, "1.00"}}) {
        EXPECT_EQ(host->valueText(c.id, c.value), c.text) << c.id;
        vst3::String128 typed{};
        // The loop runs to and including strlen, which copies the closing zero with the
        // characters.
        for (std::size_t i = 0; i <= std::strlen(c.text); ++i)
            typed[i] = static_cast<char16>(c.text[i]);
        ParamValue back = -1.0;
        ASSERT_EQ(host->controller->getParamValueByString(c.id, typed, back), kResultOk) << c.text;
        // The texts are compared, not the values, because a text is rounded: 0.786 reads "0.79",
        // and what is parsed from that need not be 0.786 again, but it has to read the same.
        EXPECT_EQ(host->valueText(c.id, back), c.text) << c.id;
    }
    String128 garbage{u"no number"};
    ParamValue value = 0.5;
    // A text that cannot be parsed must leave the caller's value alone, here the 0.5 it came with.
    EXPECT_EQ(host->controller->getParamValueByString(8, garbage, value), kResultFalse);
    EXPECT_DOUBLE_EQ(value, 0.5);
    EXPECT_EQ(host->valueText(99, 0.5), "(refused)");

    struct PlainCase {
        ParamID id;
        double normalised;
        double plain;
    };
    // Both ends of id 9 are given, 500 and 20000, so its range is fixed from both sides. The plain
    // value is compared within 0.001 and the way back within a millionth.
    for (const PlainCase& c :
         {PlainCase{9, 1.0, 20000.0}, PlainCase{9, 0.0, 500.0}, PlainCase{0, 1.0, 12.0},
          PlainCase{7, 1.0, 6.0}, PlainCase{33, 0.5, 1.0}, PlainCase{3, 0.0, 0.0}, PlainCase{8, 0.3, 0.3}}) {
        EXPECT_NEAR(host->controller->normalizedParamToPlain(c.id, c.normalised), c.plain, 1e-3) << c.id;
        EXPECT_NEAR(host->controller->plainParamToNormalized(c.id, c.plain), c.normalised, 1e-6) << c.id;
    }
}

// ---------------------------------------------------------------------------------------------- programs

// The factory presets in the toolbar's order: folder categories case-insensitively, then each folder's
// presets by name, named "Category: Name".
std::vector<std::string> factoryPresetNames() {
    namespace fs = std::filesystem;
    // The names are read from the bundle's own files, so the expected list comes about without the
    // plug-in's code.
    const fs::path presets = fs::path(CALVANE_VST3_BUNDLE) / "Contents" / "Resources" / "Presets";
    auto byName = [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    };
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(presets))
        if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so folders and the names inside them are sorted
    // here; a different rule in the plug-in would show as a mismatch at the first entry that
    // moved.
    std::sort(folders.begin(), folders.end(), byName);
    std::vector<std::string> names;
    for (const std::string& folder : folders) {
        std::vector<std::string> inFolder;
        for (const auto& file : fs::directory_iterator(presets / folder)) {
            std::ifstream in(file.path());
            std::string line;
            // The prefix is eight characters long, two spaces, the key, a colon and a space, so
            // substr(8) leaves the bare name. A line with another indent is passed over.
            while (std::getline(in, line))
                if (line.rfind("  name: ", 0) == 0) inFolder.push_back(line.substr(8));
        }
        std::sort(inFolder.begin(), inFolder.end(), byName);
        for (const std::string& name : inFolder)
            names.push_back(folder + ": " + name);
    }
    return names;
}

// The 39 values of the factory preset named "Category: Name", by index.
std::map<int, float> presetValues(const std::string& fullName) {
    namespace fs = std::filesystem;
    // The name must contain ": ". What stands before it is the folder, and the preset's own name
    // begins two characters after it.
    const std::size_t colon = fullName.find(": ");
    const fs::path folder =
        fs::path(CALVANE_VST3_BUNDLE) / "Contents" / "Resources" / "Presets" / fullName.substr(0, colon);
    for (const auto& file : fs::directory_iterator(folder)) {
        std::ifstream in(file.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The line break at the end keeps a name from matching a longer one that begins the same
        // way.
        if (text.find("  name: " + fullName.substr(colon + 2) + "\n") == std::string::npos) continue;
        std::map<int, float> values;
        for (int i = 0; i < kParameters; ++i) {
            // The line break and the indent in front tie the key to the start of a line, so a
            // parameter's name is not found inside a longer one that ends with it.
            const std::string key = std::string("\n  ") + EchoParameters::row(i).name + ": ";
            const std::size_t at = text.find(key);
            // A value missing from the file is left out of the map. Callers that need the full set
            // compare the map's size with kParameters.
            if (at != std::string::npos) values[i] = std::stof(text.substr(at + key.size()));
        }
        return values;
    }
    return {};
}

TEST_F(Vst3Module, ProgramListHoldsTheFactoryPresetsInTheToolbarsOrder) {
    UnitInfo unit{};
    ASSERT_EQ(host->units->getUnitCount(), 1);
    ASSERT_EQ(host->units->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    EXPECT_FALSE(vst3host::utf8(unit.name).empty());
    ASSERT_EQ(host->units->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(host->units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.id, unit.programListId) << "the root unit holds the list";
    EXPECT_FALSE(vst3host::utf8(list.name).empty());

    const std::vector<std::string> expected = factoryPresetNames();
    // Without this an empty preset folder would agree with an empty list. It also covers the fixed
    // entries, up to 5, that the other program tests pick.
    ASSERT_GE(expected.size(), 10u);
    ASSERT_EQ(list.programCount, static_cast<int32>(expected.size()));
    for (int32 i = 0; i < list.programCount; ++i) {
        String128 name{};
        ASSERT_EQ(host->units->getProgramName(list.id, i, name), kResultOk);
        EXPECT_EQ(vst3host::utf8(name), expected[static_cast<std::size_t>(i)]) << i;
        // The program parameter's texts are the same names.
        EXPECT_EQ(host->valueText(kProgramId, static_cast<double>(i) / (list.programCount - 1)),
                  expected[static_cast<std::size_t>(i)]);
    }
    String128 name{};
    // The first index past the end and a list id that does not exist are both refused.
    EXPECT_NE(host->units->getProgramName(list.id, list.programCount, name), kResultOk);
    EXPECT_NE(host->units->getProgramName(list.id + 1, 0, name), kResultOk);
    EXPECT_DOUBLE_EQ(host->value(kProgramId), 0.0) << "the first preset plays at start";
}

// The user's presets join the list after the factory ones, under their category's name (not ASCII here).
TEST(Vst3ModulePrograms, UserPresetsJoinTheListInUtf16) {
    ASSERT_TRUE(module());
    namespace fs = std::filesystem;
    // The path is built from XDG_DATA_HOME, so the variable has to be set for the test run, and
    // the file is written below that directory.
    const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "Audio" / "Presets" / "Calvane";
    fs::create_directories(folder);
    const fs::path file = folder / "My Tape Echo.yaml";
    {
        // The inner scope closes the stream, which puts the text on disk before the instance looks
        // for presets.
        std::ofstream out(file);
        out << "---\nPreset:\n  product: Calvane\n  version: 1.0.0\n  format: 1\n  name: My Tape Echo\n"
               "Params:\n  feed 1: 0.61\n";
    }
    Instance host(module());
    // The list is read when the instance is made, so the file can go now. Removing it ahead of the
    // first check keeps a failing check from leaving it behind for the other tests, which expect
    // the factory presets alone.
    fs::remove(file);
    ASSERT_TRUE(host.valid());
    const int32 count = programCount(host);
    ASSERT_EQ(count, static_cast<int32>(factoryPresetNames().size()) + 1);
    String128 name{};
    ASSERT_EQ(host.units->getProgramName(1, count - 1, name), kResultOk);
    // The opening quotation mark is one UTF-16 unit but two bytes in UTF-8. Bytes copied straight
    // into the name would give something else in the first place.
    EXPECT_EQ(name[0], u'\u00AB');
    EXPECT_EQ(vst3host::utf8(name), "\u00ABUser presets\u00BB: My Tape Echo");
    // 1.0 is the last entry, the user's preset. Its file is already gone, so the 0.61 must come
    // from what the instance kept in memory.
    ASSERT_EQ(host.controller->setParamNormalized(kProgramId, 1.0), kResultOk);
    EXPECT_FLOAT_EQ(static_cast<float>(host.value(8)), 0.61f);
}

// Selecting a program through the program parameter is the toolbar's choice: the preset's values play and
// the host hears each of them as an edit; the restart that follows waits for the next UI tick.
TEST_F(Vst3Module, SelectingAProgramPlaysItAndTellsTheHost) {
    ProgramListInfo list{};
    ASSERT_EQ(host->units->getProgramListInfo(0, list), kResultOk);
    const std::vector<std::string> names = factoryPresetNames();
    // Entry 1 comes last on purpose: the check after the loop expects the saved state to name
    // names[1].
    for (const int32 entry : {5, list.programCount - 1, 1}) {
        host->handler.calls.clear();
        const double value = static_cast<double>(entry) / (list.programCount - 1);
        // The value a host sends is the entry's: it reads the entry's name (the factory presets' names are
        // ASCII).
        String128 typed{};
        const std::string& expectedName = names[static_cast<std::size_t>(entry)];
        // The cast through unsigned char keeps a byte from being extended as a negative number.
        // The array starts zeroed, so the text is closed without a further step.
        for (std::size_t i = 0; i < expectedName.size(); ++i)
            typed[i] = static_cast<char16>(static_cast<unsigned char>(expectedName[i]));
        ParamValue parsed = -1.0;
        ASSERT_EQ(host->controller->getParamValueByString(kProgramId, typed, parsed), kResultOk)
            << expectedName;
        EXPECT_DOUBLE_EQ(parsed, value);

        ASSERT_EQ(host->controller->setParamNormalized(kProgramId, value), kResultOk);
        EXPECT_DOUBLE_EQ(host->value(kProgramId), value);
        const std::map<int, float> preset = presetValues(expectedName);
        // Asks for a file with the full set, so the loops below cannot pass by comparing fewer
        // values.
        ASSERT_EQ(preset.size(), static_cast<std::size_t>(kParameters)) << expectedName;
        for (const auto& [index, v] : preset)
            EXPECT_FLOAT_EQ(static_cast<float>(host->value(static_cast<ParamID>(index))), v) << index;
        // Three calls for each of the 39 parameters, 117 in all, and no restart so far.
        ASSERT_EQ(host->handler.calls.size(), 3u * kParameters) << host->handler.summary();
        for (int i = 0; i < kParameters; ++i) {
            // No restart stands in front here, unlike in expectEveryValueTold, so parameter i
            // begins at index 3i.
            const auto& begin = host->handler.calls[static_cast<std::size_t>(3 * i)];
            const auto& perform = host->handler.calls[static_cast<std::size_t>(1 + 3 * i)];
            const auto& end = host->handler.calls[static_cast<std::size_t>(2 + 3 * i)];
            EXPECT_EQ(begin.kind, ComponentHandler::Call::Begin);
            EXPECT_EQ(perform.kind, ComponentHandler::Call::Perform);
            EXPECT_EQ(end.kind, ComponentHandler::Call::End);
            EXPECT_EQ(perform.id, static_cast<ParamID>(i));
            EXPECT_FLOAT_EQ(static_cast<float>(perform.value), preset.at(i));
        }
        host->getState(); // a UI-thread moment
        // Saving let the waiting restart through as call 118, after the edits and not before them.
        ASSERT_EQ(host->handler.calls.size(), 3u * kParameters + 1) << host->handler.summary();
        EXPECT_EQ(host->handler.calls.back().kind, ComponentHandler::Call::Restart);
        EXPECT_EQ(host->handler.calls.back().flags, RestartFlags::kParamValuesChanged);
    }
    // A saved state names the chosen preset.
    EXPECT_NE(host->getState().find("  name: " + names[1].substr(names[1].find(": ") + 2)),
              std::string::npos);
    // A value above 1 is limited rather than refused and lands on the last entry.
    EXPECT_EQ(host->controller->setParamNormalized(kProgramId, 2.0), kResultOk) << "the last entry";
    EXPECT_DOUBLE_EQ(host->value(kProgramId), 1.0);
}

// A program chosen on another thread than the one that made the instance (Ardour maps a MIDI program
// change on the track to the program parameter on its audio thread) waits for the UI thread.
TEST_F(Vst3Module, AProgramChosenOnAnotherThreadWaitsForTheUiThread) {
    const std::vector<std::string> names = factoryPresetNames();
    // Starts as an error, so the success seen later must have come from the call on the thread.
    tresult result = kInternalError;
    std::thread audio(
        [&] { result = host->controller->setParamNormalized(kProgramId, 3.0 / (programCount(*host) - 1)); });
    // Joined before `result` and the handler's calls are read, so the two threads do not touch
    // them at the same time.
    audio.join();
    EXPECT_EQ(result, kResultOk);
    EXPECT_TRUE(host->handler.calls.empty()) << "nothing on that thread: " << host->handler.summary();
    EXPECT_DOUBLE_EQ(host->value(kProgramId), 0.0) << "still the first preset";
    // The next UI-thread moment (here a save) takes it: the state names the chosen preset, the host hears
    // every value.
    const std::string state = host->getState();
    EXPECT_NE(state.find("  name: " + names[3].substr(names[3].find(": ") + 2) + "\n"), std::string::npos);
    // One value for each parameter. The choice was kept while it waited and carried out in full by
    // the save.
    EXPECT_EQ(host->handler.count(ComponentHandler::Call::Perform), static_cast<std::size_t>(kParameters));
    EXPECT_DOUBLE_EQ(host->value(kProgramId), 3.0 / (programCount(*host) - 1));
}

// A MIDI program change on the event input bus keeps its meaning: program n of the current category, at
// its sample inside the block. The host hears of it on its UI thread, never from process.
TEST_F(Vst3Module, ProgramChangeEventOnTheEventInput) {
    const std::vector<std::string> names = factoryPresetNames();
    const std::string firstCategory = names[0].substr(0, names[0].find(": "));
    host->start(48000.0);
    std::vector<float> in(256, 0.0f), outL(256), outR(256);
    vst3host::EventList events;
    // A note ahead of the program change: it must neither disturb the effect nor stop the later
    // event from being read.
    events.addNoteOn(3, 0, 60, 0.8f);
    // Program numbers count from 0, so 1 is the second preset of the category, chosen at frame 10
    // of the block.
    events.addController(10, ControllerNumbers::kCtrlProgramChange, 0, 1);
    ASSERT_EQ(host->process(in.data(), in.data(), outL.data(), outR.data(), 256, nullptr, &events),
              kResultOk);
    const std::map<int, float> second = presetValues(names[1]);
    // The expected values are those of the list's second entry, which is right only if that preset
    // belongs to the first category as well.
    ASSERT_EQ(names[1].rfind(firstCategory, 0), 0u);
    for (const auto& [index, v] : second)
        EXPECT_FLOAT_EQ(static_cast<float>(host->value(static_cast<ParamID>(index))), v) << index;
    EXPECT_DOUBLE_EQ(host->value(kProgramId), 1.0 / (programCount(*host) - 1)) << "the list's second entry";
    EXPECT_TRUE(host->handler.calls.empty()) << "nothing from the audio thread: " << host->handler.summary();
    // The next UI-thread moment (here the host saving its project) reports it once.
    host->getState();
    ASSERT_EQ(host->handler.calls.size(), 1u) << host->handler.summary();
    EXPECT_EQ(host->handler.calls[0].flags, RestartFlags::kParamValuesChanged);
    // A second save adds no call, so the pending report was cleared when it was made.
    host->getState();
    EXPECT_EQ(host->handler.calls.size(), 1u);

    // Other buses, system exclusive data and controller numbers a host never sends change nothing.
    host->handler.calls.clear();
    events.clear();
    // The last argument puts the event on bus 1, while the effect has one event input, bus 0.
    events.addController(0, ControllerNumbers::kCtrlProgramChange, 0, 4, 0, 1);
    events.addController(0, ControllerNumbers::kCtrlQuarterFrame, 0, 4);
    Event sysex{};
    sysex.type = Event::kDataEvent;
    // Static, so the bytes the event points to stay in place while process reads them.
    static const uint8 bytes[] = {0xF0, 0x7E, 0xF7};
    sysex.data = {3, DataEvent::kMidiSysEx, bytes};
    events.addEvent(sysex);
    // Taken before the events are processed. The handler is checked as well, so a change that was
    // undone again would not go unnoticed.
    const std::string before = host->getState();
    host->process(in.data(), in.data(), outL.data(), outR.data(), 256, nullptr, &events);
    EXPECT_EQ(host->getState(), before);
    EXPECT_TRUE(host->handler.calls.empty()) << host->handler.summary();

    // A program number past the category's last keeps the program and drops its unsaved edits.
    setValues(*host, {{8, 0.99f}});
    events.clear();
    events.addController(0, ControllerNumbers::kCtrlProgramChange, 0, 127);
    host->process(in.data(), in.data(), outL.data(), outR.data(), 256, nullptr, &events);
    // The value is back at the second preset's, so the program that was playing has been loaded
    // again.
    EXPECT_FLOAT_EQ(static_cast<float>(host->value(8)), second.at(8));
}

// An event input the host switched off hears nothing.
TEST_F(Vst3Module, AnInactiveEventBusIsIgnored) {
    host->start(48000.0);
    // Switched off after start(), so the effect has to look at the bus's state while it runs and
    // not just when it is set up.
    ASSERT_EQ(host->component->activateBus(kEvent, kInput, 0, 0), kResultOk);
    const std::string before = host->getState();
    std::vector<float> in(64, 0.0f), outL(64), outR(64);
    vst3host::EventList events;
    // On an active bus this would choose the third preset, so an unchanged state shows that the
    // event was left out.
    events.addController(0, ControllerNumbers::kCtrlProgramChange, 0, 2);
    host->process(in.data(), in.data(), outL.data(), outR.data(), 64, nullptr, &events);
    EXPECT_EQ(host->getState(), before);
}

TEST(Vst3ModuleInstances, TwoInstancesAreIndependent) {
    ASSERT_TRUE(module());
    Instance first(module());
    Instance second(module());
    // The two run at different rates at the same time, so a rate or a parameter value shared
    // between them would show in one of the checks below.
    first.start(44100.0);
    second.start(48000.0);
    setValues(first, {{8, 0.1f}});
    setValues(second, {{8, 0.7f}});
    EXPECT_DOUBLE_EQ(first.value(8), static_cast<double>(0.1f));
    EXPECT_DOUBLE_EQ(second.value(8), static_cast<double>(0.7f));
    // Stopping the first must leave the second running; its echo is measured after this.
    first.stop();
    setValues(second, echoprobe::kLineOneQuarterBeat);
    const std::size_t impulse = 4 * 48000;
    const Stereo out = second.render(click(5 * 48000, impulse), 256);
    // 12000 frames are 0.25 s at the second instance's 48 kHz. With the first one's 44.1 kHz the
    // echo would come after 11025 frames, far outside the tolerance of 3.
    EXPECT_NEAR(static_cast<double>(echoprobe::loudest(out.left, impulse + 6000, impulse + 18000) - impulse),
                12000.0, 3.0);
}

} // namespace
