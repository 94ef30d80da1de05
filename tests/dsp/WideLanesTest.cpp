// The AVX2 kernels against their SSE2 forms, bit for bit, over inputs that reach every branch of the
// arithmetic (the limits, the exp's table and exponent, signed zeros, the smallest and largest floats).
#include "WideLanes.h"

#include "EchoLinePair.h"
#include "Lanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

TEST(WideLanes, SaturationGivesTheBitsOfTheSse2Form) {
    if (!widelanes::available())
        GTEST_SKIP() << "this processor has no AVX2: the engine runs the SSE2 forms only";
    std::vector<float> inputs = {0.0f,
                                 -0.0f,
                                 1e-45f,
                                 -1e-45f,
                                 1e-30f,
                                 0.5f,
                                 -0.5f,
                                 19.999998f,
                                 20.0f,
                                 20.000002f,
                                 -20.0f,
                                 -20.000002f,
                                 1e30f,
                                 -1e30f,
                                 std::numeric_limits<float>::max(),
                                 -std::numeric_limits<float>::max()};
    // Every 4099th bit pattern of the finite floats, both signs: all exponents, mantissas all over.
    for (std::uint32_t bits = 0; bits < 0x7F800000u; bits += 4099u) {
        inputs.push_back(std::bit_cast<float>(bits));
        inputs.push_back(-std::bit_cast<float>(bits));
    }
    inputs.push_back(0.25f); // an odd count of pairs: the kernel's last pair on its own
    if (inputs.size() % 4 == 0) inputs.push_back(-0.25f);
    if (inputs.size() % 2 != 0) inputs.push_back(3.0f);

    std::vector<float> wide = inputs;
    std::vector<double> scratch(2 * inputs.size());
    widelanes::saturatePairs(wide.data(), scratch.data(), static_cast<int>(inputs.size() / 2));
    int differences = 0;
    for (std::size_t i = 0; i < inputs.size(); i += 2) {
        const lanes::Float4 narrow = EchoLinePair::saturate(lanes::loadPair(inputs.data() + i));
        for (std::size_t lane = 0; lane < 2; ++lane)
            if (std::bit_cast<std::uint32_t>(narrow[lane]) != std::bit_cast<std::uint32_t>(wide[i + lane]))
                ++differences;
    }
    EXPECT_EQ(differences, 0) << "of " << inputs.size();
}

} // namespace
