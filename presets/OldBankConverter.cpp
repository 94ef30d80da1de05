#include "OldBankConverter.h"

#include "LogLine.h"
#include "Platform.h"
#include "PresetManager.h"
#include "ProgramFactory.h"

#include <sys/stat.h>
#include <vector>

namespace {
constexpr std::size_t kFxbHeaderBytes = 160; // standard header of a VST chunk bank, not examined
constexpr std::size_t kFxpHeaderBytes = 60;  // standard header of a VST chunk program, not examined
constexpr std::size_t kRecordNameBytes = 24;

bool endsWith(const std::string& text, const char* suffix) {
    const std::size_t length = std::char_traits<char>::length(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}
} // namespace

OldBankConverter::OldBankConverter(PresetManager& presetManager, ProgramFactory& factory,
                                   const ParameterIdMap& map, const Description& description,
                                   AdjustConvertedProgram adjustConvertedProgram)
    : presetManager(presetManager), factory(factory), map(map), description(description),
      adjustConvertedProgram(std::move(adjustConvertedProgram)) {}

void OldBankConverter::requestPresetsFileConversion(const char* path, Platform::Logger& logger) {
    const std::string file = path != nullptr ? path : "";
    logger.addMessage("Converting presets from the selected file:");
    logger.addMessage("    " + file);

    const std::size_t programBytes = description.programHeaderBytes + 4 * description.parameterCount;
    const std::size_t bankHeaderBytes = description.bankHeaderBytesPerParameter * description.parameterCount;
    const std::size_t bankBodyBytes = description.programsPerBank * programBytes;

    // The size decides before anything is read, so a huge file of the wrong kind is never loaded.
    struct stat status {};
    const bool readable = ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
    if (!readable) {
        logger.addMessage("Could not read anything from the selected file.");
        return;
    }
    const auto size = static_cast<std::size_t>(status.st_size);

    std::size_t start = 0;
    std::size_t length = 0;
    bool recognised = file.size() >= 3;
    if (recognised && endsWith(file, "fxb") && size == kFxbHeaderBytes + bankHeaderBytes + bankBodyBytes) {
        start = kFxbHeaderBytes + bankHeaderBytes;
        length = bankBodyBytes;
    } else if (recognised && endsWith(file, "fxp") && size == kFxpHeaderBytes + programBytes) {
        start = kFxpHeaderBytes;
        length = programBytes;
    } else if (recognised && endsWith(file, "bnk") && size == bankHeaderBytes + bankBodyBytes) {
        start = bankHeaderBytes;
        length = bankBodyBytes;
    } else if (recognised && endsWith(file, "bnk") && size == bankBodyBytes) {
        length = bankBodyBytes;
    } else {
        recognised = false;
    }
    if (!recognised) {
        logger.addMessage("Could not recognise the format of the data in the file.");
        return;
    }

    // Read only as the regular file it was (never a FIFO swapped in since, which would block the editor).
    std::string data;
    if (!Platform::readRegularFile(file, size, data) || data.size() != size) {
        logger.addMessage("Could not read anything from the selected file.");
        return;
    }
    convertPresets(reinterpret_cast<const unsigned char*>(data.data()) + start, length, true, logger);
}

void OldBankConverter::convertPresets(const unsigned char* data, std::size_t length, bool saveAsUserPresets,
                                      Platform::Logger& logger) {
    const std::string userFolder = Platform::getPresetsDirectory(true);
    const std::size_t recordBytes = kRecordNameBytes + 4 * map.getCount();
    std::size_t converted = 0;
    std::size_t skipped = 0;

    while (data != nullptr && length >= recordBytes) {
        factory.startNewProgram();
        const std::size_t used = factory.loadOldStyleProgramChunk(data, length, map);
        std::unique_ptr<Program> program = factory.getProgram();
        if (!program) break;
        if (saveAsUserPresets && presetManager.userPresetNameExists(program->getName())) {
            logger.addMessage("Skipping preset with existing user preset name: " + program->getName());
            ++skipped;
        } else {
            logger.addMessage("Converting preset named: " + program->getName());
            if (adjustConvertedProgram) adjustConvertedProgram(*program);
            // A failed save is not reported here; the program is listed either way.
            if (saveAsUserPresets) presetManager.saveNew(program.get(), userFolder);
            presetManager.addConvertedProgram(std::move(program), saveAsUserPresets);
            ++converted;
        }
        if (used == 0 || used >= length) break;
        data += used;
        length -= used;
    }

    if (skipped > 0) Platform::LogLine(logger) << skipped << " presets were skipped.";
    if (converted == 0) {
        logger.addMessage("No presets were converted.");
        return;
    }
    if (saveAsUserPresets) logger.addMessage("Presets saved to the user presets directory: " + userFolder);
    Platform::LogLine line(logger);
    line << converted << (converted == 1 ? " preset was" : " presets were") << " converted";
    if (!saveAsUserPresets)
        line << ".";
    else
        line << (converted == 1 ? " and saved as a user preset." : " and saved as user presets.");
}
