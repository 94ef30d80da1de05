#include "Logger.h"

#include "Platform.h"

#include <cstdio>
#include <ctime>

namespace Platform {

bool Logger::saveFile(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) return false;
    bool ok = true;
    for (const std::string& message : messages) {
        if (std::fwrite(message.data(), 1, message.size(), file) != message.size()) ok = false;
        if (std::fputc('\n', file) == EOF) ok = false;
    }
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

std::string buildMessagesFileName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
    return std::string(getPluginKey()) + "-Messages-" + stamp + ".txt";
}

} // namespace Platform
