#pragma once

#include <cmath>
#include <cstdint>

// Tempo and song position for each block, from what the JACK transport reports. A timebase master that
// fills the bar, beat and tick fields (JackPositionBBT) gives both; without one the tempo is the user's
// and the position counts the frames played at it. The engine only reads the tempo (synced echo times);
// the position is kept so a block's time record is whole. [audio-thread]: plain arithmetic.
class TransportTiming {
public:
    // The transport's bar-beat-tick fields, as JACK names them; valid when a master filled them.
    struct BarBeatTick {
        bool valid = false;
        std::int32_t bar = 1;  // from 1
        std::int32_t beat = 1; // from 1
        std::int32_t tick = 0; // from 0
        float beatsPerBar = 4.0f;
        float beatType = 4.0f;
        double ticksPerBeat = 1920.0;
        double beatsPerMinute = 120.0;
    };

    struct Block {
        double tempoBpm;
        double ppqPosition;
    };

    explicit TransportTiming(double fallbackTempoBpm) : fallbackTempo(fallbackTempoBpm) {}

    // The time record of the block starting now, then the own position moves on by its frames.
    Block next(const BarBeatTick& master, std::uint32_t frames, double sampleRate) {
        Block block{fallbackTempo, ownPosition};
        if (usable(master)) {
            block.tempoBpm = master.beatsPerMinute;
            // A beat is a 1/beatType note; position counts quarter notes from the start of bar 1.
            const double beats = (master.bar - 1) * static_cast<double>(master.beatsPerBar) +
                                 (master.beat - 1) + master.tick / master.ticksPerBeat;
            block.ppqPosition = beats * 4.0 / master.beatType;
        }
        if (sampleRate > 0.0) ownPosition = block.ppqPosition + frames * block.tempoBpm / (60.0 * sampleRate);
        return block;
    }

private:
    // A master's numbers only count when they make a tempo and a position.
    static bool usable(const BarBeatTick& master) {
        return master.valid && std::isfinite(master.beatsPerMinute) && master.beatsPerMinute > 0.0 &&
               master.bar >= 1 && master.beat >= 1 && master.tick >= 0 && master.beatsPerBar > 0.0f &&
               master.beatType > 0.0f && std::isfinite(master.ticksPerBeat) && master.ticksPerBeat > 0.0;
    }

    double fallbackTempo;
    double ownPosition = 0.0;
};
