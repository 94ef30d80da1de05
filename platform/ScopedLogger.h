#pragma once

namespace Platform {

// Diagnostic aid for following calls: writes ">>> <object:thread> label" on construction and
// "<<< <object:thread> label" on destruction to standard error. The thread field is the calling thread's
// id in hexadecimal, followed by ":*" off the main thread. [any-thread] but not for the audio thread
// (it writes to a stream). No feature depends on it.
class ScopedLogger {
public:
    ScopedLogger(const void* object, const char* label);
    ScopedLogger(const void* object, const char* label, int first);
    ScopedLogger(const void* object, const char* label, int first, int second);
    ~ScopedLogger();
    ScopedLogger(const ScopedLogger&) = delete;
    ScopedLogger& operator=(const ScopedLogger&) = delete;

private:
    const void* object;
    const char* label;
};

} // namespace Platform
