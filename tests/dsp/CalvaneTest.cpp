// The two-line core measured from its outputs: silence with both lines off, pans, the tape
// compressor's curves, drift modes, bend depths and the order in which the lines hear each other.
#include "Calvane.h"
#include "DspTestSupport.h"
#include "TapeCompressorPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace dsptest;

namespace {

constexpr double kRate = 48000.0;

// A core set up as the engine sets it up: rate, transparent feedback filters, no feedback, full levels.
std::unique_ptr<Calvane> makeCore() {
    auto core = std::make_unique<Calvane>();
    core->setSampleRate(kRate);
    core->setLineFilters(0, 20000.0f, 20.0f);
    core->setLineFilters(1, 20000.0f, 20.0f);
    core->setRates(26.5f, 26.5f, kRate);
    core->setPitch1(0.5f, kRate);
    core->setPitch2(0.5f, kRate);
    core->setLevels(1.0f, 1.0f);
    core->setPans(0.5f, 0.5f);
    core->setTapeComp(0.0f);
    core->setDrift(0.0f);
    core->setLineOn(0, true);
    core->setLineOn(1, true);
    core->setDelayTargets(100.0, 150.0);
    core->setLineControls(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.5f);
    return core;
}

TEST(Calvane, BothLinesOffGiveExactlyZeroWetOutputAndMeters) {
    auto core = makeCore();
    core->setLineControls(0.9f, 0.9f, 1.0f, 1.0f, 0.5f, 0.5f);
    core->setTapeComp(1.0f);
    core->setDrift(1.0f);
    for (float x : noise(4800, 0.5f))
        core->step(x); // lines filled with sound
    core->setLineOn(0, false);
    core->setLineOn(1, false);
    for (float x : noise(48000, 0.5f, 99u)) {
        const Calvane::Wet wet = core->step(x);
        ASSERT_EQ(wet.left, 0.0f);
        ASSERT_EQ(wet.right, 0.0f);
        ASSERT_EQ(core->getMeter1(), 0.0f);
        ASSERT_EQ(core->getMeter2(), 0.0f);
    }
}

TEST(Calvane, TurningALineOffClearsItsMemory) {
    auto core = makeCore();
    for (float x : noise(2000, 0.5f))
        core->step(x);
    core->setLineOn(0, false);
    core->setLineOn(0, true);
    const float* memory = core->getLine(0).memoryData();
    for (int i = 0; i < EchoLine::kMemorySize; ++i)
        ASSERT_EQ(memory[i], 0.0f);
}

TEST(Calvane, PansPlaceEachLine) {
    struct PanCase {
        float pan1, pan2;
        int line; // the only line switched on
        bool leftSilent, rightSilent;
    };
    const PanCase cases[] = {
        {0.0f, 1.0f, 0, false, true},
        {0.0f, 1.0f, 1, true, false},
        {1.0f, 0.0f, 0, true, false},
        {1.0f, 0.0f, 1, false, true},
    };
    for (const PanCase& c : cases) {
        auto core = makeCore();
        core->setPans(c.pan1, c.pan2);
        core->setLineOn(c.line == 0 ? 1 : 0, false);
        double left = 0.0, right = 0.0;
        for (float x : noise(4800, 0.5f)) {
            const Calvane::Wet wet = core->step(x);
            left += std::fabs(wet.left);
            right += std::fabs(wet.right);
        }
        EXPECT_EQ(left == 0.0, c.leftSilent) << c.pan1 << " " << c.pan2 << " line " << c.line;
        EXPECT_EQ(right == 0.0, c.rightSilent) << c.pan1 << " " << c.pan2 << " line " << c.line;
    }
    // Centred, equal levels: both sides carry the same.
    auto core = makeCore();
    for (float x : noise(4800, 0.5f)) {
        const Calvane::Wet wet = core->step(x);
        ASSERT_EQ(wet.left, wet.right);
    }
}

// Output level in dB of a steady input level, through a copy of the core's tape stage once settled.
double tapeOutputDb(const Calvane& core, double inputDb) {
    TapeCompressor tape = core.getTapeCompressor();
    const float x = static_cast<float>(std::pow(10.0, inputDb / 20.0));
    float a = x, b = x;
    for (int i = 0; i < 48000 * 30; ++i) {
        a = x;
        b = -x;
        tape.process(a, b);
    }
    EXPECT_FLOAT_EQ(a, -b); // both lines alike, whatever the sign
    return 20.0 * std::log10(a);
}

TEST(Calvane, TapeCompressorCurves) {
    struct CurveCase {
        float norm;
        bool on;
        double inputDb;
        double outputDb;
    };
    // Gentle: threshold -12 dB, ratio 0.24, +5.98 dB make-up. Strong: -26 dB, 0.1, +19.98 dB.
    const CurveCase cases[] = {
        {0.25f, false, -2.0, 0.0},
        {0.26f, true, -30.0, -30.0 + 5.98},
        {0.5f, true, -30.0, -30.0 + 5.98},
        {0.5f, true, -2.0, -12.0 + 0.24 * 10.0 + 5.98},
        {0.52f, true, -2.0, -12.0 + 2.4 + 5.98},
        {0.53f, true, -6.0, -26.0 + 0.1 * 20.0 + 19.98},
        {1.0f, true, -40.0, -40.0 + 19.98},
        {1.0f, true, 0.0, -26.0 + 2.6 + 19.98},
    };
    for (const CurveCase& c : cases) {
        auto core = makeCore();
        core->setTapeComp(c.norm);
        EXPECT_EQ(core->isTapeOn(), c.on) << c.norm;
        if (c.on) {
            EXPECT_NEAR(tapeOutputDb(*core, c.inputDb), c.outputDb, 0.01) << c.norm << " at " << c.inputDb;
        }
    }
}

TEST(Calvane, TapeCompressorAttacksFastAndReleasesOverSeconds) {
    auto core = makeCore();
    core->setTapeComp(1.0f);
    TapeCompressor tape = core->getTapeCompressor();
    float a = 0.0f, b = 0.0f;
    for (int i = 0; i < 48; ++i) { // 1 ms at full scale: an attack of 0.01 ms has settled
        a = 1.0f, b = 1.0f;
        tape.process(a, b);
    }
    EXPECT_NEAR(20.0 * std::log10(a), -26.0 + 2.6 + 19.98, 0.01);
    a = b = 0.01f; // -40 dB: still held down a second later
    for (int i = 0; i < 48000; ++i) {
        a = 0.01f, b = 0.01f;
        tape.process(a, b);
    }
    EXPECT_LT(20.0 * std::log10(a), -40.0 + 19.98 - 3.0);
}

// The tape stage runs two samples at a time while its quick test finds every value below the threshold
// with both envelopes at rest. Walking float by float across each curve's threshold: the quick test
// passes only values that leave the envelope at rest with a gain of exactly 1, and it stops within a
// few floats of the threshold (it is not merely cautious).
TEST(Calvane, TapeQuickTestPassesExactlyTheValuesBelowTheThreshold) {
    for (const auto& [norm, thresholdDb] : {std::pair{0.5f, -12.0}, std::pair{1.0f, -26.0}}) {
        auto core = makeCore();
        core->setTapeComp(norm);
        TapeCompressor atRest = core->getTapeCompressor();
        float a = 0.0f, b = 0.0f;
        atRest.process(a, b); // the envelopes come to rest at 0
        ASSERT_EQ(atRest.getFirst().getEnvelope(), 0.0);
        TapeCompressorPair pair(atRest);
        ASSERT_TRUE(pair.atRest());
        float x = static_cast<float>(std::pow(10.0, thresholdDb / 20.0));
        for (int i = 0; i < 64; ++i)
            x = std::nextafter(x, 0.0f);
        int passedAfterCompression = 0, lastPassed = -1, firstCompressed = -1;
        for (int i = 0; i < 128; ++i, x = std::nextafter(x, 1.0f)) {
            TapeCompressor scalar = atRest;
            float left = x, right = -x;
            scalar.process(left, right);
            const bool compressed = scalar.getFirst().getEnvelope() != 0.0 ||
                                    left != static_cast<float>(static_cast<double>(x) * scalar.getMakeUp());
            if (compressed && firstCompressed < 0) firstCompressed = i;
            if (pair.quietThrough(lanes::Float4{x, -x, -x, x})) {
                lastPassed = i;
                if (compressed) ++passedAfterCompression;
            }
        }
        EXPECT_EQ(passedAfterCompression, 0) << norm;
        ASSERT_GT(firstCompressed, 0) << norm;
        EXPECT_GE(lastPassed, firstCompressed - 2) << norm;
    }
}

// Peak offset and number of sweeps: a sweep ends when the offset comes back to the bottom of the
// triangle (a few samples there draw new heights, so bottoms are counted by level, not by slope).
struct DriftSweep {
    double peakSamples = 0.0;
    int cycles = 0;
};

DriftSweep measureDrift(Calvane& core, double rate, double depthSeconds, double seconds) {
    DriftSweep sweep;
    bool high = false;
    for (int i = 0; i < static_cast<int>(rate * seconds); ++i) {
        core.step(0.0f);
        const double offset = core.getDriftOffset();
        sweep.peakSamples = std::max(sweep.peakSamples, offset);
        if (offset > 0.01 * depthSeconds * rate) high = true;
        if (high && offset < 0.002 * depthSeconds * rate) {
            high = false;
            ++sweep.cycles;
        }
    }
    return sweep;
}

TEST(Calvane, DriftModesSwitchAtPointTwentyFiveAndPointFiftyTwo) {
    auto core = makeCore();
    core->setDrift(0.25f);
    EXPECT_EQ(measureDrift(*core, kRate, 0.0023, 1.0).peakSamples, 0.0);
    for (float norm : {0.26f, 0.52f}) { // mode 1: up to 2.3 ms at 5 Hz
        core = makeCore();
        core->setDrift(norm);
        const DriftSweep mode1 = measureDrift(*core, kRate, 0.0023, 2.0);
        EXPECT_LE(mode1.peakSamples, 0.0023 * kRate + 1e-9);
        EXPECT_GT(mode1.peakSamples, 0.0023 * kRate * 0.5);
        EXPECT_NEAR(mode1.cycles, 10, 1);
    }
    core = makeCore();
    core->setDrift(0.53f); // mode 2: up to 4.5 ms at 6.8 Hz
    const DriftSweep mode2 = measureDrift(*core, kRate, 0.0045, 2.0);
    EXPECT_LE(mode2.peakSamples, 0.0045 * kRate + 1e-9);
    EXPECT_GT(mode2.peakSamples, 0.0023 * kRate);
    EXPECT_NEAR(mode2.cycles, 14, 1);
}

TEST(Calvane, DriftKeepsItsFrequencyAcrossRateChanges) {
    auto core = makeCore();
    core->setDrift(0.3f);
    core->setSampleRate(96000.0);
    const DriftSweep sweep = measureDrift(*core, 96000.0, 0.0023, 2.0);
    EXPECT_NEAR(sweep.cycles, 10, 1);
    EXPECT_LE(sweep.peakSamples, 0.0023 * 96000.0 + 1e-9);
}

TEST(Calvane, BendDepthDependsOnlyOnTheDistanceFromCentre) {
    auto core = makeCore();
    for (double rate : {44100.0, 96000.0}) {
        core->setTimeMod1(0.0f, rate);
        EXPECT_FLOAT_EQ(core->getBendDepth(0), static_cast<float>(0.008 * rate));
        core->setTimeMod1(1.0f, rate);
        EXPECT_FLOAT_EQ(core->getBendDepth(0), static_cast<float>(0.008 * rate));
        core->setTimeMod2(0.5f, rate);
        EXPECT_EQ(core->getBendDepth(1), 0.0f);
        core->setTimeMod1(0.52f, rate);
        core->setTimeMod2(0.48f, rate);
        EXPECT_NEAR(core->getBendDepth(0), core->getBendDepth(1), 1e-4f * rate);
        EXPECT_GT(core->getBendDepth(0), 0.0f);
    }
}

TEST(Calvane, PitchBelowAThousandthOfASemitoneLeavesTheShifterOut) {
    auto core = makeCore();
    const float tiny = (12.0f + 0.0005f) / 24.0f;
    core->setPitch1(tiny, kRate);
    EXPECT_FALSE(core->isPitchOn(0));
    core->setPitch1((12.0f - 0.0005f) / 24.0f, kRate);
    EXPECT_FALSE(core->isPitchOn(0));
    core->setPitch1((12.0f + 0.002f) / 24.0f, kRate);
    EXPECT_TRUE(core->isPitchOn(0));
    core->setPitch2(1.0f, kRate);
    EXPECT_TRUE(core->isPitchOn(1));
    EXPECT_FLOAT_EQ(core->getPitch2(), 12.0f);
}

// Line 2 runs after line 1: it hears line 1's output of the same sample, line 1 hears line 2's one
// sample late. Delays 100 and 150 samples, cross-feed only, an impulse into one line.
TEST(Calvane, Line2HearsLine1OfTheSameSampleAndLine1HearsLine2OneLate) {
    struct OrderCase {
        float share1, share2;
        int listeningLine;
        std::size_t expected;
    };
    const OrderCase cases[] = {{1.0f, 0.0f, 1, 100 + 150}, {0.0f, 1.0f, 0, 150 + 1 + 100}};
    for (const OrderCase& c : cases) {
        auto core = makeCore();
        core->setCrossFeed(0.5f);
        core->setLineControls(0.0f, 0.0f, 1.0f, 1.0f, c.share1, c.share2);
        for (int i = 0; i < 400000; ++i)
            core->step(0.0f); // glides settled
        std::vector<float> meter;
        for (int i = 0; i < 600; ++i) {
            core->step(i == 0 ? 0.5f : 0.0f);
            meter.push_back(c.listeningLine == 0 ? core->getMeter1() : core->getMeter2());
        }
        EXPECT_EQ(indexOfPeak(meter, 0, meter.size()), c.expected)
            << "listening line " << c.listeningLine + 1;
    }
}

// Without cross-feed line 2 depends on nothing of line 1, whether line 1 runs or not, however often
// line 2 is switched off and on (its modulation restarts follow its own onset history).
TEST(Calvane, Line2IsIndependentOfLine1WithoutCrossFeed) {
    auto withLine1 = makeCore();
    auto withoutLine1 = makeCore();
    withoutLine1->setLineOn(0, false);
    for (auto* core : {withLine1.get(), withoutLine1.get()}) {
        core->setDepth2(1.0f, 0.4f);
        core->setTimeMod2(0.9f, kRate);
        core->setLineControls(0.7f, 0.7f, 1.0f, 1.0f, 0.5f, 0.5f);
    }
    auto x = noise(48000 * 2, 0.3f);
    for (std::size_t i = 20000; i < 30000; ++i)
        x[i] = 0.0f; // silence, then a new phrase
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (i % 4096 == 0) {
            const bool line2On = (i / 4096) % 3 != 1;
            withLine1->setLineOn(1, line2On);
            withoutLine1->setLineOn(1, line2On);
            withLine1->setDelayTargets(100.0, 150.0 + static_cast<double>(i % 7));
            withoutLine1->setDelayTargets(100.0, 150.0 + static_cast<double>(i % 7));
        }
        withLine1->step(x[i]);
        withoutLine1->step(x[i]);
        ASSERT_EQ(withLine1->getMeter2(), withoutLine1->getMeter2()) << i;
    }
}

// `process` runs a segment in stages, with both lines (and both pitch shifters) side by side when both
// run; `step` runs one sample line by line. For random settings, random segment lengths and settings
// changed between segments, both give the same bits: outputs, meters and every line's memory.
TEST(Calvane, BlockFormGivesTheBitsOfTheSampleForm) {
    std::mt19937 random(20251215u);
    auto pick = [&](std::initializer_list<float> values) {
        return *(values.begin() + random() % values.size());
    };
    auto uniform = [&] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random); };
    for (int config = 0; config < 24; ++config) {
        auto bySample = makeCore();
        auto byBlock = makeCore();
        // Each change goes to both cores at the same sample.
        std::vector<std::function<void(Calvane&)>> changes = {
            [p = pick({0.5f, 0.0f, 1.0f, 0.6f})](Calvane& c) { c.setPitch1(p, kRate); },
            [p = pick({0.5f, 0.0f, 0.45f, 1.0f})](Calvane& c) { c.setPitch2(p, kRate); },
            [d = pick({0.0f, 0.0f, 0.7f}), v = uniform()](Calvane& c) { c.setDepth1(d, v); },
            [d = pick({0.0f, 0.4f}), v = uniform()](Calvane& c) { c.setDepth2(d, v); },
            [t = pick({0.5f, 0.9f, 0.1f})](Calvane& c) { c.setTimeMod1(t, kRate); },
            [t = pick({0.5f, 0.3f})](Calvane& c) { c.setTimeMod2(t, kRate); },
            [x = pick({0.0f, 0.2f, 0.6f})](Calvane& c) { c.setCrossFeed(x); },
            [d = pick({0.0f, 0.4f, 0.8f})](Calvane& c) { c.setDrift(d); },
            [t = pick({0.0f, 0.5f, 1.0f})](Calvane& c) { c.setTapeComp(t); },
            [r1 = 2.0f + 98.0f * uniform(), r2 = 2.0f + 98.0f * uniform()](Calvane& c) {
                c.setRates(r1, r2, kRate);
            },
            [lp = 500.0f + 19000.0f * uniform(), hp = 20.0f + 500.0f * uniform()](Calvane& c) {
                c.setLineFilters(0, lp, hp);
                c.setLineFilters(1, lp * 0.7f, hp * 1.5f);
            },
            [l1 = uniform(), l2 = uniform(), p1 = uniform(), p2 = uniform()](Calvane& c) {
                c.setLevels(l1, l2);
                c.setPans(p1, p2);
            },
            [on = config % 6 != 5](Calvane& c) { c.setLineOn(1, on); },
            [on = config % 8 != 7](Calvane& c) { c.setLineOn(0, on); },
        };
        for (auto& change : changes) {
            change(*bySample);
            change(*byBlock);
        }
        const float feed1 = uniform(), feed2 = uniform();
        const float sign1 = pick({1.0f, -1.0f}), sign2 = pick({1.0f, -1.0f});
        const std::size_t length = config == 0 ? 530000 : 24000; // one run passes the memory's wrap
        const auto x = noise(length, 0.4f, 7u + static_cast<std::uint32_t>(config));
        std::vector<float> shares(2 * length);
        for (std::size_t i = 0; i < length; ++i) {
            shares[2 * i] = 0.5f + 0.4f * static_cast<float>(std::sin(0.001 * static_cast<double>(i)));
            shares[2 * i + 1] = 1.0f - shares[2 * i];
        }
        std::vector<float> lines(2 * Calvane::kMaxSegment), wet(2 * Calvane::kMaxSegment);
        std::size_t done = 0;
        for (int segment = 0; done < length; ++segment) {
            if (segment % 7 == 3) { // a setting changes, and the block loop's per-block values
                auto& change = changes[random() % changes.size()];
                change(*bySample);
                change(*byBlock);
                const double t1 = 4.0 + 3000.0 * uniform(), t2 = 4.0 + 3000.0 * uniform();
                bySample->setDelayTargets(t1, t2);
                byBlock->setDelayTargets(t1, t2);
            }
            const int n =
                static_cast<int>(std::min<std::size_t>(1 + random() % Calvane::kMaxSegment, length - done));
            byBlock->setLineControls(feed1, feed2, sign1, sign2, 0.0f, 0.0f);
            byBlock->process(x.data() + done, shares.data() + 2 * done, lines.data(), wet.data(), n);
            for (int i = 0; i < n; ++i) {
                const std::size_t at = done + static_cast<std::size_t>(i);
                bySample->setLineControls(feed1, feed2, sign1, sign2, shares[2 * at], shares[2 * at + 1]);
                const Calvane::Wet w = bySample->step(x[at]);
                ASSERT_EQ(std::memcmp(&w.left, &wet[2 * i], sizeof(float)), 0) << config << " at " << at;
                ASSERT_EQ(std::memcmp(&w.right, &wet[2 * i + 1], sizeof(float)), 0) << config << " at " << at;
                ASSERT_EQ(bySample->getMeter1(), lines[2 * i]) << config << " at " << at;
                ASSERT_EQ(bySample->getMeter2(), lines[2 * i + 1]) << config << " at " << at;
            }
            done += static_cast<std::size_t>(n);
        }
        for (int line = 0; line < 2; ++line) {
            EXPECT_EQ(std::memcmp(bySample->getLine(line).memoryData(), byBlock->getLine(line).memoryData(),
                                  EchoLine::kMemorySize * sizeof(float)),
                      0)
                << config << " line " << line + 1;
            EXPECT_EQ(bySample->getLine(line).getSmoothedDelay(), byBlock->getLine(line).getSmoothedDelay());
            EXPECT_EQ(bySample->getLine(line).getModulationPhase(),
                      byBlock->getLine(line).getModulationPhase());
            EXPECT_EQ(bySample->getLine(line).getLastGain(), byBlock->getLine(line).getLastGain());
        }
    }
}

// Once the delay glide has come to rest (no drift, a step no longer changes the smoothed delay), the
// block form skips the glide and, while nothing modulates, reads two samples at a time. Modulation
// switched on later must find the phase where the sample form has it: phrases (onsets) restart it,
// cycles wrap it. A line switched off meanwhile must find its
// state as it left it.
TEST(Calvane, BlockFormAtRestGivesTheBitsOfTheSampleForm) {
    auto bySample = makeCore();
    auto byBlock = makeCore();
    for (auto* core : {bySample.get(), byBlock.get()}) {
        core->setLineControls(0.6f, 0.5f, 1.0f, -1.0f, 0.5f, 0.5f);
        core->setDelayTargets(1000.0, 1500.0);
    }
    // Bursts of noise with silences long enough for the onset detector to settle: a phrase every 0.5 s.
    std::vector<float> x = noise(48000 * 18, 0.4f, 5u);
    for (std::size_t i = 0; i < x.size(); ++i)
        if (i % 24000 >= 4800) x[i] = 0.0f;
    const std::vector<float> shares(2 * Calvane::kMaxSegment, 0.5f);
    std::vector<float> lines(2 * Calvane::kMaxSegment), wet(2 * Calvane::kMaxSegment);
    std::mt19937 random(11u);
    std::size_t done = 0;
    auto runFor = [&](std::size_t samples) {
        const std::size_t end = done + samples;
        ASSERT_LE(end, x.size());
        while (done < end) {
            const int n =
                static_cast<int>(std::min<std::size_t>(1 + random() % Calvane::kMaxSegment, end - done));
            byBlock->process(x.data() + done, shares.data(), lines.data(), wet.data(), n);
            for (int i = 0; i < n; ++i) {
                const Calvane::Wet w = bySample->step(x[done + static_cast<std::size_t>(i)]);
                ASSERT_EQ(w.left, wet[2 * i]) << done + static_cast<std::size_t>(i);
                ASSERT_EQ(w.right, wet[2 * i + 1]) << done + static_cast<std::size_t>(i);
            }
            done += static_cast<std::size_t>(n);
        }
        for (int line = 0; line < 2; ++line)
            ASSERT_EQ(bySample->getLine(line).getModulationPhase(),
                      byBlock->getLine(line).getModulationPhase())
                << "line " << line + 1 << " at " << done;
    };
    // About 6 s until a step of the glide no longer changes the smoothed delays.
    runFor(48000 * 7);
    const double rested1 = byBlock->getLine(0).getSmoothedDelay();
    const double rested2 = byBlock->getLine(1).getSmoothedDelay();
    runFor(24000);
    ASSERT_EQ(byBlock->getLine(0).getSmoothedDelay(), rested1);
    ASSERT_EQ(byBlock->getLine(1).getSmoothedDelay(), rested2);
    // At rest: unmodulated, then each line modulated in turn (amplitude, bend, several cycles per period).
    struct Step {
        std::size_t samples; // run before the setting changes
        std::function<void(Calvane&)> setting;
    };
    const Step steps[] = {
        {30011, [](Calvane& c) { c.setDepth1(0.8f, 0.0f); }},
        {30011, [](Calvane& c) { c.setDepth1(0.0f, 0.0f); }},
        // Unmodulated, cycles shortened while line 1's phase (about 560 here) is past the new ones.
        {30511, [](Calvane& c) { c.setDepth1(0.0f, 1.0f); }},
        // Modulated again before the next phrase restarts the phase.
        {2000, [](Calvane& c) { c.setDepth1(0.4f, 1.0f); }},
        {30011, [](Calvane& c) { c.setTimeMod2(0.9f, kRate); }},
        {30011, [](Calvane& c) { c.setDepth2(0.5f, 0.6f); }},
        {30011,
         [](Calvane& c) {
             c.setTimeMod2(0.5f, kRate);
             c.setDepth2(0.0f, 0.6f);
         }},
        {30011, [](Calvane& c) { c.setDepth1(0.3f, 1.0f); }},
        // A line off at rest keeps its state (its lane is computed but not kept), and back on it runs
        // with a detector of its own until the next block start finds the two alike.
        {30011, [](Calvane& c) { c.setLineOn(1, false); }},
        {30011, [](Calvane& c) { c.setLineOn(1, true); }},
        {30011, [](Calvane& c) { c.setLineOn(0, false); }},
        {30011,
         [](Calvane& c) {
             c.setLineOn(0, true);
             c.setPitch2(0.9f, kRate); // one line shifting: its lane alone goes through a shifter
         }},
        {30011, [](Calvane& c) { c.setLineOn(0, false); }},
    };
    for (const Step& step : steps) {
        runFor(step.samples);
        step.setting(*bySample);
        step.setting(*byBlock);
    }
    runFor(30011);
}

} // namespace
