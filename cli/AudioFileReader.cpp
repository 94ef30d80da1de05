#include "AudioFileReader.h"

#include "Platform.h"

#include <sndfile.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

struct AudioFileReader::Handle {
    SNDFILE* file = nullptr;
    ~Handle() {
        if (file != nullptr) sf_close(file);
    }
};

AudioFileReader::AudioFileReader() = default;
AudioFileReader::~AudioFileReader() = default;

bool AudioFileReader::open(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code status;
    if (!fs::exists(path, status)) {
        error = "no such file";
        return false;
    }
    if (fs::is_directory(path, status)) {
        error = "is a folder, not a sound file";
        return false;
    }
    // A pipe or a device would make libsndfile wait (or read forever): only regular files are sound files.
    int fd = -1;
    switch (Platform::openRegularFileForReading(path, fd)) {
    case Platform::FileOpenResult::opened:
        break;
    case Platform::FileOpenResult::missing:
        error = "no such file";
        return false;
    case Platform::FileOpenResult::notRegular:
        error = "is not a regular file (a pipe, a device or a socket); give a sound file";
        return false;
    case Platform::FileOpenResult::cannotOpen:
        error = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (file == nullptr) {
        error = std::string("not a sound file that can be read (") + sf_strerror(nullptr) + ")";
        return false;
    }
    handle = std::make_unique<Handle>();
    handle->file = file;
    channelCount = info.channels;
    rate = info.samplerate;
    frameCount = info.frames;
    return true;
}

std::int64_t AudioFileReader::read(float* interleaved, std::int64_t frames, std::string& error) {
    if (handle == nullptr) {
        error = "no file is open";
        return -1;
    }
    const sf_count_t got = sf_readf_float(handle->file, interleaved, frames);
    if (got < frames && sf_error(handle->file) != SF_ERR_NO_ERROR) {
        error = sf_strerror(handle->file);
        return -1;
    }
    return got;
}
