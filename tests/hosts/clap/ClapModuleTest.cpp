// The built Calvane.clap, loaded by our own CLAP host (ClapTestHost) and driven as hosts and validators
// do: entry and factory, descriptor, ports and extensions, activation over the sample rates, block
// splitting, in-place buffers, sample-accurate parameter events, random parameter sets, state, transport,
// MIDI program changes, presets the host lists and loads, the tail. Every test also checks that the
// plug-in called the host only on the threads the interface allows (the fixture's TearDown).

#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace claptest;

// The tests take ids and indices as one thing: ids run from 0 to 38, which
// ParameterInfoValuesAndTexts checks. A vector of this size can therefore be indexed with an
// event's id, as the lists of reported values below do.
constexpr std::uint32_t kParameterCount = 39;
constexpr clap_id kFeed1 = 8;
constexpr clap_id kPitch1 = 11;
constexpr clap_id kDiv1 = 7;
constexpr clap_id kTime1 = 2;
constexpr clap_id kSync1 = 3;
constexpr clap_id kTapeComp = 33;

// Loaded on the first call and then shared by every test of the process. Loading happens once,
// while init and deinit run again around each test in the fixture.
Module& module() {
    static Module loaded(CALVANE_CLAP_MODULE_PATH);
    return loaded;
}

// Left and right are drawn in turn from one generator, so the channels differ, and the same seed
// gives the same noise again. The output buffers are not touched. The length comes from inL, so
// inR must be at least as long.
void fillNoise(Audio& audio, std::uint32_t seed, float amplitude = 0.5f) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-amplitude, amplitude);
    for (std::size_t i = 0; i < audio.inL.size(); ++i) {
        audio.inL[i] = sample(random);
        audio.inR[i] = sample(random);
    }
}

// Every output sample of the block written, finite and not subnormal.
::testing::AssertionResult validOutput(const Audio& audio, std::size_t from, std::size_t frames) {
    // Zero passes, because it is classed apart from the subnormals. An unwritten sample is noticed
    // only if the buffer held something invalid before, which is why
    // FiftyRandomParameterSetsGiveValidOutput fills the outputs with NaN first. The range must lie
    // inside the buffers.
    for (std::size_t i = from; i < from + frames; ++i)
        for (const float v : {audio.outL[i], audio.outR[i]})
            if (!std::isfinite(v) || std::fpclassify(v) == FP_SUBNORMAL)
                return ::testing::AssertionFailure() << "sample " << i << " is " << v;
    return ::testing::AssertionSuccess();
}

// Compares the bytes and not the numbers: 0.0 and -0.0 count as different, two NaNs with the same
// bits as equal. The sizes are compared first, so that memcmp does not read past the shorter
// vector.
bool bitEqual(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Renders the audio's input through a fresh, processing instance in blocks of the given lengths.
void renderBlocks(Instance& instance, Audio& audio, const std::vector<std::uint32_t>& blocks,
                  const std::map<std::uint32_t, InputEvents>& eventsAt = {}) {
    // All blocks run in one audio thread section, with "at" as the absolute frame where the
    // current block starts. The lengths together must not exceed the audio. Within a block, event
    // times count from the block's own start and not from the start of the audio.
    onAudioThread([&] {
        std::uint32_t at = 0;
        for (const std::uint32_t frames : blocks) {
            // The lookup wants the exact start of a block. Events stored under a position where no
            // block begins are silently left out, so the keys have to be built together with the
            // block lengths.
            const auto events = eventsAt.find(at);
            instance.process(audio, frames, events != eventsAt.end() ? &events->second : nullptr, nullptr,
                             nullptr, false, at);
            at += frames;
        }
    });
}

// The last block takes what is left: a total of 1000 with length 512 gives 512 and 488. A total of
// 0 gives no blocks. The length must not be 0, or the loop would not end.
std::vector<std::uint32_t> evenBlocks(std::size_t total, std::uint32_t length) {
    std::vector<std::uint32_t> blocks;
    for (std::size_t done = 0; done < total; done += length)
        blocks.push_back(static_cast<std::uint32_t>(std::min<std::size_t>(length, total - done)));
    return blocks;
}

// Each test gets its own fixture object and with it a fresh host. Instances are locals of the test
// body, so they are gone before TearDown ends the module, and the host they point to outlives
// them.
class ClapModule : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the module
    // without asking again whether it was loaded.
    void SetUp() override {
        ASSERT_TRUE(module().loaded()) << module().error();
        ASSERT_TRUE(module().init());
    }
    // The violations are read after deinit, so that a wrong call recorded while the module shuts
    // down is reported as well.
    void TearDown() override {
        module().deinit();
        const std::vector<std::string> broken = host.violations();
        // The lambda is called on the spot to build the message, and gtest evaluates the streamed
        // text only when the expectation fails.
        EXPECT_TRUE(broken.empty()) << "host callbacks on threads the interface does not allow: " << [&] {
            std::string all;
            for (const std::string& b : broken)
                all += "\n  " + b;
            return all;
        }();
    }

    // A fresh instance, active and processing.
    std::unique_ptr<Instance> running(double rate = 48000.0, std::uint32_t maxFrames = 4096) {
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns one. A failure is recorded and the test goes on. No caller may
        // process a block longer than the maxFrames it asked for here.
        auto instance = std::make_unique<Instance>(module(), host);
        EXPECT_TRUE(instance->valid());
        EXPECT_TRUE(instance->activate(rate, maxFrames));
        EXPECT_TRUE(instance->start());
        return instance;
    }

    // All instances of a test report to this one host. Its counts add up over them, so a test
    // calls forget() before the step whose callbacks it wants to count.
    Host host;
};

// -------------------------------------------------------------------------------------- entry, factory

TEST_F(ClapModule, EntryAndFactory) {
    const clap_plugin_entry& entry = *module().entry;
    EXPECT_TRUE(clap_version_is_compatible(entry.clap_version));
    // Two of these names are the real factory id with something added or cut off, so an entry that
    // compared only a prefix would be caught.
    for (const char* unknown : {"foo-factory-1234", "clap.plugin-factory/2", "", "clap.plugin-factor"})
        EXPECT_EQ(module().factory(unknown), nullptr) << unknown;
    EXPECT_NE(module().factory(CLAP_PRESET_DISCOVERY_FACTORY_ID), nullptr);
    EXPECT_NE(module().factory(CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT), nullptr);

    const clap_plugin_factory* factory = module().pluginFactory();
    ASSERT_NE(factory, nullptr);
    // One plug-in means index 0 is the only valid one; index 1 is the first past the end and has
    // to give null.
    EXPECT_EQ(factory->get_plugin_count(factory), 1u);
    EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
    // The id must match as a whole. It is tried two characters too long,
    // "com.quillmark.calvanex1", and one too short, "com.quillmark.calvan".
    const std::string id = factory->get_plugin_descriptor(factory, 0)->id;
    EXPECT_EQ(factory->create_plugin(factory, host.record(), (id + "x1").c_str()), nullptr);
    EXPECT_EQ(factory->create_plugin(factory, host.record(), id.substr(0, id.size() - 1).c_str()), nullptr);
    // A copy of the host's record that differs only in its version. CLAP counts versions below
    // 1.0.0 as incompatible, so 0.9.0 must be refused even though the id is right.
    clap_host old = *host.record();
    old.clap_version = {0, 9, 0};
    EXPECT_EQ(factory->create_plugin(factory, &old, id.c_str()), nullptr);

    // init and deinit counted: a second init answers true, and only the last deinit ends the module.
    ASSERT_TRUE(module().init());
    // The count stands at 1 from SetUp and at 2 after the second init. This deinit takes it to 1,
    // where the factory is still given out; the next takes it to 0, where it is not.
    module().deinit();
    EXPECT_NE(module().pluginFactory(), nullptr);
    module().deinit();
    EXPECT_EQ(module().pluginFactory(), nullptr);
    // Brings the count back to 1, so that TearDown's deinit has its partner. It also shows that
    // the module can start again after a complete end, up to creating an instance.
    ASSERT_TRUE(module().init());
    EXPECT_NE(module().pluginFactory(), nullptr);
    Instance instance(module(), host);
    EXPECT_TRUE(instance.valid());
}

// The descriptor is looked at twice, once from the factory and once through the created plug-in.
// The two may be different objects, so their texts are compared and not their addresses.
TEST_F(ClapModule, DescriptorAndFeatures) {
    const clap_plugin_factory* factory = module().pluginFactory();
    const clap_plugin_descriptor& d = *factory->get_plugin_descriptor(factory, 0);
    EXPECT_STREQ(d.id, "com.quillmark.calvane");
    EXPECT_STREQ(d.name, "Calvane");
    EXPECT_STREQ(d.vendor, "Quillmark");
    EXPECT_STREQ(d.version, "1.0.0");
    for (const char* text : {d.url, d.manual_url, d.support_url, d.description})
        EXPECT_TRUE(text != nullptr && std::string(text).size() > 5);
    std::vector<std::string> features;
    // The feature list ends with a null pointer and carries no count. The comparison below is
    // exact, so another order or an added feature fails too.
    for (const char* const* f = d.features; *f != nullptr; ++f)
        features.emplace_back(*f);
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "delay", "stereo"}));

    Instance instance(module(), host);
    ASSERT_TRUE(instance.valid());
    const clap_plugin_descriptor& own = *instance.plugin->desc;
    for (const auto& [a, b] : {std::pair{d.id, own.id}, {d.name, own.name}, {d.version, own.version}})
        EXPECT_STREQ(a, b);
}

// What the host can ask before processing: one stereo port each way, one MIDI note input and no
// note output, the extensions, and no latency.
TEST_F(ClapModule, PortsLatencyAndExtensions) {
    Instance instance(module(), host);
    ASSERT_TRUE(instance.valid());
    const auto* audio = instance.extension<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(audio, nullptr);
    for (const bool input : {true, false}) {
        ASSERT_EQ(audio->count(instance.plugin, input), 1u);
        clap_audio_port_info info{};
        ASSERT_TRUE(audio->get(instance.plugin, 0, input, &info));
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
        EXPECT_EQ(info.flags, CLAP_AUDIO_PORT_IS_MAIN);
        EXPECT_EQ(info.in_place_pair, info.id); // the other direction's port has the same id
        // Port 1 is the first index past the end and must be refused in both directions.
        EXPECT_FALSE(audio->get(instance.plugin, 1, input, &info));
    }
    // The plug-in makes no sound from notes. The input port is there for MIDI messages such as the
    // program change, which AMidiProgramChangeThroughTheNotePortSwitchesProgramAndTellsTheHost
    // sends through it.
    const auto* notes = instance.extension<clap_plugin_note_ports>(CLAP_EXT_NOTE_PORTS);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->count(instance.plugin, true), 1u);
    EXPECT_EQ(notes->count(instance.plugin, false), 0u);
    clap_note_port_info note{};
    ASSERT_TRUE(notes->get(instance.plugin, 0, true, &note));
    EXPECT_EQ(note.supported_dialects, CLAP_NOTE_DIALECT_MIDI);
    EXPECT_EQ(note.preferred_dialect, CLAP_NOTE_DIALECT_MIDI);

    for (const char* id :
         {CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_LATENCY, CLAP_EXT_TAIL, CLAP_EXT_RENDER, CLAP_EXT_GUI,
          CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_PRESET_LOAD, CLAP_EXT_PRESET_LOAD_COMPAT})
        EXPECT_NE(instance.extension<void>(id), nullptr) << id;
    // An extension the plug-in does not have must come back as null, because a host takes a
    // non-null pointer as a table it may call.
    EXPECT_EQ(instance.extension<void>("clap.audio-ports-config"), nullptr);
    const auto* render = instance.extension<clap_plugin_render>(CLAP_EXT_RENDER);
    // Without a hard realtime requirement the host is free to render offline. Mode 7 is neither
    // realtime nor offline and has to be refused instead of being taken over.
    EXPECT_FALSE(render->has_hard_realtime_requirement(instance.plugin));
    EXPECT_TRUE(render->set(instance.plugin, CLAP_RENDER_OFFLINE));
    EXPECT_FALSE(render->set(instance.plugin, 7));

    ASSERT_TRUE(instance.activate(48000.0));
    // The latency is read while active and is 0. Since it does not change with activation, the
    // host must not have been told of a change either.
    EXPECT_EQ(instance.extension<clap_plugin_latency>(CLAP_EXT_LATENCY)->get(instance.plugin), 0u);
    EXPECT_EQ(host.count("latency.changed"), 0);
    // Activating twice is the host's error; the plug-in refuses it.
    EXPECT_FALSE(instance.plugin->activate(instance.plugin, 48000.0, 1, 512));
}

// --------------------------------------------------------------------------------------- processing

class ClapActivation : public ClapModule, public testing::WithParamInterface<double> {};

// Sixteen blocks of 512 frames, half the maximum announced to activate, as hosts may send shorter
// blocks than they promised. The 8192 frames last about one second at 8000 Hz but only 21 ms at
// 384000 Hz.
TEST_P(ClapActivation, ProcessesValidOutputAtTheRate) {
    auto instance = running(GetParam(), 1024);
    Audio audio(1024 * 8);
    fillNoise(audio, 3);
    renderBlocks(*instance, audio, evenBlocks(audio.inL.size(), 512));
    EXPECT_TRUE(validOutput(audio, 0, audio.inL.size()));
    // The echo is heard: the output is not the input.
    EXPECT_FALSE(bitEqual(audio.outL, audio.inL));
}

// Each rate runs as a test of its own with its own fixture. The last three are not whole numbers,
// so a rate cut to an integer on the way is put to the test as well.
INSTANTIATE_TEST_SUITE_P(SampleRates, ClapActivation,
                         testing::Values(8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0,
                                         192000.0, 384000.0, 12345.678, 45678.901, 123456.78));

// The same input goes through two fresh instances, once in blocks of 256 and once in random
// lengths. The output may not depend on where the host cuts, down to the last bit.
TEST_F(ClapModule, RandomBlockLengthsEqualFixedBlocks) {
    Audio fixed(48000 * 3);
    fillNoise(fixed, 11);
    // Full-scale clicks in the noise, one every 9000 frames and so 16 in three seconds. They are
    // set before the copy below is made, so both renders get the same input.
    for (std::size_t i = 0; i < fixed.inL.size(); i += 9000)
        fixed.inL[i] = fixed.inR[i] = 1.0f;
    Audio random = fixed;
    std::mt19937 generator(5);
    std::uniform_int_distribution<std::uint32_t> length(1, 4096);
    std::vector<std::uint32_t> blocks;
    for (std::size_t done = 0; done < random.inL.size();) {
        const auto n =
            static_cast<std::uint32_t>(std::min<std::size_t>(length(generator), random.inL.size() - done));
        // Many blocks of one frame too, as validators send.
        blocks.push_back(generator() % 4 == 0 ? 1u : n);
        // Counts the length really stored, which is 1 in about a quarter of the cases, and not n.
        // Adding n would leave the blocks short of the end. As n is capped by what remains, the
        // lengths add up to exactly the whole audio.
        done += blocks.back();
    }
    // Two instances, since the delay lines keep their content: a second render through the same
    // instance would start with the echoes of the first.
    auto a = running(48000.0, 4096);
    auto b = running(48000.0, 4096);
    renderBlocks(*a, fixed, evenBlocks(fixed.inL.size(), 256));
    renderBlocks(*b, random, blocks);
    EXPECT_TRUE(bitEqual(fixed.outL, random.outL));
    EXPECT_TRUE(bitEqual(fixed.outR, random.outR));
    EXPECT_TRUE(validOutput(random, 0, random.inL.size()));
}

// In place, the plug-in writes its output over the input buffers, so the result is found in inL
// and inR. It must not read an input sample after having overwritten it, or the two renders would
// differ.
TEST_F(ClapModule, InPlaceEqualsOutOfPlace) {
    Audio outOfPlace(48000);
    fillNoise(outOfPlace, 21);
    Audio inPlace = outOfPlace;
    // A copy taken before rendering, for the last check that an out-of-place call leaves its input
    // untouched.
    const std::vector<float> input = outOfPlace.inL;
    auto a = running();
    auto b = running();
    renderBlocks(*a, outOfPlace, evenBlocks(outOfPlace.inL.size(), 512));
    onAudioThread([&] {
        std::uint32_t at = 0;
        for (const std::uint32_t n : evenBlocks(inPlace.inL.size(), 512)) {
            b->process(inPlace, n, nullptr, nullptr, nullptr, true, at);
            at += n;
        }
    });
    EXPECT_TRUE(bitEqual(outOfPlace.outL, inPlace.inL));
    EXPECT_TRUE(bitEqual(outOfPlace.outR, inPlace.inR));
    // Out of place, the input stays as it was.
    EXPECT_TRUE(bitEqual(outOfPlace.inL, input));
}

// The same changes inside one block at their samples, and as the first events of separate blocks.
TEST_F(ClapModule, SampleAccurateEventsEqualSplitBlocks) {
    struct Change {
        std::uint32_t at;
        clap_id id;
        double value;
    };
    // Sorted by position, as the unsigned subtraction below needs. Two changes share sample 37,
    // and 300 and 301 lie one sample apart, which makes a block of a single frame. kFeed1 changes
    // twice, so the order counts for its final value.
    const std::vector<Change> changes = {{37, kFeed1, 0.85},  {37, kTapeComp, 2.0}, {300, kPitch1, 0.7},
                                         {301, kDiv1, 4.0},   {900, kSync1, 0.0},   {1000, kTime1, 0.31},
                                         {1777, kFeed1, 0.2}, {2047, 35, 0.9}};
    Audio whole(48000);
    fillNoise(whole, 31);
    Audio split = whole;
    InputEvents inBlock;
    std::map<std::uint32_t, InputEvents> atBlockStarts;
    std::vector<std::uint32_t> splitBlocks;
    std::uint32_t last = 0;
    for (const Change& c : changes) {
        inBlock.add(InputEvents::paramValue(c.at, c.id, c.value));
        // The key is the absolute position where a block will begin, and the event's own time is
        // 0, the first sample of that block.
        atBlockStarts[c.at].add(InputEvents::paramValue(0, c.id, c.value));
        // Cuts the block before this change, unless it falls on the same sample as the last one:
        // the second change at 37 must not add a block of length 0. The lengths become 37, 263, 1,
        // 599, 100, 777 and 270, together 2047.
        if (c.at > last) splitBlocks.push_back(c.at - last);
        last = c.at;
    }
    // The remaining 2049 frames fill up to 4096, where the single large block of the other render
    // ends. From there both renders use the same blocks of 512.
    splitBlocks.push_back(4096 - last);
    for (std::uint32_t n : evenBlocks(whole.inL.size() - 4096, 512))
        splitBlocks.push_back(n);

    auto a = running();
    auto b = running();
    std::map<std::uint32_t, InputEvents> first;
    // All changes belong to the block that starts at 0. Its 4096 frames are just the maximum that
    // running() announces by default.
    first.emplace(0, std::move(inBlock));
    std::vector<std::uint32_t> wholeBlocks{4096};
    for (std::uint32_t n : evenBlocks(whole.inL.size() - 4096, 512))
        wholeBlocks.push_back(n);
    renderBlocks(*a, whole, wholeBlocks, first);
    renderBlocks(*b, split, splitBlocks, atBlockStarts);
    EXPECT_TRUE(bitEqual(whole.outL, split.outL));
    EXPECT_TRUE(bitEqual(whole.outR, split.outR));
    // Equal sound alone would also come from two instances that both ignored the events. Hence the
    // values are compared too, and two of them are checked against what was sent.
    EXPECT_EQ(a->values(), b->values());
    EXPECT_EQ(a->value(kTapeComp), 2.0);
    EXPECT_EQ(a->value(kDiv1), 4.0);
}

// Random full sets of values (half of them at the ends of the ranges), in random order at random samples.
TEST_F(ClapModule, FiftyRandomParameterSetsGiveValidOutput) {
    // One instance goes through all fifty rounds, so each set also meets the delay lines and
    // filter states that the earlier sets left behind.
    auto instance = running(44100.0, 512);
    const auto* params = instance->params();
    std::vector<clap_param_info> infos(kParameterCount);
    for (std::uint32_t i = 0; i < kParameterCount; ++i)
        ASSERT_TRUE(params->get_info(instance->plugin, i, &infos[i]));
    std::mt19937 random(77);
    Audio audio(512 * 5);
    for (int round = 0; round < 50; ++round) {
        std::vector<std::uint32_t> order(kParameterCount);
        // The list of ids is shuffled as a whole, so each parameter is set exactly once in a
        // round, only in another order.
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), random);
        std::vector<std::pair<std::uint32_t, clap_event_param_value>> timed;
        for (const std::uint32_t id : order) {
            const clap_param_info& info = infos[id];
            double value = 0.0;
            // Odd rounds take the ends of the ranges and even rounds values in between. For a
            // stepped parameter from 0 to 4, random() % 5 gives a whole number from 0 to 4; this
            // calculation relies on stepped ranges starting at 0.
            if (round % 2 == 1)
                value = random() % 2 == 0 ? info.min_value : info.max_value;
            else if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0)
                value = std::floor(info.min_value +
                                   static_cast<double>(random() % static_cast<unsigned>(info.max_value + 1)));
            else
                value = std::uniform_real_distribution<double>(info.min_value, info.max_value)(random);
            const std::uint32_t at = random() % 512;
            timed.emplace_back(at, InputEvents::paramValue(at, id, value));
        }
        // CLAP wants the events of a block in order of time. The stable sort keeps the shuffled
        // order among events on the same sample, which an ordinary sort would not promise.
        std::stable_sort(timed.begin(), timed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        InputEvents events;
        for (const auto& [at, event] : timed)
            events.add(event);
        fillNoise(audio, static_cast<std::uint32_t>(round));
        // Filled with NaN in every round, so that a sample the plug-in leaves unwritten fails
        // validOutput instead of passing with the value of the round before.
        audio.outL.assign(audio.outL.size(), std::numeric_limits<float>::quiet_NaN());
        audio.outR.assign(audio.outR.size(), std::numeric_limits<float>::quiet_NaN());
        std::int32_t status = CLAP_PROCESS_ERROR;
        // The events go into the first block only; the other four let the new set run on for 2048
        // frames. The status checked afterwards is that of the last block.
        onAudioThread([&] {
            for (std::uint32_t b = 0; b < 5; ++b)
                status = instance->process(audio, 512, b == 0 ? &events : nullptr, nullptr, nullptr, false,
                                           b * 512);
        });
        ASSERT_TRUE(validOutput(audio, 0, audio.inL.size())) << "round " << round;
        EXPECT_NE(status, CLAP_PROCESS_ERROR);
    }
}

// -------------------------------------------------------------------------------------------- params

TEST_F(ClapModule, ParameterInfoValuesAndTexts) {
    Instance instance(module(), host);
    ASSERT_TRUE(instance.valid());
    const auto* params = instance.params();
    ASSERT_EQ(params->count(instance.plugin), kParameterCount);
    // A set drops duplicates, so the count after the loop equals the number of parameters only if
    // all names differ.
    std::set<std::string> names;
    for (std::uint32_t i = 0; i < kParameterCount; ++i) {
        clap_param_info info{};
        ASSERT_TRUE(params->get_info(instance.plugin, i, &info));
        SCOPED_TRACE(info.name);
        EXPECT_EQ(info.id, i);
        // The name sits in an array of fixed size; without a zero inside it, every reader would
        // run past its end.
        EXPECT_NE(std::memchr(info.name, 0, sizeof info.name), nullptr);
        EXPECT_GT(std::strlen(info.name), 0u);
        names.insert(info.name);
        EXPECT_LE(info.min_value, info.max_value);
        EXPECT_GE(info.default_value, info.min_value);
        EXPECT_LE(info.default_value, info.max_value);
        EXPECT_NE(info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u);
        EXPECT_EQ(info.flags & (CLAP_PARAM_IS_MODULATABLE | CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_BYPASS),
                  0u);
        if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0) {
            EXPECT_EQ(info.min_value, std::floor(info.min_value));
            EXPECT_EQ(info.max_value, std::floor(info.max_value));
        }
        // A fresh instance stands at the defaults it describes.
        EXPECT_EQ(instance.value(i), info.default_value);

        // What value_to_text prints, text_to_value reads back, exactly (for values across the range).
        for (int k = 0; k <= 40; ++k) {
            // 41 points including both ends of the range. For stepped parameters they are rounded
            // to whole steps: in a range from 0 to 2, k = 10 gives 0.5 and becomes 1.
            double value = info.min_value + (info.max_value - info.min_value) * k / 40.0;
            if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0) value = std::round(value);
            char text1[256] = {}, text2[256] = {};
            // Different starting values, so that a text_to_value that returned true without
            // writing anything would fail the comparison.
            double value1 = -1.0, value2 = -2.0;
            ASSERT_TRUE(params->value_to_text(instance.plugin, i, value, text1, sizeof text1));
            ASSERT_TRUE(params->text_to_value(instance.plugin, i, text1, &value1)) << text1;
            // Printing may round, so value1 need not equal the value first printed. What must hold
            // is that the trip is stable from then on: printing value1 gives the same text, and
            // reading that gives the same number.
            ASSERT_TRUE(params->value_to_text(instance.plugin, i, value1, text2, sizeof text2));
            ASSERT_TRUE(params->text_to_value(instance.plugin, i, text2, &value2));
            EXPECT_STREQ(text1, text2);
            EXPECT_EQ(value1, value2);
        }
        double ignored = 0.0;
        EXPECT_FALSE(params->text_to_value(instance.plugin, i, "no value at all", &ignored));
        // A buffer too small for most texts, filled with 'x' so that a zero found in it was
        // written by the plug-in. The text may be cut, but it must end inside the four bytes.
        char tiny[4] = {'x', 'x', 'x', 'x'};
        EXPECT_TRUE(params->value_to_text(instance.plugin, i, info.default_value, tiny, sizeof tiny));
        EXPECT_NE(std::memchr(tiny, 0, sizeof tiny), nullptr);
    }
    EXPECT_EQ(names.size(), kParameterCount);
    clap_param_info info{};
    EXPECT_FALSE(params->get_info(instance.plugin, kParameterCount, &info));
    double v = 0.0;
    EXPECT_FALSE(params->get_value(instance.plugin, kParameterCount, &v));
    char text[32];
    EXPECT_FALSE(
        params->value_to_text(instance.plugin, 0, std::numeric_limits<double>::quiet_NaN(), text, 32));

    // Texts as a musician reads them: units, the mode names, the steps.
    const auto textOf = [&](clap_id id, double value) {
        // The return value is not looked at: a refused call leaves the buffer empty, and the empty
        // text then fails the comparison.
        char shown[64] = {};
        params->value_to_text(instance.plugin, id, value, shown, sizeof shown);
        return std::string(shown);
    };
    // The texts are compared character by character, including the leading space of " 12.0 st".
    // Anyone who changes the formatting has to change these lines as well.
    EXPECT_EQ(textOf(5, 0.5), "26.5 Hz");
    EXPECT_EQ(textOf(kTapeComp, 2.0), "strong");
    EXPECT_EQ(textOf(kDiv1, 3.0), "4");
    EXPECT_EQ(textOf(kPitch1, 1.0), " 12.0 st");
    double read = 0.0;
    EXPECT_TRUE(params->text_to_value(instance.plugin, kTapeComp, "gentle", &read));
    EXPECT_EQ(read, 1.0);
}

// The same events reach one instance by flush, without activation, and the other by process. Both
// ways have to end in the same values, including for the parameters that were not sent.
TEST_F(ClapModule, FlushWhileInactiveAndProcessAgree) {
    InputEvents events;
    events.add(InputEvents::paramValue(0, kFeed1, 0.7));
    events.add(InputEvents::paramValue(0, kTapeComp, 0.0));
    events.add(InputEvents::paramValue(0, kDiv1, 5.0));
    // Another space's event with a parameter's type changes nothing.
    clap_event_param_value foreign = InputEvents::paramValue(0, kPitch1, 0.0);
    // A type number has its meaning only within its event space. The event looks like a change of
    // kPitch1, but with this space id it is not a core event and must be skipped.
    foreign.header.space_id = 0xB33F;
    events.add(foreign);
    Instance flushed(module(), host);
    ASSERT_TRUE(flushed.valid());
    const double pitchBefore = flushed.value(kPitch1);
    flushed.flush(events);
    auto processed = running();
    Audio audio(256);
    onAudioThread([&] { processed->process(audio, 256, &events); });
    EXPECT_EQ(flushed.values(), processed->values());
    EXPECT_NEAR(flushed.value(kFeed1), 0.7, 1e-6);
    EXPECT_EQ(flushed.value(kDiv1), 5.0);
    EXPECT_EQ(flushed.value(kPitch1), pitchBefore);
}

// --------------------------------------------------------------------------------------------- state

TEST_F(ClapModule, StateSavedLoadedAndSavedAgainByteForByte) {
    // The size limits how many bytes the stream moves per call, so save and load must carry on
    // after a short transfer. One byte at a time is the extreme case, and 23 cuts the document at
    // uneven places.
    for (const std::uint64_t piece : {std::uint64_t{1} << 20, std::uint64_t{1}, std::uint64_t{23}}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece) + " bytes");
        Instance first(module(), host);
        ASSERT_TRUE(first.valid());
        InputEvents events;
        std::mt19937 random(static_cast<unsigned>(piece));
        for (clap_id id : {kFeed1, kPitch1, kTime1, clap_id{31}, clap_id{32}})
            events.add(
                InputEvents::paramValue(0, id, std::uniform_real_distribution<double>(0.0, 1.0)(random)));
        events.add(InputEvents::paramValue(0, kTapeComp, 2.0));
        first.flush(events);
        const std::vector<std::uint8_t> saved = first.save(piece);
        ASSERT_GT(saved.size(), 100u);
        EXPECT_EQ(std::string(saved.begin(), saved.begin() + 3), "---");

        Instance second(module(), host);
        ASSERT_TRUE(second.valid());
        // Clears what the host has counted so far, so the one rescan expected below can only come
        // from the load.
        host.forget();
        // Saved in pieces of 23 but loaded in pieces of 17, so the cuts fall at other places when
        // reading than they did when writing.
        ASSERT_TRUE(second.load(saved, piece == 23 ? 17 : piece));
        EXPECT_EQ(host.count("params.rescan(VALUES)"), 1);
        // The document keeps six significant digits.
        const std::vector<double> loaded = second.values(), before = first.values();
        // With six digits, 0.123456789 is stored as 0.123457, about 2e-7 away and inside the
        // tolerance. For values above 1 the tolerance grows with the value.
        for (std::size_t i = 0; i < loaded.size(); ++i)
            EXPECT_NEAR(loaded[i], before[i], 1e-6 * std::max(1.0, std::fabs(before[i])))
                << "parameter " << i;
        // The rounding happens once only. What was read back prints the same digits again, so the
        // second document equals the first to the byte.
        EXPECT_EQ(second.save(piece), saved);
    }
}

TEST_F(ClapModule, EmptyOrGarbageStateIsRefusedWithoutAChange) {
    Instance instance(module(), host);
    ASSERT_TRUE(instance.valid());
    // Both views of the state are kept, the saved document and the parameter values, since a
    // refused load could change one without the other.
    const std::vector<std::uint8_t> before = instance.save();
    const std::vector<double> values = instance.values();
    std::mt19937 random(99);
    std::vector<std::vector<std::uint8_t>> bad = {{}, {'a', 'b', 'c'}};
    for (int i = 0; i < 3; ++i) {
        std::vector<std::uint8_t> noise(1 << 20);
        for (auto& byte : noise)
            byte = static_cast<std::uint8_t>(random());
        bad.push_back(std::move(noise));
    }
    // A good document, padded with blanks to ten bytes over 1 MiB. Its beginning would load; the
    // length is what sets it apart from the saved one.
    std::vector<std::uint8_t> tooLong = before;
    tooLong.resize((1 << 20) + 10, ' ');
    bad.push_back(tooLong);
    for (const auto& bytes : bad) {
        // The same instance takes all the bad documents one after another and is compared with its
        // first state each time, so a change made by any of them shows at once.
        EXPECT_FALSE(instance.load(bytes, 4096)) << bytes.size() << " bytes";
        EXPECT_EQ(instance.save(), before);
        EXPECT_EQ(instance.values(), values);
    }
    EXPECT_EQ(host.count("params.rescan(VALUES)"), 0);
}

// ------------------------------------------------------------------------------------------ transport

TEST_F(ClapModule, NullTransportAndATransportThatJumpsEveryBlock) {
    auto instance = running(48000.0, 1024);
    Audio audio(1024 * 40);
    fillNoise(audio, 41);
    std::mt19937 random(8);
    onAudioThread([&] {
        for (std::uint32_t b = 0; b < 40; ++b) {
            const std::uint32_t at = b * 1024;
            // The first five blocks have no transport at all, as from a host without a timeline.
            // Going on with the same instance also tests the change from none to one.
            if (b < 5) {
                instance->process(audio, 1024, nullptr, nullptr, nullptr, false, at);
                continue;
            }
            // Tempos from 20 to 479 and positions from 0 to almost 6250 beats in steps of a
            // sixteenth of a beat, new in every block, so the position jumps back as often as
            // forward. Only valid output is asked for, not a certain sound.
            const double tempo = 20.0 + static_cast<double>(random() % 460);
            const double beats = static_cast<double>(random() % 100000) / 16.0;
            const clap_event_transport state = InputEvents::transport(0, tempo, beats, random() % 2 == 0);
            InputEvents events;
            // And a change of its own inside the block.
            events.add(InputEvents::transport(random() % 1024, 40.0 + static_cast<double>(random() % 400),
                                              beats + 3.0, true));
            instance->process(audio, 1024, &events, nullptr, &state, false, at);
        }
    });
    EXPECT_TRUE(validOutput(audio, 0, audio.inL.size()));
}

// Renders a single click at two tempos and compares how long its first echo takes. Using the ratio
// of the two times, the test need not know the program's note length.
TEST_F(ClapModule, TheTransportsTempoReachesTheEcho) {
    // The lines glide to a new delay over a few seconds: the click comes once they are there.
    constexpr std::size_t kClick = 48000 * 4;
    const auto render = [&](double tempo) {
        auto instance = running(48000.0, 512);
        // 192000 frames for the glide and 102400 for the echoes, together 575 full blocks of 512.
        // The loop below has no shorter last block, so the length must stay a multiple of 512.
        Audio audio(kClick + 512 * 200);
        audio.inL[kClick] = audio.inR[kClick] = 1.0f;
        const clap_event_transport state = InputEvents::transport(0, tempo, 0.0, true);
        onAudioThread([&] {
            for (std::uint32_t at = 0; at < audio.inL.size(); at += 512)
                instance->process(audio, 512, nullptr, nullptr, &state, false, at);
        });
        return audio.outL;
    };
    // The first program's lines follow the tempo: their echoes come later at a slower tempo.
    const auto firstEcho = [](const std::vector<float>& out) {
        // The search starts 2000 frames, about 42 ms, after the click, so that the click itself is
        // not taken for an echo. If no echo is found, the end of the audio is returned; should
        // that happen in both renders, the ratio is 1 and the test fails.
        std::size_t i = kClick + 2000;
        while (i < out.size() && std::fabs(out[i]) < 0.05f)
            ++i;
        return i;
    };
    const double at120 = static_cast<double>(firstEcho(render(120.0)) - kClick);
    const double at60 = static_cast<double>(firstEcho(render(60.0)) - kClick);
    // Half the tempo makes each beat twice as long, 48000 frames instead of 24000, so the echo has
    // to come twice as late.
    EXPECT_NEAR(at60 / at120, 2.0, 0.02);
}

// -------------------------------------------------------------------------------------------- MIDI

TEST_F(ClapModule, AMidiProgramChangeThroughTheNotePortSwitchesProgramAndTellsTheHost) {
    auto instance = running();
    const std::vector<double> before = instance->values();
    InputEvents events;
    events.add(InputEvents::midi(10, 0x90, 60, 100)); // a note: nothing to hear
    // Status 0xC0 is a program change on the first channel. It comes at sample 100, away from the
    // note at 10, so the time of the reported events shows which of the two caused them.
    events.add(InputEvents::midi(100, 0xC0, 2, 0));
    OutputEvents out;
    Audio audio(256);
    onAudioThread([&] { instance->process(audio, 256, &events, &out); });
    // -1 marks a parameter that was never reported, and the comparison with the plug-in's values
    // then fails. With exactly 39 events and no mark left, each parameter was reported once.
    std::vector<double> reported(kParameterCount, -1.0);
    for (const OutputEvents::Event& e : out.events) {
        ASSERT_EQ(e.type, CLAP_EVENT_PARAM_VALUE);
        EXPECT_EQ(e.time, 100u);
        // The flag tells the host not to record these changes as automation, since the program
        // change behind them is already an event of its own.
        EXPECT_NE(e.flags & CLAP_EVENT_DONT_RECORD, 0u);
        ASSERT_LT(e.id, kParameterCount);
        reported[e.id] = e.value;
    }
    EXPECT_EQ(out.events.size(), kParameterCount);
    EXPECT_EQ(reported, instance->values());
    EXPECT_NE(instance->values(), before);
    // The next block reports nothing more.
    out.clear();
    onAudioThread([&] { instance->process(audio, 256, nullptr, &out); });
    EXPECT_TRUE(out.events.empty());
}

// -------------------------------------------------------------------------------------------- presets

struct Listed {
    // The key is what from_location takes later, category and name as in "Dub/Dub Delay"; the
    // feature holds the category alone. Plug-in ids are stored as abi and id with a colon between
    // them.
    std::string name, key, feature;
    std::uint32_t flags = 0;
    std::vector<std::string> pluginIds;
};

// The host's indexer and metadata receiver, recording what the provider declares and lists.
struct Indexer {
    clap_preset_discovery_indexer record{};
    std::vector<clap_preset_discovery_location> locations;
    std::vector<std::string> locationNames;
    std::vector<std::string> extensions;
    std::vector<Listed> presets;
    int errors = 0;
    clap_preset_discovery_metadata_receiver receiver{};

    // The callbacks are lambdas without captures, as only those turn into C function pointers.
    // They find their object through indexer_data and receiver_data, which both hold this address,
    // so an Indexer must not be copied or moved while it is in use.
    Indexer() {
        record.clap_version = CLAP_VERSION;
        record.name = "test indexer";
        record.indexer_data = this;
        record.declare_filetype = [](const clap_preset_discovery_indexer* i,
                                     const clap_preset_discovery_filetype* f) {
            self(i).extensions.emplace_back(f->file_extension != nullptr ? f->file_extension : "");
            return true;
        };
        record.declare_location = [](const clap_preset_discovery_indexer* i,
                                     const clap_preset_discovery_location* l) {
            // This copies the record but not the texts it points to, which belong to the provider.
            // The name is therefore kept as a string, and after the provider is destroyed the test
            // only compares the location pointer with null.
            self(i).locations.push_back(*l);
            self(i).locationNames.emplace_back(l->name != nullptr ? l->name : "");
            return true;
        };
        record.declare_soundpack = [](const clap_preset_discovery_indexer*,
                                      const clap_preset_discovery_soundpack*) { return true; };
        record.get_extension = [](const clap_preset_discovery_indexer*, const char*) -> const void* {
            return nullptr;
        };
        receiver.receiver_data = this;
        receiver.on_error = [](const clap_preset_discovery_metadata_receiver* r, std::int32_t, const char*) {
            ++of(r).errors;
        };
        receiver.begin_preset = [](const clap_preset_discovery_metadata_receiver* r, const char* name,
                                   const char* key) {
            // Opens a new entry. The calls that follow for this preset write to presets.back(), so
            // the provider has to call begin_preset before any of them.
            of(r).presets.push_back({name != nullptr ? name : "", key != nullptr ? key : "", "", 0, {}});
            return true;
        };
        receiver.add_plugin_id = [](const clap_preset_discovery_metadata_receiver* r,
                                    const clap_universal_plugin_id* id) {
            of(r).presets.back().pluginIds.push_back(std::string(id->abi) + ":" + id->id);
        };
        receiver.set_soundpack_id = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.set_flags = [](const clap_preset_discovery_metadata_receiver* r, std::uint32_t flags) {
            of(r).presets.back().flags = flags;
        };
        // Details the test does not look at get empty functions and not null pointers, because the
        // provider may call any entry of the receiver.
        receiver.add_creator = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.set_description = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
        receiver.set_timestamps = [](const clap_preset_discovery_metadata_receiver*, clap_timestamp,
                                     clap_timestamp) {};
        receiver.add_feature = [](const clap_preset_discovery_metadata_receiver* r, const char* feature) {
            of(r).presets.back().feature = feature;
        };
        receiver.add_extra_info = [](const clap_preset_discovery_metadata_receiver*, const char*,
                                     const char*) {};
    }
    static Indexer& self(const clap_preset_discovery_indexer* i) {
        return *static_cast<Indexer*>(i->indexer_data);
    }
    static Indexer& of(const clap_preset_discovery_metadata_receiver* r) {
        return *static_cast<Indexer*>(r->receiver_data);
    }
};

// Plays the host's side in the order the interface asks for: create, init, metadata, destroy.
// Without a factory, with a count other than one or without a provider it returns an empty list,
// which the callers' size checks turn into a failure.
std::vector<Listed> listPresets(Indexer& indexer, const char* factoryId) {
    const auto* factory = static_cast<const clap_preset_discovery_factory*>(module().factory(factoryId));
    if (factory == nullptr || factory->count(factory) != 1) return {};
    const clap_preset_discovery_provider_descriptor* descriptor = factory->get_descriptor(factory, 0);
    const clap_preset_discovery_provider* provider =
        factory->create(factory, &indexer.record, descriptor->id);
    if (provider == nullptr) return {};
    EXPECT_STREQ(provider->desc->id, descriptor->id);
    // During init the provider declares its locations to the indexer. The loop below goes over
    // just these, so it would find nothing if it ran earlier.
    EXPECT_TRUE(provider->init(provider));
    for (const clap_preset_discovery_location& location : indexer.locations)
        EXPECT_TRUE(provider->get_metadata(provider, location.kind, location.location, &indexer.receiver));
    provider->destroy(provider);
    return indexer.presets;
}

TEST_F(ClapModule, PresetDiscoveryListsTheToolbarsPresetsAndPresetLoadAppliesThem) {
    // A user preset, listed as the user's.
    const std::filesystem::path userFolder =
        std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Audio/Presets/Calvane";
    // The user's preset must be in place before the provider lists anything. It keeps the name of
    // a factory preset, so the two differ only by category: "Mine/Dub Delay" and "Dub/Dub Delay".
    std::filesystem::create_directories(userFolder / "Mine");
    std::filesystem::copy_file(std::filesystem::path(CALVANE_SOURCE_RESOURCES) / "Presets/Dub/Dub Delay.yaml",
                               userFolder / "Mine/Dub Delay.yaml",
                               std::filesystem::copy_options::overwrite_existing);

    Indexer indexer;
    const std::vector<Listed> presets = listPresets(indexer, CLAP_PRESET_DISCOVERY_FACTORY_ID);
    ASSERT_EQ(indexer.locations.size(), 1u);
    EXPECT_EQ(indexer.locations[0].kind, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
    EXPECT_EQ(indexer.locations[0].location, nullptr);
    EXPECT_NE(indexer.locations[0].flags & CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, 0u);
    EXPECT_EQ(indexer.extensions, std::vector<std::string>{"yaml"});
    EXPECT_EQ(indexer.errors, 0);

    // The expected number is counted from the source folder, so a new factory preset needs no
    // change here. The one added to it is the user's copy made above.
    std::size_t factoryFiles = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(CALVANE_SOURCE_RESOURCES) / "Presets"))
        factoryFiles += file.path().extension() == ".yaml" ? 1 : 0;
    ASSERT_EQ(presets.size(), factoryFiles + 1);
    std::vector<std::string> categories;
    for (const Listed& preset : presets) {
        EXPECT_EQ(preset.pluginIds, std::vector<std::string>{"clap:com.quillmark.calvane"}) << preset.name;
        EXPECT_EQ(preset.key, preset.feature + "/" + preset.name);
        EXPECT_EQ(preset.flags, preset.feature == "Mine" ? CLAP_PRESET_DISCOVERY_IS_USER_CONTENT
                                                         : CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT)
            << preset.name;
        // A category is added only when it differs from the one before. If the presets of a
        // category were not listed together, it would appear twice, as in Dub, Mine, Dub, and the
        // check for sorted order would fail.
        if (categories.empty() || categories.back() != preset.feature) categories.push_back(preset.feature);
    }
    // The toolbar's order: folder categories alphabetically (the user's among them).
    EXPECT_EQ(categories.front(), "Basic Echoes");
    EXPECT_TRUE(std::is_sorted(categories.begin(), categories.end()));
    EXPECT_NE(std::find(categories.begin(), categories.end(), "Mine"), categories.end());
    // Needs a new Indexer, as the first one still holds its presets and a second listing would be
    // added to them.
    EXPECT_EQ(listPresets(*std::make_unique<Indexer>(), CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT).size(),
              presets.size());

    // Every listed preset loads into one instance; the host hears the new values with its next flush.
    Instance instance(module(), host);
    ASSERT_TRUE(instance.valid());
    const auto* load = instance.extension<clap_plugin_preset_load>(CLAP_EXT_PRESET_LOAD);
    for (const Listed& preset : presets) {
        // Forgets the calls of the preset before, so the counts below hold for this load alone.
        host.forget();
        ASSERT_TRUE(load->from_location(instance.plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                        preset.key.c_str()))
            << preset.key;
        EXPECT_EQ(host.count("preset_load.loaded"), 1);
        EXPECT_GE(host.count("params.request_flush"), 1);
        OutputEvents out;
        instance.flush(InputEvents{}, &out);
        std::vector<double> reported(kParameterCount, -1.0);
        for (const OutputEvents::Event& e : out.events)
            if (e.type == CLAP_EVENT_PARAM_VALUE && e.id < kParameterCount) reported[e.id] = e.value;
        EXPECT_EQ(reported, instance.values()) << preset.key;
        const std::vector<std::uint8_t> state = instance.save();
        // The saved state must carry the preset's name and not only its values, so that a reopened
        // project can still show it.
        EXPECT_NE(std::string(state.begin(), state.end()).find(preset.name), std::string::npos) << preset.key;
    }
    host.forget();
    // An unknown key must do two things: return false and report the error to the host exactly
    // once.
    EXPECT_FALSE(
        load->from_location(instance.plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "Dub/None"));
    EXPECT_EQ(host.count("preset_load.on_error"), 1);
    // A preset file the host names: loaded as a state document.
    ASSERT_TRUE(load->from_location(instance.plugin, CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                    (userFolder / "Mine/Dub Delay.yaml").c_str(), nullptr));
    // Takes the user's preset away again, so that later runs do not count it. The copy above
    // overwrites an old file for the case that a failed run stopped before this line.
    std::filesystem::remove_all(userFolder / "Mine");

    // Processing works after the loads.
    ASSERT_TRUE(instance.activate(48000.0));
    ASSERT_TRUE(instance.start());
    Audio audio(512);
    fillNoise(audio, 2);
    onAudioThread([&] { instance.process(audio, 512); });
    EXPECT_TRUE(validOutput(audio, 0, 512));
}

// What the plug-in changes itself while the host neither processes nor flushes piles up; whatever the
// host's list refuses or the queue cannot hold, the host ends with the plug-in's values.
TEST_F(ClapModule, ChangesTheHostDidNotTakeAreNeverLost) {
    Instance instance(module(), host);
    ASSERT_TRUE(instance.valid());
    const auto* load = instance.extension<clap_plugin_preset_load>(CLAP_EXT_PRESET_LOAD);
    const auto lastValues = [&](const OutputEvents& out) {
        std::vector<double> seen(kParameterCount, -1.0);
        // Later events overwrite earlier ones, which leaves for each parameter the value a host
        // would hold in the end.
        for (const OutputEvents::Event& e : out.events)
            if (e.type == CLAP_EVENT_PARAM_VALUE && e.id < kParameterCount) seen[e.id] = e.value;
        return seen;
    };

    // A list that takes five events at a time: the rest waits for the next flush, in order.
    ASSERT_TRUE(load->from_location(instance.plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                    "Dub/Dub Delay"));
    OutputEvents all;
    for (int flushes = 0; flushes < 20; ++flushes) {
        OutputEvents some;
        some.refuseAfter = 5;
        instance.flush(InputEvents{}, &some);
        all.events.insert(all.events.end(), some.events.begin(), some.events.end());
    }
    // At five per flush, seven flushes bring 35 events and the eighth the last four; the remaining
    // twelve must bring nothing. A total of exactly 39 shows that refused events were neither lost
    // nor sent twice.
    EXPECT_EQ(all.events.size(), kParameterCount);
    EXPECT_EQ(lastValues(all), instance.values());

    // Far more than the queue holds (each preset sends every value), with no flush in between.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(load->from_location(instance.plugin, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                        i % 2 == 0 ? "Basic Echoes/All-Round Echo" : "Dub/Dub Delay"));
    OutputEvents out;
    instance.flush(InputEvents{}, &out);
    // Forty presets with 39 values each make 1560 changes. How many of them arrive depends on the
    // queue, so only a lower bound is set, while the last value of each parameter has to be right.
    EXPECT_GT(out.events.size(), 1000u);
    EXPECT_EQ(lastValues(out), instance.values());
    out.clear();
    instance.flush(InputEvents{}, &out);
    EXPECT_TRUE(out.events.empty());
}

// ----------------------------------------------------------------------------------------------- tail

TEST_F(ClapModule, TheTailFollowsTheProgramAndAnEndlessOneIsSaidSo) {
    auto instance = running(48000.0, 512);
    const auto* tail = instance->extension<clap_plugin_tail>(CLAP_EXT_TAIL);
    ASSERT_NE(tail, nullptr);
    Audio audio(512);
    onAudioThread([&] { instance->process(audio, 512); });
    const std::uint32_t first = tail->get(instance->plugin);
    // Wide bounds, a quarter of a second to two minutes at 48000 Hz: they only make sure that the
    // first program has a real tail that ends.
    EXPECT_GT(first, 48000u / 4);
    EXPECT_LT(first, 48000u * 120);
    host.forget();
    InputEvents endless;
    endless.add(InputEvents::paramValue(0, kFeed1, 1.0));
    endless.add(InputEvents::paramValue(0, kPitch1, 1.0));
    std::uint32_t during = 0;
    onAudioThread([&] {
        instance->process(audio, 512, &endless);
        // Within a tenth of a second.
        for (int b = 0; b < 10; ++b)
            instance->process(audio, 512);
        // Read inside the audio thread section, while the first value was read outside it; CLAP
        // allows this call on both threads.
        during = tail->get(instance->plugin);
    });
    // In CLAP a tail of the largest 32-bit signed number or more means that the sound does not
    // end.
    EXPECT_EQ(during, static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()));
    // Told once, when the tail turns endless, and not again for each of the eleven blocks
    // processed in that state.
    EXPECT_EQ(host.count("tail.changed"), 1);
}

} // namespace
