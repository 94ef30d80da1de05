#pragma once

#include "Lv2PortLayout.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

// What the host's control ports hold as far as the UI knows, and which of them an edit gesture holds.
// It decides which host values the UI's core must take and which core values must be written to the
// host, so that the two agree without echoing each other's changes back and forth.
//
// Port values are what the plug-in's ports carry (Lv2PortLayout::presentedValue: toggles 0 or 1,
// three-way modes their scale point); core values are the normalised program values. Two values that
// the engine reads alike count as equal, so a preset's 0.3 for a three-way mode and the host's 0.5 for
// the same mode neither mark the preset edited nor get written again. [ui-thread] throughout.
class Lv2UiPorts {
public:
    static constexpr std::uint32_t kCount = Lv2PortLayout::kControlCount;

    // The host reports a port's value. Gives the value the core must take: none when the core already
    // reads it so, when it is not a number, or while the UI's own gesture holds the port (a host may
    // echo an older value of the drag).
    std::optional<float> fromHost(std::uint32_t port, float portValue, float coreValue);

    // The value to write so the port holds coreValue: none when it already does. A port whose value the
    // host never told is left alone unless evenIfUnknown (the UI's own edits and program changes).
    std::optional<float> toHost(std::uint32_t port, float coreValue, bool evenIfUnknown);

    void setTouched(std::uint32_t port, bool touched);
    bool isTouched(std::uint32_t port) const { return port < kCount && touched[port]; }

private:
    std::array<float, kCount> portValues{};
    std::bitset<kCount> known;
    std::bitset<kCount> touched;
};
