#include "AudioFileWriter.h"

#include "StopSignals.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

struct AudioFileWriter::Handle {
    SNDFILE* file = nullptr;
    ~Handle() {
        if (file != nullptr) sf_close(file);
    }
};

namespace {

int sndfileFormat(const AudioFileFormat& format) {
    int major = SF_FORMAT_WAV;
    switch (format.container) {
    case AudioFileFormat::Container::wav:
        major = SF_FORMAT_WAV;
        break;
    case AudioFileFormat::Container::flac:
        major = SF_FORMAT_FLAC;
        break;
    case AudioFileFormat::Container::aiff:
        major = SF_FORMAT_AIFF;
        break;
    }
    int minor = SF_FORMAT_PCM_24;
    switch (format.encoding) {
    case AudioFileFormat::Encoding::pcm16:
        minor = SF_FORMAT_PCM_16;
        break;
    case AudioFileFormat::Encoding::pcm24:
        minor = SF_FORMAT_PCM_24;
        break;
    case AudioFileFormat::Encoding::pcm32:
        minor = SF_FORMAT_PCM_32;
        break;
    case AudioFileFormat::Encoding::float32:
        minor = SF_FORMAT_FLOAT;
        break;
    }
    return major | minor;
}

// Where the samples finally go: the file a symbolic link points to, else the path itself.
fs::path resolveDestination(const fs::path& path) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path target = fs::weakly_canonical(path, error);
    return error ? path : target;
}

} // namespace

AudioFileWriter::AudioFileWriter() = default;

AudioFileWriter::~AudioFileWriter() {
    discard();
}

bool AudioFileWriter::open(const std::string& path, const AudioFileFormat& format, int sampleRate,
                           int channels, std::string& error) {
    discard();
    const fs::path target = resolveDestination(path);
    std::error_code status;
    const fs::file_status existing = fs::status(target, status);
    if (fs::is_directory(existing)) {
        error = "is a folder";
        return false;
    }
    if (fs::exists(existing)) {
        // Renaming over a device or a pipe would replace it rather than write into it.
        if (!fs::is_regular_file(existing)) {
            error = "exists and is not a regular file";
            return false;
        }
        if (access(target.c_str(), W_OK) != 0) {
            error = std::string("exists and cannot be replaced (") + std::strerror(errno) + ")";
            return false;
        }
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, status)) {
        error = "its folder " + folder.string() + " does not exist";
        return false;
    }

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = sndfileFormat(format);
    if (sf_format_check(&info) == 0) {
        error = std::string("libsndfile cannot write ") + AudioFileFormat::containerName(format.container) +
                " with " + AudioFileFormat::encodingName(format.encoding) + " samples";
        return false;
    }

    std::string hiddenName(1, '.');
    hiddenName += target.filename().string();
    hiddenName += ".calvane-XXXXXX";
    std::string pattern = (folder / hiddenName).string();
    int descriptor = -1;
    {
        // A signal that ends the program at once finds the file registered as soon as it exists.
        const StopSignals::Hold hold;
        descriptor = mkstemp(pattern.data());
        if (descriptor >= 0) StopSignals::setTemporaryFile(pattern);
    }
    if (descriptor < 0) {
        error = std::string("cannot create a file in ") + folder.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    temporary = pattern;
    destination = target.string();
    // mkstemp makes the file private; the result gets the permissions any new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    close(descriptor);

    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        error = std::string("cannot write (") + sf_strerror(nullptr) + ")";
        discard();
        return false;
    }
    handle = std::make_unique<Handle>();
    handle->file = file;
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    if (!format.isFloat()) sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return true;
}

bool AudioFileWriter::write(const float* interleaved, std::int64_t frames, std::string& error) {
    if (handle == nullptr) {
        error = "no file is open";
        return false;
    }
    if (sf_writef_float(handle->file, interleaved, frames) != frames) {
        error = sf_strerror(handle->file);
        return false;
    }
    return true;
}

bool AudioFileWriter::commit(std::string& error) {
    if (handle == nullptr) {
        error = "no file is open";
        return false;
    }
    // The data reaches the disk before the name does, so a crash cannot leave a named but empty file.
    sf_write_sync(handle->file);
    const int closed = sf_close(handle->file);
    handle->file = nullptr;
    handle.reset();
    if (closed != 0) {
        error = sf_error_number(closed);
        discard();
        return false;
    }
    {
        const StopSignals::Hold hold;
        if (std::rename(temporary.c_str(), destination.c_str()) != 0) {
            error = std::string("cannot rename the finished file (") + std::strerror(errno) + ")";
            discard();
            return false;
        }
        StopSignals::setTemporaryFile("");
    }
    temporary.clear();
    return true;
}

void AudioFileWriter::discard() {
    handle.reset();
    if (!temporary.empty()) {
        const StopSignals::Hold hold;
        StopSignals::setTemporaryFile("");
        std::remove(temporary.c_str());
        temporary.clear();
    }
}
