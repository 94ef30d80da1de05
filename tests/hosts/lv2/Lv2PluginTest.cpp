// The built LV2 plug-in run through lilv as a host runs it: the echo follows the tempo of time:Position,
// MIDI program changes select programs, host values that are no number or out of range never reach the
// engine, block splits and in-place buffers change nothing, and the state is the preset document.

#include "Lv2TestHost.h"

#include "EchoProbe.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace lv2host;

constexpr double kRate = 48000.0;

bool finite(const Stereo& signal) {
    auto ok = [](float v) { return std::isfinite(v); };
    return std::all_of(signal.left.begin(), signal.left.end(), ok) &&
           std::all_of(signal.right.begin(), signal.right.end(), ok);
}

double peak(const Stereo& signal) {
    double p = 0.0;
    for (const auto* channel : {&signal.left, &signal.right})
        for (float v : *channel)
            p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

// "" when both are equal sample for sample; otherwise where they first differ.
std::string difference(const Stereo& a, const Stereo& b) {
    if (a.left.size() != b.left.size()) return "lengths differ";
    std::size_t first = a.left.size();
    for (const auto& [x, y] : {std::pair{&a.left, &b.left}, std::pair{&a.right, &b.right}})
        for (std::size_t i = 0; i < x->size(); ++i)
            if ((*x)[i] != (*y)[i]) first = std::min(first, i);
    return first == a.left.size() ? "" : "first difference at frame " + std::to_string(first);
}

double largestDifference(const Stereo& a, const Stereo& b) {
    double largest = a.left.size() == b.left.size() ? 0.0 : 1e9;
    for (const auto& [x, y] : {std::pair{&a.left, &b.left}, std::pair{&a.right, &b.right}})
        for (std::size_t i = 0; i < std::min(x->size(), y->size()); ++i)
            largest = std::max(largest, static_cast<double>(std::fabs((*x)[i] - (*y)[i])));
    return largest;
}

class Lv2Plugin : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(world.plugin(), nullptr) << "no plug-in in " << bundleFolder(); }

    std::unique_ptr<Instance> started(double rate = kRate) {
        auto host = std::make_unique<Instance>(world, rate);
        EXPECT_TRUE(host->valid());
        host->activate();
        return host;
    }

    World world;
};

TEST_F(Lv2Plugin, WithoutUridMapThereIsNoInstance) {
    Instance host(world, kRate, false);
    EXPECT_FALSE(host.valid());
}

struct TempoCase {
    const char* name;
    std::vector<Event> events; // frames from the start
    double expectedDelaySeconds;
};

void PrintTo(const TempoCase& c, std::ostream* out) {
    *out << c.name;
}

class Lv2PluginTempo : public Lv2Plugin, public testing::WithParamInterface<TempoCase> {};

// Line 1 alone at 4/32 of a bar: 250 ms at 120 bpm, 333 ms at 90.
TEST_P(Lv2PluginTempo, EchoFollowsTheHostTempo) {
    const TempoCase& c = GetParam();
    auto host = started();
    host->setControls(echoprobe::kLineOneQuarterBeat);
    const double impulseSeconds = 4.0; // after the delay's glide has settled
    const Stereo out = host->render(impulseAt(impulseSeconds, 5.0, kRate), {256}, c.events);
    const auto impulse = static_cast<std::size_t>(impulseSeconds * kRate);
    const double expected = c.expectedDelaySeconds * kRate;
    const std::size_t echo = echoprobe::loudest(out.left, impulse + static_cast<std::size_t>(expected / 2),
                                                impulse + static_cast<std::size_t>(expected * 1.5));
    EXPECT_NEAR(static_cast<double>(echo - impulse), expected, 5.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Transport, Lv2PluginTempo,
    testing::Values(
        TempoCase{"NoTransportKeeps120", {}, 0.25}, TempoCase{"Rolling120", {rollingAt(0, 120.0)}, 0.25},
        TempoCase{"Rolling90", {rollingAt(0, 90.0)}, 1.0 / 3.0},
        // A tempo change arrives mid-block and mid-render.
        TempoCase{"Rolling120Then90", {rollingAt(0, 120.0), rollingAt(48000 + 100, 90.0)}, 1.0 / 3.0},
        // Stopping keeps the last tempo: later blocks are untimed.
        TempoCase{"StoppedAfter90", {rollingAt(0, 90.0), positionAt(24000, 0.0, -1.0)}, 1.0 / 3.0},
        // Tempo in eighth-note beats reaches the engine in quarter notes.
        TempoCase{"EighthBeats180", {positionAt(0, 1.0, 180.0, 8.0)}, 1.0 / 3.0}),
    [](const testing::TestParamInfo<TempoCase>& info) { return info.param.name; });

// Program 3 of the first category ("Basic Echoes", in name order) is "Free Time Echo". The engine takes
// delay times once per block, so a program change inside a block glides from a different start than a
// preset applied before it; after a settling pre-roll the two sound the same: the single-precision
// glides (filter tunings, gains) come to rest a few units in the last place apart, some −110 dB.
TEST_F(Lv2Plugin, MidiProgramChangeSelectsAProgramOfTheCurrentCategory) {
    std::string presetUri;
    for (const auto& [uri, label] : world.presets())
        if (label == "Basic Echoes: Free Time Echo") presetUri = uri;
    ASSERT_FALSE(presetUri.empty());
    const Stereo preRoll = impulseAt(0.0, 4.0, kRate);
    const Stereo input = music(3.0, kRate);

    auto byMidi = started();
    byMidi->render(preRoll, {256}, {rollingAt(0, 120.0), midiAt(0, {0xC0, 3})});
    const Stereo switched = byMidi->render(input, {256});
    auto byPreset = started();
    ASSERT_TRUE(byPreset->applyPreset(presetUri));
    byPreset->render(preRoll, {256}, {rollingAt(0, 120.0)});
    const Stereo preset = byPreset->render(input, {256});
    auto untouched = started();
    untouched->render(preRoll, {256}, {rollingAt(0, 120.0)});
    const Stereo defaults = untouched->render(input, {256});

    constexpr double kSameSound = 1e-5;
    EXPECT_LT(largestDifference(switched, preset), kSameSound);
    EXPECT_GT(largestDifference(switched, defaults), 0.01);
    // The host's ports still hold the defaults, and unchanged ports are not sent again: the program stays.
    EXPECT_LT(largestDifference(byMidi->render(input, {256}), byPreset->render(input, {256})), kSameSound);
}

struct HostileCase {
    const char* name;
    std::uint32_t port;
    float sent;
    float heardAs; // what an instance given this value directly sounds like; kKeeps: the port's default
};

constexpr float kKeeps = -1.0f;

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class Lv2PluginHostile : public Lv2Plugin, public testing::WithParamInterface<HostileCase> {};

// The hostile value arrives after a first block at the defaults; an ignored value keeps the default
// (the start-up program's value).
TEST_P(Lv2PluginHostile, ValuesOutsideTheContractNeverReachTheEngine) {
    const HostileCase& c = GetParam();
    const Stereo first = music(0.1, kRate);
    const Stereo input = music(1.5, kRate);
    auto sent = started();
    auto reference = started();
    sent->render(first, {512});
    reference->render(first, {512});
    sent->setControl(c.port, c.sent);
    if (c.heardAs != kKeeps) reference->setControl(c.port, c.heardAs);
    const Stereo out = sent->render(input, {512});
    const Stereo expected = reference->render(input, {512});
    EXPECT_TRUE(finite(out));
    EXPECT_EQ(difference(out, expected), "") << c.name;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Ports, Lv2PluginHostile,
                         testing::Values(HostileCase{"NaNFeedKeepsDefault", 8, kNaN, kKeeps},
                                         HostileCase{"InfinityInputGainKeepsDefault", 0, kInf, kKeeps},
                                         HostileCase{"MinusInfinityDryKeepsDefault", 32, -kInf, kKeeps},
                                         HostileCase{"FeedAboveOneIsOne", 8, 7.5f, 1.0f},
                                         HostileCase{"DryBelowZeroIsZero", 32, -3.0f, 0.0f},
                                         HostileCase{"HugeTimeIsOne", 2, 1e30f, 1.0f},
                                         // LV2 toggles are on for any value above zero.
                                         HostileCase{"SmallPhaseToggleIsOn", 12, 0.3f, 1.0f},
                                         HostileCase{"NegativeSyncToggleIsOff", 3, -0.5f, 0.0f}),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

TEST_F(Lv2Plugin, NaNsAtTheInputAndAHostileTransportLeaveTheOutputFinite) {
    auto host = started();
    host->setControl(31, 0.5f); // cross-feed: both lines busy
    Stereo input = music(1.0, kRate);
    for (std::size_t i = 0; i < input.left.size(); i += 997)
        input.left[i] = i % 2 ? kNaN : kInf;
    const Stereo out =
        host->render(input, {256},
                     {positionAt(0, 1.0, 0.0), positionAt(300, 1e30, 1e30, 0.0),
                      positionAt(9000, -2.0, kInf, -4.0), midiAt(700, {0xC0, 200}), midiAt(701, {0xF0})});
    EXPECT_TRUE(finite(out));
    EXPECT_GT(peak(out), 0.01);
}

// After a first block carrying a program change and a rolling transport, the transport runs on by
// itself: the same output whatever the block sizes. (The engine takes delay times once per block, so
// an event inside a later block would land differently with every split.)
TEST_F(Lv2Plugin, BlockSplitsChangeNothing) {
    const Stereo start = music(0.01, kRate);
    const Stereo input = music(3.0, kRate);
    const std::vector<Event> events = {rollingAt(0, 100.0), midiAt(0, {0xC0, 1})};
    auto whole = started();
    whole->render(start, {480}, events);
    const Stereo reference = whole->render(input, {8192});
    std::mt19937 random(11);
    std::vector<std::uint32_t> sizes;
    for (int i = 0; i < 400; ++i)
        sizes.push_back(std::uniform_int_distribution<std::uint32_t>(1, 900)(random));
    auto split = started();
    split->render(start, {480}, events);
    const Stereo out = split->render(input, sizes);
    EXPECT_EQ(difference(out, reference), "");
    EXPECT_GT(peak(out), 0.01);
}

TEST_F(Lv2Plugin, InPlaceBuffersGiveTheSameOutput) {
    const Stereo input = music(1.0, kRate);
    auto separate = started();
    const Stereo expected = separate->render(input, {480});
    auto inPlace = started();
    Stereo buffers = input;
    for (std::size_t start = 0; start < buffers.left.size(); start += 480) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(480, buffers.left.size() - start));
        inPlace->run(&buffers.left[start], &buffers.right[start], &buffers.left[start], &buffers.right[start],
                     n);
    }
    EXPECT_EQ(difference(buffers, expected), "");
}

// ---- state

TEST_F(Lv2Plugin, StateIsThePresetDocumentAndRoundTrips) {
    auto first = started();
    first->setControl(8, 0.61f);
    first->setControl(34, 1.0f);
    first->render(music(0.1, kRate), {256});
    const std::string text = first->saveProgram();
    ASSERT_EQ(text.rfind("---", 0), 0u) << text;
    EXPECT_NE(text.find("\n  feed 1: 0.61\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  ana drift: 1\n"), std::string::npos) << text;

    std::map<LV2_URID, Instance::Stored> stored;
    ASSERT_EQ(first->save(stored), LV2_STATE_SUCCESS);
    const Instance::Stored& program = stored[world.urids().map(kProgramStateUri)];
    EXPECT_EQ(program.type, world.urids().map(LV2_ATOM__String));
    EXPECT_TRUE(program.flags & LV2_STATE_IS_POD);
    EXPECT_EQ(program.value.back(), '\0') << "an atom:String carries its terminator";

    // A host restores ports and state together; the instance then sounds and saves like the first.
    auto second = started();
    second->setControl(8, 0.61f);
    second->setControl(34, 1.0f);
    second->render(music(0.1, kRate), {256});
    ASSERT_EQ(second->restore(stored), LV2_STATE_SUCCESS);
    EXPECT_EQ(second->saveProgram(), text);
    const Stereo input = music(2.0, kRate);
    const Stereo a = first->render(input, {256});
    const Stereo b = second->render(input, {256});
    EXPECT_EQ(difference(a, b), "");
}

// After a MIDI program change the host's ports still hold the values the plug-in last took from them,
// and the host saves those beside the state. Restored in either order (and before the first block, as
// Ardour does), the state's program plays and the stale ports are left alone; a value the host set that
// the plug-in never took before saving is taken, and so is a later move.
TEST_F(Lv2Plugin, AfterARestoreTheStatesProgramWinsOverPortsItAlreadyReflects) {
    std::string presetUri;
    for (const auto& [uri, label] : world.presets())
        if (label == "Basic Echoes: Free Time Echo") presetUri = uri;
    ASSERT_FALSE(presetUri.empty());
    auto source = started();
    source->setControl(8, 0.9f);
    source->setControl(1, 0.2f);
    source->render(music(0.1, kRate), {256}, {midiAt(3000, {0xC0, 3})});
    std::map<LV2_URID, Instance::Stored> stored;
    ASSERT_EQ(source->save(stored), LV2_STATE_SUCCESS);
    const std::string text = source->saveProgram();
    ASSERT_NE(text.find("name: Free Time Echo"), std::string::npos) << text;
    std::vector<std::pair<int, float>> stalePorts;
    for (std::uint32_t i = 0; i < kControls; ++i)
        stalePorts.emplace_back(static_cast<int>(i), source->control(i));

    const Stereo input = music(2.0, kRate);
    const Stereo silence{std::vector<float>(4800, 0.0f), std::vector<float>(4800, 0.0f)};
    auto reference = started();
    reference->render(silence, {256});
    ASSERT_TRUE(reference->applyPreset(presetUri));
    const Stereo heard = reference->render(input, {256});
    auto peak = [](const Stereo& a, const Stereo& b) {
        float largest = 0.0f;
        for (std::size_t i = 0; i < a.left.size(); ++i)
            largest =
                std::max({largest, std::fabs(a.left[i] - b.left[i]), std::fabs(a.right[i] - b.right[i])});
        return largest;
    };

    for (const bool portsFirst : {true, false}) {
        SCOPED_TRACE(portsFirst ? "ports, then state" : "state, then ports");
        auto restored = started();
        restored->render(silence, {256});
        if (portsFirst) restored->setControls(stalePorts);
        ASSERT_EQ(restored->restore(stored), LV2_STATE_SUCCESS);
        if (!portsFirst) restored->setControls(stalePorts);
        EXPECT_LE(peak(restored->render(input, {256}), heard), 1e-5f);
        EXPECT_EQ(restored->saveProgram(), text);

        // A later move of a port is an edit again.
        restored->setControl(8, 0.5f);
        restored->render(silence, {256});
        EXPECT_NE(restored->saveProgram().find("feed 1: 0.5"), std::string::npos);
    }

    // Restored before its first block, with one port the host moved after the plug-in last ran.
    auto unrun = started();
    stalePorts[13].second = 0.42f; // level 1
    unrun->setControls(stalePorts);
    ASSERT_EQ(unrun->restore(stored), LV2_STATE_SUCCESS);
    unrun->render(silence, {256});
    const std::string taken = unrun->saveProgram();
    EXPECT_NE(taken.find("name: Free Time Echo"), std::string::npos);
    EXPECT_NE(taken.find("level 1: 0.42"), std::string::npos) << taken;
    EXPECT_NE(taken.find("feed 1: "), std::string::npos);
    EXPECT_EQ(taken.find("feed 1: 0.9\n"), std::string::npos) << "a stale port came back";
}

// The document keeps six significant digits; where the host's restored port agrees with it to those, the
// port's exact value comes back, so the reopened state sounds as the ports did.
TEST_F(Lv2Plugin, AStatesValuesComeBackExactlyWhereTheRestoredPortsAgreeWithIt) {
    const std::vector<std::pair<int, float>> exact = {{8, 0.123456789f}, {2, 0.31415926f}, {22, 0.7777777f}};
    auto source = started();
    source->setControls(exact);
    source->render(music(0.1, kRate), {256});
    std::map<LV2_URID, Instance::Stored> stored;
    ASSERT_EQ(source->save(stored), LV2_STATE_SUCCESS);
    ASSERT_NE(source->saveProgram().find("feed 1: 0.123457"), std::string::npos);

    const Stereo silence{std::vector<float>(4800, 0.0f), std::vector<float>(4800, 0.0f)};
    const Stereo input = music(1.0, kRate);
    auto byPorts = started();
    byPorts->render(silence, {256});
    byPorts->setControls(exact);
    const Stereo heard = byPorts->render(input, {256});
    auto restored = started();
    restored->render(silence, {256});
    restored->setControls(exact);
    ASSERT_EQ(restored->restore(stored), LV2_STATE_SUCCESS);
    EXPECT_EQ(difference(restored->render(input, {256}), heard), "");
}

struct BadState {
    const char* name;
    std::string value;
    const char* type;
    LV2_State_Status expected;
};

void PrintTo(const BadState& c, std::ostream* out) {
    *out << c.name;
}

class Lv2PluginBadState : public Lv2Plugin, public testing::WithParamInterface<BadState> {};

TEST_P(Lv2PluginBadState, IsRefusedAndChangesNothing) {
    const BadState& c = GetParam();
    auto host = started();
    host->setControl(8, 0.7f);
    host->render(music(0.1, kRate), {256});
    const std::string before = host->saveProgram();
    std::map<LV2_URID, Instance::Stored> stored;
    if (c.type != nullptr)
        stored[world.urids().map(kProgramStateUri)] = {c.value, world.urids().map(c.type), LV2_STATE_IS_POD};
    EXPECT_EQ(host->restore(stored), c.expected);
    EXPECT_EQ(host->saveProgram(), before);
}

INSTANTIATE_TEST_SUITE_P(
    State, Lv2PluginBadState,
    testing::Values(BadState{"NotYaml", std::string("abc\0", 4), LV2_ATOM__String, LV2_STATE_ERR_UNKNOWN},
                    BadState{"YamlWithoutPreset", std::string("---\nfoo: 1\n\0", 12), LV2_ATOM__String,
                             LV2_STATE_ERR_UNKNOWN},
                    BadState{"Empty", std::string(), LV2_ATOM__String, LV2_STATE_ERR_UNKNOWN},
                    BadState{"WrongType", std::string("---\n"), LV2_ATOM__Chunk, LV2_STATE_ERR_BAD_TYPE},
                    // A preset holding port values only: nothing to restore, and that is fine.
                    BadState{"NoProgramStored", "", nullptr, LV2_STATE_SUCCESS}),
    [](const testing::TestParamInfo<BadState>& info) { return info.param.name; });

} // namespace
