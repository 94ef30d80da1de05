#pragma once

// Shared by the module tests: a setting with one audible line at a known synced time, and a probe that
// finds where the echo of an impulse lands.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace echoprobe {

// Line 1 alone, synced to 4/32 of a bar, all of the input to it, no modulation, pitch or drift.
inline const std::vector<std::pair<int, float>> kLineOneQuarterBeat = {
    {1, 1.0f},  {2, 10.0f / 96.0f}, {3, 1.0f},  {4, 1.0f},  {6, 0.0f},  {8, 0.3f},  {11, 0.5f}, {13, 0.8f},
    {14, 0.5f}, {17, 0.0f},         {31, 0.0f}, {32, 0.0f}, {33, 0.0f}, {34, 0.0f}, {35, 0.5f}, {37, 0.0f}};

// Index of the loudest sample in [from, to).
inline std::size_t loudest(const std::vector<float>& signal, std::size_t from, std::size_t to) {
    to = std::min(to, signal.size());
    std::size_t best = from;
    for (std::size_t i = from; i < to; ++i)
        if (std::fabs(signal[i]) > std::fabs(signal[best])) best = i;
    return best;
}

} // namespace echoprobe
