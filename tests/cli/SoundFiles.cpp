/*
 * Reads and writes whole sound files through libsndfile as interleaved float samples, and names
 * the format codes the tests use. Writing throws if the file cannot be opened, while reading
 * returns a default Sound.
 */
#include "SoundFiles.h"

#include <sndfile.h>

#include <stdexcept>

void writeSound(const std::string& path, const Sound& sound) {
    SF_INFO info{};
    info.channels = sound.channels;
    info.samplerate = sound.sampleRate;
    info.format = sound.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        throw std::runtime_error("cannot write fixture " + path + ": " + sf_strerror(nullptr));
    // Counts frames, not samples, so the vector has to hold frames() times channels values.
    sf_writef_float(file, sound.samples.data(), sound.frames());
    sf_close(file);
}

Sound readSound(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    Sound sound;
    if (file == nullptr) return sound;
    sound.channels = info.channels;
    sound.sampleRate = info.samplerate;
    sound.format = info.format;
    // info.frames counts one sample per channel, so stereo needs twice as many floats.
    sound.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, sound.samples.data(), info.frames);
    sf_close(file);
    return sound;
}

int wavPcm24() {
    return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
}
int wavFloat() {
    return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
}
int flacPcm24() {
    return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
}
int aiffPcm24() {
    return SF_FORMAT_AIFF | SF_FORMAT_PCM_24;
}
int wavPcm16() {
    return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
}
