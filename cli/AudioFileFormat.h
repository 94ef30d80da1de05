#pragma once

#include <optional>
#include <string>
#include <string_view>

// The file type and sample encoding of a rendered file, chosen from the output's name or named on the
// command line. Pure string logic: the library that writes the file is only met in AudioFileWriter.
class AudioFileFormat {
public:
    enum class Container { wav, flac, aiff };
    enum class Encoding { pcm16, pcm24, pcm32, float32 };

    static constexpr Encoding kDefaultEncoding = Encoding::pcm24;

    Container container = Container::wav;
    Encoding encoding = kDefaultEncoding;

    // ".wav", ".flac", ".aif", ".aiff", in any letter case; nothing for any other name.
    static std::optional<Container> containerFromPath(std::string_view path);
    // "wav", "flac", "aiff" (also "aif"), in any letter case.
    static std::optional<Container> containerFromName(std::string_view name);
    // "pcm16", "pcm24", "pcm32", "float".
    static std::optional<Encoding> encodingFromName(std::string_view name);
    static const char* containerName(Container container);
    // "wav", "flac", "aiff": the word --format takes.
    static const char* extensionOf(Container container);
    static const char* encodingName(Encoding encoding);

    // FLAC holds 16- and 24-bit integers only; WAV and AIFF hold every encoding.
    static bool canHold(Container container, Encoding encoding);
    bool isFloat() const { return encoding == Encoding::float32; }
};
