#include "AudioFileFormat.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

std::optional<AudioFileFormat::Container> AudioFileFormat::containerFromPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A name that is only an extension (".wav") is a hidden file without one.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string extension = lowerCase(name.substr(dot + 1));
    if (extension == "wav") return Container::wav;
    if (extension == "flac") return Container::flac;
    if (extension == "aif" || extension == "aiff") return Container::aiff;
    return std::nullopt;
}

std::optional<AudioFileFormat::Container> AudioFileFormat::containerFromName(std::string_view name) {
    const std::string lower = lowerCase(name);
    if (lower == "wav") return Container::wav;
    if (lower == "flac") return Container::flac;
    if (lower == "aif" || lower == "aiff") return Container::aiff;
    return std::nullopt;
}

std::optional<AudioFileFormat::Encoding> AudioFileFormat::encodingFromName(std::string_view name) {
    const std::string lower = lowerCase(name);
    if (lower == "pcm16") return Encoding::pcm16;
    if (lower == "pcm24") return Encoding::pcm24;
    if (lower == "pcm32") return Encoding::pcm32;
    if (lower == "float") return Encoding::float32;
    return std::nullopt;
}

const char* AudioFileFormat::containerName(Container container) {
    switch (container) {
    case Container::wav:
        return "WAV";
    case Container::flac:
        return "FLAC";
    case Container::aiff:
        return "AIFF";
    }
    return "";
}

const char* AudioFileFormat::extensionOf(Container container) {
    switch (container) {
    case Container::wav:
        return "wav";
    case Container::flac:
        return "flac";
    case Container::aiff:
        return "aiff";
    }
    return "";
}

const char* AudioFileFormat::encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::pcm16:
        return "pcm16";
    case Encoding::pcm24:
        return "pcm24";
    case Encoding::pcm32:
        return "pcm32";
    case Encoding::float32:
        return "float";
    }
    return "";
}

bool AudioFileFormat::canHold(Container container, Encoding encoding) {
    if (container != Container::flac) return true;
    return encoding == Encoding::pcm16 || encoding == Encoding::pcm24;
}
