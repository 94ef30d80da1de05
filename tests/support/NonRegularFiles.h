#pragma once

// Special files where the product expects documents: a FIFO (which blocks whoever opens it until the
// other side does), and a way to run code near one that cannot hang the test when that code waits on it.

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

inline void makeFifo(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    ::mkfifo(path.c_str(), 0644);
}

// Runs work on a thread of its own; true when it finished within `seconds`. When it did not (it waits
// on the FIFO at fifo, to read or to write), the FIFO's other side is opened until work has finished,
// so a failing test ends instead of hanging.
inline bool finishesWithoutWaitingOn(const std::filesystem::path& fifo, const std::function<void()>& work,
                                     double seconds = 5.0) {
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready) {
        done.get();
        return true;
    }
    // A reader waiting in open() is let go by a writer that closes at once (it then reads the end of
    // the file); a writer waiting in open() needs a reader that keeps draining until it has finished.
    int other = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    const bool released = other >= 0;
    if (released) ::close(other);
    if (!released) other = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    char sink[4096];
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        if (other >= 0 && !released) static_cast<void>(::read(other, sink, sizeof sink));
    if (other >= 0 && !released) ::close(other);
    done.get();
    return false;
}

} // namespace testsupport
