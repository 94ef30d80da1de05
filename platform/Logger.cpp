#include "Logger.h"

#include "Platform.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

bool Logger::saveFile(const std::string& path) const {
    // Only into a regular file: opening a FIFO to write waits for a reader, and would hang the editor.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return false;
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    std::FILE* file = ::fdopen(fd, "a");
    if (file == nullptr) {
        ::close(fd);
        return false;
    }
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
