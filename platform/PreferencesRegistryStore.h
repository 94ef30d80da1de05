#pragma once

#include <memory>
#include <string>

namespace Platform {

class PreferencesImplementation;

// Typed access to one preferences domain. A stored value of another kind than the one asked for reads
// as the default: a text is never a number and a number never a text; integers and floating-point
// numbers convert into each other (a floating-point number that is not finite or does not fit an int
// reads as the default). [ui-thread] or [main-thread]; every call reads or writes the file.
class PreferencesRegistryStore {
public:
    explicit PreferencesRegistryStore(const std::string& domain);
    ~PreferencesRegistryStore();
    PreferencesRegistryStore(const PreferencesRegistryStore&) = delete;
    PreferencesRegistryStore& operator=(const PreferencesRegistryStore&) = delete;

    bool saveValue(const std::string& key, int value);
    bool saveValue(const std::string& key, float value);
    bool saveValue(const std::string& key, const std::string& value);

    int loadValue(const std::string& key, int defaultValue) const;
    float loadValue(const std::string& key, float defaultValue) const;
    std::string loadValue(const std::string& key, const std::string& defaultValue) const;

    const PreferencesImplementation& getImplementation() const { return *implementation; }

private:
    std::unique_ptr<PreferencesImplementation> implementation;
};

} // namespace Platform
