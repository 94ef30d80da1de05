#pragma once

// Private to the presets library's .cpp files: the YAML library node behind a YamlValue.

#include "YamlValue.h"

#include <yaml-cpp/yaml.h>

struct YamlValue::Node {
    YAML::Node yaml;
};
