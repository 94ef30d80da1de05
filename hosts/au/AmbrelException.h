#pragma once

#include <exception>

// Failure inside the Audio Unit layer. Raised internally and turned into a status code at every host
// entry (the selector guard); never seen by a host. The message is kept in the object itself, so
// raising one needs no allocation beyond the exception object.
class AmbrelException : public std::exception {
public:
    static constexpr int kMaxMessageLength = 255;

    // Longer messages are cut to kMaxMessageLength characters.
    explicit AmbrelException(const char* message);
    const char* what() const noexcept override { return message; }

private:
    char message[kMaxMessageLength + 1];
};
