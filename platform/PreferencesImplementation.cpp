#include "PreferencesImplementation.h"

#include "Platform.h"
#include "YamlText.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace Platform {

namespace {

// Floating-point numbers always carry a point or an exponent, so they read back as floating-point.
std::string formatFloatingPoint(double value) {
    if (!std::isfinite(value)) return formatYamlNumber(value, 6);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value); // shortest exact spelling
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string formatValue(const PreferenceValue& value) {
    if (const int* number = std::get_if<int>(&value)) return std::to_string(*number);
    if (const double* number = std::get_if<double>(&value)) return formatFloatingPoint(*number);
    if (const std::string* text = std::get_if<std::string>(&value)) return formatYamlString(*text);
    return "~";
}

// Quoted scalars are texts; plain ones are numbers when they read as such.
PreferenceValue valueFromScalar(const YAML::Node& node) {
    const std::string& text = node.Scalar();
    if (node.Tag() == "!") return text;
    int integer = 0;
    if (parseYamlInteger(text, integer)) return integer;
    double number = 0.0;
    if (parseYamlFloat(text, number)) return number;
    return text;
}

// A FIFO or a device at the preferences path is no preferences file: it is never waited on.
bool readWholeFile(const std::string& path, std::string& text) {
    return readRegularFile(path, kMaxYamlDocumentBytes, text) && text.size() <= kMaxYamlDocumentBytes;
}

} // namespace

PreferencesImplementation::PreferencesImplementation(const std::string& domain)
    : domain(domain), filePath(getPreferencesFilePath(domain)) {
    // The temporary files a crash left while this domain was saved; other files of the folder are not ours.
    const std::filesystem::path file(filePath);
    removeStaleTemporaryFiles(file.parent_path().string(), 1, file.filename().string());
}

std::map<std::string, PreferenceValue> PreferencesImplementation::readAll() const {
    std::map<std::string, PreferenceValue> entries;
    std::string text;
    // An absent, oversized, hostile or broken file reads as an empty domain.
    if (!readWholeFile(filePath, text) || checkYamlTextLimits(text)) return entries;
    try {
        const YAML::Node root = YAML::Load(text);
        if (!root.IsMap()) return entries;
        for (auto entry = root.begin(); entry != root.end(); ++entry) {
            if (!entry->first.IsScalar() || !entry->second.IsScalar()) continue;
            entries[entry->first.Scalar()] = valueFromScalar(entry->second);
        }
    } catch (...) {
        entries.clear();
    }
    return entries;
}

bool PreferencesImplementation::saveValue(const std::string& key, const PreferenceValue& value) {
    std::map<std::string, PreferenceValue> entries = readAll();
    entries[key] = value;
    std::string text;
    for (const auto& [name, stored] : entries) {
        if (std::holds_alternative<std::monostate>(stored)) continue;
        text += formatYamlString(name) + ": " + formatValue(stored) + "\n";
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(filePath).parent_path(), ignored);
    return writeFileAtomically(filePath, text) == FileWriteResult::written;
}

PreferenceValue PreferencesImplementation::loadValue(const std::string& key,
                                                     const PreferenceValue& defaultValue) const {
    const std::map<std::string, PreferenceValue> entries = readAll();
    const auto found = entries.find(key);
    return found != entries.end() ? found->second : defaultValue;
}

} // namespace Platform
