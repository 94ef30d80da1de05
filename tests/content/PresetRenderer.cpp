/*
 * Plays audio through a newly built engine and either measures or collects what comes out. Both
 * public render methods pass a sink to runBlocks, which builds an EngineRun, plays the silent
 * pre-roll, then feeds the input block by block and hands each output block to the sink. The
 * sink's return value decides whether the render goes on. Each render has its own engine, so no
 * echo carries over from one call to the next.
 */
#include "PresetRenderer.h"

#include "MeteringData.h"
#include "Parameters.h"
#include "VstSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// One engine from construction to the last block, driven as a host drives it.
class EngineRun {
public:
    EngineRun(double sampleRate, const std::vector<float>& values)
        : engine(std::make_unique<VstSynth>(meter)), rate(sampleRate) {
        engine->defineParameters(parameters);
        engine->globalInit();
        engine->setSampleRate(static_cast<float>(sampleRate));
        engine->initProcess();
        // The position in values is the parameter number. A shorter vector leaves the remaining
        // parameters as initialisation set them.
        for (std::size_t index = 0; index < values.size(); ++index)
            engine->setParameter(static_cast<int>(index), values[index]);
        engine->resume();
    }

    // frames ≤ PresetRenderer::kBlockFrames; null input means silence.
    void process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames) {
        // The engine receives non-const input pointers, so the shared silence is cleared again
        // before each block in case it was written to.
        std::fill(silence.begin(), silence.end(), 0.0f);
        std::array<float*, 2> inputs{const_cast<float*>(inLeft != nullptr ? inLeft : silence.data()),
                                     const_cast<float*>(inRight != nullptr ? inRight : silence.data())};
        std::array<float*, 2> outputs{outLeft, outRight};
        engine->processReplacing(inputs.data(), outputs.data(), frames, ppqPosition, TestPhrase::kTempoBpm);
        // Advanced after the call, so the engine is given the position of the block's first frame.
        // At 120 bpm and 44.1 kHz a full block adds 256 * 120 / (60 * 44100), about 0.0116 quarter
        // notes.
        ppqPosition += frames * TestPhrase::kTempoBpm / (60.0 * rate);
    }

private:
    // The engine's initialiser uses meter, so meter must be declared above it. Reverse destruction
    // also lets meter and parameters outlive the engine.
    MeteringData meter;
    Parameters parameters;
    std::unique_ptr<VstSynth> engine;
    double rate;
    double ppqPosition = 0.0;
    std::array<float, PresetRenderer::kBlockFrames> silence{};
};

// Runs the pre-roll, then hands every block of (input, output) to the sink until it returns false or
// totalFrames are done. Input past its end is silence.
void runBlocks(double rate, const std::vector<float>& values, const StereoBuffer& input,
               std::size_t totalFrames,
               const std::function<bool(std::size_t, const float*, const float*, int)>& sink) {
    EngineRun run(rate, values);
    constexpr int kBlock = PresetRenderer::kBlockFrames;
    std::array<float, kBlock> outLeft{};
    std::array<float, kBlock> outRight{};
    std::array<float, kBlock> inLeft{};
    std::array<float, kBlock> inRight{};

    const auto preRollFrames = static_cast<std::size_t>(PresetRenderer::kPreRollSeconds * rate);
    // This output never reaches the sink and so counts in no figure. At 44.1 kHz the 66150 frames
    // make 258 full blocks and one of 102. The musical position keeps running, so the input starts
    // at quarter note 3 at 120 bpm.
    for (std::size_t done = 0; done < preRollFrames; done += kBlock) {
        const int frames = static_cast<int>(std::min<std::size_t>(kBlock, preRollFrames - done));
        run.process(nullptr, nullptr, outLeft.data(), outRight.data(), frames);
    }

    for (std::size_t start = 0; start < totalFrames; start += kBlock) {
        const int frames = static_cast<int>(std::min<std::size_t>(kBlock, totalFrames - start));
        for (int i = 0; i < frames; ++i) {
            const std::size_t at = start + static_cast<std::size_t>(i);
            inLeft[static_cast<std::size_t>(i)] = at < input.left.size() ? input.left[at] : 0.0f;
            inRight[static_cast<std::size_t>(i)] = at < input.right.size() ? input.right[at] : 0.0f;
        }
        run.process(inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), frames);
        // start counts from the end of the pre-roll. A block for which the sink returns false has
        // already been processed and seen by it.
        if (!sink(start, outLeft.data(), outRight.data(), frames)) break;
    }
}

} // namespace

PresetRenderer::PresetRenderer(double sampleRate) : rate(sampleRate), testPhrase(sampleRate) {}

RenderFigures PresetRenderer::renderPhrase(const std::vector<float>& values, const Options& options,
                                           StereoBuffer* output) const {
    RenderFigures figures;
    StereoBuffer input{testPhrase.left(), testPhrase.right()};
    const auto endFrame = static_cast<std::size_t>(TestPhrase::kEndSeconds * rate);
    const auto echoWindowEnd = endFrame + static_cast<std::size_t>(kEchoWindowSeconds * rate);
    const auto settleFrames = static_cast<std::size_t>(kSettleSeconds * rate);
    const std::size_t totalFrames = endFrame + static_cast<std::size_t>(options.tailLimitSeconds * rate);
    // Stays 0 until something loud comes after the phrase, which is why it is raised to endFrame
    // wherever quiet time is counted.
    std::size_t lastLoudFrame = 0;
    std::size_t framesDone = 0;
    // Blocks are appended below, so a reused buffer has to be emptied first.
    if (output != nullptr) {
        output->left.clear();
        output->right.clear();
    }

    runBlocks(rate, values, input, totalFrames,
              [&](std::size_t start, const float* left, const float* right, int frames) {
                  for (int i = 0; i < frames; ++i) {
                      const std::size_t at = start + static_cast<std::size_t>(i);
                      const float l = left[i];
                      const float r = right[i];
                      // Needs its own flag: a NaN loses the comparisons that update peak and
                      // echoPeak, so neither figure would show it.
                      if (!std::isfinite(l) || !std::isfinite(r)) figures.finite = false;
                      const float level = std::max(std::fabs(l), std::fabs(r));
                      figures.peak = std::max(figures.peak, level);
                      if (at >= endFrame && at < echoWindowEnd)
                          figures.echoPeak = std::max(figures.echoPeak, level);
                      if (at >= endFrame && level >= kTailThreshold) lastLoudFrame = at;
                  }
                  if (output != nullptr) {
                      output->left.insert(output->left.end(), left, left + frames);
                      output->right.insert(output->right.end(), right, right + frames);
                  }
                  framesDone = start + static_cast<std::size_t>(frames);
                  const std::size_t quietSince = std::max(lastLoudFrame, endFrame);
                  // With no loud sample after the phrase, this first holds 3 s after its end,
                  // since the settle time is longer than the echo window. A last loud sample 1 s
                  // after the end moves that to 4 s.
                  const bool settled = framesDone >= echoWindowEnd && framesDone - quietSince >= settleFrames;
                  return !(settled && options.stopWhenSettled);
              });

    const std::size_t quietSince = std::max(lastLoudFrame, endFrame);
    // Judged again here because a render can also end at its limit. With a 30 s limit, a last loud
    // sample at 28 s leaves only 2 s of quiet, so the tail does not count as ended; a limit under
    // 3 s can never show an ended tail.
    if (framesDone >= echoWindowEnd && framesDone - quietSince >= settleFrames) figures.tailEnded = true;
    // The comparison also keeps the unsigned subtraction from wrapping when lastLoudFrame is still
    // 0.
    figures.lastLoudSeconds =
        lastLoudFrame > endFrame ? static_cast<double>(lastLoudFrame - endFrame) / rate : 0.0;
    // Counted from the first input frame, so the phrase itself is included.
    figures.renderedSeconds = static_cast<double>(framesDone) / rate;
    return figures;
}

StereoBuffer PresetRenderer::renderInput(const std::vector<float>& values, const StereoBuffer& input,
                                         double totalSeconds) const {
    StereoBuffer output;
    const auto totalFrames = static_cast<std::size_t>(totalSeconds * rate);
    output.left.reserve(totalFrames);
    output.right.reserve(totalFrames);
    runBlocks(rate, values, input, totalFrames,
              [&](std::size_t, const float* left, const float* right, int frames) {
                  output.left.insert(output.left.end(), left, left + frames);
                  output.right.insert(output.right.end(), right, right + frames);
                  // Silence does not end this render early; the output is always totalFrames long.
                  return true;
              });
    return output;
}
