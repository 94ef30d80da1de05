#include "Calvane.h"

#include "EchoLinePair.h"
#include "Lanes.h"
#include "PitchShifterPair.h"
#include "TapeCompressorPair.h"

#include <algorithm>
#include <type_traits>

namespace {
constexpr float kLevelSmoothingMs = 43.0f;

float bendDepthSamples(float norm, double rateHz) {
    const float distance = norm * 0.8f - 0.4f;
    return distance * distance * static_cast<float>(rateHz) * 0.05f;
}
} // namespace

Calvane::Calvane() = default;

void Calvane::setSampleRate(double rateHz) {
    const float rate = static_cast<float>(rateHz);
    lowPass1.setSampleRate(rate);
    highPass1.setSampleRate(rate);
    lowPass2.setSampleRate(rate);
    highPass2.setSampleRate(rate);
    drift.setSampleRate(rate);
    tape.setSampleRate(rateHz);
    levelSmoother1.setup(kLevelSmoothingMs, rate);
    levelSmoother2.setup(kLevelSmoothingMs, rate);
    sampleRate = rateHz;
    sampleRateInt = static_cast<int>(rateHz);
    line1.setSampleRate(rateHz);
    line2.setSampleRate(rateHz);
}

void Calvane::clearMemories() {
    line1.clearMemory();
    line2.clearMemory();
}

void Calvane::setRates(float rate1Hz, float rate2Hz, double rateHz) {
    shifter1.setRate(rate1Hz, rateHz);
    shifter2.setRate(rate2Hz, rateHz);
}

void Calvane::setDepth1(float depth, float divisions) {
    line1.setDepth(depth, divisions);
    depth1 = depth;
}

void Calvane::setDepth2(float depth, float divisions) {
    line2.setDepth(depth, divisions);
    depth2 = depth;
}

void Calvane::setPitch1(float norm, double rateHz) {
    semitones1 = norm * 24.0f - 12.0f;
    // Anything closer to 0 than a thousandth of a semitone is no shift: the shifter is bypassed.
    pitchOn1 = semitones1 <= -0.001f || semitones1 >= 0.001f;
    line1.setPitchOn(pitchOn1);
    shifter1.setInterval(semitones1, rateHz);
}

void Calvane::setPitch2(float norm, double rateHz) {
    semitones2 = norm * 24.0f - 12.0f;
    pitchOn2 = semitones2 <= -0.001f || semitones2 >= 0.001f;
    line2.setPitchOn(pitchOn2);
    shifter2.setInterval(semitones2, rateHz);
}

void Calvane::setLevels(float level1, float level2) {
    levelTarget1 = level1;
    levelTarget2 = level2;
}

void Calvane::setPans(float newPan1, float newPan2) {
    pan1 = newPan1;
    pan2 = newPan2;
}

void Calvane::setTimeMod1(float norm, double rateHz) {
    bendDepth1 = bendDepthSamples(norm, rateHz);
    line1.setBendDepth(bendDepth1);
}

void Calvane::setTimeMod2(float norm, double rateHz) {
    bendDepth2 = bendDepthSamples(norm, rateHz);
    line2.setBendDepth(bendDepth2);
}

void Calvane::setTapeComp(float norm) {
    if (norm <= 0.52f)
        tape.setCurve(-12.0, 0.24, 1.9905358527674863); // gentle: +5.98 dB make-up
    else
        tape.setCurve(-26.0, 0.1, 9.976311574844399); // strong: +19.98 dB make-up
    tapeOn = norm > 0.25f;
}

void Calvane::setDrift(float norm) {
    if (norm > 0.52f) {
        drift.setFrequency(6.8f);
        drift.setRandomness(0.5f);
        driftDepth = 0.0045;
    } else {
        drift.setFrequency(5.0f);
        drift.setRandomness(0.9f);
        driftDepth = 0.0023;
    }
    driftAmount = norm;
}

void Calvane::setLineFilters(int line, float lowPassHz, float highPassHz) {
    MultiButterworth& lowPass = line == 0 ? lowPass1 : lowPass2;
    MultiButterworth& highPass = line == 0 ? highPass1 : highPass2;
    // A Butterworth design at or above Nyquist has its poles outside the unit circle; the 20 kHz top of
    // the low-pass range crosses it below 40 kHz. 0.49 of the rate leaves every cut-off untouched from
    // 44.1 kHz up and keeps the feedback filters stable at the lower rates.
    const float limit = 0.49f * lowPass.getSampleRate();
    lowPass.setLowPass(std::min(lowPassHz, limit));
    highPass.setHighPass(std::min(highPassHz, limit));
}

void Calvane::setLineOn(int line, bool on) {
    if (line == 0) {
        lineOn1 = on;
        if (!on) line1.clearMemory();
    } else {
        lineOn2 = on;
        if (!on) line2.clearMemory();
    }
}

void Calvane::process(const float* e, const float* shares, float* lineOutputs, float* wet, int n) {
    if (n <= 0) return;
    // The drift depends on nothing but itself: drawn for the whole segment first.
    if (driftAmount > 0.25f) {
        for (int i = 0; i < n; ++i)
            driftOffsets[i] = static_cast<double>(drift.tick()) * driftDepth * sampleRate;
    } else {
        std::fill(driftOffsets, driftOffsets + n, 0.0);
    }
    driftOffset = driftOffsets[n - 1];

    if (lineOn1 && lineOn2 && onsetShared) {
        processLinesSideBySide(e, shares, lineOutputs, n);
    } else {
        for (int i = 0; i < n; ++i) {
            inputShare1 = shares[2 * i];
            inputShare2 = shares[2 * i + 1];
            stepLines(e[i], driftOffsets[i]);
            lineOutputs[2 * i] = lineOutput1;
            lineOutputs[2 * i + 1] = lineOutput2;
        }
    }
    currentInput = e[n - 1];
    inputShare1 = shares[2 * n - 2];
    inputShare2 = shares[2 * n - 1];
    meter1 = lineOutput1;
    meter2 = lineOutput2;
    mixLines(lineOutputs, wet, n);
}

void Calvane::processLinesSideBySide(const float* e, const float* shares, float* lineOutputs, int n) {
    using namespace lanes;
    // The shared detector hears nothing but the echo input: its onsets come first, for the segment.
    line1.getOnsetDetector().process(e, onsets, n, line1.getSampleRateInt());

    EchoLinePair lines({line1, lowPass1, highPass1}, {line2, lowPass2, highPass2}, feed1, feed2, phaseSign1,
                       phaseSign2, lineOutput2, !(driftAmount > 0.25f));
    const double maxDriftOffset = driftAmount > 0.25f ? driftDepth * sampleRate : 0.0;
    const bool readsFirst = lines.readsClearOfWrites(n, maxDriftOffset);
    auto run = [&](auto resting, auto&& shift) {
        if (readsFirst) {
            int i = 0;
            if (lines.readsIndependent()) {
                for (; i + 2 <= n; i += 2)
                    store4(lineOutputs + 2 * i, lines.readTwoAtRest());
            }
            for (; i < n; ++i)
                storePair(lineOutputs + 2 * i, lines.template read<resting>(driftOffsets[i], onsets[i]));
            for (int i = 0; i < n; ++i)
                storePair(filtered + 2 * i,
                          lines.filter(loadPair(lineOutputs + 2 * i), e[i], loadPair(shares + 2 * i), shift));
            for (int i = 0; i < n; ++i)
                lines.write(loadPair(filtered + 2 * i), loadPair(lineOutputs + 2 * i));
        } else {
            for (int i = 0; i < n; ++i)
                storePair(lineOutputs + 2 * i,
                          lines.template tick<resting>(e[i], loadPair(shares + 2 * i), onsets[i],
                                                       driftOffsets[i], shift));
        }
    };
    auto runWith = [&](auto&& shift) {
        lines.isResting() ? run(std::true_type{}, shift) : run(std::false_type{}, shift);
    };
    if (pitchOn1 && pitchOn2) {
        PitchShifterPair shifters(shifter1, shifter2);
        runWith([&](Float4 w) { return shifters.process(w); });
        shifters.store();
    } else if (pitchOn1 || pitchOn2) {
        runWith([&](Float4 w) {
            if (pitchOn1) w[0] = shifter1.process(w[0]);
            if (pitchOn2) w[1] = shifter2.process(w[1]);
            return w;
        });
    } else {
        runWith([](Float4 w) { return w; });
    }
    lines.catchUpPhases(onsets, n);
    lines.store();
    lineOutput1 = lineOutputs[2 * n - 2];
    lineOutput2 = lineOutputs[2 * n - 1];
}

void Calvane::mixLines(const float* lineOutputs, float* wet, int n) {
    using namespace lanes;
    // (left, right) weights of each line.
    const Float4 weight1 = pair(1.0f - pan1, pan1);
    const Float4 weight2 = pair(1.0f - pan2, pan2);
    // Levels at rest stay exactly where they are: their ticks are skipped.
    const bool levelsResting = levelSmoother1.restsAt(levelTarget1) && levelSmoother2.restsAt(levelTarget2);
    Float4 level = pair(levelSmoother1.getValue(), levelSmoother2.getValue());
    const Float4 levelTarget = pair(levelTarget1, levelTarget2);
    const Float4 coefficient = pair(levelSmoother1.getCoefficient(), levelSmoother2.getCoefficient());
    TapeCompressorPair compressors(tape);
    int i = 0;
    if (levelsResting && (!tapeOn || compressors.atRest())) {
        // Nothing in this stage changes state while the levels rest and the compressors stay at rest:
        // two samples per step, for as long as the tape stage stays below its threshold.
        const Float4 levels = join(level, level);
        const Float4 weights1 = join(weight1, weight1);
        const Float4 weights2 = join(weight2, weight2);
        for (; i + 2 <= n; i += 2) {
            Float4 lines = load4(lineOutputs + 2 * i); // a0 b0 a1 b1
            if (tapeOn) {
                if (!compressors.quietThrough(lines)) break;
                lines = compressors.makeUpOnly(lines);
            }
            const Float4 scaled = levels * lines;
            const Float4 a = _mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(2, 2, 0, 0));
            const Float4 b = _mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(3, 3, 1, 1));
            store4(wet + 2 * i, weights1 * a + weights2 * b);
        }
    }
    auto run = [&](auto tapeOnHere) {
        for (; i < n; ++i) {
            Float4 lines = loadPair(lineOutputs + 2 * i);
            if constexpr (tapeOnHere) lines = compressors.process(lines);
            // Smoother::tick for both levels.
            level = level + (levelTarget - level) * coefficient;
            level = keepWhere(abs(level) > Smoother::kFlush, level);
            const Float4 scaled = level * lines;
            storePair(wet + 2 * i, weight1 * scaled[0] + weight2 * scaled[1]);
        }
    };
    if (tapeOn) {
        run(std::true_type{});
        compressors.store();
    } else {
        run(std::false_type{});
    }
    levelSmoother1.reset(level[0]);
    levelSmoother2.reset(level[1]);
}
