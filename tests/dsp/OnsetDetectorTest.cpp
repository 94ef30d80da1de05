// The onset detector's block form (levels one by one, then the state machine over whole words of
// samples) against its per-sample form, bit for bit: the same onsets and the same state after.
#include "OnsetDetector.h"

#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct OnsetCase {
    std::string name;
    std::vector<float> input;
    int minimumOnsets;
};

std::vector<OnsetCase> cases() {
    constexpr double rate = 48000.0;
    std::vector<OnsetCase> list;

    // Noise bursts between exact silences long enough to settle: the flushes, and one onset a burst.
    std::vector<float> phrases(static_cast<std::size_t>(4.0 * rate), 0.0f);
    const auto burst = dsptest::noise(phrases.size(), 0.5f, 7u);
    for (std::size_t i = 0; i < phrases.size(); ++i)
        if (i % 38400 < 9600) phrases[i] = burst[i];
    list.push_back({"bursts between exact silences", phrases, 3});

    // A level that hovers about 1e-6: settled and rising samples alternate within every word.
    std::vector<float> hover(static_cast<std::size_t>(2.0 * rate));
    const auto fuzz = dsptest::noise(hover.size(), 1.0f, 11u);
    for (std::size_t i = 0; i < hover.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        hover[i] = static_cast<float>(2.6e-7 * (1.0 + 0.9 * std::sin(2.0 * dsptest::kPi * 7.0 * t)) *
                                      (1.0 + 0.5 * fuzz[i]));
    }
    list.push_back({"a level hovering about 1e-6", hover, 10});

    // Loud input limited by the detector, then silence from the first sample of a word on.
    std::vector<float> loud(static_cast<std::size_t>(1.0 * rate), 0.0f);
    for (std::size_t i = 0; i < 4096; ++i)
        loud[i] = i % 2 == 0 ? 3.0f : -3.0f;
    list.push_back({"limited loud input, then silence", loud, 1});
    return list;
}

TEST(OnsetDetector, BlockFormGivesTheOnsetsAndStateOfTheSampleForm) {
    for (const OnsetCase& c : cases()) {
        for (const int block : {1, 3, 64, 65, 256, 300, 1000}) {
            OnsetDetector bySample;
            OnsetDetector byBlock;
            std::vector<std::uint8_t> expected(c.input.size(), 0);
            std::vector<std::uint8_t> marked(c.input.size(), 0x40);
            int onsets = 0;
            for (std::size_t i = 0; i < c.input.size(); ++i) {
                // A rate change half way redesigns both.
                const int rateHz = i < c.input.size() / 2 ? 48000 : 44100;
                if (bySample.process(c.input[i], rateHz)) {
                    expected[i] = 2;
                    ++onsets;
                }
            }
            for (std::size_t start = 0; start < c.input.size(); start += static_cast<std::size_t>(block)) {
                const int n = static_cast<int>(std::min<std::size_t>(block, c.input.size() - start));
                const int rateHz = start < c.input.size() / 2 ? 48000 : 44100;
                // Blocks that straddle the rate change would redesign at their start: keep them apart.
                const std::size_t half = c.input.size() / 2;
                const int count = start < half && start + static_cast<std::size_t>(n) > half
                                      ? static_cast<int>(half - start)
                                      : n;
                byBlock.process(c.input.data() + start, marked.data() + start, 2, count, rateHz);
                if (count < n)
                    byBlock.process(c.input.data() + half, marked.data() + half, 2, n - count, 44100);
            }
            int differences = 0;
            for (std::size_t i = 0; i < c.input.size(); ++i)
                if ((marked[i] & ~0x40) != expected[i] || (marked[i] & 0x40) == 0) ++differences;
            EXPECT_EQ(differences, 0) << c.name << ", blocks of " << block;
            EXPECT_TRUE(byBlock.sameAs(bySample)) << c.name << ", blocks of " << block;
            EXPECT_GE(onsets, c.minimumOnsets) << c.name;
        }
    }
}

} // namespace
