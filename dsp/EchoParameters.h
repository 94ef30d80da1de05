#pragma once

#include <array>

// The echo's 39 parameters: index, name, normalised default and fixed unit label. The index is also the
// host automation index, the editor tag and (through the name) the preset key, so rows never move.
namespace EchoParameters {

enum Index : int {
    kInput = 0,
    kMix,
    kTime1,
    kSync1,
    kLine1On,
    kRate1,
    kDepth1,
    kDiv1,
    kFeed1,
    kLowPass1,
    kHighPass1,
    kPitch1,
    kPhase1,
    kLevel1,
    kPan1,
    kTime2,
    kSync2,
    kLine2On,
    kRate2,
    kDepth2,
    kDiv2,
    kFeed2,
    kLowPass2,
    kHighPass2,
    kPitch2,
    kPhase2,
    kLevel2,
    kPan2,
    kLinkFilters,
    kLinkFeeds,
    kLinkLevels,
    kCrossFeed,
    kDry,
    kTapeComp,
    kDrift,
    kEnvTime1,
    kEnvTime2,
    kTriplets1,
    kTriplets2,
    kCount
};

struct Row {
    const char* name;
    float defaultNorm;
    const char* label; // nullptr: defined without a label
};

inline constexpr std::array<Row, kCount> kTable{{
    {"input", 0.786f, nullptr},
    {"mix", 0.5f, nullptr},
    {"time 1", 0.104166664f, nullptr},
    {"sync 1", 1.0f, nullptr},
    {"Line 1 On", 1.0f, nullptr},
    {"rate 1", 0.5f, "Hz"},
    {"depth 1", 0.0f, nullptr},
    {"div 1", 0.0f, nullptr},
    {"feed 1", 0.46f, nullptr},
    {"LP1", 1.0f, "Hz"},
    {"HP1", 0.1f, "Hz"},
    {"pitch 1", 0.5f, "st"},
    {"phase 1", 0.0f, nullptr},
    {"level 1", 0.5f, nullptr},
    {"pan 1", 0.5f, nullptr},
    {"time 2", 0.104166664f, nullptr},
    {"sync 2", 1.0f, nullptr},
    {"Line 2 On", 1.0f, nullptr},
    {"rate 2", 0.5f, "Hz"},
    {"depth 2", 0.0f, nullptr},
    {"div 2", 0.0f, nullptr},
    {"feed 2", 0.46f, nullptr},
    {"LP2", 1.0f, "Hz"},
    {"HP2", 0.1f, "Hz"},
    {"pitch 2", 0.5f, "st"},
    {"phase 2", 0.0f, nullptr},
    {"level 2", 0.5f, nullptr},
    {"pan 2", 0.5f, nullptr},
    {"link LPHPs", 0.0f, nullptr},
    {"link Feeds", 0.0f, nullptr},
    {"link levels", 0.0f, nullptr},
    {"crossfeed", 0.0f, nullptr},
    {"dry", 0.8f, nullptr},
    {"tape comp", 0.5f, nullptr},
    {"ana drift", 0.0f, nullptr},
    {"env time 1", 0.5f, nullptr},
    {"env time 2", 0.5f, nullptr},
    {"triplets 1", 0.0f, nullptr},
    {"triplets 2", 0.0f, nullptr},
}};

} // namespace EchoParameters
