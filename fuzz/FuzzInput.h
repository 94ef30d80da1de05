#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace fuzzing {

// Reads typed values off the fuzzer's bytes, front to back. Once the bytes run out every read answers
// zero (or an empty text), so a harness never has to check the remaining size before reading.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool empty() const { return position >= size; }
    std::size_t remaining() const { return size - position; }

    std::uint8_t byte() { return position < size ? data[position++] : 0; }
    bool flag() { return (byte() & 1) != 0; }

    std::uint32_t u32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | byte();
        return value;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }

    // Raw bit patterns: NaN, infinities and subnormals all come up.
    float anyFloat() {
        const std::uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double anyDouble() {
        const std::uint64_t bits = (static_cast<std::uint64_t>(u32()) << 32) | u32();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // 0..1 in 1/65535 steps.
    float unit() {
        const unsigned high = byte();
        return static_cast<float>((high << 8) | byte()) / 65535.0f;
    }
    // A value in [0, count); 0 for a count of 0.
    std::size_t below(std::size_t count) {
        if (count == 0) return 0;
        return count <= 256 ? byte() % count : u32() % count;
    }

    // Up to maxLength bytes, the length taken from the input first.
    std::string text(std::size_t maxLength) {
        const std::size_t length = below(maxLength + 1);
        const std::size_t available = length < remaining() ? length : remaining();
        std::string result(reinterpret_cast<const char*>(data + position), available);
        position += available;
        return result;
    }
    std::string_view rest() {
        std::string_view result(reinterpret_cast<const char*>(data + position), remaining());
        position = size;
        return result;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

} // namespace fuzzing
