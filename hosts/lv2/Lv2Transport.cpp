#include "Lv2Transport.h"

#include <cmath>

namespace {

bool present(double value) {
    return std::isfinite(value);
}

} // namespace

void Lv2Transport::applyPosition(const Position& position, std::uint32_t frame, double sampleRate) {
    // Hosts may send any of the fields; what is missing or unusable keeps its last value.
    if (present(position.speed)) speed = position.speed;
    if (present(position.beatsPerMinute) && position.beatsPerMinute > 0.0) {
        beatsPerMinute = position.beatsPerMinute;
        tempoKnown = true;
    }
    if (present(position.beatUnit) && position.beatUnit > 0.0) beatUnit = position.beatUnit;

    double beats = kAbsent;
    if (present(position.beat))
        beats = position.beat;
    else if (present(position.bar) && present(position.barBeat) && present(position.beatsPerBar))
        beats = position.bar * position.beatsPerBar + position.barBeat;
    // The position holds at `frame`; the block starts that many frames earlier.
    if (present(beats) && sampleRate > 0.0)
        blockStartBeats = beats - static_cast<double>(frame) * beatsPerSample(sampleRate);
    changedInBlock = true;
}

Lv2Transport::BlockTiming Lv2Transport::blockTiming() const {
    const double quarterNotesPerBeat = 4.0 / beatUnit;
    return {tempoKnown && (isRolling() || changedInBlock), blockStartBeats * quarterNotesPerBeat,
            beatsPerMinute * quarterNotesPerBeat};
}

void Lv2Transport::endBlock(std::uint32_t frames, double sampleRate) {
    if (isRolling() && sampleRate > 0.0)
        blockStartBeats += static_cast<double>(frames) * beatsPerSample(sampleRate);
    // A hostile speed or tempo must not leave a position that is no number.
    if (!std::isfinite(blockStartBeats)) blockStartBeats = 0.0;
    changedInBlock = false;
}
