// The tail the engine reports (tailSeconds) covers what is really heard: after a full-scale burst the
// output has fallen below -60 dBFS (the level hosts treat as silence) within the reported time, for the
// settings that make an echo ring longest; settings that never die away report an endless tail.

#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace dsptest;
using namespace EchoParameters;

namespace {

struct TailCase {
    const char* name;
    std::vector<std::pair<int, float>> values;
    bool endless;
};

const TailCase kCases[] = {
    {"defaults", {}, false},
    {"long free time, high feedback",
     {{kSync1, 0.0f}, {kTime1, 1.0f}, {kFeed1, 0.85f}, {kFeed2, 0.7f}},
     false},
    {"cross-feed", {{kFeed1, 0.6f}, {kFeed2, 0.6f}, {kCrossFeed, 0.7f}}, false},
    {"amp mod and strong tape", {{kDepth1, 0.5f}, {kFeed1, 0.8f}, {kTapeComp, 1.0f}}, false},
    {"drift and bend", {{kDrift, 1.0f}, {kEnvTime1, 0.0f}, {kFeed1, 0.75f}}, false},
    {"pitch shifting repeats", {{kPitch1, 0.75f}, {kFeed1, 0.6f}}, false},
    {"both lines off", {{kLine1On, 0.0f}, {kLine2On, 0.0f}}, false},
    {"pitch at full feedback", {{kPitch1, 1.0f}, {kFeed1, 1.0f}}, true},
    {"cross-fed full feedback", {{kFeed1, 1.0f}, {kFeed2, 1.0f}, {kCrossFeed, 1.0f}}, true},
    // The modulation's loudest point meets itself on every repeat at full gain.
    {"deep amp mod at high feedback", {{kDepth1, 0.8f}, {kFeed1, 0.8f}}, true},
};

TEST(Tail, CoversTheDecayAfterABurst) {
    constexpr double kRate = 44100.0;
    for (const TailCase& c : kCases) {
        Harness h(kRate);
        for (const auto& [index, value] : c.values)
            h.set(index, value);
        h.runSilence(4096); // the values reach the engine's units
        const double tail = h.synth->tailSeconds();
        if (c.endless) {
            EXPECT_EQ(tail, std::numeric_limits<double>::infinity()) << c.name;
            continue;
        }
        ASSERT_TRUE(std::isfinite(tail)) << c.name;
        ASSERT_LT(tail, 600.0) << c.name;
        const auto burst = noise(static_cast<std::size_t>(0.5 * kRate), 1.0f);
        h.run(burst);
        // Well past the reported tail: the last loud sample must lie inside it.
        const auto after = h.runSilence(static_cast<std::size_t>((tail + 2.0) * kRate));
        std::size_t lastLoud = 0;
        for (std::size_t i = 0; i < after.size(); ++i)
            if (std::fabs(after[i]) > 1e-3f) lastLoud = i + 1;
        EXPECT_LE(static_cast<double>(lastLoud) / kRate, tail) << c.name;
        EXPECT_GT(lastLoud, 0u) << c.name << ": the burst was never heard";
    }
}

} // namespace
