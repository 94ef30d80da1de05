#include "VstSynth.h"

#include "BiquadPair.h"
#include "Lanes.h"
#include "Parameters.h"
#include "StageTiming.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

// Index: construction and lifecycle · sample rate and tempo guards · parameters · value texts · block
// loop · MIDI.

using namespace EchoParameters;

namespace {

constexpr float kSmoothingMs = 43.0f;
constexpr float kFlush = 1.1754944e-29f;
// 2π × 25 in single precision: the DC blockers' corner is about 25 Hz.
constexpr float kTwoPiTimes25 = 157.07974f;
constexpr std::uint64_t kAllParameters = (std::uint64_t{1} << kCount) - 1;
constexpr std::uint64_t kClearLine1 = std::uint64_t{1} << 40;
constexpr std::uint64_t kClearLine2 = std::uint64_t{1} << 41;
// The output DC states are let go at 1e-24, compared in double: for a float that is the same as comparing
// with the largest float not above 1e-24.
constexpr float kOutputFlush = 0x1.357c28p-80f;
static_assert(static_cast<double>(kOutputFlush) <= 1e-24 &&
              static_cast<double>(std::bit_cast<float>(std::bit_cast<std::uint32_t>(kOutputFlush) + 1)) >
                  1e-24);
// Input samples that are not finite are no audio and become 0. Finite ones are limited to ±8 (+18 dBFS):
// above what a float mix bus carries in practice, so real audio passes untouched, yet small enough that a
// single wild sample (1e30 from a broken upstream plug-in) cannot swing the line filters' states and the
// output far beyond full scale, or ring in the echo for seconds at a level no speaker should see.
constexpr float kInputLimit = 8.0f;

std::uint64_t bitOf(int index) {
    return std::uint64_t{1} << index;
}

float usableInput(float x) {
    if (x >= -kInputLimit && x <= kInputLimit) return x;
    if (!(std::fabs(x) <= std::numeric_limits<float>::max())) return 0.0f; // infinite or NaN
    return x > 0.0f ? kInputLimit : -kInputLimit;
}

// usableInput for four samples: limited to ±kInputLimit, infinities and NaN to 0.
lanes::Float4 usableInputs(lanes::Float4 x) {
    using namespace lanes;
    const Float4 limit{kInputLimit, kInputLimit, kInputLimit, kInputLimit};
    const float largest = std::numeric_limits<float>::max();
    const Float4 limited = minOf(limit, maxOf(-limit, x)); // NaN stays NaN here
    return keepWhere(abs(x) <= Float4{largest, largest, largest, largest}, limited);
}

// Hosts may announce any rate. Below 22050 Hz the output low-pass (10 kHz) and the feedback filters
// would sit above Nyquist and turn unstable, so such rates run as 22050 Hz; above 768 kHz the integer
// rate of the onset detector would eventually overflow. A rate that is not a number runs as 44.1 kHz.
double usableSampleRate(double rate) {
    if (!std::isfinite(rate)) return 44100.0;
    return std::clamp(rate, VstSynth::kMinimumSampleRate, VstSynth::kMaximumSampleRate);
}

void writeText(char* text, unsigned long maxLen, const char* words) {
    if (text == nullptr || maxLen == 0) return;
    std::snprintf(text, maxLen, "%s", words);
}

} // namespace

VstSynth::VstSynth(MeteringData& meterRecord) : meter(meterRecord) {
    // Until the core sends a program the engine holds the defaults, applied at the first sample.
    for (int i = 0; i < kCount; ++i)
        store(i, row(i).defaultValue);
    sentTimes[0].store(value(kTime1), std::memory_order_relaxed);
    sentTimes[1].store(value(kTime2), std::memory_order_relaxed);
    pending.store(kAllParameters, std::memory_order_relaxed);
}

void VstSynth::defineParameters(Parameters& parameters) {
    EchoParameters::defineAll(parameters);
}

void VstSynth::setSmootherCoefficients() {
    const float rate = static_cast<float>(sampleRate);
    shareSmoother1.setup(kSmoothingMs, rate);
    shareSmoother2.setup(kSmoothingMs, rate);
    inputGainSmoother.setup(kSmoothingMs, rate);
}

void VstSynth::initProcess() {
    sampleRate = usableSampleRate(sampleRate);
    outputDcLeft = outputDcRight = 0.0f;
    inputDcState = 0.0f;
    dcBlockerCoefficient = kTwoPiTimes25 / static_cast<float>(sampleRate);
    setSmootherCoefficients();
    inputGainTarget = 0.0f;
    noteSeen = false;
}

void VstSynth::resume() {
    outputLowPassLeft.setBiquad(Biquad::kLowPass, 10000.0 / sampleRate, 0.5, 1.0);
    outputLowPassRight.setBiquad(Biquad::kLowPass, 10000.0 / sampleRate, 0.5, 1.0);
    meter.clear();
    core.clearMemories();
    core.initRuntime();
    core.setSampleRate(sampleRate);
    applyParameter(kLowPass1);
    applyParameter(kLowPass2);
}

void VstSynth::suspend() {
    meter.clear();
}

void VstSynth::handleSampleRateChanged() {
    sampleRate = usableSampleRate(sampleRate);
    setSmootherCoefficients();
    dcBlockerCoefficient = kTwoPiTimes25 / static_cast<float>(sampleRate);
    core.setSampleRate(sampleRate);
    outputLowPassLeft.setBiquad(Biquad::kLowPass, 10000.0 / sampleRate, 0.5, 1.0);
    outputLowPassRight.setBiquad(Biquad::kLowPass, 10000.0 / sampleRate, 0.5, 1.0);
    // Every rate-dependent quantity is recomputed from the values the engine holds, and again from the
    // program the core sends back.
    markPending(kAllParameters);
    if (coreLink != nullptr) coreLink->reloadCurrentProgram();
}

void VstSynth::setParameter(int index, float v) {
    if (index < 0 || index >= kCount) return;
    // Hosts, presets and chunks can send anything: a value that is not a number takes the parameter's
    // default, anything else is limited to 0..1.
    if (!std::isfinite(v))
        v = row(index).defaultValue;
    else
        v = std::clamp(v, 0.0f, 1.0f);
    store(index, v);
    std::uint64_t bits = bitOf(index);
    if (index == kTime1 || index == kTime2) {
        sentTimes[index == kTime1 ? 0 : 1].store(v, std::memory_order_relaxed);
        regridTimes();
    }
    // A program sends its times before its sync switches, so a free time may have been snapped under the
    // previous program's sync; switching sync off gives the line back the time that was sent.
    if (index == kSync1 && !isOn(v)) store(kTime1, sentTimes[0].load(std::memory_order_relaxed));
    if (index == kSync2 && !isOn(v)) store(kTime2, sentTimes[1].load(std::memory_order_relaxed));
    // Switching a line off must empty its memory even if it is switched on again before the audio
    // thread looks.
    if (index == kLine1On && !isOn(v)) bits |= kClearLine1;
    if (index == kLine2On && !isOn(v)) bits |= kClearLine2;
    markPending(bits);
}

void VstSynth::regridTimes() {
    // Synced times snap to 96 steps from 1/96 to 96/96; only the engine's copy changes.
    for (const LineIndexes& line : kLines)
        if (isOn(value(line.sync))) store(line.time, syncedGridTime(value(line.time)));
}

float VstSynth::DmVal(long index) {
    if (index < 0 || index >= kCount) return 0.0f;
    return value(static_cast<int>(index));
}

void VstSynth::applyPending() {
    std::uint64_t bits = pending.exchange(0, std::memory_order_acquire);
    if ((bits & kClearLine1) != 0) core.setLineOn(0, false);
    if ((bits & kClearLine2) != 0) core.setLineOn(1, false);
    bits &= kAllParameters;
    while (bits != 0) {
        const int index = __builtin_ctzll(bits);
        bits &= bits - 1;
        applyParameter(index);
    }
}

void VstSynth::applyParameter(int index) {
    const double sampleRateHz = sampleRate;
    switch (index) {
    case kInput:
        // dB to linear gain; 0.11512925464970228 is ln(10) / 20.
        inputGainTarget = static_cast<float>(
            std::exp(static_cast<double>(plainValue(kInput, value(kInput))) * 0.11512925464970228));
        break;
    case kLine1On:
        core.setLineOn(0, isOn(value(kLine1On)));
        break;
    case kLine2On:
        core.setLineOn(1, isOn(value(kLine2On)));
        break;
    case kRate1:
    case kRate2:
        core.setRates(plainValue(kRate1, value(kRate1)), plainValue(kRate2, value(kRate2)), sampleRateHz);
        break;
    case kDepth1:
    case kDiv1:
        core.setDepth1(value(kDepth1), value(kDiv1));
        break;
    case kDepth2:
    case kDiv2:
        core.setDepth2(value(kDepth2), value(kDiv2));
        break;
    case kLowPass1:
    case kHighPass1:
        core.setLineFilters(0, plainValue(kLowPass1, value(kLowPass1)),
                            plainValue(kHighPass1, value(kHighPass1)));
        break;
    case kLowPass2:
    case kHighPass2:
        core.setLineFilters(1, plainValue(kLowPass2, value(kLowPass2)),
                            plainValue(kHighPass2, value(kHighPass2)));
        break;
    case kPitch1:
        core.setPitch1(value(kPitch1), sampleRateHz);
        break;
    case kPitch2:
        core.setPitch2(value(kPitch2), sampleRateHz);
        break;
    case kLevel1:
    case kLevel2:
        core.setLevels(value(kLevel1), value(kLevel2));
        break;
    case kPan1:
    case kPan2:
        core.setPans(value(kPan1), value(kPan2));
        break;
    case kCrossFeed:
        core.setCrossFeed(value(kCrossFeed));
        break;
    case kTapeComp:
        core.setTapeComp(value(kTapeComp));
        break;
    case kDrift:
        core.setDrift(value(kDrift));
        break;
    case kEnvTime1:
        core.setTimeMod1(value(kEnvTime1), sampleRateHz);
        break;
    case kEnvTime2:
        core.setTimeMod2(value(kEnvTime2), sampleRateHz);
        break;
    default:
        // Read by the block loop (mix, sync, feed, phase, dry, triplets, times) or by the editor (links).
        break;
    }
}

void VstSynth::getParameterLabel(int, char* text, unsigned long maxLen) {
    writeText(text, maxLen, "");
}

void VstSynth::getParameterDisplay(int index, char* text, unsigned long maxLen) {
    if (index < 0 || index >= kCount) {
        writeText(text, maxLen, "");
        return;
    }
    writeValueText(
        index, value(index), [this](int other) { return value(other); }, text, maxLen);
}

double VstSynth::delayTargetSamples(int line, double tempoBpm, double sampleRateHz) const {
    const LineIndexes& indexes = kLines[line == 0 ? 0 : 1];
    const float time = value(indexes.time);
    if (!isOn(value(indexes.sync))) return freeDelaySamples(time, sampleRateHz);
    const double bar = 60.0 * sampleRateHz / tempoBpm * 4.0;
    const bool triplets = isOn(value(indexes.triplets));
    return syncedSteps(time, triplets) * bar / stepsPerBar(triplets);
}

double VstSynth::tailSeconds() const {
    static constexpr EchoParameters::Index kFeeds[] = {kFeed1, kFeed2};
    static constexpr EchoParameters::Index kDepths[] = {kDepth1, kDepth2};
    static constexpr EchoParameters::Index kPitches[] = {kPitch1, kPitch2};
    static constexpr EchoParameters::Index kBends[] = {kEnvTime1, kEnvTime2};
    // Below this the output has died away: 120 dB under full scale.
    static constexpr double kQuiet = 1e-6;
    // The filters' and the output stage's own ringing after the last repeat.
    static constexpr double kRingSeconds = 0.25;
    double longestSeconds = 0.0;
    double gains[2] = {0.0, 0.0};
    bool on[2] = {false, false};
    for (int l = 0; l < 2; ++l) {
        const auto i = static_cast<std::size_t>(l);
        on[i] = isOn(value(kLines[i].on));
        if (!on[i]) continue;
        // The longest the delay gets: its target, stretched by the bend and the drift.
        const double delaySamples =
            std::min(delayTargetSamples(l, runningTempo, sampleRate), EchoLine::kLongestDelay) +
            Calvane::bendDepthSamples(kBends[i], value(kBends[i]), sampleRate);
        longestSeconds = std::max(longestSeconds, delaySamples / sampleRate + Calvane::kLongestDriftSeconds);
        const bool pitchOn = Calvane::shifts(plainValue(kPitches[i], value(kPitches[i])));
        gains[i] = EchoLine::loopGain(value(kFeeds[i]),
                                      EchoLine::loopFactorOf(value(kDepths[i]), pitchOn, value(kCrossFeed)));
    }
    if (!on[0] && !on[1]) return kRingSeconds;
    // Each line hears half the cross-feed amount of the other one's output, unsaturated.
    const double coupling = on[0] && on[1] ? 0.5 * static_cast<double>(value(kCrossFeed)) : 0.0;
    const double half = 0.5 * (gains[0] - gains[1]);
    const double decay = 0.5 * (gains[0] + gains[1]) + std::sqrt(half * half + coupling * coupling);
    if (decay >= 1.0 - 1e-9) return std::numeric_limits<double>::infinity();
    const double repeats = decay <= 0.0 ? 0.0 : std::ceil(std::log(kQuiet) / std::log(decay));
    return longestSeconds * (repeats + 1.0) + kRingSeconds;
}

void VstSynth::DoProcess(float** inputs, float** outputs, int frames) {
    core.setTriplets(isOn(value(kTriplets1)), isOn(value(kTriplets2)));
    // A host that reports no usable tempo (0, negative, not a number) keeps the last usable one.
    if (std::isfinite(tempo) && tempo > 0.0) runningTempo = tempo;
    core.setDelayTargets(delayTargetSamples(0, runningTempo, sampleRate),
                         delayTargetSamples(1, runningTempo, sampleRate));

    int start = 0;
    while (start < frames) {
        EventsTick(start);
        if (pending.load(std::memory_order_relaxed) != 0) applyPending();
        const int end = std::min({frames, start + kSegment, nextEventSample(start, frames)});
        processSegment(inputs[0] + start, inputs[1] + start, outputs[0] + start, outputs[1] + start,
                       end - start);
        start = end;
    }
}

int VstSynth::nextEventSample(int from, int frames) const {
    if (pendingEvents == nullptr || nextEventIndex < 0 || nextEventIndex >= pendingEventCount) return frames;
    // Everything due at `from` has been dispatched; a missing entry is due at once.
    const VstEvent* event = vstEventAt(pendingEvents, nextEventIndex);
    if (event == nullptr) return from + 1;
    return std::clamp(event->deltaFrames, from + 1, frames);
}

void VstSynth::conditionInput(const float* inLeft, const float* inRight, int n) {
    // Hot state in locals: the stores to the scratch arrays could otherwise alias it.
    Smoother gainSmoother = inputGainSmoother;
    RandomSource random = dither;
    const float target = inputGainTarget;
    // The usable inputs, four samples at a time: pairs for the dry mix, sums for the mono input.
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const lanes::Float4 left = usableInputs(lanes::load4(inLeft + i));
        const lanes::Float4 right = usableInputs(lanes::load4(inRight + i));
        lanes::store4(inputPairs + 2 * i, _mm_unpacklo_ps(left, right));
        lanes::store4(inputPairs + 2 * i + 4, _mm_unpackhi_ps(left, right));
        lanes::store4(inputSums + i, left + right);
    }
    for (; i < n; ++i) {
        inputPairs[2 * i] = usableInput(inLeft[i]);
        inputPairs[2 * i + 1] = usableInput(inRight[i]);
        inputSums[i] = inputPairs[2 * i] + inputPairs[2 * i + 1];
    }
    stagetiming::mark(stagetiming::kInputLimits);

    // Dither far below audibility keeps the input stages away from subnormal numbers. The draws and the
    // gain's ticks (a gain at rest stays exactly where it is: its ticks are skipped) come first, as they
    // are recursive; then dither and gain four samples at a time.
    random.next(ditherDraws, n);
    const bool gainResting = gainSmoother.restsAt(target);
    if (gainResting) {
        std::fill(gains, gains + n, gainSmoother.getValue());
    } else {
        for (i = 0; i < n; ++i)
            gains[i] = gainSmoother.tick(target);
    }
    auto ditherOf = [](__m128i draws) CALVANE_INLINE_LAMBDA { // two draws in lanes 0 and 1
        return lanes::toFloat((lanes::Double2(_mm_cvtepi32_pd(draws)) * 4.656612873077393e-10 - 0.5) * 1e-24);
    };
    for (i = 0; i + 4 <= n; i += 4) {
        const __m128i draws = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ditherDraws + i));
        const lanes::Float4 d = lanes::join(ditherOf(draws), ditherOf(_mm_unpackhi_epi64(draws, draws)));
        lanes::store4(gainedInput + i, lanes::load4(gains + i) * lanes::load4(inputSums + i) * 0.5f + d);
    }
    for (; i < n; ++i) {
        const float d = static_cast<float>((ditherDraws[i] * 4.656612873077393e-10 - 0.5) * 1e-24);
        gainedInput[i] = gains[i] * inputSums[i] * 0.5f + d;
    }
    stagetiming::mark(stagetiming::kInputGain);
    inputGainSmoother = gainSmoother;
    dither = random;
}

void VstSynth::smoothShares(int n) {
    const float mix = value(kMix);
    Smoother share1 = shareSmoother1;
    Smoother share2 = shareSmoother2;
    if (share1.restsAt(mix) && share2.restsAt(1.0f - mix)) {
        // At rest both shares stay exactly where they are.
        for (int i = 0; i < n; ++i) {
            sharePairs[2 * i] = share1.getValue();
            sharePairs[2 * i + 1] = share2.getValue();
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        sharePairs[2 * i] = share1.tick(mix);
        sharePairs[2 * i + 1] = share2.tick(1.0f - mix);
    }
    shareSmoother1 = share1;
    shareSmoother2 = share2;
}

void VstSynth::processSegment(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                              int n) {
    using namespace lanes;
    const float k = dcBlockerCoefficient;

    stagetiming::start();
    conditionInput(inLeft, inRight, n);
    smoothShares(n);
    stagetiming::mark(stagetiming::kShares);

    core.setLineControls(value(kFeed1), value(kFeed2), isOn(value(kPhase1)) ? -1.0f : 1.0f,
                         isOn(value(kPhase2)) ? -1.0f : 1.0f, sharePairs[0], sharePairs[1]);
    // The input DC blocker runs inside the core's first loop, beside the onset detectors.
    float dcIn = inputDcState;
    const float* x = gainedInput;
    core.processWith(
        [x, k, &dcIn](int i) CALVANE_INLINE_LAMBDA {
            float s = dcIn + (x[i] - dcIn) * k;
            if (!(s > kFlush || s < -kFlush)) s = 0.0f;
            dcIn = s;
            return x[i] - s;
        },
        sharePairs, linePairs, wetPairs, n);
    inputDcState = dcIn;

    // Wet filter and dry mix, meters, output DC blocker; both channels side by side. The DC blocker runs
    // a sample behind the low-pass, so that the two recursions of a step depend on nothing of each other.
    const float dry = value(kDry);
    BiquadPair lowPass(outputLowPassLeft, outputLowPassRight);
    Float4 dc = pair(outputDcLeft, outputDcRight);
    auto wetAndDry = [&](int i) CALVANE_INLINE_LAMBDA {
        const Double2 filtered = lowPass.process(toDouble(3.5f * loadPair(wetPairs + 2 * i)));
        return toFloat(filtered) + dry * loadPair(inputPairs + 2 * i);
    };
    auto blockDc = [&](int i, Float4 y) CALVANE_INLINE_LAMBDA {
        dc = dc + (y - dc) * k;
        dc = zeroWhereSeldom(abs(dc) <= kOutputFlush, dc, 0b11);
        const Float4 out = y - dc;
        outLeft[i] = out[0];
        outRight[i] = out[1];
    };
    Float4 y = wetAndDry(0);
    for (int i = 1; i < n; ++i) {
        const Float4 next = wetAndDry(i);
        blockDc(i - 1, y);
        y = next;
    }
    blockDc(n - 1, y);
    lowPass.store();
    outputDcLeft = dc[0];
    outputDcRight = dc[1];
    // The lines' levels, one pair per sample, in one pass (the window's state in registers).
    meter.update(linePairs, n, 1.6f);
    stagetiming::mark(stagetiming::kOutput);
}

void VstSynth::EventsTickSynth(char status, char data1, char data2) {
    const unsigned s = static_cast<unsigned char>(status);
    // MIDI data bytes carry 7 bits.
    const int d1 = static_cast<unsigned char>(data1) & 0x7F;
    const int d2 = static_cast<unsigned char>(data2) & 0x7F;
    if ((s & 0xB0) == 0xA0 || (s >= 0xD0 && s <= 0xDF)) return; // aftertouch, pitch bend, pressure
    switch (s & 0xF0) {
    case 0xB0:
        if (d1 == 11) expression = std::max(0.0001f, static_cast<float>(d2) / 127.0f);
        break;
    case 0xC0:
        // Runs the core's whole program switch here, inside the block; its values apply at this sample.
        if (coreLink != nullptr) coreLink->setProgram(static_cast<unsigned long>(d1));
        break;
    case 0x90:
        if (d2 > 0) {
            noteSeen = true;
            setNote(d1, d2, true);
        } else {
            setNote(d1, d2, false);
        }
        break;
    case 0x80:
        setNote(d1, d2, false);
        break;
    default:
        break;
    }
}

void VstSynth::setNote(int, int, bool on) {
    if (on) noteSeen = true;
}
