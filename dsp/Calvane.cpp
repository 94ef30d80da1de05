#include "Calvane.h"

#include "EchoLinePair.h"
#include "EchoParameters.h"
#include "Lanes.h"
#include "PitchShifterPair.h"
#include "StageTiming.h"
#include "TapeCompressorPair.h"
#include "WideLanes.h"

#include <algorithm>
#include <type_traits>

namespace {
constexpr float kLevelSmoothingMs = 43.0f;

} // namespace

float Calvane::bendDepthSamples(int index, float norm, double sampleRateHz) {
    const float distance = EchoParameters::plainValue(index, norm);
    return distance * distance * static_cast<float>(sampleRateHz) * 0.05f;
}

Calvane::Calvane() = default;

void Calvane::setSampleRate(double rateHz) {
    const float rate = static_cast<float>(rateHz);
    for (std::size_t l = 0; l < 2; ++l) {
        lowPasses[l].setSampleRate(rate);
        highPasses[l].setSampleRate(rate);
    }
    drift.setSampleRate(rate);
    tape.setSampleRate(rateHz);
    for (Smoother& smoother : levelSmoothers)
        smoother.setup(kLevelSmoothingMs, rate);
    sampleRate = rateHz;
    sampleRateInt = static_cast<int>(rateHz);
    for (EchoLine& line : lines)
        line.setSampleRate(rateHz);
}

void Calvane::clearMemories() {
    for (EchoLine& line : lines)
        line.clearMemory();
}

void Calvane::setRates(float grainRate1Hz, float grainRate2Hz, double sampleRateHz) {
    shifters[0].setRate(grainRate1Hz, sampleRateHz);
    shifters[1].setRate(grainRate2Hz, sampleRateHz);
}

void Calvane::setDepth1(float depth, float divisions) {
    setDepth(0, depth, divisions);
}

void Calvane::setDepth2(float depth, float divisions) {
    setDepth(1, depth, divisions);
}

void Calvane::setDepth(int line, float depth, float divisions) {
    const int div = line == 0 ? EchoParameters::kDiv1 : EchoParameters::kDiv2;
    lines[at(line)].setDepth(depth, EchoParameters::stepOf(div, divisions));
    depths[at(line)] = depth;
}

void Calvane::setPitch1(float norm, double rateHz) {
    setPitch(0, norm, rateHz);
}

void Calvane::setPitch2(float norm, double rateHz) {
    setPitch(1, norm, rateHz);
}

void Calvane::setPitch(int line, float norm, double rateHz) {
    const std::size_t l = at(line);
    semitones[l] =
        EchoParameters::plainValue(line == 0 ? EchoParameters::kPitch1 : EchoParameters::kPitch2, norm);
    pitchOn[l] = shifts(semitones[l]);
    lines[l].setPitchOn(pitchOn[l]);
    shifters[l].setInterval(semitones[l], rateHz);
}

void Calvane::setLevels(float level1, float level2) {
    levelTargets = {level1, level2};
}

void Calvane::setPans(float newPan1, float newPan2) {
    pans = {newPan1, newPan2};
}

void Calvane::setTimeMod1(float norm, double rateHz) {
    setTimeMod(0, norm, rateHz);
}

void Calvane::setTimeMod2(float norm, double rateHz) {
    setTimeMod(1, norm, rateHz);
}

void Calvane::setTimeMod(int line, float norm, double rateHz) {
    const int bend = line == 0 ? EchoParameters::kEnvTime1 : EchoParameters::kEnvTime2;
    bendDepths[at(line)] = bendDepthSamples(bend, norm, rateHz);
    lines[at(line)].setBendDepth(bendDepths[at(line)]);
}

void Calvane::setTapeComp(float norm) {
    const int mode = EchoParameters::modeOf(EchoParameters::kTapeComp, norm);
    if (mode != EchoParameters::kTapeStrong)
        tape.setCurve(-12.0, 0.24, 1.9905358527674863); // gentle: +5.98 dB make-up
    else
        tape.setCurve(-26.0, 0.1, 9.976311574844399); // strong: +19.98 dB make-up
    tapeOn = mode != EchoParameters::kTapeOff;
}

void Calvane::setDrift(float norm) {
    const int mode = EchoParameters::modeOf(EchoParameters::kDrift, norm);
    if (mode == EchoParameters::kDriftMode2) {
        drift.setFrequency(6.8f);
        drift.setRandomness(0.5f);
        driftDepth = kLongestDriftSeconds;
    } else {
        drift.setFrequency(5.0f);
        drift.setRandomness(0.9f);
        driftDepth = 0.0023;
    }
    driftOn = mode != EchoParameters::kDriftOff;
}

void Calvane::setLineFilters(int line, float lowPassHz, float highPassHz) {
    MultiButterworth& lowPass = lowPasses[at(line)];
    MultiButterworth& highPass = highPasses[at(line)];
    // A Butterworth design at or above Nyquist has its poles outside the unit circle; the 20 kHz top of
    // the low-pass range crosses it below 40 kHz. 0.49 of the rate leaves every cut-off untouched from
    // 44.1 kHz up and keeps the feedback filters stable at the lower rates.
    const float limit = 0.49f * lowPass.getSampleRate();
    lowPass.setLowPass(std::min(lowPassHz, limit));
    highPass.setHighPass(std::min(highPassHz, limit));
}

void Calvane::setLineOn(int line, bool on) {
    lineOn[at(line)] = on;
    if (!on) lines[at(line)].clearMemory();
}

void Calvane::beginSegment(int n) {
    // The drift depends on nothing but itself: drawn for the whole segment first.
    if (driftOn) {
        for (int i = 0; i < n; ++i)
            driftOffsets[i] = static_cast<double>(drift.tick()) * driftDepth * sampleRate;
    } else {
        std::fill(driftOffsets, driftOffsets + n, 0.0);
    }
    driftOffset = driftOffsets[n - 1];
    stagetiming::mark(stagetiming::kDrift);

    if (onsetShared && !(lineOn[0] && lineOn[1])) {
        // Line 2's detector has been line 1's until now; it goes on with its own copy.
        lines[1].getOnsetDetector() = lines[0].getOnsetDetector();
        onsetShared = false;
    }
}

void Calvane::endSegment(const float* shares, float* lineOutputs, float* wet, int n) {
    const float* e = echoInput;
    // A shared detector is line 1's and marks both lines.
    std::fill(onsets, onsets + n, std::uint8_t{0});
    if (firstDetectorRuns()) lines[0].getOnsetDetector().mark(levels[0], onsets, onsetShared ? 3 : 1, n);
    if (secondDetectorRuns()) lines[1].getOnsetDetector().mark(levels[1], onsets, 2, n);
    stagetiming::mark(stagetiming::kOnsets);

    if (lineOn[0] || lineOn[1]) {
        processLinesSideBySide(e, shares, lineOutputs, n);
    } else {
        std::fill(lineOutputs, lineOutputs + 2 * n, 0.0f);
        outputs = {0.0f, 0.0f};
    }
    currentInput = e[n - 1];
    inputShares = {shares[2 * n - 2], shares[2 * n - 1]};
    meters = outputs;
    mixLines(lineOutputs, wet, n);
    stagetiming::mark(stagetiming::kMix);
}

void Calvane::processLinesSideBySide(const float* e, const float* shares, float* lineOutputs, int n) {
    using namespace lanes;
    EchoLinePair both(lines, lowPasses, highPasses, lineOn, feeds, phaseSigns, outputs[1], !driftOn);
    const double maxDriftOffset = driftOn ? driftDepth * sampleRate : 0.0;
    const bool readsFirst = both.readsClearOfWrites(n, maxDriftOffset);
    auto run = [&](auto resting, auto&& shift, auto&& shiftSegment) CALVANE_INLINE_LAMBDA {
        if (readsFirst) {
            int i = 0;
            if (both.readsIndependent()) {
                if (widelanes::available())
                    i = both.readFourAtRestWide(onsets, lineOutputs, readStarts, readFractions, n);
                for (; i + 2 <= n; i += 2)
                    store4(lineOutputs + 2 * i, both.readTwoAtRest(onsets[i], onsets[i + 1]));
            }
            // The glide and the modulation cycle are the reads' only recursion: first, in a loop of
            // their own; then the cosines (calls), then the reads.
            const int first = i;
            for (int j = first; j < n; ++j)
                readSteps[j] = both.template steerRead<resting>(driftOffsets[j], onsets[j]);
            if (both.isModulated())
                for (int j = first; j < n; ++j)
                    readSteps[j].cosine = both.cosines(readSteps[j].cosine);
            int j = first;
            if (widelanes::available())
                j += both.readFourWide(readSteps + first, lineOutputs + 2 * first, readStarts, readFractions,
                                       n - first);
            for (; j < n; ++j)
                storePair(lineOutputs + 2 * j, both.readAt(readSteps[j]));
            stagetiming::mark(stagetiming::kReads);
            // The pitch stage hears nothing of the filters after it: it runs first, in a loop of its own,
            // and the filters' loop holds nothing but their recursions.
            int k = 0;
            for (; k + 2 <= n; k += 2)
                store4(filtered + 2 * k,
                       both.feedbackInputTwo(load4(lineOutputs + 2 * k), e + k, load4(shares + 2 * k)));
            for (; k < n; ++k)
                storePair(filtered + 2 * k,
                          both.feedbackInput(loadPair(lineOutputs + 2 * k), e[k], loadPair(shares + 2 * k)));
            shiftSegment(filtered);
            stagetiming::mark(stagetiming::kShifters);
            both.filterShiftedPairs(filtered, n);
            stagetiming::mark(stagetiming::kLineFilters);
            // The saturation has no recursion but a long chain of dependent steps per sample: in loops
            // of their own, short chains, more samples overlap.
            if (widelanes::available()) {
                widelanes::saturatePairs(filtered, saturationSteps, n);
                for (int i = both.writeFourSaturatedWide(filtered, lineOutputs, n); i < n; ++i)
                    both.writeSaturated(loadPair(filtered + 2 * i), loadPair(lineOutputs + 2 * i));
            } else {
                // Per sample: r and 2^(k/64) of the reduction, then e^-2x in place of r.
                double* steps = saturationSteps;
                for (int i = 0; i < n; ++i) {
                    const PreciseMath::Reduced reduced =
                        EchoLinePair::saturationReduced(loadPair(filtered + 2 * i));
                    _mm_store_pd(steps + 4 * i, reduced.r);
                    _mm_store_pd(steps + 4 * i + 2, reduced.scaled);
                }
                for (int i = 0; i < n; ++i)
                    _mm_store_pd(steps + 4 * i, PreciseMath::expFinish({_mm_load_pd(steps + 4 * i),
                                                                        _mm_load_pd(steps + 4 * i + 2)}));
                for (int i = 0; i < n; ++i)
                    both.writeSaturated(EchoLinePair::saturationQuotient(_mm_load_pd(steps + 4 * i)),
                                        loadPair(lineOutputs + 2 * i));
            }
            stagetiming::mark(stagetiming::kLineWrites);
        } else {
            for (int i = 0; i < n; ++i)
                storePair(lineOutputs + 2 * i,
                          both.template tick<resting>(e[i], loadPair(shares + 2 * i), onsets[i],
                                                      driftOffsets[i], shift));
            stagetiming::mark(stagetiming::kLineTicks);
        }
    };
    // shift for one sample, shiftSegment for the pairs of the whole segment in place.
    auto runWith = [&](auto&& shift, auto&& shiftSegment) CALVANE_INLINE_LAMBDA {
        both.isResting() ? run(std::true_type{}, shift, shiftSegment)
                         : run(std::false_type{}, shift, shiftSegment);
    };
    // A line that is off leaves its shifter as it is.
    const std::array<bool, 2> shifting = {pitchOn[0] && lineOn[0], pitchOn[1] && lineOn[1]};
    if (shifting[0] && shifting[1]) {
        PitchShifterPair shifterPair(shifters);
        runWith([&](Float4 w) { return shifterPair.process(w); },
                [&](float* pairs) { shifterPair.processSegment(pairs, shifterSteering, n); });
        shifterPair.store();
    } else if (shifting[0] || shifting[1]) {
        auto shift = [&](Float4 w) {
            if (shifting[0]) w[0] = shifters[0].process(w[0]);
            if (shifting[1]) w[1] = shifters[1].process(w[1]);
            return w;
        };
        runWith(shift, [&](float* pairs) {
            for (int i = 0; i < n; ++i)
                storePair(pairs + 2 * i, shift(loadPair(pairs + 2 * i)));
        });
    } else {
        runWith([](Float4 w) { return w; }, [](float*) {});
    }
    both.store();
    outputs = {lineOutputs[2 * n - 2], lineOutputs[2 * n - 1]};
}

void Calvane::mixLines(const float* lineOutputs, float* wet, int n) {
    using namespace lanes;
    // (left, right) weights of each line.
    const Float4 weight1 = pair(1.0f - pans[0], pans[0]);
    const Float4 weight2 = pair(1.0f - pans[1], pans[1]);
    // Levels at rest stay exactly where they are: their ticks are skipped.
    const bool levelsResting =
        levelSmoothers[0].restsAt(levelTargets[0]) && levelSmoothers[1].restsAt(levelTargets[1]);
    Float4 level = pair(levelSmoothers[0].getValue(), levelSmoothers[1].getValue());
    const Float4 levelTarget = pair(levelTargets[0], levelTargets[1]);
    const Float4 coefficient = pair(levelSmoothers[0].getCoefficient(), levelSmoothers[1].getCoefficient());
    TapeCompressorPair compressors(tape);
    int i = 0;
    if (levelsResting && (!tapeOn || compressors.atRest())) {
        // Nothing in this stage changes state while the levels rest and the compressors stay at rest:
        // two samples per step, for as long as the tape stage stays below its threshold.
        const Float4 levels = join(level, level);
        const Float4 weights1 = join(weight1, weight1);
        const Float4 weights2 = join(weight2, weight2);
        for (; i + 2 <= n; i += 2) {
            Float4 values = load4(lineOutputs + 2 * i); // a0 b0 a1 b1
            if (tapeOn) {
                if (!compressors.quietThrough(values)) break;
                values = compressors.makeUpOnly(values);
            }
            const Float4 scaled = levels * values;
            const Float4 a = _mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(2, 2, 0, 0));
            const Float4 b = _mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(3, 3, 1, 1));
            store4(wet + 2 * i, weights1 * a + weights2 * b);
        }
    }
    auto run = [&](auto tapeOnHere) {
        for (; i < n; ++i) {
            Float4 values = loadPair(lineOutputs + 2 * i);
            if constexpr (tapeOnHere) values = compressors.process(values);
            // Smoother::tick for both levels.
            level = level + (levelTarget - level) * coefficient;
            level = keepWhere(abs(level) > Smoother::kFlush, level);
            const Float4 scaled = level * values;
            storePair(wet + 2 * i, weight1 * scaled[0] + weight2 * scaled[1]);
        }
    };
    if (tapeOn) {
        run(std::true_type{});
        compressors.store();
    } else {
        run(std::false_type{});
    }
    levelSmoothers[0].reset(level[0]);
    levelSmoothers[1].reset(level[1]);
}
