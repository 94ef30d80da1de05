/*
 * Tests how DspEngine hands MIDI events and block context to a subclass, by overriding its hooks
 * with ones that record instead of rendering sound. A test gives processEvents a host-style list,
 * then runs processReplacing; that reaches DoProcess, which calls EventsTick frame by frame, and
 * due messages come back through EventsTickSynth into a list the test compares. The channel
 * pointers can be null because the recording hooks never touch audio. The list must be handed over
 * before the block that should play it, and it has to stay alive until that block has run.
 */
#include "DspEngine.h"
#include "MidiEventList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds only the sample, the status and the first data byte. The third MIDI byte is not kept, so a
// wrong velocity would not fail a comparison.
struct Dispatched {
    int sample;
    unsigned char status;
    unsigned char data1;
    bool operator==(const Dispatched&) const = default;
};

// Lets gtest print readable failures. The casts to int matter: an unsigned char would be streamed
// as a character, not as a number such as 192.
std::ostream& operator<<(std::ostream& out, const Dispatched& d) {
    return out << "{sample " << d.sample << ", " << int(d.status) << " " << int(d.data1) << "}";
}

// Records each MIDI message with the sample it arrived at.
class RecordingEngine : public DspEngine {
public:
    void defineParameters(Parameters&) override {}
    void initProcess() override {}
    void resume() override {}
    void suspend() override {}
    void handleNewProgram() override {}
    void setParameter(int, float) override {}
    void getParameterLabel(int, char* text, unsigned long) override { text[0] = 0; }
    void getParameterDisplay(int, char* text, unsigned long) override { text[0] = 0; }
    void DoProcess(float**, float**, int frames) override {
        ++blocks;
        // The loop counter is the member itself, so that EventsTickSynth, called from within
        // EventsTick, can read which frame is being processed. With zero frames EventsTick is not
        // called at all.
        for (currentSample = 0; currentSample < frames; ++currentSample)
            EventsTick(currentSample);
    }
    void onStartRenderingNextBlock() override { ++newLists; }
    void EventsTickSynth(char status, char data1, char) override {
        // Plain char may be signed, in which case status 0xC0 arrives as -64; the cast turns it
        // back into 192 so that it equals the expected row.
        seen.push_back(
            {currentSample, static_cast<unsigned char>(status), static_cast<unsigned char>(data1)});
    }
    void setNote(int, int, bool) override {}
    float DmVal(long) override { return 0.0f; }
    void handleSampleRateChanged() override { ++rateChanges; }

    std::vector<Dispatched> seen;
    int currentSample = 0;
    int blocks = 0;
    int newLists = 0;
    int rateChanges = 0;
};

struct EventRow {
    int type;
    int delta;
    unsigned char status;
    unsigned char data1;
};

// Marks a row whose list entry is to be a null pointer. It is used only while the list is built.
constexpr int kNullEvent = -1;

// A host-owned event list with as many entries as needed, laid out as the interface requires.
class EventList {
public:
    // The event array gets its full size here and is not resized later, because the list stores
    // raw pointers into it. A copy of an EventList would still point at the events of its source.
    explicit EventList(const std::vector<EventRow>& rows) : midi(rows.size()) {
        storage.resize(sizeof(VstEvents) + sizeof(VstEvent*) * (rows.size() + 2));
        auto* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<VstInt32>(rows.size());
        // Reaching the entries by offset into the byte buffer allows more of them than the array
        // declared in VstEvents, whose real length is given by numEvents.
        VstEvent** entries = reinterpret_cast<VstEvent**>(storage.data() + offsetof(VstEvents, events));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            VstMidiEvent& e = midi[i];
            std::memset(&e, 0, sizeof e);
            e.type = rows[i].type;
            e.byteSize = 24;
            e.deltaFrames = rows[i].delta;
            e.midiData[0] = static_cast<char>(rows[i].status);
            e.midiData[1] = static_cast<char>(rows[i].data1);
            entries[i] = rows[i].type == kNullEvent ? nullptr : reinterpret_cast<VstEvent*>(&e);
        }
    }
    // The pointer leads into this object's own buffers, so the EventList must outlive every use
    // the engine makes of it.
    VstEvents* get() { return reinterpret_cast<VstEvents*>(storage.data()); }

private:
    std::vector<VstMidiEvent> midi;
    std::vector<unsigned char> storage;
};

// One block: the list handed in, its length in frames, which processReplacing overload runs it,
// and the messages expected in order of arrival.
struct DispatchCase {
    std::string name;
    std::vector<EventRow> events;
    int frames;
    bool timed;
    std::vector<Dispatched> expected;
};

std::ostream& operator<<(std::ostream& out, const DispatchCase& c) {
    return out << c.name;
}

class EventDispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(EventDispatch, EachEventArrivesAtItsSampleAndNothingOutlivesItsBlock) {
    const DispatchCase& c = GetParam();
    RecordingEngine engine;
    engine.globalInit();
    EventList list(c.events);
    float* channels[2] = {nullptr, nullptr};

    EXPECT_EQ(engine.processEvents(list.get()), 1);
    if (c.timed)
        engine.processReplacing(channels, channels, c.frames, 0.0, 120.0);
    else
        engine.processReplacing(channels, channels, c.frames);
    EXPECT_EQ(engine.seen, c.expected);

    // The next block comes without a list: whatever was left over is gone, whichever overload ran.
    EXPECT_FALSE(engine.hasPendingEvents());
    engine.seen.clear();
    // At 4096 frames this block is longer than the largest delta in the table, 100, so an event
    // wrongly kept would come due here and show up in the record.
    engine.processReplacing(channels, channels, 4096, 1.0, 120.0);
    EXPECT_TRUE(engine.seen.empty());
}

constexpr int MIDI = kVstMidiType;
constexpr int SYSEX = kVstSysExType;

// Expected samples follow list order, not sorted deltas. For deltas 8, 3, 9 the first entry holds
// back the rest until sample 8; delta 3 has then already passed and arrives at 8 too, and 9
// arrives on time. A 64-frame block covers samples 0 to 63, so delta 64 is already too late and is
// dropped, not carried over.
INSTANTIATE_TEST_SUITE_P(
    Frame, EventDispatch,
    testing::Values(
        DispatchCase{"NoEvents", {}, 64, false, {}},
        DispatchCase{"DeltaZeroAtFirstSample", {{MIDI, 0, 0xC0, 3}}, 64, true, {{0, 0xC0, 3}}},
        DispatchCase{"SameSampleInListOrder",
                     {{MIDI, 5, 0xC0, 1}, {MIDI, 5, 0xB0, 11}},
                     64,
                     true,
                     {{5, 0xC0, 1}, {5, 0xB0, 11}}},
        DispatchCase{"NonMidiIsSkippedNotBlocking",
                     {{MIDI, 2, 0x90, 60}, {SYSEX, 3, 0xF0, 0}, {MIDI, 4, 0x80, 60}},
                     64,
                     false,
                     {{2, 0x90, 60}, {4, 0x80, 60}}},
        DispatchCase{
            "NullEntryIsSkipped", {{kNullEvent, 1, 0, 0}, {MIDI, 1, 0xC1, 7}}, 8, true, {{1, 0xC1, 7}}},
        DispatchCase{"FutureEventWaitsThenIsDroppedAfterTimedBlock",
                     {{MIDI, 1, 0xC0, 1}, {MIDI, 64, 0xC0, 2}},
                     64,
                     true,
                     {{1, 0xC0, 1}}},
        DispatchCase{"FutureEventIsDroppedAfterUntimedBlock", {{MIDI, 100, 0xC0, 2}}, 64, false, {}},
        DispatchCase{"NegativeDeltaIsDueAtOnce", {{MIDI, -3, 0xC0, 9}}, 16, true, {{0, 0xC0, 9}}},
        DispatchCase{"PassedDeltaInUnsortedListIsDueAtOnce",
                     {{MIDI, 8, 0xC0, 1}, {MIDI, 3, 0xC0, 2}, {MIDI, 9, 0xC0, 3}},
                     16,
                     false,
                     {{8, 0xC0, 1}, {8, 0xC0, 2}, {9, 0xC0, 3}}},
        DispatchCase{"ZeroFrameBlockDispatchesNothing", {{MIDI, 0, 0xC0, 1}}, 0, true, {}}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

TEST(EventDispatch, EmptyListLeavesNothingPendingAndAnnouncesTheBlock) {
    RecordingEngine engine;
    engine.globalInit();
    EventList first({{MIDI, 10, 0xC0, 1}});
    engine.processEvents(first.get());
    EXPECT_TRUE(engine.hasPendingEvents());

    // An empty list still replaces the pending one and counts as a new list, whereas the null
    // pointer below is answered with 1 but announces nothing.
    EventList empty({});
    EXPECT_EQ(engine.processEvents(empty.get()), 1);
    EXPECT_FALSE(engine.hasPendingEvents());
    EXPECT_EQ(engine.newLists, 2);

    EXPECT_EQ(engine.processEvents(nullptr), 1);
    EXPECT_EQ(engine.newLists, 2);
}

// A list that arrives while a timed block runs (a host calling from another thread) is not taken.
class ReentrantEngine : public RecordingEngine {
public:
    void DoProcess(float** in, float** out, int frames) override {
        // Offers the list from inside the block, on the same thread, which makes the overlap
        // repeatable. The base DoProcess then ticks the frames, so an accepted event at delta 0
        // would be recorded.
        lateListResult = processEvents(lateList);
        RecordingEngine::DoProcess(in, out, frames);
    }
    VstEvents* lateList = nullptr;
    int lateListResult = 0;
};

TEST(EventDispatch, ListArrivingDuringTimedBlockIsIgnored) {
    ReentrantEngine engine;
    engine.globalInit();
    EventList late({{MIDI, 0, 0xC0, 5}});
    engine.lateList = late.get();
    float* channels[2] = {nullptr, nullptr};
    engine.processReplacing(channels, channels, 8, 0.0, 100.0);
    // The return value is 1 even though the list is not taken, so only the empty record and the
    // unchanged newLists count show the refusal.
    EXPECT_EQ(engine.lateListResult, 1);
    EXPECT_TRUE(engine.seen.empty());
    EXPECT_EQ(engine.newLists, 0);
}

TEST(EngineFrame, TimedBlocksCarryTempoAndPositionUntimedKeepThem) {
    RecordingEngine engine;
    engine.globalInit();
    EXPECT_DOUBLE_EQ(engine.getTempo(), 120.0);
    EXPECT_DOUBLE_EQ(engine.getPpqPosition(), 0.0);
    EXPECT_DOUBLE_EQ(engine.getSampleRate(), 44100.0);

    float* channels[2] = {nullptr, nullptr};
    // The position comes before the tempo in the arguments: 12.5 quarter notes, then 93 beats per
    // minute.
    engine.processReplacing(channels, channels, 16, 12.5, 93.0);
    EXPECT_DOUBLE_EQ(engine.getTempo(), 93.0);
    EXPECT_DOUBLE_EQ(engine.getPpqPosition(), 12.5);
    EXPECT_FALSE(engine.isTimedBlock());

    engine.processReplacing(channels, channels, 16);
    EXPECT_DOUBLE_EQ(engine.getTempo(), 93.0);
    EXPECT_DOUBLE_EQ(engine.getPpqPosition(), 12.5);
    EXPECT_EQ(engine.blocks, 2);
}

class TimedFlagProbe : public RecordingEngine {
public:
    // Samples the flag while the block runs, since it is already false again once processReplacing
    // returns.
    void DoProcess(float**, float**, int) override { flagsSeen.push_back(isTimedBlock()); }
    std::vector<bool> flagsSeen;
};

TEST(EngineFrame, TimedFlagIsSetOnlyDuringTimedBlocks) {
    TimedFlagProbe engine;
    engine.globalInit();
    float* channels[2] = {nullptr, nullptr};
    engine.processReplacing(channels, channels, 1, 0.0, 120.0);
    engine.processReplacing(channels, channels, 1);
    EXPECT_EQ(engine.flagsSeen, (std::vector<bool>{true, false}));
}

TEST(EngineFrame, SampleRateChangeIsReportedOnlyForANewRate) {
    RecordingEngine engine;
    engine.globalInit();
    // 44100 is the rate globalInit has just set, so this call changes nothing and must not be
    // reported.
    engine.setSampleRate(44100.0f);
    EXPECT_EQ(engine.rateChanges, 0);
    engine.setSampleRate(48000.0f);
    engine.setSampleRate(48000.0f);
    EXPECT_EQ(engine.rateChanges, 1);
    EXPECT_DOUBLE_EQ(engine.getSampleRate(), 48000.0);
    engine.setSampleRate(44100.0f);
    EXPECT_EQ(engine.rateChanges, 2);
}

TEST(EngineFrame, GlobalInitResetsTheContext) {
    RecordingEngine engine;
    float* channels[2] = {nullptr, nullptr};
    engine.setSampleRate(96000.0f);
    // Delta 50 lies within the 64-frame block run below, so the event would be recorded if
    // globalInit left the list pending.
    EventList list({{MIDI, 50, 0xC0, 1}});
    engine.processEvents(list.get());
    engine.globalInit();
    EXPECT_DOUBLE_EQ(engine.getSampleRate(), 44100.0);
    EXPECT_FALSE(engine.hasPendingEvents());
    engine.processReplacing(channels, channels, 64);
    EXPECT_TRUE(engine.seen.empty());
}

// An adapter's own list: what it adds reaches the engine at its frame, one block at a time, and a full
// list refuses more instead of growing.
TEST(EngineFrame, AMidiEventListFilledByAnAdapterIsDispatchedAtItsFrames) {
    RecordingEngine engine;
    engine.globalInit();
    float* channels[2] = {nullptr, nullptr};
    MidiEventList<3> list;
    const unsigned char change[] = {0xC2, 7};
    const unsigned char note[] = {0x90, 60, 100};
    const unsigned char clock[] = {0xF8};
    EXPECT_TRUE(list.add(5, change, 2));
    EXPECT_TRUE(list.add(5, note, 3));
    EXPECT_TRUE(list.add(40, clock, 1));
    EXPECT_FALSE(list.add(41, change, 2)) << "full";
    // Uses a fresh list so that the refusal can come only from the length, not from a lack of
    // room.
    EXPECT_FALSE(MidiEventList<3>().add(0, note, 4)) << "no MIDI message has four bytes";
    engine.processEvents(list.list());
    engine.processReplacing(channels, channels, 64, 0.0, 120.0);
    // The one-byte clock message is expected with a first data byte of 0, and the refused event at
    // frame 41 must not appear.
    EXPECT_EQ(engine.seen, (std::vector<Dispatched>{{5, 0xC2, 7}, {5, 0x90, 60}, {40, 0xF8, 0}}));

    list.clear();
    engine.seen.clear();
    engine.processEvents(list.list());
    engine.processReplacing(channels, channels, 64, 0.0, 120.0);
    EXPECT_TRUE(engine.seen.empty()) << "a cleared list holds nothing of the block before";
}

} // namespace
