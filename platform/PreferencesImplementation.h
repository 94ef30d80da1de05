#pragma once

#include "PreferenceValue.h"

#include <map>
#include <string>

namespace Platform {

// The per-user store of one preferences domain: a small YAML file of "key: value" lines in the user's
// configuration folder, shared by every instance in every host. No caching: each load reads the file,
// each save rewrites it whole (read, change one key, write to a temporary file, rename over), so the
// last writer wins for a key two instances write at once and an interrupted save loses nothing.
// [ui-thread] or [main-thread]; file I/O, never on the audio thread.
class PreferencesImplementation {
public:
    explicit PreferencesImplementation(const std::string& domain);

    // False when the file could not be written (the previous file then stays as it was).
    bool saveValue(const std::string& key, const PreferenceValue& value);
    // The stored value, or defaultValue when the key is absent or the file cannot be read.
    PreferenceValue loadValue(const std::string& key, const PreferenceValue& defaultValue) const;

    const std::string& getDomain() const { return domain; }
    const std::string& getFilePath() const { return filePath; }

private:
    std::map<std::string, PreferenceValue> readAll() const;

    std::string domain;
    std::string filePath;
};

} // namespace Platform
