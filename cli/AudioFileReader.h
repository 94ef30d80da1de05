#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Reads an audio file of any type libsndfile knows as interleaved floats (integer samples scaled to
// ±1.0). The library stays inside the .cpp file.
class AudioFileReader {
public:
    AudioFileReader();
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    // false with the reason in error ("no such file", "is a folder", or the library's).
    bool open(const std::string& path, std::string& error);

    int channels() const { return channelCount; }
    int sampleRate() const { return rate; }
    std::int64_t frames() const { return frameCount; }

    // Fills up to frames × channels() values; returns the frames read, 0 at the end, -1 on a read error
    // (reason in error).
    std::int64_t read(float* interleaved, std::int64_t frames, std::string& error);

private:
    struct Handle;
    std::unique_ptr<Handle> handle;
    int channelCount = 0;
    int rate = 0;
    std::int64_t frameCount = 0;
};
