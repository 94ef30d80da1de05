#pragma once

// Toolkit one-pole filter giving low-pass and high-pass outputs at once. Not used by the echo path.
class FilterOneP {
public:
    // Knob value 0..1, cubic, about 30 Hz to 6.7 kHz at 44.1 kHz.
    void setFreq(float norm);
    void setPureFreq(float hz);
    void setSR(float rateHz) { sampleRate = rateHz; }

    // Returns the low-pass output; both outputs are written.
    float tickboth(float x, float& low, float& high) {
        float d = x - state;
        if (d < kFlush && d > -kFlush) d = 0.0f;
        float s = f * d + state;
        if (s < kFlush && s > -kFlush) s = 0.0f;
        state = s;
        low = s;
        high = d;
        return s;
    }

    float getCoefficient() const { return f; }

private:
    static constexpr float kFlush = 1e-25f;
    float f = 0.02f;
    float state = 0.0f;
    float sampleRate = 44100.0f;
};
