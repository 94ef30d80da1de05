#pragma once

#include <cstdint>
#include <limits>

// The host transport as the time:Position objects of the LV2 event port describe it, turned into what
// the engine frame takes per block: a timed block (tempo, song position) while the transport rolls or
// in the block where it changed, an untimed block otherwise. This is what the VST adapter decides from
// the host's transport flags, so the engine keeps its last tempo while the transport is stopped.
//
// Hosts send a position only when something changes (start, stop, locate, tempo); between two of them
// the position is advanced here from tempo and speed. Tempo and position reach the engine in quarter
// notes, as VST hosts report them; LV2 counts in beats of time:beatUnit.
class Lv2Transport {
public:
    static constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();

    // The fields one time:Position carried; absent ones are NaN.
    struct Position {
        double speed = kAbsent;
        double beatsPerMinute = kAbsent;
        double beatUnit = kAbsent;
        double beatsPerBar = kAbsent;
        double bar = kAbsent;
        double barBeat = kAbsent;
        double beat = kAbsent;
    };

    struct BlockTiming {
        bool timed;
        double ppqPosition; // quarter notes at the block's first frame
        double tempo;       // quarter notes per minute
    };

    // [audio-thread] A position valid from `frame` of the current block on; the last one of a block wins.
    void applyPosition(const Position& position, std::uint32_t frame, double sampleRate);
    // [audio-thread] How the current block is to be processed.
    BlockTiming blockTiming() const;
    // [audio-thread] After the block: the position runs on while rolling.
    void endBlock(std::uint32_t frames, double sampleRate);

    bool isRolling() const { return speed != 0.0; }
    bool isTempoKnown() const { return tempoKnown; }

private:
    double beatsPerSample(double sampleRate) const { return speed * beatsPerMinute / (60.0 * sampleRate); }

    bool tempoKnown = false;
    bool changedInBlock = false;
    double speed = 0.0;
    double beatsPerMinute = 120.0;
    double beatUnit = 4.0;
    // Beats (of beatUnit) at the current block's first frame.
    double blockStartBeats = 0.0;
};
