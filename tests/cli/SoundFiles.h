#pragma once

#include <string>
#include <vector>

// Test fixtures and results read and written with libsndfile directly, independent of the renderer's
// own file classes.
struct Sound {
    int channels = 0;
    int sampleRate = 0;
    // libsndfile's SF_FORMAT_* word: container | encoding.
    int format = 0;
    // Interleaved.
    std::vector<float> samples;

    long frames() const { return channels > 0 ? static_cast<long>(samples.size()) / channels : 0; }
    float at(long frame, int channel) const {
        return samples[static_cast<std::size_t>(frame * channels + channel)];
    }
};

// Throws when the file cannot be written.
void writeSound(const std::string& path, const Sound& sound);
// Empty sound (channels 0) when the file cannot be read.
Sound readSound(const std::string& path);

// Format words, so the tests need not include the library header.
int wavPcm24();
int wavFloat();
int flacPcm24();
int aiffPcm24();
int wavPcm16();
