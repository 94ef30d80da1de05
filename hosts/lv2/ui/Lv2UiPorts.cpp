#include "Lv2UiPorts.h"

#include <algorithm>
#include <bit>
#include <cmath>

using namespace Lv2PortLayout;

namespace {

bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace

std::optional<float> Lv2UiPorts::fromHost(std::uint32_t port, float portValue, float coreValue) {
    if (port >= kCount) return std::nullopt;
    if (!std::isfinite(portValue)) {
        known[port] = false;
        return std::nullopt;
    }
    portValues[port] = portValue;
    known[port] = true;
    if (touched[port]) return std::nullopt;
    const float value = portReading(port, portValue);
    if (sameBits(presentedValue(port, value), presentedValue(port, coreValue))) return std::nullopt;
    return value;
}

std::optional<float> Lv2UiPorts::toHost(std::uint32_t port, float coreValue, bool evenIfUnknown) {
    if (port >= kCount || !std::isfinite(coreValue)) return std::nullopt;
    const float value = presentedValue(port, coreValue);
    if (known[port] ? sameBits(presentedValue(port, portReading(port, portValues[port])), value)
                    : !evenIfUnknown)
        return std::nullopt;
    portValues[port] = value;
    known[port] = true;
    return value;
}

void Lv2UiPorts::setTouched(std::uint32_t port, bool isTouched) {
    if (port < kCount) touched[port] = isTouched;
}
