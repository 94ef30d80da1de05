#include "FactoryBankCache.h"

#include "Platform.h"
#include "PresetYamlParser.h"
#include "YamlParser.h"
#include "YamlText.h"

#include <cmath>
#include <string_view>

namespace {

// The documents ProgramFactory writes, read without the YAML library: every line exactly as the
// writer makes it, every text one the writer would leave plain, every key a parameter, every value a
// decimal number within 0..1. Such a document reads to the same name and values through the library
// (and without a message); anything else (a comment, quotes, another spacing, a value the reader
// would warn about, a second document...) returns false and is read by the library as before.
bool readWrittenForm(std::string_view text, const ProgramFactory& factory, std::string& name,
                     std::vector<float>& values) {
    if (text.size() > Platform::kMaxYamlDocumentBytes) return false;
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    const auto plain = [](std::string_view value) {
        return !value.empty() && Platform::isPlainYamlString(value);
    };
    // "  key: value" with a plain key; the value is checked by the caller (numbers are never plain).
    const auto entry = [&](std::string_view line, std::string_view& key, std::string_view& value) {
        if (line.size() < 3 || line.substr(0, 2) != "  " || line[2] == ' ') return false;
        const std::size_t colon = line.find(": ", 2);
        if (colon == std::string_view::npos) return false;
        key = line.substr(2, colon - 2);
        value = line.substr(colon + 2);
        return plain(key);
    };
    if (lines.size() < 7 || lines[0] != "---" || lines[1] != std::string("Preset:")) return false;
    const char* headerKeys[] = {YamlParser::kProductKey, YamlParser::kVersionKey, YamlParser::kFormatKey,
                                YamlParser::kNameKey};
    std::string_view header[4];
    for (int k = 0; k < 4; ++k) {
        std::string_view key;
        if (!entry(lines[static_cast<std::size_t>(2 + k)], key, header[k]) || key != headerKeys[k])
            return false;
    }
    if (!plain(header[0]) || !plain(header[1]) || !plain(header[3])) return false;
    int format = 0;
    if (header[2].find_first_not_of("0123456789") != std::string_view::npos ||
        !Platform::parseYamlInteger(header[2], format))
        return false;
    if (lines[6] != std::string(PresetYamlParser::kParamsKey) + ":") return false;

    const Parameters& parameters = factory.getParameters();
    values.resize(parameters.getCount());
    for (std::size_t index = 0; index < values.size(); ++index)
        values[index] = parameters.getNormalisedDefaultValue(index);
    std::vector<bool> seen(values.size(), false);
    std::size_t entries = 0;
    for (std::size_t i = 7; i < lines.size(); ++i) {
        if (i + 1 == lines.size() && lines[i].empty()) break; // the last line break
        std::string_view key, value;
        if (!entry(lines[i], key, value) || ++entries > Platform::kMaxYamlSectionEntries) return false;
        const auto index = factory.findParameterIndex(key);
        double number = 0.0;
        if (!index || *index >= seen.size() || seen[*index] ||
            value.find_first_not_of("0123456789.e-") != std::string_view::npos ||
            !Platform::parseYamlFloat(value, number) || !(number >= 0.0 && number <= 1.0))
            return false;
        seen[*index] = true;
        values[*index] = static_cast<float>(number);
    }
    name = std::string(header[3]);
    return true;
}

} // namespace

FactoryBankCache& FactoryBankCache::process() {
    static FactoryBankCache cache;
    return cache;
}

std::unique_ptr<Program> FactoryBankCache::loadProgram(const std::string& folder, const std::string& path,
                                                       ProgramFactory& factory) {
    Platform::FileStamp stamp;
    // A file that cannot be looked at is read the usual way (it will fail there, as it always did).
    if (!Platform::getFileStamp(path, stamp)) return factory.loadYamlPreset(path);

    // A record is what one parameter set made of the file (its keys name the parameters): the bank is
    // the folder as read with these parameters.
    std::string bank = folder;
    const Parameters& parameters = factory.getParameters();
    for (std::size_t index = 0; index < parameters.getCount(); ++index)
        bank.append(1, '\n').append(parameters.getShortName(index));

    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<const Record>& held = banks[bank][path];
    const std::size_t parameterCount = factory.getParameters().getCount();
    if (held && held->stamp == stamp && (!held->loaded || held->values.size() == parameterCount)) {
        for (const std::string& message : held->messages)
            factory.getLogger().addMessage(message);
        return held->loaded ? build(*held, path, factory) : nullptr;
    }
    held = read(path, stamp, factory);
    return held->loaded ? build(*held, path, factory) : nullptr;
}

std::shared_ptr<const FactoryBankCache::Record>
FactoryBankCache::read(const std::string& path, const Platform::FileStamp& stamp, ProgramFactory& factory) {
    auto record = std::make_shared<Record>();
    record->stamp = stamp;
    {
        // Through the same guarded read as every document (never a FIFO swapped in since the stamp was
        // taken, never more than a document's limit); anything unusual goes the usual way below.
        std::string text;
        if (Platform::readRegularFile(path, Platform::kMaxYamlDocumentBytes, text) && !text.empty() &&
            text.size() <= Platform::kMaxYamlDocumentBytes &&
            readWrittenForm(text, factory, record->name, record->values)) {
            record->loaded = true;
            return record;
        }
    }
    record->values.clear();
    Platform::Logger& logger = factory.getLogger();
    const std::size_t logged = logger.getCount();
    const std::unique_ptr<Program> program = factory.loadYamlPreset(path);
    const std::vector<std::string>& messages = logger.getMessages();
    record->messages.assign(messages.begin() + static_cast<std::ptrdiff_t>(logged), messages.end());
    if (program) {
        record->loaded = true;
        record->name = program->getName();
        record->values.resize(program->getNumParameters());
        for (std::size_t index = 0; index < record->values.size(); ++index)
            record->values[index] = program->getParameterValue(index);
    }
    return record;
}

std::unique_ptr<Program> FactoryBankCache::build(const Record& record, const std::string& path,
                                                 ProgramFactory& factory) {
    // What loadYamlPreset makes of the same file: both value sets the file's, the file's path.
    auto program = std::make_unique<Program>(record.values.size(), factory.isCreatingFactoryPresets());
    program->setName(record.name);
    for (std::size_t index = 0; index < record.values.size(); ++index)
        program->setInitialParameterValue(index, record.values[index]);
    program->setFilePath(path);
    return program;
}

std::size_t FactoryBankCache::recordCount(const std::string& folder) const {
    std::lock_guard<std::mutex> lock(mutex);
    std::size_t count = 0;
    for (const auto& [bank, records] : banks)
        if (bank.compare(0, folder.size(), folder) == 0 &&
            (bank.size() == folder.size() || bank[folder.size()] == '\n'))
            count += records.size();
    return count;
}
