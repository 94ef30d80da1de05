#pragma once

#include "AudioFileFormat.h"

#include <cstdint>
#include <memory>
#include <string>

// Writes an audio file so that it appears complete or not at all: the samples go to a hidden temporary
// file in the destination's folder (same file system, so the final rename is atomic), which commit()
// renames over the destination. Until then an existing destination stays untouched; a writer destroyed
// or discarded before commit removes its temporary file. A symbolic link as destination is followed,
// so the file it points to is replaced, not the link.
//
// Output is deterministic: no PEAK chunk (it carries a time stamp), no dither; integer encodings clip at
// full scale instead of wrapping round.
class AudioFileWriter {
public:
    AudioFileWriter();
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    // false with the reason in error; then no file was created.
    bool open(const std::string& destination, const AudioFileFormat& format, int sampleRate, int channels,
              std::string& error);
    bool write(const float* interleaved, std::int64_t frames, std::string& error);
    // Completes the file and renames it over the destination; on failure the temporary file is removed.
    bool commit(std::string& error);
    // Closes and removes the temporary file; the destination stays as it was.
    void discard();

    const std::string& temporaryPath() const { return temporary; }
    const std::string& destinationPath() const { return destination; }

private:
    struct Handle;
    std::unique_ptr<Handle> handle;
    std::string temporary;
    std::string destination;
};
