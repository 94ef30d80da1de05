#pragma once

// Toolkit state-variable filter: two cascaded Chamberlin stages (four poles) or one (two poles), with
// an optional output one-pole whose coefficient glides towards the tuning and an output gain that glides
// towards a resonance-dependent target. Not used by the echo path.
class Filter {
public:
    enum Type { kLowPass = 0, kBandPass = 1, kHighPass = 2, kBandReject = 3 };

    // Knob value 0..1 mapped quadratically up to 6500 Hz.
    void setFreq(float norm);
    void setPureFreq(float hz);
    // Resonance 0.3..0.95; more resonance, less output gain.
    void setRezo(float resonance);
    void setType(int newType) { type = newType; }
    // 2: one stage (two poles); anything else: both stages.
    void setPole(int poles) { pole = poles; }
    void setSmooth(bool on) { smooth = on; }
    void setSR(float rateHz) { sampleRate = rateHz; }

    float tick(float x);
    // Four-pole low-pass, no output smoothing or gain.
    float ticklow(float x);
    // Low-pass, high-pass, band-pass or band-reject (types 0..3) through both stages.
    float tickhbn(float x);
    // One stage; returns x plus k times the damped band output.
    float tickBB(float x, float k);
    // One stage, high output.
    float tickhigh(float x);

    float getCoefficient() const { return f; }
    float getDamping() const { return q; }
    float getGainTarget() const { return gainTarget; }

private:
    struct Stage {
        float band = 0.0f;
        float low = 0.0f;
        float high = 0.0f;
        void step(float x, float f, float q, float flush) {
            high = x - (q * band + low);
            band = f * high + band;
            low = f * band + low;
            if (band < flush && band > -flush) band = 0.0f;
            if (low < flush && low > -flush) low = 0.0f;
        }
    };

    float outputOf(const Stage& stage, int selection) const;

    float sampleRate = 44100.0f;
    float f = 0.9260932f; // 6500 Hz at 44.1 kHz
    float q = 1.0f;
    int type = kLowPass;
    int pole = 4;
    bool smooth = true;
    Stage first;
    Stage second;
    float smoothCoefficient = 0.9260932f;
    float smoothState = 0.0f;
    float gain = 0.5f;
    float gainTarget = 0.5f;
};
