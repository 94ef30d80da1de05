// The engine as the host and the core drive it: delay times, value texts, parameter limits, dry path,
// DC blocking, MIDI, pitch in the first repeat, smoothing, meters and block-split invariance.
#include "DspTestSupport.h"

#include "Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace dsptest;
using namespace EchoParameters;

namespace {

// The buffer starts as "unchanged", so a parameter that writes no text fails the comparison
// instead of matching by chance.
std::string display(VstSynth& synth, int index) {
    char text[64] = "unchanged";
    synth.getParameterDisplay(index, text, sizeof text);
    return text;
}

// ---- delay times --------------------------------------------------------------------------------

struct TimeCase {
    // Only shown in failure messages. The generated test names use the index, since gtest takes no
    // spaces in them.
    const char* name;
    double rate;
    double tempo;
    float sync;
    float triplets;
    float time;
    // For a synced time this is the fraction of a whole note times 240 / tempo times the rate:
    // 13/24 at 140 bpm and 44.1 kHz is 13/24 * 1.7143 s * 44100 = 40950. For a free time it is the
    // value times 2 s times the rate.
    std::size_t expected; // samples from the impulse to its echo
    const char* text;     // the time's value text
};

class DelayTime : public ::testing::TestWithParam<TimeCase> {};

// Line 1 alone, no feedback, no dry: the only peak after the impulse is the first echo, once the
// read delay has glided to its target.
TEST_P(DelayTime, ImpulseEchoesAfterTheComputedTime) {
    const TimeCase c = GetParam();
    Harness h(c.rate);
    h.tempoBpm = c.tempo;
    h.set(kLine2On, 0.0f);
    h.set(kFeed1, 0.0f);
    h.set(kDry, 0.0f);
    h.set(kSync1, c.sync);
    h.set(kTriplets1, c.triplets);
    h.set(kTime1, c.time);
    EXPECT_EQ(display(*h.synth, kTime1), c.text);
    // The wait fits a glide that closes 1e-4 of its distance per sample: after ln(2 * expected) /
    // 1e-4 samples a distance of "expected" has shrunk to half a sample. For 11025 that is about
    // 100,000 samples, and 20000 more are a margin. Sending the impulse earlier would measure a
    // delay still moving.
    h.runSilence(static_cast<std::size_t>(std::log(2.0 * c.expected) / 1e-4) + 20000);
    std::vector<float> in(c.expected + 400, 0.0f);
    in[0] = 0.5f;
    const auto out = h.run(in);
    // The search leaves out the start of the block but must still begin before the echo, hence the
    // smaller of the two: it starts at 100 for an echo at 11025, but at 2 for the 0 ms case, whose
    // echo comes after 4 samples.
    const std::size_t at = indexOfPeak(out, std::min<std::size_t>(100, c.expected / 2), out.size());
    EXPECT_NEAR(static_cast<double>(at), static_cast<double>(c.expected), 2.0) << c.name;
    // Some sample is always the largest, even in near silence, so the peak must also be loud
    // enough to be an echo.
    EXPECT_GT(std::fabs(out[at]), 0.05f) << c.name;
}

// The 0 ms row expects 4 samples, not 0: that is the shortest delay the line gives. The "2000 ms
// free" row has triplets on and an odd tempo to show that a free time ignores both.
INSTANTIATE_TEST_SUITE_P(
    SyncedAndFree, DelayTime,
    ::testing::Values(
        TimeCase{"default 4/32 at 120", 44100.0, 120.0, 1.0f, 0.0f, 10.0f / 96.0f, 11025, "4/32"},
        TimeCase{"triplets 3/24 at 120", 44100.0, 120.0, 1.0f, 1.0f, 10.0f / 96.0f, 11025, "3/24"},
        TimeCase{"4/32 at 48 kHz", 48000.0, 120.0, 1.0f, 0.0f, 10.0f / 96.0f, 12000, "4/32"},
        TimeCase{"4/32 at 90 bpm", 44100.0, 90.0, 1.0f, 0.0f, 10.0f / 96.0f, 14700, "4/32"},
        TimeCase{"13/24 at 140 bpm", 44100.0, 140.0, 1.0f, 1.0f, 0.5f, 40950, "13/24"},
        TimeCase{"32/32 at 150 bpm", 48000.0, 150.0, 1.0f, 0.0f, 1.0f, 76800, "32/32"},
        TimeCase{"500 ms free", 44100.0, 120.0, 0.0f, 0.0f, 0.25f, 22050, "500 ms"},
        TimeCase{"2000 ms free", 48000.0, 97.0, 0.0f, 1.0f, 1.0f, 96000, "2000 ms"},
        TimeCase{"0 ms free", 44100.0, 120.0, 0.0f, 0.0f, 0.0f, 4, "0 ms"}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return "case" + std::to_string(info.index); });

// A synced time goes up to the next of 96 steps: 0.2 * 96 = 19.2 becomes 20 / 96, while 0.5 is
// exactly step 48 and stays. The core's copy must keep the unsnapped value.
TEST(VstSynth, SyncedTimesSnapToNinetySixStepsInTheEngineOnly) {
    Harness h;
    h.set(kTime1, 0.5f);
    EXPECT_FLOAT_EQ(h.synth->DmVal(kTime1), 0.5f);
    h.set(kTime1, 0.2f);
    EXPECT_FLOAT_EQ(h.synth->DmVal(kTime1), 20.0f / 96.0f);
    EXPECT_FLOAT_EQ(h.core.current[kTime1], 0.2f); // what the core sent is its own
    h.set(kSync2, 0.0f);
    h.set(kTime2, 0.2f); // setting one time re-grids both, each by its own sync switch
    EXPECT_FLOAT_EQ(h.synth->DmVal(kTime2), 0.2f);
    EXPECT_FLOAT_EQ(h.synth->DmVal(kTime1), 20.0f / 96.0f);
}

// A program sends "time 1" before "sync 1": a free time arriving while the previous program's sync is
// still on must not stay snapped once its own sync switch (off) arrives.
TEST(VstSynth, AFreeTimeLoadedAfterASyncedProgramKeepsItsValue) {
    // Getting 0.2 back from 20 / 96 is only possible if the engine keeps the value as sent beside
    // the snapped one. The delay target and the text must both follow the restored value: 0.2 * 2
    // s * 44100 = 17640 samples, shown as 400 ms.
    Harness h;
    h.set(kSync1, 1.0f);
    h.set(kTime1, 0.2f);
    EXPECT_FLOAT_EQ(h.synth->DmVal(kTime1), 20.0f / 96.0f);
    h.set(kSync1, 0.0f);
    EXPECT_FLOAT_EQ(h.synth->DmVal(kTime1), 0.2f);
    EXPECT_DOUBLE_EQ(h.synth->delayTargetSamples(0, 120.0, 44100.0), 0.2f * 2.0 * 44100.0);
    char text[16];
    h.synth->getParameterDisplay(kTime1, text, sizeof text);
    EXPECT_STREQ(text, "400 ms");
    h.set(kSync1, 1.0f); // switching sync on again changes nothing until a time arrives
    EXPECT_FLOAT_EQ(h.synth->DmVal(kTime1), 0.2f);
}

// ---- value texts --------------------------------------------------------------------------------

struct TextCase {
    int index;
    float value;
    // Sync and triplets decide how a time is written, so they have to be in place before the value
    // under test arrives.
    std::vector<std::pair<int, float>> before; // switches set first
    // Compared exactly, including the leading space that nonzero pitches carry.
    const char* text;
};

TEST(VstSynth, ValueTexts) {
    // The values sit at the ends and at the switching points of each text. Some follow curves:
    // rate is 2 + 98 * v * v, so 0.5 gives 26.5, and pitch is 24 * (v - 0.5), so 0.75 gives 6.0.
    // Pan shows its distance from the centre, so both ends read 1.00. Depth below 0.01 and bend
    // close to 0.5 read as off.
    const TextCase cases[] = {
        {kInput, 0.786f, {}, "0.79"},
        {kMix, 0.5f, {}, "0.50"},
        {kTime1, 10.0f / 96.0f, {}, "4/32"},
        {kTime1, 10.0f / 96.0f, {{kTriplets1, 1.0f}}, "3/24"},
        {kTime1, 1.0f, {{kSync1, 0.0f}}, "2000 ms"},
        {kTime1, 0.0f, {{kSync1, 0.0f}}, "0 ms"},
        {kTime1, 0.0f, {}, "1/32"},
        {kTime2, 1.0f, {{kTriplets2, 1.0f}}, "24/24"},
        {kTime2, 0.1234f, {{kSync2, 0.0f}}, "247 ms"},
        {kSync1, 1.0f, {}, "1.00"},
        {kLine1On, 0.0f, {}, "0.00"},
        {kRate1, 0.5f, {}, "26.5"},
        {kRate2, 0.0f, {}, "2.0"},
        {kRate1, 1.0f, {}, "100.0"},
        {kDepth1, 0.0f, {}, "0"},
        {kDepth2, 0.0099f, {}, "0"},
        {kDepth1, 0.01f, {}, "amp mod"},
        {kDiv1, 0.0f, {}, "1"},
        {kDiv2, 0.5f, {}, "4"},
        {kDiv1, 1.0f, {}, "6"},
        {kFeed1, 0.46f, {}, "0.46"},
        {kLowPass1, 1.0f, {}, "20000.0"},
        {kLowPass2, 0.0f, {}, "500.0"},
        {kHighPass1, 0.1f, {}, "35.4"},
        {kHighPass2, 1.0f, {}, "6000.0"},
        {kPitch1, 0.5f, {}, "0.0"},
        {kPitch1, 1.0f, {}, " 12.0"},
        {kPitch2, 0.0f, {}, " -12.0"},
        {kPitch2, 0.75f, {}, " 6.0"},
        {kPhase1, 1.0f, {}, "1.00"},
        {kLevel1, 0.5f, {}, "0.50"},
        {kPan1, 0.0f, {}, "1.00"},
        {kPan1, 1.0f, {}, "1.00"},
        {kPan2, 0.5f, {}, "0.00"},
        {kPan2, 0.25f, {}, "0.50"},
        {kLinkFilters, 0.0f, {}, "0.00"},
        {kCrossFeed, 0.3f, {}, "0.30"},
        {kDry, 0.8f, {}, "0.80"},
        {kDry, -0.0f, {}, "0.00"}, // a host or preset may send -0
        {kTapeComp, 0.5f, {}, "0.50"},
        {kDrift, 0.0f, {}, "0.00"},
        {kEnvTime1, 0.5f, {}, "0"},
        {kEnvTime1, 0.51f, {}, "0"},
        {kEnvTime1, 0.52f, {}, "bend up"},
        {kEnvTime2, 0.48f, {}, "bend down"},
        {kEnvTime2, 0.0f, {}, "bend down"},
        {kTriplets2, 0.0f, {}, "0.00"},
    };
    for (const TextCase& c : cases) {
        // A new engine for each row, so switches set for one row cannot change the text of the
        // next.
        Harness h;
        for (const auto& [index, value] : c.before)
            h.set(index, value);
        h.set(c.index, c.value);
        EXPECT_EQ(display(*h.synth, c.index), c.text) << "parameter " << c.index << " at " << c.value;
        // Starts as "x" so that the empty label has to be written, not merely left alone.
        char label[16] = "x";
        h.synth->getParameterLabel(c.index, label, sizeof label);
        EXPECT_STREQ(label, "");
    }
}

TEST(VstSynth, TextsAreCutToTheHostsBuffer) {
    Harness h;
    h.set(kEnvTime1, 0.1f);
    // Room for four characters and the terminating zero: "bend down" must come out as "bend",
    // still terminated.
    char text[5] = "xxxx";
    h.synth->getParameterDisplay(kEnvTime1, text, sizeof text);
    EXPECT_STREQ(text, "bend");
    h.synth->getParameterDisplay(kEnvTime1, nullptr, 8); // no buffer: nothing written, no crash
}

// Hosts and presets address parameters by index, so the count, the order and the ids are fixed
// here. A parameter inserted in the middle would shift the ones after it.
TEST(VstSynth, DefinesTheThirtyNineParametersInIndexOrder) {
    Harness h;
    Parameters parameters;
    h.synth->defineParameters(parameters);
    ASSERT_EQ(parameters.getCount(), 39u);
    EXPECT_EQ(parameters.getShortName(0), "input");
    EXPECT_EQ(parameters.getShortName(4), "Line 1 On");
    EXPECT_EQ(parameters.getShortName(28), "link LPHPs");
    EXPECT_EQ(parameters.getShortName(38), "triplets 2");
    EXPECT_FLOAT_EQ(parameters.getNormalisedDefaultValue(0), 0.786f);
    EXPECT_FLOAT_EQ(parameters.getNormalisedDefaultValue(2), 0.104166664f);
    int labelled = 0;
    for (std::size_t i = 0; i < parameters.getCount(); ++i) {
        EXPECT_EQ(parameters.get(i).getId(), i);
        EXPECT_FALSE(parameters.labelIsDynamic(i));
        if (parameters.hasLabel(i)) ++labelled;
    }
    // Units are given through these definitions only; getParameterLabel answers with an empty
    // text, as ValueTexts checks.
    EXPECT_EQ(labelled, 8);
    EXPECT_EQ(parameters.getLabel(9), "Hz");
    EXPECT_EQ(parameters.getLabel(24), "st");
}

// ---- parameter values from anywhere ------------------------------------------------------------

TEST(VstSynth, ValuesOutsideZeroOneAreLimitedAndNonNumbersTakeTheDefault) {
    struct ValueCase {
        int index;
        float sent;
        float held;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const ValueCase cases[] = {
        {kFeed1, 7.0f, 1.0f},     {kFeed1, -5.0f, 0.0f},         {kFeed1, std::nanf(""), 0.46f},
        {kInput, inf, 0.786f},    {kInput, -inf, 0.786f},        {kDry, 1.0000001f, 1.0f},
        {kTime1, 3.0f, 1.0f},     {kTime1, -1.0f, 1.0f / 96.0f}, {kPitch2, std::nanf(""), 0.5f},
        {kLowPass1, -0.0f, 0.0f},
    };
    for (const ValueCase& c : cases) {
        Harness h;
        // Starting from 0.3, which no row expects, shows that the value sent next really replaced
        // it.
        h.set(c.index, 0.3f);
        // Sent straight to the engine, past the harness, as a host might send it.
        h.synth->setParameter(c.index, c.sent);
        EXPECT_FLOAT_EQ(h.synth->DmVal(c.index), c.held) << c.index << " sent " << c.sent;
    }
    // Indices just below, just above and far outside the range must change nothing, so each
    // parameter still equals what the core sent. Reading outside the range gives 0.
    Harness h;
    for (int index : {-1, 39, 1000})
        h.synth->setParameter(index, 0.9f);
    for (int i = 0; i < kCount; ++i)
        EXPECT_FLOAT_EQ(h.synth->DmVal(i), h.core.current[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(h.synth->DmVal(39), 0.0f);
    EXPECT_EQ(h.synth->DmVal(-3), 0.0f);
}

// ---- dry path, DC, silence ---------------------------------------------------------------------

TEST(VstSynth, BothLinesOffPassPointEightOfTheInputHighPassedAtAbout25Hertz) {
    Harness h(48000.0);
    h.set(kLine1On, 0.0f);
    h.set(kLine2On, 0.0f);
    for (double hz : {1000.0, 25.0}) {
        const auto in = sine(hz, 48000.0, 96000, 0.5f);
        const auto out = h.run(in);
        // Only the second of the two seconds is measured, after the filter has settled on the new
        // tone.
        const double gain = rms(out, 48000, 96000) / rms(in, 48000, 96000);
        if (hz > 100.0)
            EXPECT_NEAR(gain, 0.8, 0.004);
        else
            EXPECT_NEAR(gain, 0.8 / std::sqrt(2.0), 0.03);
    }
    // With the dry level at 0 as well, nothing may leak through, so the output is compared with
    // exact zero.
    Harness silent(48000.0);
    silent.set(kLine1On, 0.0f);
    silent.set(kLine2On, 0.0f);
    silent.set(kDry, 0.0f);
    for (float v : silent.run(noise(9600, 0.9f)))
        ASSERT_EQ(v, 0.0f);
}

// The first 2.5 s let the step at the start die away; the mean is then taken over the last half
// second.
TEST(VstSynth, ConstantInputLeavesNoDcAtTheOutput) {
    Harness h;
    const auto out = h.run(std::vector<float>(44100 * 3, 0.3f));
    double mean = 0.0;
    for (std::size_t i = out.size() - 22050; i < out.size(); ++i)
        mean += out[i];
    mean /= 22050.0;
    EXPECT_LT(std::fabs(mean), 1e-4);
}

TEST(VstSynth, AnEmptyBlockWritesNothing) {
    Harness h;
    // The outputs hold 7 beforehand, so a write to either channel changes the sum of 14.
    float inL[4] = {1, 1, 1, 1}, inR[4] = {1, 1, 1, 1}, outL[4] = {7, 7, 7, 7}, outR[4] = {7, 7, 7, 7};
    float* in[2] = {inL, inR};
    float* out[2] = {outL, outR};
    h.synth->processReplacing(in, out, 0, 0.0, 120.0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(outL[i] + outR[i], 14.0f);
}

// Engine a gets separate buffers and engine b reads and writes the same ones. An output sample
// written before its input has been read would make the two differ.
TEST(VstSynth, InputAndOutputMayShareTheirBuffers) {
    Harness a, b;
    const auto x = noise(4096, 0.5f);
    std::vector<float> l = x, r = x, outL, outR;
    a.process(x, x, outL, outR);
    float* io[2] = {l.data(), r.data()};
    for (std::size_t done = 0; done < x.size(); done += 256) {
        float* in[2] = {io[0] + done, io[1] + done};
        b.synth->processReplacing(in, in, 256, 0.0, 120.0);
    }
    EXPECT_EQ(l, outL);
    EXPECT_EQ(r, outR);
}

// ---- smoothing ----------------------------------------------------------------------------------

// At 44.1 kHz the host never reports a rate change; the input gain still rises from 0 with 43 ms.
TEST(VstSynth, InputGainRisesWithFortyThreeMillisecondsAt44100) {
    Harness h(44100.0);
    h.set(kLine2On, 0.0f);
    h.set(kFeed1, 0.0f);
    h.set(kDry, 0.0f);
    h.set(kSync1, 0.0f);
    h.set(kTime1, 0.1f); // 200 ms
    h.set(kInput, 0.0f);
    // The read delay settles while the input gain is still 0, so that only the gain moves during
    // the measurement.
    h.runSilence(150000);
    h.set(kInput, 44.0f / 56.0f); // 0 dB
    // The rise is heard through the echo, 200 ms or 8820 samples late, so the tone lasts that long
    // plus 4000 samples, enough for the last reading at 85 ms.
    const auto out = h.run(sine(2000.0, 44100.0, 8820 + 4000, 0.25f));
    // The 88 samples around the point span about four periods of the 2 kHz tone, so the RMS hardly
    // depends on phase; sqrt(2) turns it into an amplitude.
    auto envelopeAt = [&](double ms) {
        const std::size_t at = 8820 + static_cast<std::size_t>(ms * 44.1);
        return rms(out, at - 44, at + 44) * std::sqrt(2.0);
    };
    const double full = envelopeAt(85.0);
    // The 43 ms are the time to come within a thousandth of the target. After 10 ms the gain is 1
    // - 0.001^(10/43), about 0.80.
    EXPECT_NEAR(envelopeAt(10.0) / full, 1.0 - std::pow(0.001, 10.0 / 43.0), 0.03);
    EXPECT_NEAR(envelopeAt(43.0) / full, 0.999, 0.01);
}

// ---- MIDI ---------------------------------------------------------------------------------------

struct MidiList {
    std::vector<VstMidiEvent> events;
    std::vector<unsigned char> storage;

    // Each row is the sample offset in the block, then the status byte and two data bytes. The
    // events are sized once, before their addresses are taken; growing the vector later would
    // leave the list's pointers dangling.
    explicit MidiList(std::vector<std::array<int, 4>> rows) : events(rows.size()) {
        storage.resize(sizeof(VstEvents) + rows.size() * sizeof(VstEvent*));
        auto* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<std::int32_t>(rows.size());
        // The pointers are written from the member's offset onwards in the oversized storage, so
        // the number of rows is not tied to the array length the struct declares.
        auto** entries = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            events[i] = VstMidiEvent{};
            events[i].type = kVstMidiType;
            events[i].deltaFrames = rows[i][0];
            for (int b = 0; b < 3; ++b)
                events[i].midiData[b] = static_cast<char>(rows[i][static_cast<std::size_t>(b + 1)]);
            entries[i] = reinterpret_cast<VstEvent*>(&events[i]);
        }
    }
    VstEvents* list() { return reinterpret_cast<VstEvents*>(storage.data()); }
};

TEST(VstSynth, ProgramChangeInsideABlockTakesEffectAtItsSample) {
    FakeCore::Program a = defaultProgram();
    // With both lines off only the dry path is heard, so the dry level alone tells which program
    // is active.
    a[kLine1On] = a[kLine2On] = 0.0f;
    FakeCore::Program b = a;
    b[kDry] = 0.2f;
    Harness h(44100.0, a);
    h.core.programs = {a, b};
    MidiList midi({{10, 0xC0, 1, 0}});
    std::vector<float> inL(32, 0.0f), inR(32, 0.0f), outL(32), outR(32);
    // One impulse on the last sample of the old program and one on the first of the new.
    inL[9] = inR[9] = inL[10] = inR[10] = 1.0f;
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    // The events go in before the block they belong to; their offsets count from its first sample.
    h.synth->processEvents(midi.list());
    h.synth->processReplacing(in, out, 32);
    ASSERT_EQ(h.core.programRequests, std::vector<unsigned long>{1});
    // The dry level steps from 0.8 to 0.2 between neighbouring samples. The tolerance leaves room
    // for the small trace of the first impulse in the DC high-pass.
    EXPECT_NEAR(outL[9], 0.8f, 0.01f);
    EXPECT_NEAR(outL[10], 0.2f, 0.01f);
}

TEST(VstSynth, MidiMessagesOtherThanProgramChangesAreHeardNowhere) {
    struct MidiCase {
        int status, data1, data2;
        float expression;
        bool noteSeen;
    };
    // Only controller 11 moves the expression, on any channel tried: 127 gives 1 and 0 gives
    // 0.0001. The data byte 0xFF is cut to 127. A note-on with velocity 0 counts as a note-off, so
    // no note is seen.
    const MidiCase cases[] = {
        {0xB0, 11, 127, 1.0f, false}, {0xB3, 11, 0, 0.0001f, false}, {0xB0, 11, 0xFF, 1.0f, false},
        {0xB0, 7, 20, 1.0f, false},   {0x90, 60, 100, 1.0f, true},   {0x90, 60, 0, 1.0f, false},
        {0x80, 60, 64, 1.0f, false},  {0xE0, 0, 64, 1.0f, false},    {0xA0, 60, 64, 1.0f, false},
        {0xD5, 40, 0, 1.0f, false},   {0xF8, 0, 0, 1.0f, false},
    };
    for (const MidiCase& c : cases) {
        Harness h;
        h.synth->EventsTickSynth(static_cast<char>(c.status), static_cast<char>(c.data1),
                                 static_cast<char>(c.data2));
        EXPECT_FLOAT_EQ(h.synth->getExpression(), c.expression) << std::hex << c.status;
        EXPECT_EQ(h.synth->wasNoteSeen(), c.noteSeen) << std::hex << c.status;
        EXPECT_TRUE(h.core.programRequests.empty());
    }
    Harness h;
    // 0x85 without its top bit is 5, and the channel in the status byte (4) makes no difference.
    h.synth->EventsTickSynth(static_cast<char>(0xC4), static_cast<char>(0x85), 0);
    EXPECT_EQ(h.core.programRequests, std::vector<unsigned long>{5}); // a data byte carries 7 bits
}

// ---- pitch in the first repeat ------------------------------------------------------------------

std::vector<float> firstRepeat(float pitch, float rate, double grainRateNorm) {
    Harness h(48000.0);
    h.set(kLine2On, 0.0f);
    h.set(kFeed1, 0.0f);
    h.set(kDry, 0.0f);
    h.set(kSync1, 0.0f);
    h.set(kTime1, 0.5f); // 1 s
    h.set(kPitch1, pitch);
    h.set(kRate1, static_cast<float>(grainRateNorm));
    (void)rate;
    // Lets the read delay glide to 1 s before the tone starts; a moving delay would bend the pitch
    // being measured.
    h.runSilence(150000);
    std::vector<float> in = sine(440.0, 48000.0, 48000, 0.3f);
    // The silence after the one-second tone gives the repeat room to arrive complete.
    in.resize(48000 * 3, 0.0f);
    return h.run(in);
}

TEST(VstSynth, PitchMovesA440HertzToneInTheFirstRepeatByAnOctave) {
    struct PitchCase {
        float pitch;
        double grainRateNorm; // 0.5 is the default 26.5 Hz; 0.2857 gives 10 Hz grains
        double expectedHz;
    };
    // The shifter's output lines lie at multiples of its grain rates around the input, so an octave
    // down is resolved within 3 % only with grains slower than the default (26.5 Hz puts it at 230 Hz).
    const PitchCase cases[] = {{1.0f, 0.5, 880.0}, {1.0f, 0.2857, 880.0}, {0.0f, 0.2857, 220.0}};
    for (const PitchCase& c : cases) {
        const auto out = firstRepeat(c.pitch, 0.0f, c.grainRateNorm);
        // The repeat arrives about a second later (the shifter's latency is made up by the read).
        std::size_t start = 0;
        // Over these two seconds the repeat fills about half, so the RMS is near half its
        // amplitude: well above stray noise, yet crossed soon after the repeat begins.
        const double level = rms(out, 48000, 48000 * 3);
        for (std::size_t i = 24000; i < out.size() && start == 0; ++i)
            if (std::fabs(out[i]) > level) start = i;
        ASSERT_GT(start, 0u);
        // Skips 0.1 s of onset and takes 32768 samples (0.68 s), which ends before the one-second
        // repeat does.
        const std::vector<float> repeat(out.begin() + static_cast<long>(start + 4800),
                                        out.begin() + static_cast<long>(start + 4800 + 32768));
        EXPECT_NEAR(peakFrequency(repeat, 48000.0, 100.0, 2000.0), c.expectedHz, 0.03 * c.expectedHz)
            << "pitch " << c.pitch;
    }
}

// The setting for 0.0005 semitones is a different float from 0.5, yet the output must be
// bit-equal. A shifter engaged for so little would still add its grains to the sound.
TEST(VstSynth, AFewTenThousandthsOfASemitoneDoNotEngageTheShifter) {
    const auto reference = firstRepeat(0.5f, 0.0f, 0.5);
    for (float semitones : {0.0005f, -0.0005f})
        EXPECT_EQ(firstRepeat((12.0f + semitones) / 24.0f, 0.0f, 0.5), reference) << semitones;
}

// ---- meters -------------------------------------------------------------------------------------

TEST(VstSynth, PostsOneLevelPairPerSampleFromTheRawLineOutputs) {
    Harness h;
    h.set(kLine2On, 0.0f);
    h.set(kSync1, 0.0f);
    h.set(kTime1, 0.0f); // 4 samples
    // No level is negative, so -1 shows whether a poll filled the pair in.
    float left = -1.0f, right = -1.0f;
    h.runSilence(4000);
    ASSERT_TRUE(h.meter.pollLevels(left, right)); // a window completed during the silence
    h.run(noise(1024, 0.5f));
    // The poll above took the finished pair; 1024 samples later no new one is ready, and the next
    // sample completes it.
    EXPECT_FALSE(h.meter.pollLevels(left, right));
    h.run(noise(1, 0.5f)); // the 1025th sample publishes
    ASSERT_TRUE(h.meter.pollLevels(left, right));
    EXPECT_GT(left, 0.05f);
    EXPECT_EQ(right, 0.0f); // line 2 is off
    h.synth->suspend();
    // Puts a loud pair in place after the suspend, so that the zero read below can only come from
    // resume.
    h.run(noise(1025, 0.5f));
    h.synth->resume(); // clears the published pair
    ASSERT_TRUE(h.meter.pollLevels(left, right));
    EXPECT_EQ(left, 0.0f);
}

// ---- block splits -------------------------------------------------------------------------------

TEST(VstSynth, RandomBlockSplitsGiveBitEqualOutput) {
    auto program = defaultProgram();
    program[kPitch1] = 0.8f;
    program[kDepth2] = 0.6f;
    program[kEnvTime1] = 0.9f;
    program[kDrift] = 0.7f;
    program[kCrossFeed] = 0.4f;
    program[kTapeComp] = 1.0f;
    Harness whole(44100.0, program), split(44100.0, program);
    auto x = noise(44100 * 2, 0.4f);
    // A spike every 5000 samples adds sudden peaks to the steady noise.
    for (std::size_t i = 0; i < x.size(); i += 5000)
        x[i] = 0.9f;
    std::vector<float> wholeL, wholeR, splitL(x.size()), splitR(x.size());
    whole.process(x, x, wholeL, wholeR, static_cast<int>(x.size()));
    // A fixed seed gives the same block lengths, 1 to 700, on every run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    std::size_t done = 0;
    while (done < x.size()) {
        const int n = static_cast<int>(std::min<std::size_t>(random() % 700 + 1, x.size() - done));
        float* in[2] = {x.data() + done, x.data() + done};
        float* out[2] = {splitL.data() + done, splitR.data() + done};
        split.synth->processReplacing(in, out, n, 0.0, 120.0);
        done += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(wholeL, splitL);
    EXPECT_EQ(wholeR, splitR);
}

// ---- host rates and tempos ----------------------------------------------------------------------

TEST(VstSynth, RateChangesAskTheCoreForTheProgramAgain) {
    Harness h;
    const int before = h.core.reloads;
    h.synth->setSampleRate(44100.0f);
    EXPECT_EQ(h.core.reloads, before);
    h.synth->setSampleRate(96000.0f);
    EXPECT_EQ(h.core.reloads, before + 1);
    EXPECT_EQ(h.synth->getSampleRate(), 96000.0);
    h.synth->setSampleRate(8000.0f); // runs as 22050 Hz
    EXPECT_EQ(h.synth->getSampleRate(), 22050.0);
    h.synth->setSampleRate(std::nanf(""));
    EXPECT_EQ(h.synth->getSampleRate(), 44100.0);
}

TEST(VstSynth, AnUnusableTempoKeepsTheLastUsableOne) {
    Harness h;
    h.set(kLine2On, 0.0f);
    h.set(kFeed1, 0.0f);
    h.set(kDry, 0.0f);
    // Long enough for the delay to settle at 4/32 under the usable tempo of 120.
    h.runSilence(130000); // 11025 samples at 120 bpm
    for (double tempo : {0.0, -120.0, static_cast<double>(std::nanf(""))}) {
        h.tempoBpm = tempo;
        std::vector<float> in(11025 + 300, 0.0f);
        in[0] = 0.5f;
        // If a bad tempo were taken over, the read would start gliding to another delay and the
        // echo would miss 11025 by far more than 2 samples.
        const auto out = h.run(in);
        EXPECT_NEAR(static_cast<double>(indexOfPeak(out, 100, out.size())), 11025.0, 2.0) << tempo;
    }
}

} // namespace
