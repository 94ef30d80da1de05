#include "YamlErrorLogger.h"

void YamlErrorLogger::clear() {
    filePath.clear();
    name.clear();
    key.clear();
}

void YamlErrorLogger::log(const std::string& message) {
    logger.addMessage(message);
    if (!key.empty()) logger.addMessage("    key: " + key);
    if (!name.empty()) logger.addMessage("    preset/theme: " + name);
    if (!filePath.empty()) logger.addMessage("    file: " + filePath);
}
