/*
 * Keeps one program document in a file between runs. Reading tells a missing file from an
 * unreadable one, so that a caller can start afresh in the first case and call setAside in the
 * second before write replaces the file. Failures come back as short texts, not exceptions of this
 * class.
 */
#include "SavedState.h"

#include "Platform.h"
#include "PluginCore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

std::string SavedState::defaultPath() {
    return Platform::appendPathComponent(Platform::getAppUserDataDirectory(), kFileName);
}

SavedState::Reading SavedState::read() const {
    Reading reading;
    // Non-blocking, so a FIFO or a device put in the file's place cannot hold the start-up.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        // Only a missing file counts as absent, the kind a Reading starts with; other errors, such
        // as denied permission, are reported.
        if (errno == ENOENT) return reading;
        reading.kind = Reading::Kind::unreadable;
        reading.problem = std::strerror(errno);
        return reading;
    }
    struct stat status {};
    // Unreadable until proven otherwise: only a complete read below changes the kind.
    reading.kind = Reading::Kind::unreadable;
    if (fstat(descriptor, &status) != 0) {
        reading.problem = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        reading.problem = "not a regular file";
    } else if (status.st_size > PluginCore::kMaxChunkBytes) {
        reading.problem = "larger than any program document";
    } else {
        std::string text(static_cast<std::size_t>(status.st_size), '\0');
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t count = ::read(descriptor, text.data() + done, text.size() - done);
            // A signal may interrupt the read before any byte arrives; that is retried, while an
            // error or an early end of file stops the loop.
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;
            done += static_cast<std::size_t>(count);
        }
        // Fewer bytes than fstat promised means the file shrank or failed midway, so no partial
        // text is returned. An empty file passes as an empty document.
        if (done == text.size()) {
            reading.kind = Reading::Kind::document;
            reading.text = std::move(text);
        } else {
            reading.problem = "could not be read to its end";
        }
    }
    ::close(descriptor);
    return reading;
}

bool SavedState::setAside(std::string& aside, std::string& problem) const {
    // An older set-aside file is the user's too: the new one takes the first free name.
    std::error_code error;
    for (int number = 1; number <= 1000; ++number) {
        // The names tried end in .unreadable, then .unreadable2, .unreadable3 and so on up to
        // 1000.
        aside = file + kUnreadableSuffix + (number > 1 ? std::to_string(number) : std::string());
        // symlink_status does not follow links, so even a dangling link counts as taken; rename
        // would replace it.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error))) continue;
        std::filesystem::rename(file, aside, error);
        if (error) problem = error.message();
        // Only the rename decides: it clears error on success, whatever the lookup left there. A
        // failed rename is not tried under another name.
        return !error;
    }
    problem = "no free name beside it";
    return false;
}

bool SavedState::write(const std::string& document, std::string& problem) const {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    // A bare file name has no parent folder to create, and a folder that already exists is no
    // error.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) {
        problem = "cannot create the folder " + folder.string() + ": " + error.message();
        return false;
    }
    switch (Platform::writeFileAtomically(file, document)) {
    case Platform::FileWriteResult::written:
        return true;
    case Platform::FileWriteResult::cannotCreate:
        problem = "cannot create a file in " + folder.string();
        return false;
    case Platform::FileWriteResult::writeFailed:
        problem = "writing the file failed";
        return false;
    }
    return false;
}
