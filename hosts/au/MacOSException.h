#pragma once

#include <MacTypes.h>

#include <exception>

// A platform status code travelling as an exception; the selector guard returns the code itself.
class MacOSException : public std::exception {
public:
    explicit MacOSException(OSStatus status) noexcept : status(status) {}
    MacOSException(const MacOSException& other) noexcept : status(other.status) {}
    MacOSException& operator=(const MacOSException& other) noexcept {
        status = other.status;
        text[0] = 0;
        return *this;
    }

    OSStatus getStatus() const noexcept { return status; }
    // "Mac OS error code %d", written on the first call.
    const char* what() const noexcept override;

private:
    OSStatus status;
    mutable char text[32] = {};
};
