#include "PreferencesRegistryStore.h"

#include "PreferencesImplementation.h"

#include <cmath>
#include <limits>

namespace Platform {

PreferencesRegistryStore::PreferencesRegistryStore(const std::string& domain)
    : implementation(std::make_unique<PreferencesImplementation>(domain)) {}

PreferencesRegistryStore::~PreferencesRegistryStore() = default;

bool PreferencesRegistryStore::saveValue(const std::string& key, int value) {
    return implementation->saveValue(key, PreferenceValue(value));
}

bool PreferencesRegistryStore::saveValue(const std::string& key, float value) {
    return implementation->saveValue(key, PreferenceValue(static_cast<double>(value)));
}

bool PreferencesRegistryStore::saveValue(const std::string& key, const std::string& value) {
    return implementation->saveValue(key, PreferenceValue(value));
}

int PreferencesRegistryStore::loadValue(const std::string& key, int defaultValue) const {
    const PreferenceValue stored = implementation->loadValue(key, {});
    if (const int* number = std::get_if<int>(&stored)) return *number;
    if (const double* number = std::get_if<double>(&stored)) {
        const double whole = std::trunc(*number);
        if (std::isfinite(whole) && whole >= std::numeric_limits<int>::min() &&
            whole <= std::numeric_limits<int>::max())
            return static_cast<int>(whole);
    }
    return defaultValue;
}

float PreferencesRegistryStore::loadValue(const std::string& key, float defaultValue) const {
    const PreferenceValue stored = implementation->loadValue(key, {});
    if (const int* number = std::get_if<int>(&stored)) return static_cast<float>(*number);
    if (const double* number = std::get_if<double>(&stored)) {
        if (std::isfinite(*number) && std::fabs(*number) <= std::numeric_limits<float>::max())
            return static_cast<float>(*number);
    }
    return defaultValue;
}

std::string PreferencesRegistryStore::loadValue(const std::string& key,
                                                const std::string& defaultValue) const {
    const PreferenceValue stored = implementation->loadValue(key, {});
    if (const std::string* text = std::get_if<std::string>(&stored)) return *text;
    return defaultValue;
}

} // namespace Platform
