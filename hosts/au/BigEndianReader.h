#pragma once

#include "EOFException.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A bounded cursor over big-endian bytes (FXP/FXB data from project files). Every read checks the
// remaining length first and throws EOFException "End of file error" rather than step past the end.
class BigEndianReader {
public:
    // A begin past the end reads as empty.
    BigEndianReader(const std::uint8_t* begin, const std::uint8_t* end)
        : position(begin <= end ? begin : end), end(end) {}

    const std::uint8_t* getPosition() const { return position; }
    std::size_t remaining() const { return static_cast<std::size_t>(end - position); }

    std::int32_t readInt32() {
        const std::uint8_t* bytes = take(4);
        return static_cast<std::int32_t>((std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]});
    }

    float readFloat() {
        const std::uint32_t bits = static_cast<std::uint32_t>(readInt32());
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // The next `count` bytes, consumed.
    const std::uint8_t* take(std::size_t count) {
        if (count > remaining()) throw EOFException("End of file error");
        const std::uint8_t* bytes = position;
        position += count;
        return bytes;
    }

private:
    const std::uint8_t* position;
    const std::uint8_t* end;
};
