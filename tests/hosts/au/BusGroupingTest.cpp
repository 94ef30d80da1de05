// Grouping of the effect's channels into buses, the channel configurations that follow, element names,
// and the stereo format some hosts set on a mono bus.

#include "StandInAuHost.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using austandin::InputSignal;
using austandin::Unit;

struct Expected {
    int first, width;
    const char* name; // null: no name
};

struct GroupingCase {
    const char* title;
    int channels;
    bool groupEveryPin;
    std::map<int, std::pair<bool, const char*>> pins; // start channel → (stereo, label); absent: no answer
    std::vector<Expected> buses;
};

TEST(AuBusGrouping, PinsBecomeBuses) {
    const GroupingCase cases[] = {
        {"no answer, even count", 2, false, {}, {{0, 2, nullptr}}},
        {"no answer, odd count", 3, false, {}, {{0, 1, nullptr}, {1, 1, nullptr}, {2, 1, nullptr}}},
        {"stereo first pin, widths reused",
         6,
         false,
         {{0, {true, "Cvq"}}, {2, {false, "x"}}},
         {{0, 2, "Cvq"}, {2, 2, "x"}, {4, 2, nullptr}}},
        {"every pin grouped",
         6,
         true,
         {{0, {true, "Cvq"}}, {2, {false, "m"}}, {3, {false, "n"}}},
         {{0, 2, "Cvq"}, {2, 1, "m"}, {3, 1, "n"}, {4, 2, nullptr}}},
        {"mono first pin", 2, false, {{0, {false, "L"}}}, {{0, 1, "L"}, {1, 1, nullptr}}},
        // A bus reaching past the last channel ends the grouping.
        {"stereo pins over three channels", 3, false, {{0, {true, "a"}}}, {{0, 2, "a"}}},
        {"grouped stereo pin at the last channel",
         3,
         true,
         {{0, {false, "a"}}, {1, {false, "b"}}, {2, {true, "c"}}},
         {{0, 1, "a"}, {1, 1, "b"}}},
        {"no channels", 0, false, {}, {}},
        {"empty label", 2, false, {{0, {true, ""}}}, {{0, 2, nullptr}}},
    };
    for (const GroupingCase& c : cases) {
        std::vector<int> asked;
        auto pin = [&](int channel) {
            asked.push_back(channel);
            AmbrelComponent::PinAnswer answer;
            const auto found = c.pins.find(channel);
            if (found == c.pins.end()) return answer;
            answer.answered = true;
            answer.stereo = found->second.first;
            answer.label = found->second.second[0] != 0 ? found->second.second : nullptr;
            return answer;
        };
        std::array<AmbrelComponent::Bus, AmbrelComponent::kMaxChannels> buses{};
        const int count = AmbrelComponent::groupChannels(c.channels, c.groupEveryPin, pin, buses);
        ASSERT_EQ(count, static_cast<int>(c.buses.size())) << c.title;
        for (int b = 0; b < count; ++b) {
            const auto& bus = buses[static_cast<std::size_t>(b)];
            const Expected& e = c.buses[static_cast<std::size_t>(b)];
            EXPECT_EQ(bus.firstChannel, e.first) << c.title << ", bus " << b;
            EXPECT_EQ(bus.width, e.width) << c.title << ", bus " << b;
            EXPECT_EQ(bus.activeChannels, e.width) << c.title << ", bus " << b;
            if (e.name == nullptr)
                EXPECT_EQ(bus.name, nullptr) << c.title << ", bus " << b;
            else
                EXPECT_EQ(austandin::text(bus.name), e.name) << c.title << ", bus " << b;
            if (bus.name != nullptr) CFRelease(bus.name);
        }
        for (std::size_t i = 1; i < asked.size(); ++i)
            EXPECT_GT(asked[i], asked[i - 1]) << c.title << ": no pin is asked twice";
    }
}

struct WideCase {
    const char* title;
    OSType type;
    int outputs;
    const char* hostIdentifier; // null: no main bundle
    const char* hostVersion;
    std::vector<int> widths;
    bool oneConfiguration;
};

TEST(AuBusGrouping, TheEffectsOutputPinsThroughThePlatform) {
    // The plug-in's output pins: 0 and 1 stereo, 2 to 5 mono, all labelled "Cvq".
    const WideCase cases[] = {
        {"effect, 6 outputs", kAudioUnitType_Effect, 6, nullptr, nullptr, {2, 2, 2}, true},
        {"effect, 5 outputs", kAudioUnitType_Effect, 5, nullptr, nullptr, {2, 2}, true},
        {"music device, 6 outputs", kAudioUnitType_MusicDevice, 6, nullptr, nullptr, {2, 1, 1, 1, 1}, false},
        {"music device in Logic 7",
         kAudioUnitType_MusicDevice,
         6,
         "com.apple.logic.pro",
         "7.2",
         {2, 2, 2},
         true},
        {"music device, 2 outputs", kAudioUnitType_MusicDevice, 2, nullptr, nullptr, {2}, true},
    };
    for (const WideCase& c : cases) {
        if (c.hostIdentifier != nullptr)
            PlatformStandIn::setMainBundle(c.hostIdentifier, c.hostVersion);
        else
            PlatformStandIn::removeMainBundle();
        Unit unit(austandin::wideComponent(c.type, c.outputs));
        ASSERT_EQ(unit.openStatus(), noErr) << c.title;
        UInt32 count = 0;
        ASSERT_EQ(unit.getProperty(kAudioUnitProperty_ElementCount, kAudioUnitScope_Output, 0, count), noErr);
        ASSERT_EQ(count, c.widths.size()) << c.title;
        for (UInt32 b = 0; b < count; ++b) {
            AudioStreamBasicDescription format{};
            ASSERT_EQ(unit.getProperty(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, b, format),
                      noErr);
            EXPECT_EQ(format.mChannelsPerFrame, static_cast<UInt32>(c.widths[b])) << c.title << ", bus " << b;
            CFStringRef name = nullptr;
            ASSERT_EQ(unit.getProperty(kAudioUnitProperty_ElementName, kAudioUnitScope_Output, b, name),
                      noErr);
            EXPECT_EQ(austandin::text(name), "Cvq");
            CFRelease(name);
        }
        AUChannelInfo configuration{};
        const OSStatus status = unit.getProperty(kAudioUnitProperty_SupportedNumChannels,
                                                 kAudioUnitScope_Global, 0, configuration);
        if (c.oneConfiguration) {
            EXPECT_EQ(status, noErr) << c.title;
            EXPECT_EQ(configuration.inChannels, 2);
            EXPECT_EQ(configuration.outChannels, c.widths[0]);
        } else {
            EXPECT_EQ(status, kAudioUnitErr_InvalidProperty) << c.title;
        }
    }
    PlatformStandIn::removeMainBundle();
}

AudioStreamBasicDescription stereoFormat() {
    AudioStreamBasicDescription format{};
    format.mSampleRate = 44100.0;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags =
        kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    format.mBytesPerPacket = 4;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 4;
    format.mChannelsPerFrame = 2;
    format.mBitsPerChannel = 32;
    return format;
}

TEST(AuBusGrouping, SomeHostsMaySetStereoOnAMonoBus) {
    struct HostCase {
        const char* identifier;
        const char* version;
        OSStatus expected;
    };
    for (const HostCase& h :
         {HostCase{"com.apple.garageband", "4.1", noErr}, HostCase{"com.apple.logic.pro", "8.0.0", noErr},
          HostCase{"com.apple.logic.pro", "8.0.2", kAudioUnitErr_FormatNotSupported},
          HostCase{"com.example.daw", "1.0", kAudioUnitErr_FormatNotSupported}}) {
        PlatformStandIn::setMainBundle(h.identifier, h.version);
        Unit unit(austandin::wideComponent(kAudioUnitType_MusicDevice, 6));
        ASSERT_EQ(unit.openStatus(), noErr);
        EXPECT_EQ(
            unit.setProperty(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 1, stereoFormat()),
            h.expected)
            << h.identifier << " " << h.version;
        if (h.expected != noErr) continue;
        AudioStreamBasicDescription format{};
        ASSERT_EQ(unit.getProperty(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 1, format),
                  noErr);
        EXPECT_EQ(format.mChannelsPerFrame, 2u);
        // Both host channels of the mono bus carry the bus's one channel.
        austandin::HostBuffers buffers(2, 64);
        const AudioTimeStamp stamp = austandin::timeStamp(0);
        InputSignal signal;
        signal.samples.assign(64, 0.5f);
        ASSERT_EQ(unit.setProperty(kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                                   signal.callbackStruct()),
                  noErr);
        std::fill_n(buffers.channel(1), 64, 9.0f);
        EXPECT_EQ(AudioUnitRender(unit, nullptr, &stamp, 1, 64, buffers.list()), noErr);
        EXPECT_EQ(buffers.channelSamples(0), buffers.channelSamples(1));
    }
    PlatformStandIn::removeMainBundle();
}

} // namespace
