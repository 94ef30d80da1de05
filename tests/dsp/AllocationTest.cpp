// Processing allocates nothing: global allocation is counted while blocks run with MIDI program
// changes, automation of every parameter (coefficient sets, lines switched off and on) and metering.
#include "AllocationCounter.h"
#include "DspTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace dsptest;
using namespace EchoParameters;

TEST(EngineAllocation, ProcessingAllocatesNothing) {
    auto other = defaultProgram();
    other[kPitch1] = 0.9f;
    other[kLine2On] = 0.0f;
    other[kDrift] = 0.8f;
    other[kTapeComp] = 1.0f;
    Harness h(48000.0);
    h.core.programs = {defaultProgram(), other};
    h.core.programRequests.reserve(1000);
    std::vector<VstMidiEvent> events(2);
    std::vector<unsigned char> storage(sizeof(VstEvents) + 2 * sizeof(VstEvent*));
    auto* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = 2;
    auto** entries = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
    for (int i = 0; i < 2; ++i) {
        events[static_cast<std::size_t>(i)] = VstMidiEvent{};
        events[static_cast<std::size_t>(i)].type = kVstMidiType;
        events[static_cast<std::size_t>(i)].deltaFrames = 37 + i * 100;
        events[static_cast<std::size_t>(i)].midiData[0] = static_cast<char>(0xC0);
        events[static_cast<std::size_t>(i)].midiData[1] = static_cast<char>(i);
        entries[i] = reinterpret_cast<VstEvent*>(&events[static_cast<std::size_t>(i)]);
    }
    const auto x = noise(256, 0.5f);
    std::vector<float> outL(256), outR(256);
    float* in[2] = {const_cast<float*>(x.data()), const_cast<float*>(x.data())};
    float* out[2] = {outL.data(), outR.data()};
    std::mt19937 random(3);
    float left = 0.0f, right = 0.0f;

    testalloc::setCounting(true);
    for (int block = 0; block < 400; ++block) {
        if (block % 10 == 0) h.synth->processEvents(list);
        h.synth->setParameter(static_cast<int>(random() % 39), static_cast<float>(random() % 100) / 99.0f);
        h.synth->processReplacing(in, out, 256, 0.0, 120.0);
        h.meter.pollLevels(left, right);
    }
    testalloc::setCounting(false);

    EXPECT_EQ(testalloc::counted(), 0);
    EXPECT_EQ(h.core.programRequests.size(), 80u);
}

} // namespace
